#pragma once
#include "Logbook.h"

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

// A statement of the engine's own interface, for the lists that step
// through every contact: no variant per value. Engine errors throw DbError,
// to be caught with GuardDb.
class RawStatement {
public:
    RawStatement(const DbConnection& db, const QByteArray& sql)
        : m_db(db)
        , m_sql(sql)
    {
        if (!db.isOpen())
            throw db.lastError();
        db.failIfAsked(DbStep::Prepare, sql);
        if (sqlite3_prepare_v2(db.handle(), sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw db.lastError();
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // Binds a text by copy, 1-based as the engine counts.
    void bindText(int index, const QByteArray& text)
    {
        sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    void bindInt(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    // Makes the statement ready to run again with new values.
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    // True for a row, false at the end.
    bool step()
    {
        m_db.failIfAsked(DbStep::Step, m_sql);
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw m_db.errorFor(sqlite3_extended_errcode(m_db.handle()));
        return false;
    }
    // The column's bytes, valid until the next step (not copied).
    QByteArray bytes(int col) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        return QByteArray::fromRawData(text ? text : "", text ? sqlite3_column_bytes(m_stmt, col) : 0);
    }
    int integer(int col) const { return sqlite3_column_int(m_stmt, col); }
    int columnCount() const { return sqlite3_column_count(m_stmt); }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    const DbConnection& m_db;
    QByteArray m_sql;
    sqlite3_stmt* m_stmt = nullptr;
};
