/*
 * Moves one contact between the rows of the QSO, Transmitter, Receiver and Cards tables and plain
 * value structs, and does the same for the own station's Home row. The loaders put defaults or
 * empty texts into their outputs first and replace them only once a row was found. SaveContact
 * runs the row writers inside one transaction, the QSO row first, because its identifier becomes
 * the QSO_ID of the other rows. Helpers report trouble by throwing DbError, which the load, save
 * and delete functions turn into a failed Result. Tables of column names and member pointers drive
 * reading and writing of station and home rows, so names and bound values keep the same order.
 */
#include "QSORecord.h"

#include "Countries.h"
#include "Database.h"
#include "Flags.h"
#include "Ids.h"

const char* const kHomeID = "HM000001";

// Column order of the statements.
const StationColumn kStationColumns[StationColumnCount] = {
    {"Station", &StationValues::Station},
    {"Operator", &StationValues::Operator},
    {"QTH", &StationValues::QTH},
    {"Land", &StationValues::Land},
    {"Position", &StationValues::Position},
    {"RST", &StationValues::RST},
    {"Funkgeraet", &StationValues::Funkgeraet},
    {"Mikrofon", &StationValues::Mikrofon},
    {"Antenne", &StationValues::Antenne},
    {"Power", &StationValues::Power},
    {"Adresse", &StationValues::Adresse},
};

namespace {
// Pairs a Home column with the member that holds it. The load, the update and the insert loop over
// the same table, so a new field needs one more entry here besides its member and its database
// column.
struct HomeColumn {
    const char* name;
    QString HomeValues::*field;
};
const HomeColumn kHomeColumns[] = {
    {"Station", &HomeValues::Station},   {"Operator", &HomeValues::Operator}, {"QTH", &HomeValues::QTH},
    {"Land", &HomeValues::Land},         {"Position", &HomeValues::Position}, {"NN", &HomeValues::NN},
    {"Breite", &HomeValues::Breite},     {"Laenge", &HomeValues::Laenge},     {"Funkgeraet", &HomeValues::Funkgeraet},
    {"Mikrofon", &HomeValues::Mikrofon}, {"Antenne", &HomeValues::Antenne},   {"Power", &HomeValues::Power},
    {"Adresse", &HomeValues::Adresse},
};

// What differs between the two station tables; the statements are otherwise shared. The names are
// joined into the SQL text, because a table or column name can't be bound as a parameter, so they
// have to stay constants.
struct TableInfo {
    const char* table;
    const char* key;
    const char* prefix;
};
// info() picks by position: 0 is the Transmitter entry, 1 the Receiver entry.
const TableInfo kStationTables[] = {{"Transmitter", "Transmitter_ID", "TM"}, {"Receiver", "Receiver_ID", "RC"}};

const TableInfo& info(StationTable t)
{
    return kStationTables[t == StationTable::Transmitter ? 0 : 1];
}

// Reads through the text, so a number stored as text works too: " 1 " gives 1. Empty text, NULL or
// "abc" gives 0 with `ok` false, so the caller needs `ok` to tell a stored 0 from an unreadable
// value.
int wholeNumber(const QVariant& v, bool* ok)
{
    return v.toString().trimmed().toInt(ok);
}

// "a=?,b=?" for an update, "a,b" for an insert.
template <typename Columns> QString columnList(const Columns& columns, const char* suffix)
{
    QStringList parts;
    for (const auto& c : columns)
        parts << QLatin1String(c.name) + QLatin1String(suffix);
    return parts.join(QLatin1Char(','));
}

// The next row; an engine error while stepping throws, it is not "no row".
bool nextRow(Query& q)
{
    return q.next();
}

// Runs an update that must change exactly the row it names.
void updateRow(Logbook& db, const QString& sql, const QVariantList& values, const QString& gone)
{
    Query q(db, sql);
    // Values are bound in list order, so callers put the key for the WHERE clause last.
    for (const QVariant& v : values)
        q.bind(v);
    q.exec();
    // SQLite counts a matched row even when the new values equal the old ones. A count of 0
    // therefore means that the row is gone, not that nothing was edited.
    if (q.numRowsAffected() < 1)
        throw DbError(gone);
}

const QString kRowGone =
    QStringLiteral("Der Datensatz ist nicht mehr im Logbuch vorhanden; er wurde inzwischen gelöscht.");
const QString kContactGone =
    QStringLiteral("Die Verbindung ist nicht mehr im Logbuch vorhanden; sie wurde inzwischen gelöscht.");
// Starts with a space because SaveContact appends it directly to the sentence of the failed step.
const QString kNothingSaved = QStringLiteral(" Es wurde nichts gespeichert.");

// 3 gives "?,?,?"; 0 gives an empty text.
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}
} // namespace

