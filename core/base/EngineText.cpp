/*
 * Turns an SQLite result code into the German reason that a message shows for a file. EngineReason
 * asks EngineCauseText for a sentence, which takes the quoted name from QuotedFileName. An empty
 * sentence is the signal that the code is not covered, and the engine's own words then stand
 * alone. No state is kept between calls.
 */
#include "EngineText.h"

#include <QDir>

#include <sqlite3.h>

QString QuotedFileName(const QString& fileName)
{
    return QStringLiteral("„%1“").arg(QDir::toNativeSeparators(fileName));
}

QString EngineCauseText(int code, const QString& fileName)
{
    const QString file = QuotedFileName(fileName);
    // Extended codes carry the common code in their low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff gives 10, SQLITE_IOERR. Without the mask such codes would end in the default branch.
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("Die Datei %1 ist keine Kalvo-Datenbank. Spielen Sie eine Datensicherung zurück "
                              "oder wählen Sie die richtige Datei.")
            .arg(file);
    case SQLITE_CORRUPT:
        return QStringLiteral("Die Datei %1 ist beschädigt. Spielen Sie eine Datensicherung zurück.").arg(file);
    case SQLITE_READONLY:
        return QStringLiteral("Die Datei %1 ist schreibgeschützt. Prüfen Sie die Zugriffsrechte der Datei und "
                              "ihres Ordners.")
            .arg(file);
    case SQLITE_FULL:
        return QStringLiteral("Auf dem Datenträger der Datei %1 ist kein Platz mehr frei. Geben Sie Speicherplatz "
                              "frei und versuchen Sie es erneut.")
            .arg(file);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Die Datei %1 wird gerade von einem anderen Programm benutzt. Schließen Sie es und "
                              "versuchen Sie es erneut.")
            .arg(file);
    case SQLITE_IOERR:
        return QStringLiteral("Die Datei %1 konnte nicht gelesen oder geschrieben werden. Prüfen Sie den "
                              "Datenträger.")
            .arg(file);
    case SQLITE_CANTOPEN:
        return QStringLiteral("Die Datei %1 konnte nicht geöffnet werden. Prüfen Sie, ob es sie und ihren Ordner "
                              "gibt und ob Sie sie lesen dürfen.")
            .arg(file);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Für die Datei %1 fehlen die nötigen Zugriffsrechte.").arg(file);
    default:
        return QString();
    }
}

QString EngineReason(int code, const QString& engineText, const QString& fileName)
{
    const QString cause = EngineCauseText(code, fileName);
    QString own = engineText.trimmed();
    if (cause.isEmpty())
        return own;
    // Joined with + and not through arg(), since the sentence already holds a file name, and a %1
    // in that name would be taken for a place marker.
    return own.isEmpty() ? cause : cause + QStringLiteral(" (") + own + QLatin1Char(')');
}
