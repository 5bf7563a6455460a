#pragma once
#include "Logbook.h"
#include "QSORecord.h"

#include <memory>

// Inserts many new contacts into an open transaction: the QSO, Transmitter,
// Receiver and Cards rows of each, with statements prepared once and
// identifiers ("QS", "TM", "RC", "CD") read once and counted up. The caller
// owns the transaction; every step throws DbError.
//
//     Transaction transaction(db);
//     ContactWriter writer(db);
//     for (...) writer.add(contact);
//     transaction.commit();
class ContactWriter {
public:
    explicit ContactWriter(Logbook& db);
    ~ContactWriter();
    ContactWriter(const ContactWriter&) = delete;
    ContactWriter& operator=(const ContactWriter&) = delete;

    // Writes the contact as SaveContact writes a new one (the card paths
    // included) and returns its QSO identifier.
    QString add(const ContactValues& contact);
    int written() const { return FWritten; }

private:
    struct Statements;
    std::unique_ptr<Statements> FStatements;
    int FWritten = 0;
};

// The number of the next free identifier of a table ("QS000041" -> 41).
qint64 NextIdNumber(Logbook& db, const QString& prefix, const QString& table, const QString& keyColumn);
