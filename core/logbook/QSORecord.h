#pragma once
#include "Domain.h"
#include "Result.h"

#include "Logbook.h"
#include "QslCard.h"
#include <QDateTime>
#include <QString>
#include <QVariant>

// The rows of one contact as the editor shows them. Statements bind every
// value; a failing statement comes back as a failed Result with a German
// sentence and the engine's text.

struct QSOValues {
    QDate datum;
    QTime zeit;
    QString dauer; // as typed; stored as an integer or the empty text
    QString kanal; // likewise
    QString frequenz;
    Mode mode = DefaultMode;
    bool dx = false;
    bool qsl = false;
    int flagge = 0; // 0 to 61
    QString bemerkung;
    // The stored time text as loaded. The editor shows hours and minutes
    // only; while they are unchanged the stored text (with its seconds) is
    // written back.
    QString storedZeit;
    // The card's way out and back (the "QSL" mark above says whether it came).
    QslState card;
};

// One Transmitter (counter station) or Receiver (own station) row.
struct StationValues {
    QString Station, Operator, QTH, Land, Position, RST, Funkgeraet, Mikrofon, Antenne, Power, Adresse;
};

enum class StationTable { Transmitter, Receiver };

// The columns of a station row in the order the statements name them.
struct StationColumn {
    const char* name;
    QString StationValues::*field;
};
constexpr int StationColumnCount = 11;
extern const StationColumn kStationColumns[StationColumnCount];

// The time text to store: the loaded text while the shown hours and minutes
// are those of it, else the shown time ("hh:nn:ss").
QString StoredTime(const QSOValues& v);

// A new contact: today, now (with seconds), FM, no marks, no flag.
QSOValues NewQSOValues(const QDateTime& now);
// An empty station panel: "Deutschland" and "4", the rest empty.
StationValues NewStationValues();

// Reads the QSO row into `out`; without a row `out` holds the new-contact
// values and `found` (when given) is false.
Result LoadQSOValues(Logbook& db, const QString& qsoId, const QDateTime& now, QSOValues& out, bool* found = nullptr);
// Reads the first station row of the contact; without one `rowId` is emptied
// and `out` holds the empty-panel values.
Result LoadStationValues(Logbook& db, StationTable table, const QString& qsoId, QString& rowId, StationValues& out,
                         bool* found = nullptr);
// Reads the card paths; both empty when the contact has no Cards row.
Result LoadCardPaths(Logbook& db, const QString& qsoId, QString& front, QString& back, bool* found = nullptr);

// An integer for a whole number, else the empty text (never NULL).
QVariant WholeNumberOrEmpty(const QString& text);

// The identifiers of a contact's rows; empty while the row does not exist.
struct ContactIds {
    QString qso, transmitter, receiver;
};

// Everything the editor writes for one contact.
struct ContactValues {
    QSOValues qso;
    StationValues transmitter;
    StationValues receiver;
    QString front, back;
};

// Writes the contact's QSO, Transmitter, Receiver and Cards rows in one
// transaction: rows with an identifier are updated, the others inserted with
// new identifiers ("QS", "TM", "RC"; the Cards row is found by its contact and
// gets a "CD" identifier when it is new). `ids` takes the new identifiers only
// once everything is committed. A failing statement, or an update that finds
// its row no longer there, rolls everything back and leaves `ids` as it was.
Result SaveContact(Logbook& db, ContactIds& ids, const ContactValues& values);

// Deletes the contact and its Transmitter, Receiver and Cards rows in one
// transaction. Fails (everything rolled back) when a statement fails or the
// contact is not in the logbook. The card picture files stay on disk.
Result DeleteQSO(Logbook& db, const QString& qsoId);

// The own station's single row "HM000001".
struct HomeValues {
    QString Station, Operator, QTH, Land, Position, NN, Breite, Laenge, Funkgeraet, Mikrofon, Antenne, Power, Adresse;
};
extern const char* const kHomeID; // "HM000001"
HomeValues NewHomeValues();       // "Deutschland" and "4"
// Reads the row; without one `out` holds the defaults and `found` is false.
Result LoadHomeValues(Logbook& db, HomeValues& out, bool* found = nullptr);
// Updates the row, or inserts it the first time.
Result SaveHomeValues(Logbook& db, const HomeValues& values);
// The own station record's values over a contact's Receiver row, its report
// kept: the editor's "Meine Station" and the import's own-station choice.
void FillOwnStation(StationValues& receiver, const HomeValues& home);

// A multi-line value between the database and a multi-line edit, which shows
// every line end as "\n". A value the user left alone is written back as it
// was loaded; an edited one takes the line ends the loaded value had
// ("\r\n" when it had them, else "\n").
class MultiLineText {
public:
    // `stored` as read; `shown` what the edit gives back right after showing it.
    void Load(const QString& stored, const QString& shown);
    QString ToStore(const QString& edited) const;

private:
    QString FStored;
    QString FShown;
};
