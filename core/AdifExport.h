#pragma once
#include "Adif.h"
#include "AdifContact.h"
#include "Logbook.h"
#include "QSOList.h"
#include "Result.h"

#include <QDateTime>
#include <QString>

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

// `count` gets the number of contacts written. A failure leaves an older
// file of that name as it was.
Result ExportContacts(Logbook& db, const QSOStatement& listed, const QString& fileName, const AdifExport& how,
                      int& count);
