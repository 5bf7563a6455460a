#pragma once
#include "Result.h"

#include "Logbook.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Contacts of the logbook looked up by their counter station's call: the
// worked-before line of the QSO editor and the contacts of a DX division.

struct LoggedContact {
    QString qsoId;
    QString datum; // "dd.mm.yyyy"; the stored text when it is no date
    QString zeit;  // "hh:mm"
    QString kanal;
    QString Station, Operator, QTH, Land, Position;
    bool confirmed = false; // QSL mark set or a card picture linked
};

// The stored date as a key that orders dates: "yyyy-mm-dd" as it is, the
// older form "dd.mm.yyyy" turned round, any other text as it is. DateKeySql
// is the same over the column `Datum`.
QByteArray DateKey(const QByteArray& stored);
QString DateKeySql();

// Every contact whose counter station has one of the call keys (CallKey),
// newest first, without the contact `excludeQsoId`; `accept` (when given)
// decides by the station's own text. Each key is one look-up in the
// logbook's call-key index.
Result LoadContactsByKeys(Logbook& db, const QStringList& keys, const QString& excludeQsoId,
                          const std::function<bool(const QString& station)>& accept, QList<LoggedContact>& out);

// The earlier contacts with the station `call`: letter case, a "NN/" in
// front and a suffix do not count. Nothing for an empty call.
Result LoadWorkedBefore(Logbook& db, const QString& call, const QString& excludeQsoId, QList<LoggedContact>& out);

// How often a call was worked and the date and channel of the newest
// contact, read in one step of the call-key index (the line of the editor).
struct WorkedSummary {
    int count = 0;
    QString lastDatum; // "dd.mm.yyyy"
    QString lastKanal;
    // The newest contact's locator (trimmed, upper case) and its distance
    // from the own station; both empty / negative unless the locator is
    // valid and the own station's position is known.
    QString lastLocator;
    double distanceKm = -1;
};
Result LoadWorkedSummary(Logbook& db, const QString& call, const QString& excludeQsoId, WorkedSummary& out);

// "3 × gearbeitet, zuletzt 05.03.2024, Kanal 7, JN77TB 738 km ·
// Division 13 Germany" for the summary and the call as typed (the locator
// part only with a distance); for a call never worked its division
// alone ("Neu · Division 13 Germany"), and the empty text when it names none.
QString WorkedBeforeText(const WorkedSummary& summary, const QString& call);
// The same line in ever shorter words, the whole text first, for a place
// too narrow for it: "1 ×, zuletzt 20.11.2026, K. 9, JN58TD 455 km · Div. 13
// Germany", then without the division's name, then without the locator.
QStringList WorkedBeforeTexts(const WorkedSummary& summary, const QString& call);
