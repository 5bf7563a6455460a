/*
 * Turns an overview's statement into one that reads whole contacts, and streams the rows into an
 * ADIF file. ExportStatement swaps the column list but keeps joins, conditions and order;
 * contactOf then picks the values out of each row by position, so the column list and the Col
 * numbers must change together. ExportContacts joins the parts: header, one record per row,
 * finish, commit. QSaveFile holds the output back until commit, so each earlier way out leaves the
 * target file alone.
 */
#include "AdifExport.h"
#include "OwnFile.h"

#include "EngineText.h"
#include "Flags.h"
#include "Ids.h"
#include "RawStatement.h"

#include <QSaveFile>

namespace {
// Contacts written between two reports of the progress.
constexpr int kProgressStep = 500;

// The order is that of the SELECT list in ExportStatement, since the values are read by position
// and not by name.
enum Col { cDatum, cZeit, cDauer, cKanal, cFrequenz, cMode, cDX, cQSL, cFlagge, cBemerkung, cTransmitter };
// The ten contact columns take 0 to 9 and the Transmitter's start at 10; the Receiver's and then
// the card's follow without a gap.
constexpr int cReceiver = cTransmitter + StationColumnCount;
constexpr int cQslCard = cReceiver + StationColumnCount;

// The first line of the overview's statement that is not part of its column list.
qsizetype fromLine(const QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(QLatin1String("FROM ")))
            return i;
    // Without a FROM line the whole length is returned, so mid() in ExportStatement adds nothing.
    return lines.size();
}

QString text(const RawStatement& s, int col)
{
    return QString::fromUtf8(s.bytes(col));
}

bool flag(const RawStatement& s, int col)
{
    // Only the number 1 counts as set; empty text or a word reads as 0 and so as false.
    return text(s, col).trimmed().toInt() == 1;
}

// The number of `n` digits at `from`, or -1.
int digits(QByteArrayView b, qsizetype from, qsizetype n)
{
    // There is no bounds check here: the callers test the length before they ask for digits.
    int v = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        if (b[i] < '0' || b[i] > '9')
            return -1;
        v = v * 10 + (b[i] - '0');
    }
    return v;
}

// The stored forms "yyyy-mm-dd" and "hh:nn:ss" read directly; other
// spellings go the long way.
QDate storedDate(const RawStatement& s, int col)
{
    // The short way saves the general parsing for the usual form. Text of that shape that is no
    // real day, such as "2024-02-30", falls through to TryParseDate, and the result is a null date
    // if that fails too.
    const QByteArray b = s.bytes(col);
    if (b.size() == 10 && b[4] == '-' && b[7] == '-') {
        const int y = digits(b, 0, 4), m = digits(b, 5, 2), d = digits(b, 8, 2);
        if (y >= 0 && m >= 0 && d >= 0 && QDate::isValid(y, m, d))
            return QDate(y, m, d);
    }
    QDate date;
    return TryParseDate(QString::fromUtf8(b), date) ? date : QDate();
}

