#pragma once
#include "Adif.h"
#include "AdifContact.h"
#include "Logbook.h"
#include "QSOList.h"
#include "Result.h"

#include <QDateTime>
#include <QString>
#include <functional>

// Writes contacts as an ADIF file: all of them, or those the overview lists
// in its order. Every contact's QSO, Transmitter and Receiver rows are read
// in one joined statement; the file is written record by record beside its
// final name and put in place when complete. Card paths are not written.
struct AdifExport {
    AdifFormat format = AdifFormat::Adi;
    AdifTimes times;
    QString programVersion;
    QDateTime created;
};

// The statement for every contact, oldest first.
QSOStatement AllContactsStatement();
// The statement that reads the contacts of an overview statement (its
// filter and order) with all their values.
QSOStatement ExportStatement(const QSOStatement& listed);

// Told now and then how many contacts of how many are written; false
// stops the export.
using ExportProgress = std::function<bool(int written, int total)>;

// `count` gets the number of contacts written. A failure, or a stop asked
// for by `progress` (then `stopped` is set and the result is Ok), leaves an
// older file of that name as it was and no new one.
Result ExportContacts(Logbook& db, const QSOStatement& listed, const QString& fileName, const AdifExport& how,
                      int& count, const ExportProgress& progress = {}, bool* stopped = nullptr);
