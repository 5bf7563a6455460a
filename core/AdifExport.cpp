/*
 * Turns an overview statement into one that reads the full contacts and streams its rows through
 * the ADIF writer into a QSaveFile. ExportStatement swaps the column list, contactOf reads the
 * columns back by position, and ExportContacts ties both together. The enum, the select list and
 * the station column table therefore have to agree in order.
 */
#include "AdifExport.h"
#include "OwnFile.h"

#include "EngineText.h"
#include "Flags.h"
#include "Ids.h"
#include "RawStatement.h"

#include <QSaveFile>

namespace {
// Positions in the select list of ExportStatement: the ten QSO columns are 0 to 9, the
// transmitter's block starts at 10 and the receiver's follows directly. A column added in one
// place has to be added in the other.
enum Col { cDatum, cZeit, cDauer, cKanal, cFrequenz, cMode, cDX, cQSL, cFlagge, cBemerkung, cTransmitter };
constexpr int cReceiver = cTransmitter + StationColumnCount;

// The first line of the overview's statement that is not part of its column list.
qsizetype fromLine(const QStringList& lines)
{
    // Matches only a line that begins with "FROM "; without one the size is returned and nothing
    // is taken over from the old statement.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(QLatin1String("FROM ")))
            return i;
    return lines.size();
}

QString text(const RawStatement& s, int col)
{
    return QString::fromUtf8(s.bytes(col));
}

bool flag(const RawStatement& s, int col)
{
    // Text that is empty or not a number converts to 0 and counts as not set.
    return text(s, col).trimmed().toInt() == 1;
}

ContactValues contactOf(const RawStatement& s)
{
    ContactValues c;
    QSOValues& v = c.qso;
    QDate date;
    if (TryParseDate(text(s, cDatum), date))
        v.datum = date;
    // The stored text is kept beside the parsed time: "18:05" fails the first format and passes
    // the second, while text that fits neither survives only here.
    v.storedZeit = text(s, cZeit);
    v.zeit = QTime::fromString(v.storedZeit, QStringLiteral("HH:mm:ss"));
    if (!v.zeit.isValid())
        v.zeit = QTime::fromString(v.storedZeit, QStringLiteral("HH:mm"));
    v.dauer = text(s, cDauer);
    v.kanal = text(s, cKanal);
    v.frequenz = text(s, cFrequenz);
    bool ok = false;
    const int mode = text(s, cMode).trimmed().toInt(&ok);
    // Without the ok flag an unreadable mode would pass for index 0 instead of becoming the
    // default.
    v.mode = ok ? ModeFromIndex(mode) : DefaultMode;
    v.dx = flag(s, cDX);
    v.qsl = flag(s, cQSL);
    v.flagge = ValidFlagIndex(text(s, cFlagge).trimmed().toInt());
    v.bemerkung = text(s, cBemerkung);
    for (int i = 0; i < StationColumnCount; ++i) {
        // The table that names the columns in the select list also supplies the member pointers,
        // so column i lands in its own field.
        c.transmitter.*kStationColumns[i].field = text(s, cTransmitter + i);
        c.receiver.*kStationColumns[i].field = text(s, cReceiver + i);
    }
    return c;
}
} // namespace

QSOStatement AllContactsStatement()
{
    QSOFilter all;
    all.period = Period::All;
    all.sort = SortOrder::DateAscending;
    return BuildQSOListStatement(all, QDateTime());
}

QSOStatement ExportStatement(const QSOStatement& listed)
{
    // The overview's joins and conditions stay; its sort keys Station1 and
    // Land1 are named the same here.
    QString columns = QStringLiteral("SELECT Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,Bemerkung");
    // These must be the table aliases of the listed statement's FROM part. The suffix tells the
    // sides apart: t.Station becomes Station1, r.Station becomes Station2.
    for (const char* alias : {"t", "r"}) {
        for (const StationColumn& c : kStationColumns)
            columns +=
                QStringLiteral(",%1.%2 AS %2%3")
                    .arg(QLatin1String(alias), QLatin1String(c.name), QLatin1String(alias[0] == 't' ? "1" : "2"));
    }
    QSOStatement st;
    st.lines << columns << listed.lines.mid(fromLine(listed.lines));
    // Bound again in the same order, which holds as long as the replaced column list contained no
    // placeholders.
    st.values = listed.values;
    st.sql = st.lines.join(QLatin1Char('\n'));
    st.sort = listed.sort;
    return st;
}

Result ExportContacts(Logbook& db, const QSOStatement& listed, const QString& fileName, const AdifExport& how,
                      int& count)
{
    count = 0;
    const QString what = QStringLiteral("Die Verbindungen konnten nicht in die Datei %1 exportiert werden.")
                             .arg(QuotedFileName(fileName));
    QSaveFile file(fileName);
    if (!OpenOwnFile(file))
        return Result::Fail(WithReason(what, file.errorString()));
    AdifWriter writer(&file, how.format);
    if (Result r = writer.writeHeader(how.programVersion, how.created); !r)
        return Result::Fail(WithReason(what, r.message()));
    int written = 0;
    // Kept apart from the read result, so a write error ends the loop without being reported as a
    // database error.
    Result wrote = Result::Ok();
    Result read = GuardDb(what, [&] {
        const QSOStatement st = ExportStatement(listed);
        RawStatement s(db, st.sql.toUtf8());
        // SQLite numbers its parameters from 1.
        int index = 1;
        for (const QString& v : st.values)
            s.bindText(index++, v.toUtf8());
        while (wrote && s.step()) {
            wrote = writer.writeRecord(ContactToAdif(contactOf(s), how.times));
            if (wrote)
                ++written;
        }
    });
    if (!read)
        return read;
    if (wrote)
        wrote = writer.finish();
    if (!wrote)
        return Result::Fail(WithReason(what, wrote.message()));
    // Until this commit the target is untouched; the returns above leave it to QSaveFile to
    // discard its temporary file.
    if (!file.commit())
        return Result::Fail(WithReason(what, file.errorString()));
    // Set only now, so a failure at any step leaves the 0 from the start.
    count = written;
    return Result::Ok();
}
