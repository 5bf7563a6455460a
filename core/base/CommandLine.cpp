/*
 * Turns the start arguments into one action and the text to print, without printing or ending the
 * program itself. ParseCommandLine registers its own options and Qt's in one parser, so that Qt's
 * pass without complaint, and then decides in a fixed order: parse errors first, then stray
 * arguments, then the options. Both error cases append UsageText to their sentence; with none of
 * its own options set, the default result stands.
 */
#include "CommandLine.h"

#include <QCommandLineParser>

#ifndef KALVO_VERSION
#error "KALVO_VERSION is set by the build from the project's version"
#endif

namespace {
// Qt's options of a graphical application, with or without a value; the
// application object reads and removes them later. The X11 ones are those of
// the xcb platform.
struct QtOption {
    const char* name;
    // With true the parser takes the next argument as the value; otherwise "offscreen" after
    // "-platform" would be left over as a positional argument and refused.
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"reverse", false},
    {"session", true},         {"display", true},
    {"geometry", true},        {"name", true},
    {"style", true},           {"stylesheet", true},
    {"widgetcount", false},    {"nograb", false},
    {"dograb", false},         {"visual", true},
    {"ncols", true},           {"cmap", false},
};

QString quoted(const QString& text)
{
    return QStringLiteral("„") + text + QStringLiteral("“");
}
} // namespace

QString VersionText()
{
    return QStringLiteral("Kalvo ") + QStringLiteral(KALVO_VERSION);
}

QString UsageText()
{
    return QStringLiteral("Aufruf: kalvo [Optionen]\n"
                          "Kalvo führt das Logbuch eines CB-Funkers; ohne Optionen öffnet es das Hauptfenster.\n"
                          "\n"
                          "Optionen:\n"
                          "  -h, --help     Zeigt diese Hilfe an und endet.\n"
                          "  -v, --version  Zeigt die Version an und endet.\n"
                          "  --sicherung    Erstellt eine automatische Sicherung in den eingestellten\n"
                          "                 Sicherungsordner und endet (ohne Fenster).\n");
}

CommandLineResult ParseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's own options are written with one dash ("-platform offscreen").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption snapshot(QStringLiteral("sicherung"));
    parser.addOption(snapshot);
    for (const QtOption& o : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(o.name));
        if (o.takesValue)
            option.setValueName(QStringLiteral("Wert"));
        parser.addOption(option);
    }

    CommandLineResult result;
    // parse() only reports failure, whereas process() would print its own message and end the
    // program.
    if (!parser.parse(arguments)) {
        // Qt's own error text is English: ours names the argument in German.
        const QStringList unknown = parser.unknownOptionNames();
        // No unknown name means another mistake, such as an option without its value; then all
        // arguments after the program's name are quoted. An unknown name comes without dashes, so
        // they are put back by its length: "x" is shown as "-x", "foo" as "--foo", even when it
        // was typed "-foo".
        const QString sentence =
            unknown.isEmpty()
                ? QStringLiteral("kalvo: Die Argumente %1 sind fehlerhaft.").arg(quoted(arguments.mid(1).join(u' ')))
                : QStringLiteral("kalvo: Unbekannte Option %1.")
                      .arg(quoted((unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) +
                                  unknown.first()));
        result.action = StartAction::Error;
        result.text = sentence + QStringLiteral("\n\n") + UsageText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.action = StartAction::Error;
        result.text =
            QStringLiteral("kalvo: Unerwartetes Argument %1.\n\n").arg(quoted(parser.positionalArguments().first())) +
            UsageText();
        return result;
    }
    // Help comes before version and version before the snapshot, so "--sicherung --help" only
    // shows the help.
    if (parser.isSet(help)) {
        result.action = StartAction::Help;
        result.text = UsageText();
    } else if (parser.isSet(version)) {
        result.action = StartAction::Version;
        result.text = VersionText() + QLatin1Char('\n');
    } else if (parser.isSet(snapshot)) {
        result.action = StartAction::Snapshot;
    }
    return result;
}
