#pragma once
#include "Logbook.h"
#include "QslCard.h"
#include "Result.h"

#include <QList>
#include <QString>
#include <QStringList>

// The lists of the "QSL-Karten" window and the changes it makes to many
// contacts at once.

enum class QslPage {
    ToSend,   // "Zu senden": requested or queued
    Open,     // "Gesendet, offen": sent, no card back yet
    Received, // "Erhalten": the "QSL" mark
};
constexpr int QslPageCount = 3;
// "Zu senden", "Gesendet, offen", "Erhalten"
QString QslPageText(QslPage page);

struct QslFilter {
    QDate from, to;    // the contacts' days; invalid: open end
    int route = -1;    // a QslRoute (the way out, on "Erhalten" the way back); -1: any
    QString land;      // the counter station's country; empty: any
    QStringList calls; // only these counter stations (a division's); empty: any
    QString station;   // part of the counter station's name; empty: any
};

struct QslRow {
    QString qsoId;
    QDate datum;
    QString zeit; // "hh:nn"
    QString station, land, kanal, frequenz, mode, rst, ownStation;
    bool qsl = false;
    QslState state;
    int daysWaiting = -1; // days since the card went out; -1 without a date
};

// The page's contacts, oldest first. `today` counts the days waiting.
Result ReadQslList(Logbook& db, QslPage page, const QslFilter& filter, const QDate& today, QList<QslRow>& rows);

struct QslCounts {
    int toSend = 0;
    int open = 0;
    int received = 0;
    QDate oldestOpen; // the earliest date an open card went out
};
Result ReadQslCounts(Logbook& db, QslCounts& counts);
// "312 zu senden · 1.204 offen, älteste seit 14.03.2019"
QString QslCountsText(const QslCounts& counts);

enum class QslChange {
    Sent,     // "Als gesendet markieren": with date and route
    Received, // "Als erhalten markieren": the "QSL" mark, with date and route
    Queue,    // "Vormerken"
    Reset,    // back to "nein"
};

// What a change replaced, for "Rückgängig".
struct QslUndoEntry {
    QString qsoId;
    QslState state;
    bool qsl = false;
};
using QslUndo = QList<QslUndoEntry>;

// Changes every contact of `ids` in one transaction; `undo` gets what was
// there before only when all of it is committed. A failing step, or a
// contact that is no longer there, rolls everything back.
Result ChangeQsl(Logbook& db, const QStringList& ids, QslChange change, const QDate& date, QslRoute route,
                 QslUndo& undo);
// Writes the states back, in one transaction.
Result UndoQslChange(Logbook& db, const QslUndo& undo);
