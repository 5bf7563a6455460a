/*
 * Loads, saves and deletes a contact with its two station rows and its card paths, and keeps the
 * home station. Loading returns false when there is no row and then hands out defaults, or empty
 * paths for the cards. Saving updates an existing row or inserts a new one; new contact, station
 * and card rows get their id from GetNextID, and an empty id ends the save with false. For the
 * stations, tables of column names and members drive both the reading and the writing, so names
 * and values stay in the same order.
 */
#include "QSORecord.h"

#include "Countries.h"
#include "Database.h"
#include "Ids.h"

// Home holds its data under this one fixed id, so saving it needs no GetNextID.
const char* const kHomeID = "HM000001";

namespace {
// Pairs a column with the member that holds it. An entry added to the table below takes part in
// loading, updating and inserting at once, so the column must exist in both station tables.
struct StationColumn {
    const char* name;
    QString StationValues::*field;
};
// Column order of the statements.
const StationColumn kStationColumns[] = {
    {"Station", &StationValues::Station},       {"Operator", &StationValues::Operator},
    {"QTH", &StationValues::QTH},               {"Land", &StationValues::Land},
    {"Position", &StationValues::Position},     {"RST", &StationValues::RST},
    {"Funkgeraet", &StationValues::Funkgeraet}, {"Mikrofon", &StationValues::Mikrofon},
    {"Antenne", &StationValues::Antenne},       {"Power", &StationValues::Power},
    {"Adresse", &StationValues::Adresse},
};

struct HomeColumn {
    const char* name;
    QString HomeValues::*field;
};
const HomeColumn kHomeColumns[] = {
    {"Station", &HomeValues::Station},       {"Operator", &HomeValues::Operator},
    {"QTH", &HomeValues::QTH},               {"Land", &HomeValues::Land},
    {"Position", &HomeValues::Position},     {"NN", &HomeValues::NN},
    {"Breite", &HomeValues::Breite},         {"Laenge", &HomeValues::Laenge},
    {"Funkgeraet", &HomeValues::Funkgeraet}, {"Mikrofon", &HomeValues::Mikrofon},
    {"Antenne", &HomeValues::Antenne},       {"Power", &HomeValues::Power},
    {"Adresse", &HomeValues::Adresse},
};

// What differs between the two station tables: name, key column and the prefix for new ids.
struct TableInfo {
    const char* table;
    const char* key;
    const char* prefix;
};
const TableInfo kStationTables[] = {{"Transmitter", "Transmitter_ID", "TM"}, {"Receiver", "Receiver_ID", "RC"}};

const TableInfo& info(StationTable t)
{
    return kStationTables[t == StationTable::Transmitter ? 0 : 1];
}

// Goes through the text so that numbers stored as integers and as text are read alike. NULL gives
// an empty text and so `ok` false.
int wholeNumber(const QVariant& v, bool* ok)
{
    return v.toString().trimmed().toInt(ok);
}

// "a=?,b=?" for an update, "a,b" for an insert.
template <typename Columns>
QString columnList(const Columns& columns, const char* suffix)
{
    QStringList parts;
    for (const auto& c : columns)
        parts << QLatin1String(c.name) + QLatin1String(suffix);
    return parts.join(QLatin1Char(','));
}

// placeholders(3) gives "?,?,?".
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}
} // namespace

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

bool LoadQSOValues(QSqlDatabase db, const QString& qsoId, const QDateTime& now, QSOValues& out)
{
    // Defaults come first, so that a contact without a row still leaves a usable record for `now`.
    out = NewQSOValues(now);
    Query q(db, QStringLiteral("SELECT * FROM QSO WHERE QSO_ID=?"));
    q.bind(qsoId);
    q.exec();
    if (!q.next())
        return false;
    QDate date;
    out.datum = TryParseDate(q.text("Datum"), date) ? date : now.date();
    // The stored time is first brought into its display form, so hours and minutes are kept and
    // seconds are dropped.
    const QTime time = QTime::fromString(DBTimeToDisplay(q.text("Zeit")), QStringLiteral("HH:mm"));
    out.zeit = time.isValid() ? time : now.time();
    out.dauer = q.text("Dauer");
    out.kanal = q.text("Kanal");
    out.frequenz = q.text("Frequenz");
    bool ok = false;
    const int mode = wholeNumber(q.value("Mode"), &ok);
    // A missing, unreadable or unknown mode becomes 1.
    out.mode = ok && mode >= 0 && mode <= 4 ? mode : 1;
    out.dx = wholeNumber(q.value("DX"), &ok) == 1 && ok;
    out.qsl = wholeNumber(q.value("QSL"), &ok) == 1 && ok;
    const int flag = wholeNumber(q.value("Flagge"), &ok);
    // Values outside 0 to 61 become 0, which means no flag.
    out.flagge = ok && flag >= 0 && flag <= 61 ? flag : 0;
    out.bemerkung = q.text("Bemerkung");
    return true;
}

