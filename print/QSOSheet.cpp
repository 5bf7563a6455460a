/*
 * Turns one contact into text lines and shows them in the print preview. QSOSheetLines builds the
 * lines and calls StationBlock once for the counter station and once for the own one; the job's
 * name is built apart from them. The overload with a contact id loads the three records and passes
 * them to the one that takes values, so both show the same sheet.
 */
#include "QSOSheet.h"

#include "Clock.h"
#include "Database.h"
#include "Domain.h"
#include "Settings.h"
#include "TDLG_Preview.h"

// Cuts characters up to 0x20 at both ends and keeps those inside, so line breaks within a remark
// survive. For blanks alone, `begin` runs up to `end`, the second loop has nothing to do and the
// result is empty.
QString TrimControl(const QString& text)
{
    int begin = 0;
    int end = int(text.size());
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

namespace {
void StationBlock(QStringList& lines, const QString& heading, const StationValues& s, bool onlyRS)
{
    const QString report = onlyRS ? QStringLiteral("     R/S: ") : QStringLiteral("     R/S/T: ");
    lines << QString() << heading << QStringLiteral("-");
    lines << QStringLiteral("Station: ") + s.Station + QStringLiteral("     Operator: ") + s.Operator;
    lines << QStringLiteral("QTH: ") + s.QTH + QStringLiteral("     Land: ") + s.Land;
    lines << QStringLiteral("Funkgerät: ") + s.Funkgeraet;
    lines << QStringLiteral("Mikrofon: ") + s.Mikrofon;
    lines << QStringLiteral("Antenne: ") + s.Antenne;
    lines << QStringLiteral("Locator: ") + s.Position + report + s.RST + QStringLiteral("     Sendeleistung: ") +
                 s.Power + QStringLiteral(" Watt");
    // Trimmed before the test, so an address of blanks or line breaks alone prints no heading.
    const QString address = TrimControl(s.Adresse);
    if (!address.isEmpty())
        lines << QStringLiteral("Adresse:") << address;
}
} // namespace

QStringList QSOSheetLines(const QSOValues& q, const StationValues& counter, const StationValues& own, bool onlyRS)
{
    QStringList lines;
    // The time as the editor shows and takes it: hours and minutes; seconds
    // kept from the clock or an import were never seen by the user.
    lines << QStringLiteral("Datum: ") + q.datum.toString(QStringLiteral("dd.MM.yyyy")) +
                 QStringLiteral("     Uhrzeit: ") + q.zeit.toString(QStringLiteral("hh:mm")) +
                 QStringLiteral("     Dauer: ") + q.dauer + QStringLiteral(" Min.");
    lines << QStringLiteral("Kanal: ") + q.kanal + QStringLiteral("     Frequenz: ") + q.frequenz +
                 QStringLiteral(" MHz") + QStringLiteral("     Mode: ") + ItemText(kModeNames, ToIndex(q.mode));
    const QString remark = TrimControl(q.bemerkung);
    if (!remark.isEmpty())
        lines << QStringLiteral("Bemerkung:") << remark;
    StationBlock(lines, QStringLiteral("Gegenstation"), counter, onlyRS);
    StationBlock(lines, QStringLiteral("Eigene Station"), own, onlyRS);
    return lines;
}

QString QSOSheetDocName(const QSOValues& qso, const StationValues& counter)
{
    QStringList parts{QStringLiteral("Verbindung (QSO)")};
    // Turns line breaks and runs of blanks into one blank, which keeps the job's name on one line:
    // a station "Alpha  7" gives "Verbindung (QSO) Alpha 7", followed by the date.
    const QString station = counter.Station.simplified();
    if (!station.isEmpty())
        parts << station;
    if (qso.datum.isValid())
        parts << qso.datum.toString(QStringLiteral("dd.MM.yyyy"));
    return parts.join(QLatin1Char(' '));
}

void PrintQSOSheet(Settings& settings, const Locations& locations, const QSOValues& qso, const StationValues& counter,
                   const StationValues& own, QWidget* owner)
{
    const QStringList lines = QSOSheetLines(qso, counter, own, settings.values().SetupOptions.OnlyRS);
    TDLG_Preview preview(settings, locations, QStringLiteral("Verbindung (QSO)"), lines, QSOSheetDocName(qso, counter),
                         owner);
    // exec() returns when the window is closed; the settings, which the window holds by reference,
    // must stay valid until then.
    preview.exec();
}

void PrintQSOSheet(Logbook& logbook, Settings& settings, const Locations& locations, const QString& qsoId,
                   QWidget* owner)
{
    QSOValues qso;
    StationValues counter;
    StationValues own;
    QString rowId;
    LoadQSOValues(logbook, qsoId, Now(), qso);
    // The transmitter record is the counter station and the receiver record the own one;
    // exchanging them would exchange the two blocks on the sheet.
    LoadStationValues(logbook, StationTable::Transmitter, qsoId, rowId, counter);
    LoadStationValues(logbook, StationTable::Receiver, qsoId, rowId, own);
    PrintQSOSheet(settings, locations, qso, counter, own, owner);
}