// Date and time come from the same timestamp, so a contact begun around midnight can't pair the
// old date with the new time.
QSOValues NewQSOValues(const QDateTime& now)
{
    QSOValues v;
    v.datum = now.date();
    v.zeit = now.time();
    return v;
}

StationValues NewStationValues()
{
    StationValues v;
    v.Land = DefaultCountry();
    v.Power = QStringLiteral("4");
    return v;
}

// A missing row is not an error: the Result is good and only `found` tells it from a loaded
// contact.
Result LoadQSOValues(Logbook& db, const QString& qsoId, const QDateTime& now, QSOValues& out, bool* found)
{
    out = NewQSOValues(now);
    if (found)
        *found = false;
    return GuardDb(QStringLiteral("Die Daten der Verbindung konnten nicht gelesen werden!"), [&] {
        Query q(db, QStringLiteral("SELECT * FROM QSO WHERE QSO_ID=?"));
        q.bind(qsoId);
        q.exec();
        if (!nextRow(q))
            return;
        // Filled apart from `out`, so that an error while reading a column leaves the complete
        // new-contact values there and not half a row.
        QSOValues v = NewQSOValues(now);
        QDate date;
        v.datum = TryParseDate(q.text("Datum"), date) ? date : now.date();
        v.storedZeit = q.text("Zeit");
        // The raw text stays in storedZeit, while the shown time is cut to hours and minutes,
        // which is the form StoredTime compares with. An unreadable time shows the current one;
        // StoredTime then can't parse the raw text either and stores the shown time.
        const QTime time = QTime::fromString(DBTimeToDisplay(v.storedZeit), QStringLiteral("HH:mm"));
        v.zeit = time.isValid() ? time : now.time();
        v.dauer = q.text("Dauer");
        v.kanal = q.text("Kanal");
        v.frequenz = q.text("Frequenz");
        bool ok = false;
        const int mode = wholeNumber(q.value("Mode"), &ok);
        v.mode = ok ? ModeFromIndex(mode) : DefaultMode;
        // Only the number 1 sets a mark; 0, 2, empty text and NULL leave it off. `ok` has to stand
        // to the right of the call, since && evaluates from left to right and the call is what
        // sets it.
        v.dx = wholeNumber(q.value("DX"), &ok) == 1 && ok;
        v.qsl = wholeNumber(q.value("QSL"), &ok) == 1 && ok;
        const int flag = wholeNumber(q.value("Flagge"), &ok);
        v.flagge = ok ? ValidFlagIndex(flag) : 0;
        v.bemerkung = q.text("Bemerkung");
        // Gathered in the order of kQslColumns, because QslStateFromValues goes by position and
        // not by name.
        QList<QVariant> card;
        for (const char* c : kQslColumns)
            card << q.value(c);
        v.card = QslStateFromValues(card);
        out = v;
        if (found)
            *found = true;
    });
}

Result LoadStationValues(Logbook& db, StationTable table, const QString& qsoId, QString& rowId, StationValues& out,
                         bool* found)
{
    const TableInfo& t = info(table);
    rowId.clear();
    out = NewStationValues();
    if (found)
        *found = false;
    const QString what = table == StationTable::Transmitter
                             ? QStringLiteral("Die Daten zur Gegenstation konnten nicht gelesen werden!")
                             : QStringLiteral("Die Daten zur eigenen Station konnten nicht gelesen werden!");
    return GuardDb(what, [&] {
        Query q(db, QStringLiteral("SELECT * FROM ") + QLatin1String(t.table) + QStringLiteral(" WHERE QSO_ID=?"));
        q.bind(qsoId);
        q.exec();
        if (!nextRow(q))
            return;
        // Begins blank and not with NewStationValues(): a country or power stored as empty has to
        // show as empty, not as the default of a new panel.
        StationValues v;
        for (const StationColumn& c : kStationColumns)
            v.*c.field = q.text(c.name);
        // Decides what a later save does: with this identifier saveStationRow updates the row,
        // with an empty one it inserts another.
        rowId = q.text(t.key);
        out = v;
        if (found)
            *found = true;
    });
}

