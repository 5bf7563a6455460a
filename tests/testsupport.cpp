/*
 * Gives the tests throw-away surroundings: logbooks, home folders, photos and data files that live
 * in temporary folders. TestLogbook opens and upgrades a new logbook at the paths from
 * UseTemporaryLocations, while FreshHome redirects the environment and can fill a logbook file
 * through RunSqlOnFile, which uses its own SQLite connection. Setup errors in the database helpers
 * are thrown as std::runtime_error, whereas WriteTestFile and AddTestContact report theirs to
 * QTest.
 */
#include "testsupport.h"

#include "Database.h"
#include "Locations.h"
#include "QSORecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRect>
#include <QRegularExpression>
#include <QTest>
#include <sqlite3.h>
#include <stdexcept>

Locations UseTemporaryLocations(const QString& root)
{
    // Exactly one slash ends the base, so "/tmp/x" and "/tmp/x/" both give "/tmp/x/app/".
    const QString base = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    const Locations locations = dataLocations(base + QStringLiteral("app/"), base + QStringLiteral("config/"),
                                              base + QStringLiteral("Documents/"));
    for (DataFolder f : kDataFolders)
        createDataFolder(locations, f);
    return locations;
}

// Relies on m_dir being declared before m_locations, because the paths are built from a folder
// that must already exist. The upgrade runs only after a successful open, so r carries the first
// error into the exception.
TestLogbook::TestLogbook()
    : m_locations(UseTemporaryLocations(m_dir.path()))
{
    Result r = m_logbook.open(m_locations.DatabaseFileName, Logbook::OpenMode::CreateNew);
    if (r)
        r = m_logbook.upgrade();
    if (!r)
        throw std::runtime_error(r.message().toStdString());
}

TestLogbook::~TestLogbook()
{
    // Closes the file while its folder still exists; m_dir removes the folder only after this
    // body.
    m_logbook.close();
}

namespace {
// Statements that cannot run inside a transaction, or end or begin one.
bool OutsideTransaction(const QString& statement)
{
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*(BEGIN|COMMIT|END|ROLLBACK|SAVEPOINT|RELEASE|VACUUM|ATTACH|DETACH|PRAGMA\\s+journal_mode)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}
} // namespace

void RunSqlOnFile(const QString& file, const QStringList& statements)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the handle is closed. SQLite
        // can return a handle even when opening fails, and it still needs closing.
        const std::string text = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        throw std::runtime_error(text);
    }
    const auto run = [db](const QString& s) {
        char* error = nullptr;
        if (sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string text = std::string(error ? error : "error") + " in " + s.toStdString();
            sqlite3_free(error);
            sqlite3_close(db); // rolls back what is open
            throw std::runtime_error(text);
        }
    };
    // All in one transaction: each statement on its own would wait for a sync
    // of the disk. Statements that steer transactions themselves run alone.
    bool open = false;
    // The flag marks only a transaction begun here; the autocommit test prevents a second BEGIN
    // inside one that the caller's statements began. For example CREATE, VACUUM, INSERT runs as
    // BEGIN, CREATE, COMMIT, VACUUM, BEGIN, INSERT, COMMIT.
    for (const QString& s : statements) {
        const bool alone = OutsideTransaction(s);
        if (open && alone) {
            run(QStringLiteral("COMMIT"));
            open = false;
        } else if (!alone && sqlite3_get_autocommit(db) != 0) {
            run(QStringLiteral("BEGIN"));
            open = true;
        }
        run(s);
    }
    if (open)
        run(QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

void TestLogbook::exec(const QString& sql, const QVariantList& values) const
{
    Execute(db(), sql, values);
}

QVariant TestLogbook::scalar(const QString& sql, const QVariantList& values) const
{
    Query q(db(), sql);
    for (const QVariant& v : values)
        q.bind(v);
    q.exec();
    // A query without rows yields an invalid QVariant.
    return q.next() ? q.value(0) : QVariant();
}

FreshHome::FreshHome()
{
    // Must happen before the code under test looks up its folders, so a test creates its FreshHome
    // first.
    qputenv("HOME", dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (dir.path() + QStringLiteral("/Documents")).toLocal8Bit());
}

void FreshHome::blockWithFile(const QString& path) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

void FreshHome::makeLogbook(const QStringList& sql) const
{
    QDir().mkpath(documents());
    QStringList all;
    // The tables come first, since the caller's statements insert into them.
    for (const char* create : kCreateStatements)
        all << QLatin1String(create);
    RunSqlOnFile(documents() + QStringLiteral("Kalvo.db"), all + sql);
}

QString WritePhoto(const QString& path, const QSize& size)
{
    QImage image(size, QImage::Format_RGB888);
    const int w = size.width();
    const int h = size.height();
    const int side = h / 6;
    // For 800 x 600 the side is 100 and the square covers x 350 to 449 and y 250 to 349. QRect's
    // right() and bottom() are the last pixels inside, hence the <= below.
    const QRect square(w / 2 - side / 2, h / 2 - side / 2, side, side);
    for (int y = 0; y < h; ++y) {
        // Rows of a QImage are padded to four-byte boundaries, so each row's start is asked for
        // instead of computed from the width.
        uchar* line = image.scanLine(y);
        const uchar ground[3] = {uchar(y < h / 2 ? 40 : 30), uchar(y < h / 2 ? 110 : 150), uchar(y < h / 2 ? 220 : 40)};
        for (int x = 0; x < w; ++x) {
            const bool red = y >= square.top() && y <= square.bottom() && x >= square.left() && x <= square.right();
            line[3 * x] = red ? 220 : ground[0];
            line[3 * x + 1] = red ? 20 : ground[1];
            line[3 * x + 2] = red ? 20 : ground[2];
        }
    }
    QImageWriter writer(path, "jpg");
    writer.setQuality(60);
    if (!writer.write(image))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QList<QStringList> ParseCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            // Inside quotes a doubled quote stands for one character: "a""b" gives a"b. The second
            // quote is skipped so that it does not end the field.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char(';')) {
            record << field;
            // Only the pair CR LF ends a record; a lone CR or LF becomes part of the field. Text
            // after the last CR LF is not returned.
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            record << field;
            field.clear();
            records << record;
            record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

void WriteTestFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
}

QString AddTestContact(Logbook& db, const QString& station, const QString& front, const QString& back)
{
    ContactValues v;
    v.qso = NewQSOValues(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
    v.qso.kanal = QStringLiteral("12");
    v.transmitter = NewStationValues();
    v.transmitter.Station = station;
    v.receiver = NewStationValues();
    v.front = front;
    v.back = back;
    ContactIds ids;
    // SaveContact fills in ids, from which the new contact's QSO_ID is returned.
    const Result r = SaveContact(db, ids, v);
    if (!r)
        QTest::qFail(qPrintable(r.message()), __FILE__, __LINE__);
    return ids.qso;
}
