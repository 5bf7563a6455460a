#pragma once
#include "LoggedContacts.h"
#include "Result.h"

#include "Logbook.h"
#include <QList>
#include <QString>
#include <QStringList>

// Worked and confirmed DX divisions of the logbook, for award applications.
// A contact counts for the division of its counter station's call
// (DivisionOfCall); it is confirmed when its QSL mark is set or a card
// picture is linked.

struct DivisionCount {
    int number = 0;
    int worked = 0;       // contacts
    int confirmed = 0;    // confirmed contacts
    QString first, last;  // dates of the first and the last contact, "dd.mm.yyyy"; empty when none
    QStringList stations; // the station texts counted here, as stored
};

enum class DivisionFilter { All, Worked, Confirmed, Missing };
struct DivisionFilterInfo {
    DivisionFilter filter;
    const char* caption;
};
// "alle", "gearbeitet", "bestätigt", "fehlend" (missing: still valid and not worked).
extern const DivisionFilterInfo kDivisionFilters[4];
constexpr DivisionFilter DefaultDivisionFilter = DivisionFilter::All;
DivisionFilter DivisionFilterAt(int index);

// One entry per division of the list, in list order, also for divisions
// without contacts.
Result CountDivisions(Logbook& db, QList<DivisionCount>& out);

bool DivisionShown(const DivisionCount& count, DivisionFilter filter);

// Worked and confirmed divisions among those that still count.
struct DivisionTotals {
    int worked = 0;
    int confirmed = 0;
    int valid = 0;
};
DivisionTotals CountTotals(const QList<DivisionCount>& counts);
// "Gearbeitet: n · Bestätigt: m · von k gültigen Divisionen"
QString TotalsText(const DivisionTotals& totals);

// The contacts counted for the division, newest first.
Result LoadDivisionContacts(Logbook& db, const DivisionCount& count, QList<LoggedContact>& out);