// An existing row with two empty paths and a missing row give the same outputs; only `found` tells
// them apart.
Result LoadCardPaths(Logbook& db, const QString& qsoId, QString& front, QString& back, bool* found)
{
    front.clear();
    back.clear();
    if (found)
        *found = false;
    return GuardDb(QStringLiteral("Die Verknüpfungen zur QSL-Karte konnten nicht gelesen werden!"), [&] {
        Query q(db, QStringLiteral("SELECT * FROM Cards WHERE QSO_ID=?"));
        q.bind(qsoId);
        q.exec();
        if (!nextRow(q))
            return;
        front = q.text("Front");
        back = q.text("Back");
        if (found)
            *found = true;
    });
}

// " 12 " gives the integer 12. Text that isn't a whole number, such as "12,5", or a number beyond
// the range of int gives the empty text.
QVariant WholeNumberOrEmpty(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? QVariant(value) : QVariant(QStringLiteral(""));
}

// Keeps the seconds the editor doesn't show. With "14:35:20" loaded and 14:35 still shown,
// "14:35:20" is written back; once the user enters 14:36, the shown time is stored. A new contact
// has no loaded text, so its own time is used, seconds included.
QString StoredTime(const QSOValues& v)
{
    const QTime loaded = QTime::fromString(v.storedZeit, QStringLiteral("HH:mm:ss"));
    if (loaded.isValid() && QTime(loaded.hour(), loaded.minute()) == v.zeit)
        return v.storedZeit;
    return TimeToDB(v.zeit);
}

namespace {

// The steps below throw DbError; SaveContact runs them in one transaction.
void saveQSORow(Logbook& db, QString& qsoId, const QSOValues& v)
{
    // The order has to match the column lists of both statements below. The key is not among the
    // values: the update appends it for its WHERE clause, the insert puts it in front.
    const QVariantList values{DateToDB(v.datum),
                              StoredTime(v),
                              WholeNumberOrEmpty(v.dauer),
                              WholeNumberOrEmpty(v.kanal),
                              v.frequenz,
                              ToIndex(v.mode),
                              v.dx ? QStringLiteral("1") : QStringLiteral("0"),
                              v.qsl ? QStringLiteral("1") : QStringLiteral("0"),
                              v.flagge,
                              v.bemerkung};
    if (!qsoId.isEmpty()) {
        updateRow(db,
                  QStringLiteral("UPDATE QSO SET Datum=?,Zeit=?,Dauer=?,Kanal=?,Frequenz=?,Mode=?,DX=?,QSL=?,"
                                 "Flagge=?,Bemerkung=? WHERE QSO_ID=?"),
                  values + QVariantList{qsoId}, kContactGone);
        return;
    }
    // Runs inside SaveContact's transaction, as does the insert that uses the identifier. An empty
    // result means that none could be made, and throwing here undoes the whole save.
    const QString id = GetNextID(db, QStringLiteral("QS"), QStringLiteral("QSO"), QStringLiteral("QSO_ID"));
    if (id.isEmpty())
        throw DbError(QStringLiteral("Fehler beim Erstellen der \"QSO_ID\"!"));
    Execute(db,
            QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,"
                           "Bemerkung) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
            QVariantList{id} + values);
    // The steps that follow in SaveContact need this identifier as the QSO_ID of their rows.
    qsoId = id;
}

// Same pattern as saveQSORow, for either station table: a row with an identifier is updated by its
// own key, which leaves its QSO_ID alone, and an empty identifier leads to an insert.
void saveStationRow(Logbook& db, StationTable table, QString& rowId, const QString& qsoId, const StationValues& v)
{
    const TableInfo& t = info(table);
    QVariantList values;
    for (const StationColumn& c : kStationColumns)
        values << v.*c.field;
    if (!rowId.isEmpty()) {
        updateRow(db,
                  QStringLiteral("UPDATE ") + QLatin1String(t.table) + QStringLiteral(" SET ") +
                      columnList(kStationColumns, "=?") + QStringLiteral(" WHERE ") + QLatin1String(t.key) +
                      QStringLiteral("=?"),
                  values + QVariantList{rowId}, kRowGone);
        return;
    }
    const QString id = GetNextID(db, QLatin1String(t.prefix), QLatin1String(t.table), QLatin1String(t.key));
    if (id.isEmpty())
        throw DbError(QStringLiteral("Fehler beim Erstellen der \"%1\"!").arg(QLatin1String(t.key)));
    // For Transmitter this gives "INSERT INTO Transmitter
    // (Transmitter_ID,QSO_ID,Station,…,Adresse) VALUES (…)" with 2 + 11 = 13 marks, matching the
    // key, the contact and the eleven column values in that order.
    Execute(db,
            QStringLiteral("INSERT INTO ") + QLatin1String(t.table) + QStringLiteral(" (") + QLatin1String(t.key) +
                QStringLiteral(",QSO_ID,") + columnList(kStationColumns, "") + QStringLiteral(") VALUES (") +
                placeholders(2 + int(std::size(kStationColumns))) + QLatin1Char(')'),
            QVariantList{id, qsoId} + values);
    rowId = id;
}

// ContactIds carries no card identifier, so the contact itself decides between update and insert.
// The row is written even when both paths are empty, which is also how removed links get cleared.
void saveCardsRow(Logbook& db, const QString& qsoId, const QString& front, const QString& back)
{
    Query exists(db, QStringLiteral("SELECT Card_ID FROM Cards WHERE QSO_ID=?"));
    exists.bind(qsoId);
    exists.exec();
    if (nextRow(exists)) {
        updateRow(db, QStringLiteral("UPDATE Cards SET Front=?,Back=? WHERE QSO_ID=?"), {front, back, qsoId}, kRowGone);
        return;
    }
    const QString id = GetNextID(db, QStringLiteral("CD"), QStringLiteral("Cards"), QStringLiteral("Card_ID"));
    if (id.isEmpty())
        throw DbError(QStringLiteral("Fehler beim Erstellen der \"aCardID\"!"));
    Execute(db, QStringLiteral("INSERT INTO Cards (QSO_ID,Card_ID,Front,Back) VALUES (?,?,?,?)"),
            {qsoId, id, front, back});
}
} // namespace

