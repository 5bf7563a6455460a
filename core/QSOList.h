#pragma once
#include "Domain.h"
#include "Result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// The overview's filter bar.
struct QSOFilter {
    QString searchText; // taken unchanged, not trimmed
    SearchColumn searchColumn = DefaultSearchColumn;
    Period period = DefaultPeriod;
    SortOrder sort = DefaultSortOrder;
};

struct QSOStatement {
    QString sql;          // lines joined with "\n"
    QStringList lines;
    QStringList values;   // bound in order
};

// First and last moment of a period from "Aktuelle Woche" to "Letztes Jahr"
// around `now`; false for the other periods and when `now` is no valid moment.
bool GetPeriodRange(Period period, const QDateTime& now, QDateTime& first, QDateTime& last);

QSOStatement BuildQSOListStatement(const QSOFilter& filter, const QDateTime& now);

// One listed contact as the overview shows it: the ten cell texts packed
// into one string (PackedRow), cell 0 the running number.
struct QSOListRow {
    QString id;
    int flagge = 0;
    QString cells;
};

// Runs the statement and hands every result row to the sink, numbered from 1.
Result ReadQSOList(QSqlDatabase db, const QSOStatement& statement,
                   const std::function<void(QSOListRow& row)>& sink);