bool LoadStationValues(QSqlDatabase db, StationTable table, const QString& qsoId, QString& rowId,
                       StationValues& out)
{
    const TableInfo& t = info(table);
    Query q(db, QStringLiteral("SELECT * FROM ") + QLatin1String(t.table) + QStringLiteral(" WHERE QSO_ID=?"));
    q.bind(qsoId);
    q.exec();
    if (!q.next()) {
        // The empty row id makes a later SaveStationValues insert a row; an id left from another
        // contact would make it overwrite that contact's row.
        rowId.clear();
        out = NewStationValues();
        return false;
    }
    rowId = q.text(t.key);
    for (const StationColumn& c : kStationColumns)
        out.*c.field = q.text(c.name);
    return true;
}

bool LoadCardPaths(QSqlDatabase db, const QString& qsoId, QString& front, QString& back)
{
    Query q(db, QStringLiteral("SELECT * FROM Cards WHERE QSO_ID=?"));
    q.bind(qsoId);
    q.exec();
    if (!q.next()) {
        // Cleared so that paths from a contact loaded earlier do not stay behind.
        front.clear();
        back.clear();
        return false;
    }
    front = q.text("Front");
    back = q.text("Back");
    return true;
}

// " 12 " gives the number 12. An empty text, "abc" or "2.5" gives an empty string, not NULL, so
// the text typed is not stored.
QVariant WholeNumberOrEmpty(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? QVariant(value) : QVariant(QStringLiteral(""));
}

// An empty `qsoId` means a new contact; on success it receives the new id, which the station and
// card rows need for their QSO_ID.
bool SaveQSOValues(QSqlDatabase db, QString& qsoId, const QSOValues& v)
{
    // The order is that of the columns in both statements below. The id is added at the end for
    // the update, where it fills the WHERE, and at the front for the insert.
    const QVariantList values{DateToDB(v.datum),
                              TimeToDB(v.zeit),
                              WholeNumberOrEmpty(v.dauer),
                              WholeNumberOrEmpty(v.kanal),
                              v.frequenz,
                              v.mode,
                              v.dx ? QStringLiteral("1") : QStringLiteral("0"),
                              v.qsl ? QStringLiteral("1") : QStringLiteral("0"),
                              v.flagge,
                              v.bemerkung};
    if (!qsoId.isEmpty()) {
        Execute(db, QStringLiteral("UPDATE QSO SET Datum=?,Zeit=?,Dauer=?,Kanal=?,Frequenz=?,Mode=?,DX=?,QSL=?,"
                                   "Flagge=?,Bemerkung=? WHERE QSO_ID=?"),
                values + QVariantList{qsoId});
        return true;
    }
    const QString id = GetNextID(db, QStringLiteral("QS"), QStringLiteral("QSO"), QStringLiteral("QSO_ID"));
    if (id.isEmpty())
        return false;
    Execute(db, QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,"
                               "Bemerkung) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
            QVariantList{id} + values);
    qsoId = id; // only once the row exists
    return true;
}

