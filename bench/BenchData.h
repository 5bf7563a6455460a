#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// Fills an empty logbook file with `count` realistic contacts, each with its
// Transmitter, Receiver and Cards rows, dated over the last five years up to `today`.
void FillLogbook(const QString& fileName, int count, const QDate& today);

// The floor: the statement prepared and stepped through all rows with the
// sqlite3 C API, nothing else. Returns milliseconds.
double FloorMs(const QString& fileName, const QString& sql, const QStringList& values, int* rows);

// Drops the indexes a start adds, so that a copy shows the older logbook's speed.
void DropIndexes(const QString& fileName);
