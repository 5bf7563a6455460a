#pragma once
#include "Database.h"

#include <QByteArray>
#include <QString>
#include <sqlite3.h>

// A second connection of its own to a logbook file, read-only, for a reader
// on another thread (a connection serves one thread at a time).
class RawConnection {
public:
    explicit RawConnection(const QByteArray& file)
    {
        const int rc = sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const QString reason = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
            sqlite3_close(m_db);
            throw DbError(reason);
        }
    }
    ~RawConnection() { sqlite3_close(m_db); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    sqlite3* get() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// A statement of the engine's own interface on the main connection's handle
// (RawHandle), for the lists that step through every contact: no variant
// per value. Engine errors throw DbError, to be caught with GuardDb.
class RawStatement {
public:
    RawStatement(sqlite3* db, const QByteArray& sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // Binds a text by copy, 1-based as the engine counts.
    void bindText(int index, const QByteArray& text)
    {
        sqlite3_bind_text(m_stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    // True for a row, false at the end.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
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
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};
