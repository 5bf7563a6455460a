#include "testsupport.h"

#include "Database.h"
#include "Locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRect>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

Locations UseTemporaryLocations(const QString& root)
{
    const QString base = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    const Locations locations = dataLocations(base + QStringLiteral("app/"), base + QStringLiteral("config/"),
                                              base + QStringLiteral("Documents/"));
    for (DataFolder f : kDataFolders)
        createDataFolder(locations, f);
    return locations;
}

TestLogbook::TestLogbook()
    : m_locations(UseTemporaryLocations(m_dir.path()))
{
    Result r = OpenMainConnection(DatabaseFileName, true);
    if (r)
        r = UpgradeLogbook(MainConnection());
    if (!r)
        throw std::runtime_error(r.message().toStdString());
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
        QSqlQuery q(db);
        for (const char* create : kCreateStatements)
            if (!q.exec(QLatin1String(create)))
                throw std::runtime_error(q.lastError().text().toStdString());
        for (const QString& s : sql)
            if (!q.exec(s))
                throw std::runtime_error(q.lastError().text().toStdString());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

QString WritePhoto(const QString& path, const QSize& size)
{
    QImage image(size, QImage::Format_RGB888);
    const int w = size.width();
    const int h = size.height();
    const int side = h / 6;
    const QRect square(w / 2 - side / 2, h / 2 - side / 2, side, side);
    for (int y = 0; y < h; ++y) {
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
