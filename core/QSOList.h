#pragma once
#include "Domain.h"
#include "Result.h"
#include "RowBlock.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

// The overview's filter bar.
struct QSOFilter {
    QString searchText; // taken unchanged, not trimmed
    SearchColumn searchColumn = DefaultSearchColumn;
    Period period = DefaultPeriod;
    SortOrder sort = DefaultSortOrder;
};

struct QSOStatement {
    QString sql; // lines joined with "\n"
    QStringList lines;
    QStringList values; // bound in order
};

// First and last moment of a period from "Aktuelle Woche" to "Letztes Jahr"
// around `now`; false for the other periods and when `now` is no valid moment.
bool GetPeriodRange(Period period, const QDateTime& now, QDateTime& first, QDateTime& last);

QSOStatement BuildQSOListStatement(const QSOFilter& filter, const QDateTime& now);

// The listed contacts as the overview shows them: the ten cell texts of every
// row in one block (cell 0 the running number, the flag cell empty), and
// beside it every row's contact id and flag.
struct QSOListRows {
    RowBlock cells{OverviewColumnCount};
    RowBlock ids{1};
    std::vector<quint8> flags; // 0 to 61, 0 = no flag

    int count() const { return ids.rowCount(); }
    void clear(); // keeps the memory for the next reading
};

// Runs the statement and fills `rows`, numbered from 1. The rows are empty
// after a failure.
Result ReadQSOList(QSqlDatabase db, const QSOStatement& statement, QSOListRows& rows);