Result SaveContact(Logbook& db, ContactIds& ids, const ContactValues& values)
{
    // Each step names itself before it runs, so that a failure says which
    // part could not be written.
    QString step = QStringLiteral("Die Daten konnten nicht gespeichert werden!");
    // The steps work on a copy. After a rollback the new identifiers name no rows; if they had
    // reached the caller, the next save would try to update rows that don't exist instead of
    // inserting them.
    ContactIds next = ids;
    Result result = [&] {
        try {
            Transaction transaction(db);
            // Has to be read before saveQSORow, which fills next.qso for a new contact.
            const bool isNew = next.qso.isEmpty();
            saveQSORow(db, next.qso, values.qso);
            // The insert doesn't name the card columns, so a new contact without card data needs
            // no second statement. An existing contact is written even with an empty card, because
            // that is how values set earlier are cleared.
            if (!isNew || !values.qso.card.isEmpty())
                WriteQslState(db, next.qso, values.qso.card);
            step = QStringLiteral("Die Daten zur Gegenstation konnten nicht gespeichert werden!");
            saveStationRow(db, StationTable::Transmitter, next.transmitter, next.qso, values.transmitter);
            step = QStringLiteral("Die Daten zur eigenen Station konnten nicht gespeichert werden!");
            saveStationRow(db, StationTable::Receiver, next.receiver, next.qso, values.receiver);
            step = QStringLiteral("Die Verknüpfungen zur QSL-Karte konnten nicht gespeichert werden!");
            saveCardsRow(db, next.qso, values.front, values.back);
            // Back to the general sentence, so that a failing commit isn't blamed on the card
            // links.
            step = QStringLiteral("Die Daten konnten nicht gespeichert werden!");
            transaction.commit();
            return Result::Ok();
        } catch (const DbError& e) {
            return Result::Fail(WithReason(step + kNothingSaved, e.reason()));
        }
    }();
    if (result)
        ids = next;
    return result;
}

