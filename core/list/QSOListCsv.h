#pragma once
#include "Csv.h"
#include "QSOList.h"
#include "Result.h"

#include <QList>
#include <QStringList>

// Writes the overview's CSV file straight from the logbook: the title row
// `titles` (the lines of each title cell), then the statement's contacts,
// each value of a two-line column on its own line of the field, read and
// written block by block. The bytes are those of the grid's export.
//
// When the statement no longer gives `expectedRows` contacts (the logbook
// changed since the list was read), nothing is written and `rowsDiffer` is
// set, so the caller can write the list as it is shown instead.
Result WriteQSOListCsv(const Logbook& db, const QSOStatement& statement, const QList<QStringList>& titles,
                       int expectedRows, const QString& fileName, CsvEncoding encoding, bool* rowsDiffer);
