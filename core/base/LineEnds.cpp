#include "LineEnds.h"

QString EditorLineEnds(const QString& stored)
{
    QString text = stored;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString StoredLineEnds(const QString& loaded, const QString& shown, const QString& edited)
{
    // The editor may normalise more than line ends (non-breaking spaces);
    // untouched text therefore goes back as it was read.
    if (edited == shown)
        return loaded;
    if (!loaded.contains(QStringLiteral("\r\n")))
        return edited;
    QString text = edited;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}
