#pragma once
#include <QString>
#include <QStringList>

// What a start with these arguments does. The arguments are read before any
// window or logbook is touched, so "--help" and "--version" answer without a
// display (over ssh, in a script).
// Snapshot: "--sicherung", the background helper that finishes the
// snapshot a closing window handed over, without a display.
enum class StartAction { Run, Help, Version, Error, Snapshot };

struct CommandLineResult {
    StartAction action = StartAction::Run;
    // What to print: the usage, the version line, or for an error its German
    // sentence followed by the usage. Empty for Run.
    QString text;
};

// Reads the arguments, the program's name first. Qt's own options of a
// graphical program (-platform, -display, -style, -session, …) are let
// through for the application object; any other option or any argument
// besides them is an error.
CommandLineResult ParseCommandLine(const QStringList& arguments);

// "Kalvo 1.4": the program's name and the project's version.
QString VersionText();
// The German usage text, ending with a line feed.
QString UsageText();

// Exit codes of a start that ends at the command line.
inline constexpr int kExitUsageError = 2;
