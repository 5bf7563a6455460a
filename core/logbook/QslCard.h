#pragma once
#include "Logbook.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The QSL card's way of a contact: whether and how our card went out, and
// when and how the other station's card came back. Whether it came back at
// all is the contact's "QSL" mark; this only adds its date and route.
//
// The values live in columns of the QSO table that a numbered schema step
// adds (an older Kalvo reads the table by column name and never sees them);
// a contact written before has NULL there, which reads as "nein".

enum class QslSent { Nein = 0, Angefordert = 1, Vorgemerkt = 2, Gesendet = 3, NichtSenden = 4 };
constexpr int QslSentCount = 5;
enum class QslRoute { Keine = 0, Buero = 1, Direkt = 2, Manager = 3, Elektronisch = 4 };
constexpr int QslRouteCount = 5;

struct QslState {
    QslSent sent = QslSent::Nein;
    QDate sentDate;
    QslRoute sentVia = QslRoute::Keine;
    QString manager; // QSL manager or address note
    QDate rcvdDate;
    QslRoute rcvdVia = QslRoute::Keine;

    bool isEmpty() const { return *this == QslState(); }
    bool operator==(const QslState& o) const
    {
        return sent == o.sent && sentDate == o.sentDate && sentVia == o.sentVia && manager == o.manager &&
               rcvdDate == o.rcvdDate && rcvdVia == o.rcvdVia;
    }
    bool operator!=(const QslState& o) const { return !(*this == o); }
};

// "nein", "angefordert", "vorgemerkt", "gesendet", "nicht senden"
QStringList QslSentTexts();
QString QslSentText(QslSent sent);
// "", "Büro", "direkt", "über Manager", "elektronisch"
QStringList QslRouteTexts();
QString QslRouteText(QslRoute route);

QslSent QslSentFromIndex(int index);
// "14.03.2019"; empty for an invalid date.
QString QslDateText(const QDate& date);
QslRoute QslRouteFromIndex(int index);

// The columns in the order of QslColumnValues.
constexpr int QslColumnCount = 6;
extern const char* const kQslColumns[QslColumnCount];
// "QSL_Gesendet,QSL_Gesendet_Am,…" for a statement's column list.
QString QslColumnList(const QString& prefix = QString());
// The stored values: NULL for what is not set, so an unused card leaves the
// row as an older Kalvo writes it.
QList<QVariant> QslColumnValues(const QslState& state);
// A state from stored values in column order; anything unreadable is unset.
QslState QslStateFromValues(const QList<QVariant>& values);

// Writes the state into the contact's row; throws DbError, also when the
// contact is no longer there. The caller holds the transaction.
void WriteQslState(Logbook& db, const QString& qsoId, const QslState& state);
// Reads one contact's state (unset when the columns are missing: a logbook
// that could not yet be upgraded because it is write-protected).
QslState ReadQslState(Logbook& db, const QString& qsoId); // throws DbError
// Brings what another list says of a logged contact's card into it (a
// card-return list, an import's duplicate): its set values replace ours,
// and the "QSL" mark is only ever set, never taken away. Whether anything
// changed; throws DbError.
bool TakeQslState(Logbook& db, const QString& qsoId, const QslState& incoming, bool confirmed);