QTime storedTime(const QString& stored)
{
    if (stored.size() == 8 && stored[2] == u':' && stored[5] == u':') {
        const QByteArray b = stored.toLatin1();
        const int h = digits(b, 0, 2), m = digits(b, 3, 2), sec = digits(b, 6, 2);
        if (h >= 0 && m >= 0 && sec >= 0 && QTime::isValid(h, m, sec))
            return QTime(h, m, sec);
    }
    // Here arrive times without seconds, such as "18:05", and unreadable ones, which end as an
    // invalid QTime.
    QTime t = QTime::fromString(stored, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(stored, QStringLiteral("HH:mm"));
    return t;
}

ContactValues contactOf(const RawStatement& s)
{
    ContactValues c;
    QSOValues& v = c.qso;
    // An unreadable date leaves the member at its default instead of overwriting it with a null
    // date.
    if (const QDate date = storedDate(s, cDatum); date.isValid())
        v.datum = date;
    // The text is kept beside the parsed time, so a time that storedTime cannot read is not lost.
    v.storedZeit = text(s, cZeit);
    v.zeit = storedTime(v.storedZeit);
    v.dauer = text(s, cDauer);
    v.kanal = text(s, cKanal);
    v.frequenz = text(s, cFrequenz);
    bool ok = false;
    const int mode = text(s, cMode).trimmed().toInt(&ok);
    // toInt gives 0 for text that is no number; without the check of `ok` such a mode would pass
    // for index 0 instead of DefaultMode.
    v.mode = ok ? ModeFromIndex(mode) : DefaultMode;
    v.dx = flag(s, cDX);
    v.qsl = flag(s, cQSL);
    v.flagge = ValidFlagIndex(text(s, cFlagge).trimmed().toInt());
    v.bemerkung = text(s, cBemerkung);
    for (int i = 0; i < StationColumnCount; ++i) {
        // The same index picks the column and the member, which works because ExportStatement
        // lists the station columns in the order of kStationColumns.
        c.transmitter.*kStationColumns[i].field = text(s, cTransmitter + i);
        c.receiver.*kStationColumns[i].field = text(s, cReceiver + i);
    }
    QList<QVariant> card;
    for (int i = 0; i < QslColumnCount; ++i)
        card << text(s, cQslCard + i);
    v.card = QslStateFromValues(card);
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
    // The table alias sets the suffix: a column Land becomes "t.Land AS Land1" for the counter
    // station and "r.Land AS Land2" for the own station.
    for (const char* alias : {"t", "r"}) {
        for (const StationColumn& c : kStationColumns)
            columns +=
                QStringLiteral(",%1.%2 AS %2%3")
                    .arg(QLatin1String(alias), QLatin1String(c.name), QLatin1String(alias[0] == 't' ? "1" : "2"));
    }
    columns += QLatin1Char(',') + QslColumnList();
    QSOStatement st;
    st.lines << columns << listed.lines.mid(fromLine(listed.lines));
    // The values are bound by position, so the listed statement must have its placeholders from
    // the FROM line onwards.
    st.values = listed.values;
    st.sql = st.lines.join(QLatin1Char('\n'));
    st.sort = listed.sort;
    return st;
}

Result ExportContacts(Logbook& db, const QSOStatement& listed, const QString& fileName, const AdifExport& how,
                      int& count, const ExportProgress& progress, bool* stopped)
{
    count = 0;
    if (stopped)
        *stopped = false;
    const QString what = QStringLiteral("Die Verbindungen konnten nicht in die Datei %1 exportiert werden.")
                             .arg(QuotedFileName(fileName));
    QSaveFile file(fileName);
    if (!OpenOwnFile(file))
        return Result::Fail(WithReason(what, file.errorString()));
    AdifWriter writer(&file, how.format);
    if (Result r = writer.writeHeader(how.programVersion, how.created); !r)
        return Result::Fail(WithReason(what, r.message()));
    int written = 0;
    bool stop = false;
    Result wrote = Result::Ok();
    // Two results are kept apart: `read` for the database and `wrote` for the file, as they are
    // reported differently below.
    Result read = GuardDb(what, [&] {
        const QSOStatement st = ExportStatement(listed);
        int total = 0;
        if (progress) {
            // Counting wraps the same statement and so needs the same values bound, from index 1.
            // It is skipped when nobody asks for progress.
            RawStatement all(db, "SELECT COUNT(*) FROM (" + st.sql.toUtf8() + ")");
            int index = 1;
            for (const QString& v : st.values)
                all.bindText(index++, v.toUtf8());
            if (all.step())
                total = text(all, 0).toInt();
            stop = !progress(0, total);
        }
        RawStatement s(db, st.sql.toUtf8());
        int index = 1;
        for (const QString& v : st.values)
            s.bindText(index++, v.toUtf8());
        // The stop and the last write are tested before step(), so no further row is fetched after
        // either.
        while (!stop && wrote && s.step()) {
            wrote = writer.writeRecord(ContactToAdif(contactOf(s), how.times));
            if (wrote)
                ++written;
            // Reports come at 500, 1000 and so on; qMax keeps the total from falling below the
            // number written.
            if (progress && written % kProgressStep == 0)
                stop = !progress(written, qMax(total, written));
        }
    });
    // A failed read takes precedence: `stopped` is set only when the database had no error, and a
    // plain stop returns the Ok of `read`.
    if (!read || stop) {
        file.cancelWriting();
        if (stopped)
            *stopped = stop && read;
        return read;
    }
    if (wrote)
        wrote = writer.finish();
    if (!wrote)
        return Result::Fail(WithReason(what, wrote.message()));
    if (!file.commit())
        return Result::Fail(WithReason(what, file.errorString()));
    // Set only after the commit, so a failed or stopped export leaves the count at 0.
    count = written;
    return Result::Ok();
}