// `rowId` is the key of the station row, not of the contact. An update finds the row by it and
// leaves QSO_ID untouched; `qsoId` is used only for an insert.
bool SaveStationValues(QSqlDatabase db, StationTable table, QString& rowId, const QString& qsoId,
                       const StationValues& v)
{
    const TableInfo& t = info(table);
    QVariantList values;
    for (const StationColumn& c : kStationColumns)
        values << v.*c.field;
    if (!rowId.isEmpty()) {
        Execute(db, QStringLiteral("UPDATE ") + QLatin1String(t.table) + QStringLiteral(" SET ") +
                        columnList(kStationColumns, "=?") + QStringLiteral(" WHERE ") + QLatin1String(t.key) +
                        QStringLiteral("=?"),
                values + QVariantList{rowId});
        return true;
    }
    const QString id = GetNextID(db, QLatin1String(t.prefix), QLatin1String(t.table), QLatin1String(t.key));
    if (id.isEmpty())
        return false;
    // The two extra placeholders are for the key and QSO_ID: with the 11 station columns that
    // makes 13, matching the values.
    Execute(db, QStringLiteral("INSERT INTO ") + QLatin1String(t.table) + QStringLiteral(" (") +
                    QLatin1String(t.key) + QStringLiteral(",QSO_ID,") + columnList(kStationColumns, "") +
                    QStringLiteral(") VALUES (") + placeholders(2 + int(std::size(kStationColumns))) +
                    QLatin1Char(')'),
            QVariantList{id, qsoId} + values);
    // Set only after the insert, so that an exception there leaves it empty and another try
    // inserts again.
    rowId = id;
    return true;
}

bool SaveCardPaths(QSqlDatabase db, const QString& qsoId, const QString& front, const QString& back)
{
    // Callers hold no card id, so the contact's id decides between update and insert.
    Query exists(db, QStringLiteral("SELECT Card_ID FROM Cards WHERE QSO_ID=?"));
    exists.bind(qsoId);
    exists.exec();
    if (exists.next()) {
        Execute(db, QStringLiteral("UPDATE Cards SET Front=?,Back=? WHERE QSO_ID=?"), {front, back, qsoId});
        return true;
    }
    const QString id = GetNextID(db, QStringLiteral("CD"), QStringLiteral("Cards"), QStringLiteral("Card_ID"));
    if (id.isEmpty())
        return false;
    Execute(db, QStringLiteral("INSERT INTO Cards (QSO_ID,Card_ID,Front,Back) VALUES (?,?,?,?)"),
            {qsoId, id, front, back});
    return true;
}

HomeValues NewHomeValues()
{
    HomeValues v;
    v.Land = DefaultCountry();
    v.Power = QStringLiteral("4");
    return v;
}

bool LoadHomeValues(QSqlDatabase db, HomeValues& out)
{
    Query q(db, QStringLiteral("SELECT * FROM Home WHERE Home_ID=?"));
    q.bind(QLatin1String(kHomeID));
    q.exec();
    if (!q.next()) {
        out = NewHomeValues();
        return false;
    }
    for (const HomeColumn& c : kHomeColumns)
        out.*c.field = q.text(c.name);
    return true;
}

// Unlike the other save functions it has no result, since the fixed id means that no id can be
// lacking.
void SaveHomeValues(QSqlDatabase db, const HomeValues& v)
{
    QVariantList values;
    for (const HomeColumn& c : kHomeColumns)
        values << v.*c.field;
    Query exists(db, QStringLiteral("SELECT Home_ID FROM Home WHERE Home_ID=?"));
    exists.bind(QLatin1String(kHomeID));
    exists.exec();
    if (exists.next()) {
        Execute(db, QStringLiteral("UPDATE Home SET ") + columnList(kHomeColumns, "=?") +
                        QStringLiteral(" WHERE Home_ID=?"),
                values + QVariantList{QLatin1String(kHomeID)});
        return;
    }
    // One placeholder for the id and 13 for the home columns make 14, in the order of the values.
    Execute(db, QStringLiteral("INSERT INTO Home (Home_ID,") + columnList(kHomeColumns, "") +
                    QStringLiteral(") VALUES (") + placeholders(1 + int(std::size(kHomeColumns))) +
                    QLatin1Char(')'),
            QVariantList{QLatin1String(kHomeID)} + values);
}

// Removes the contact from all four tables within one transaction. A DbError is turned into false;
// true says that the commit went through, not that a row was found.
bool DeleteQSO(QSqlDatabase db, const QString& qsoId)
{
    if (qsoId.isEmpty())
        return false;
    try {
        // Declared inside the try block, so the transaction object is already destroyed when the
        // handler runs.
        Transaction transaction(db);
        for (const char* table : {"QSO", "Transmitter", "Receiver", "Cards"})
            Execute(db, QStringLiteral("DELETE FROM ") + QLatin1String(table) + QStringLiteral(" WHERE QSO_ID=?"),
                    {qsoId});
        transaction.commit();
    } catch (const DbError&) {
        return false;
    }
    return true;
}