Result DeleteQSO(Logbook& db, const QString& qsoId)
{
    const QString what = QStringLiteral("Die Verbindung konnte nicht gelöscht werden!");
    // Refused before any statement runs, since an empty identifier would match rows whose QSO_ID
    // is empty.
    if (qsoId.isEmpty())
        return Result::Fail(what);
    return GuardDb(what, [&] {
        Transaction transaction(db);
        bool first = true;
        // QSO comes first and is the only table that must lose a row; a contact may lack rows in
        // the others. If it is missing, the exception leaves before the other tables are touched.
        for (const char* table : {"QSO", "Transmitter", "Receiver", "Cards"}) {
            Query q(db, QStringLiteral("DELETE FROM ") + QLatin1String(table) + QStringLiteral(" WHERE QSO_ID=?"));
            q.bind(qsoId);
            q.exec();
            if (first && q.numRowsAffected() < 1)
                throw DbError(kContactGone);
            first = false;
        }
        transaction.commit();
    });
}

HomeValues NewHomeValues()
{
    HomeValues v;
    v.Land = DefaultCountry();
    v.Power = QStringLiteral("4");
    return v;
}

Result LoadHomeValues(Logbook& db, HomeValues& out, bool* found)
{
    out = NewHomeValues();
    if (found)
        *found = false;
    return GuardDb(QStringLiteral("Die Angaben zur eigenen Station konnten nicht gelesen werden!"), [&] {
        Query q(db, QStringLiteral("SELECT * FROM Home WHERE Home_ID=?"));
        q.bind(QLatin1String(kHomeID));
        q.exec();
        if (!nextRow(q))
            return;
        // Blank at the start for the same reason as in LoadStationValues: fields saved empty must
        // not come back as defaults.
        HomeValues v;
        for (const HomeColumn& c : kHomeColumns)
            v.*c.field = q.text(c.name);
        out = v;
        if (found)
            *found = true;
    });
}

Result SaveHomeValues(Logbook& db, const HomeValues& v)
{
    return GuardDb(QStringLiteral("Die Daten konnten nicht gespeichert werden!"), [&] {
        QVariantList values;
        for (const HomeColumn& c : kHomeColumns)
            values << v.*c.field;
        // The lookup and the write share one transaction, so the choice between update and insert
        // belongs to the same unit as the change itself.
        Transaction transaction(db);
        Query exists(db, QStringLiteral("SELECT Home_ID FROM Home WHERE Home_ID=?"));
        exists.bind(QLatin1String(kHomeID));
        exists.exec();
        if (nextRow(exists)) {
            updateRow(db,
                      QStringLiteral("UPDATE Home SET ") + columnList(kHomeColumns, "=?") +
                          QStringLiteral(" WHERE Home_ID=?"),
                      values + QVariantList{QLatin1String(kHomeID)}, kRowGone);
        } else {
            // 1 + 13 = 14 marks: the fixed key, then the values in the order of kHomeColumns.
            Execute(db,
                    QStringLiteral("INSERT INTO Home (Home_ID,") + columnList(kHomeColumns, "") +
                        QStringLiteral(") VALUES (") + placeholders(1 + int(std::size(kHomeColumns))) +
                        QLatin1Char(')'),
                    QVariantList{QLatin1String(kHomeID)} + values);
        }
        transaction.commit();
    });
}

// Both forms are needed because the edit may change line ends just by showing the text. Comparing
// with `shown` then reveals a real change, and `stored` keeps the original. Call it before ToStore
// for each value shown.
void MultiLineText::Load(const QString& stored, const QString& shown)
{
    FStored = stored;
    FShown = shown;
}

QString MultiLineText::ToStore(const QString& edited) const
{
    if (edited == FShown)
        return FStored;
    // A single "\r\n" in the loaded value is enough to choose that form for the whole text. An
    // empty loaded value has none, so newly typed text is returned as the edit gives it.
    if (!FStored.contains(QLatin1String("\r\n")))
        return edited;
    QString text = edited;
    // Everything is brought to "\n" first; otherwise the next replacement would turn an existing
    // "\r\n" into "\r\r\n". "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

// RST is left out because it belongs to the single contact and HomeValues has no such field. NN,
// Breite and Laenge have no counterpart in a station row. Empty home values overwrite as well.
void FillOwnStation(StationValues& v, const HomeValues& home)
{
    v.Station = home.Station;
    v.Operator = home.Operator;
    v.QTH = home.QTH;
    v.Land = home.Land;
    v.Position = home.Position;
    v.Funkgeraet = home.Funkgeraet;
    v.Mikrofon = home.Mikrofon;
    v.Antenne = home.Antenne;
    v.Power = home.Power;
    v.Adresse = home.Adresse;
}
