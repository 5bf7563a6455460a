/*
 * Writes new contacts as rows of four tables, tied together by the QSO identifier that add takes
 * first. The constructor prepares the inserts and reads the next free number of each table; from
 * then on the numbers are counted in memory. While a ContactWriter lives, nothing else may
 * therefore add identifiers to these tables, or numbers would be given out twice.
 */
#include "ContactWriter.h"

#include "Database.h"
#include "Ids.h"
#include "RawStatement.h"

namespace {
// Table and column names cannot be bound in SQL, so they are joined into the text. The two keys
// come first and then kStationColumns in its order; Statements::station binds in that same order,
// so both loops must run over the same table.
QByteArray stationInsert(const char* table, const char* key)
{
    QByteArray sql = QByteArray("INSERT INTO ") + table + " (" + key + ",QSO_ID";
    QByteArray marks = "?,?";
    for (const StationColumn& c : kStationColumns) {
        sql += QByteArray(",") + c.name;
        marks += ",?";
    }
    return sql + ") VALUES (" + marks + ")";
}

// An integer for a whole number, else the empty text, as SaveContact stores it.
void bindWholeNumber(RawStatement& s, int index, const QString& text)
{
    // " 12 " is stored as the number 12. "2,5" is no whole number and is stored as the empty text,
    // not cut to 2.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        s.bindInt(index, value);
    else
        s.bindText(index, QByteArray(""));
}

struct Counter {
    QString prefix;
    qint64 next = 1;
    // Gives out the current number and then steps on: with next at 41 the result is QS000041 for
    // the prefix QS, and 42 follows.
    QByteArray take() { return FormatID(prefix, QString::number(next++)).toUtf8(); }
};
} // namespace

qint64 NextIdNumber(Logbook& db, const QString& prefix, const QString& table, const QString& keyColumn)
{
    const QString id = GetNextID(db, prefix, table, keyColumn);
    bool ok = false;
    // Cuts off the prefix and reads the rest as decimal, so leading zeros do no harm. A rest that
    // is no positive number starts the count at 1.
    const qint64 n = id.mid(prefix.size()).toLongLong(&ok);
    return ok && n > 0 ? n : 1;
}

struct ContactWriter::Statements {
    Logbook& logbook;
    RawStatement qso;
    RawStatement transmitter;
    RawStatement receiver;
    RawStatement cards;
    Counter qsoIds, transmitterIds, receiverIds, cardIds;

    explicit Statements(Logbook& db)
        : logbook(db)
        , qso(db, "INSERT INTO QSO (QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,Bemerkung) "
                  "VALUES (?,?,?,?,?,?,?,?,?,?,?)")
        , transmitter(db, stationInsert("Transmitter", "Transmitter_ID"))
        , receiver(db, stationInsert("Receiver", "Receiver_ID"))
        , cards(db, "INSERT INTO Cards (QSO_ID,Card_ID,Front,Back) VALUES (?,?,?,?)")
    {
        qsoIds = {QStringLiteral("QS"),
                  NextIdNumber(db, QStringLiteral("QS"), QStringLiteral("QSO"), QStringLiteral("QSO_ID"))};
        transmitterIds = {QStringLiteral("TM"), NextIdNumber(db, QStringLiteral("TM"), QStringLiteral("Transmitter"),
                                                             QStringLiteral("Transmitter_ID"))};
        receiverIds = {QStringLiteral("RC"), NextIdNumber(db, QStringLiteral("RC"), QStringLiteral("Receiver"),
                                                          QStringLiteral("Receiver_ID"))};
        cardIds = {QStringLiteral("CD"),
                   NextIdNumber(db, QStringLiteral("CD"), QStringLiteral("Cards"), QStringLiteral("Card_ID"))};
    }

    // The reset makes the statement ready for the next bindings. SQLite keeps old bindings across
    // a reset, so callers bind all parameters anew for each row; a skipped one would repeat the
    // previous contact's value.
    static void run(RawStatement& s)
    {
        s.step();
        s.reset();
    }

    void station(RawStatement& s, const QByteArray& id, const QByteArray& qsoId, const StationValues& v)
    {
        s.bindText(1, id);
        s.bindText(2, qsoId);
        int index = 3;
        for (const StationColumn& c : kStationColumns)
            s.bindText(index++, (v.*c.field).toUtf8());
        run(s);
    }
};

ContactWriter::ContactWriter(Logbook& db)
    : FStatements(std::make_unique<Statements>(db))
{
}

ContactWriter::~ContactWriter() = default;

QString ContactWriter::add(const ContactValues& c)
{
    Statements& s = *FStatements;
    const QSOValues& v = c.qso;
    const QByteArray qsoId = s.qsoIds.take();
    RawStatement& q = s.qso;
    q.bindText(1, qsoId);
    q.bindText(2, DateToDB(v.datum).toUtf8());
    q.bindText(3, StoredTime(v).toUtf8());
    bindWholeNumber(q, 4, v.dauer);
    bindWholeNumber(q, 5, v.kanal);
    q.bindText(6, v.frequenz.toUtf8());
    q.bindInt(7, ToIndex(v.mode));
    q.bindInt(8, v.dx ? 1 : 0);
    q.bindInt(9, v.qsl ? 1 : 0);
    q.bindInt(10, v.flagge);
    q.bindText(11, v.bemerkung.toUtf8());
    Statements::run(q);
    s.station(s.transmitter, s.transmitterIds.take(), qsoId, c.transmitter);
    s.station(s.receiver, s.receiverIds.take(), qsoId, c.receiver);
    s.cards.bindText(1, qsoId);
    s.cards.bindText(2, s.cardIds.take());
    s.cards.bindText(3, c.front.toUtf8());
    s.cards.bindText(4, c.back.toUtf8());
    Statements::run(s.cards);
    // Follows the inserts because WriteQslState finds the contact by its identifier. A contact
    // without card details needs no further write.
    if (!v.card.isEmpty())
        WriteQslState(s.logbook, QString::fromLatin1(qsoId), v.card);
    // Reached after all rows are in, so a contact that failed on the way is not counted.
    ++FWritten;
    return QString::fromLatin1(qsoId);
}
