#pragma once
#include "Adif.h"
#include "QslCard.h"

// The QSL card's way in ADIF: QSL_SENT (Y sent, N no, R requested, Q
// queued, I not to be sent), QSLSDATE, QSL_SENT_VIA (B bureau, D direct,
// E electronic, M manager), QSLRDATE, QSL_RCVD_VIA and QSL_VIA (the
// manager). QSL_RCVD itself is the contact's "QSL" mark, which the contact's
// own reading and writing handle.

// Reads the fields into `state` (fields the record lacks leave it unset).
QslState QslFromAdif(const AdifRecord& record);
// Adds the fields of a state that is set.
void QslToAdif(const QslState& state, AdifRecord& record);
// Whether the reader takes this field (upper case, as the reader names it).
bool IsAdifQslField(const QString& name);
