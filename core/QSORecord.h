#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// The rows of one contact as the editor shows them. Statements bind every
// value; engine errors throw DbError and reach the general error handler.

struct QSOValues {
    QDate datum;
    QTime zeit;
    QString dauer;    // as typed; stored as an integer or the empty text
    QString kanal;    // likewise
    QString frequenz;
    int mode = 1;     // 0 AM, 1 FM, 2 USB, 3 LSB, 4 CW
    bool dx = false;
    bool qsl = false;
    int flagge = 0;   // 0 to 61
    QString bemerkung;
};

// One Transmitter (counter station) or Receiver (own station) row.
struct StationValues {
    QString Station, Operator, QTH, Land, Position, RST, Funkgeraet, Mikrofon, Antenne, Power, Adresse;
};

enum class StationTable { Transmitter, Receiver };

// A new contact: today, now (with seconds), FM, no marks, no flag.
QSOValues NewQSOValues(const QDateTime& now);
// An empty station panel: "Deutschland" and "4", the rest empty.
StationValues NewStationValues();

// Reads the QSO row; false (and the new-contact values) when there is none.
bool LoadQSOValues(QSqlDatabase db, const QString& qsoId, const QDateTime& now, QSOValues& out);
// Reads the first station row of the contact; false (and empty defaults, rowId
// emptied) when there is none.
bool LoadStationValues(QSqlDatabase db, StationTable table, const QString& qsoId, QString& rowId,
                       StationValues& out);
// Reads the card paths; false (both emptied) when the contact has no Cards row.
bool LoadCardPaths(QSqlDatabase db, const QString& qsoId, QString& front, QString& back);

// An integer for a whole number, else the empty text (never NULL).
QVariant WholeNumberOrEmpty(const QString& text);

// Updates the row of `qsoId`, or inserts one with a new "QS" identifier and
// sets `qsoId` once the insert has run. False only when no identifier could
// be made.
bool SaveQSOValues(QSqlDatabase db, QString& qsoId, const QSOValues& values);
// Likewise for a station row ("TM" / "RC"), keyed by `rowId`.
bool SaveStationValues(QSqlDatabase db, StationTable table, QString& rowId, const QString& qsoId,
                       const StationValues& values);
// Updates the contact's Cards row, or inserts one ("CD"); written for every
// saved contact, also with both paths empty.
bool SaveCardPaths(QSqlDatabase db, const QString& qsoId, const QString& front, const QString& back);

// The own station's single row "HM000001".
struct HomeValues {
    QString Station, Operator, QTH, Land, Position, NN, Breite, Laenge, Funkgeraet, Mikrofon, Antenne,
        Power, Adresse;
};
extern const char* const kHomeID; // "HM000001"
HomeValues NewHomeValues();      // "Deutschland" and "4"
bool LoadHomeValues(QSqlDatabase db, HomeValues& out);   // false: no row (defaults)
void SaveHomeValues(QSqlDatabase db, const HomeValues& values);

// Deletes the contact and its Transmitter, Receiver and Cards rows in one
// transaction; false (everything rolled back) when a statement fails or the
// identifier is empty. The card picture files stay on disk.
bool DeleteQSO(QSqlDatabase db, const QString& qsoId);
