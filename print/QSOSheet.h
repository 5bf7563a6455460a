#pragma once
#include "QSORecord.h"

#include <QStringList>

class QWidget;
class Settings;
struct Locations;

// The single-contact sheet: the contact's data, then the counter station and
// the own station, as text lines for the preview's text form. An empty line
// is a gap and "-" a rule; a remark or an address keeps its line breaks.
QStringList QSOSheetLines(const QSOValues& qso, const StationValues& counter, const StationValues& own, bool onlyRS);
// The print job's name in the queue: "Verbindung (QSO)", the counter
// station and the date, so that several sheets can be told apart.
QString QSOSheetDocName(const QSOValues& qso, const StationValues& counter);

// Shows the sheet in the print preview (title "Verbindung (QSO)"); the QSO
// editor passes what its fields show, saved or not.
void PrintQSOSheet(Settings& settings, const Locations& locations, const QSOValues& qso, const StationValues& counter,
                   const StationValues& own, QWidget* owner);
// The same for a stored contact, read from the logbook.
void PrintQSOSheet(Logbook& logbook, Settings& settings, const Locations& locations, const QString& qsoId,
                   QWidget* owner);

// Leading and trailing blanks and control characters removed.
QString TrimControl(const QString& text);
