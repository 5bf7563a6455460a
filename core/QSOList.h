#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The overview's filter bar, as item indexes of its three choice boxes.
struct QSOFilter {
    QString searchText;    // taken unchanged, not trimmed
    int searchColumn = 0;  // "Station", "Operator", "QTH", "Land", "Bemerkung"
    int zeitraum = 10;     // "Heute" ... "Alle Verbindungen"; -1 = no item
    int sort = 0;          // "Keine", "Datum aufsteigend", "Datum absteigend", "Station", "Land"
};

struct QSOStatement {
    QString sql;          // lines joined with "\n"
    QStringList lines;
    QStringList values;   // bound in order
};

extern const char* const kSearchItems[5];
extern const char* const kZeitraumItems[11];
extern const char* const kSortItems[5];
extern const char* const kModeNames[5];

// First and last moment of a period kind 0 to 7 around `now`; false when
// `now` is no valid moment.
bool GetPeriodRange(int kind, const QDateTime& now, QDateTime& first, QDateTime& last);

QSOStatement BuildQSOListStatement(const QSOFilter& filter, const QDateTime& now);

// "AM" ... "CW" for a stored mode 0 to 4; empty for anything else.
QString ModeName(const QString& stored);
// A stored flag as 0 to 61; anything else is 0.
int FlagIndex(const QString& stored);

// One listed contact as the overview shows it: the ten cell texts packed
// into one string (PackedRow), cell 0 the running number.
struct QSOListRow {
    QString id;
    int flagge = 0;
    QString cells;
};

// Runs the statement and hands every result row to the sink, numbered from 1.
// Returns the number of rows. Engine errors throw DbError.
int ReadQSOList(QSqlDatabase db, const QSOStatement& statement,
                const std::function<void(QSOListRow& row)>& sink);
