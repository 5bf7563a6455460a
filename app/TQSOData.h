#pragma once
#include "TGridStore.h"

#include <QString>

// The data object of an overview row, attached to column 0 and owned by the row.
class TQSOData : public TGridRowObject {
public:
    TQSOData(const QString& id, int flagge) : QSOID(id), Flagge(flagge) {}
    QString QSOID;
    int Flagge = 0; // 0 to 61, 0 = no flag
};
