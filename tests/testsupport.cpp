#include "testsupport.h"

#include "Database.h"
#include "Locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

void UseTemporaryLocations(const QString& root)
{
    const QString base = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    SettingsDir = base + QStringLiteral("config/Kalvo/");
    DataDir = base + QStringLiteral("Documents/Kalvo/");
    QSLCardsDir = DataDir + QStringLiteral("QSLCards/");
    MapsDir = DataDir + QStringLiteral("Maps/");
    IniFileName = SettingsDir + QStringLiteral("Kalvo.ini");
    DatabaseFileName = DataDir + QStringLiteral("Kalvo.db");
    QDir().mkpath(SettingsDir);
    QDir().mkpath(QSLCardsDir);
    QDir().mkpath(MapsDir);
}

TestLogbook::TestLogbook()
{
    UseTemporaryLocations(m_dir.path());
    QString error;
    if (!OpenMainConnection(DatabaseFileName, true, &error))
        throw std::runtime_error(error.toStdString());
    for (const UpgradeColumn& c : kUpgradeColumns)
        AddColumnIfMissing(MainConnection(), QLatin1String(c.table), QLatin1String(c.column),
                           QLatin1String(c.type));
}

TestLogbook::~TestLogbook()
{
    CloseMainConnection();
}

QSqlDatabase TestLogbook::db() const
{
    return MainConnection();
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
    return q.next() ? q.value(0) : QVariant();
}

FreshHome::FreshHome()
{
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
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(documents() + QStringLiteral("Kalvo.db"));
        if (!db.open())
            throw std::runtime_error("cannot open fixture");
        CreateTables(db);
        QSqlQuery q(db);
        for (const QString& s : sql)
            if (!q.exec(s))
                throw std::runtime_error(q.lastError().text().toStdString());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}
