// Times the import of an ADI file against the bare inserts of the same rows:
// (a) reading, mapping, the duplicate check and the inserts in one
// transaction, as the import window runs them, into an empty logbook;
// (b) the four prepared inserts per contact in one transaction, the values
// ready in memory. Prints min and median of a few runs, the ratio, and the
// peak memory (VmHWM) of the import. Then a large file as the import window
// reads it (a million tiny records by default): the preview on its thread beside an event loop, its lines kept,
// then the import whose progress lets the loop turn; prints the times, the
// peak memory above the open logbook's own and the loop's longest stall.
//
// Usage: kalvo_bench_import [runs=3] [large=1000000]
#include "Adif.h"
#include "AdifContact.h"
#include "BenchData.h"
#include "Channels.h"
#include "ContactImport.h"
#include "Database.h"
#include "Ids.h"
#include "ImportPreview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {
const char* const kCalls[] = {"13AT", "13DE", "14SM", "161PL", "26F", "1AT", "30EA", "DL", "OE", "13DX"};
const char* const kNames[] = {"Jürgen", "Klaus", "Anna", "Łukasz", "Pierre", "Sören", "Maria", "Heinz"};
const char* const kPlaces[] = {"Köln", "Graz", "Malmö", "Kraków", "Lyon", "München", "Bilbao", "Zürich"};
const char* const kCountries[] = {" Deutschland", " Österreich", " Schweden", " Polen", " Frankreich", " Spanien"};

// The contact of number n: spread over five years, a few per evening, with
// the values a CB operator logs.
ContactValues benchContact(quint32 n)
{
    quint32 x = n * 2654435761u + 12345u;
    const auto pick = [&x](quint32 range) {
        x = x * 1664525u + 1013904223u;
        return int((x >> 8) % range);
    };
    ContactValues c;
    c.qso.datum = QDate(2021, 1, 1).addDays(qint64(n) * 1826 / 100000 % 1826);
    c.qso.zeit = QTime(17, 0).addSecs(pick(6 * 3600));
    c.qso.dauer = QString::number(pick(30) + 1);
    const int channel = pick(40) + 1;
    c.qso.kanal = QString::number(channel);
    c.qso.frequenz = ChannelToFrequency(channel);
    c.qso.mode = ModeFromIndex(pick(5));
    c.qso.dx = pick(4) == 0;
    c.qso.qsl = pick(3) == 0;
    c.qso.flagge = pick(62);
    c.qso.bemerkung = pick(3) ? QStringLiteral("Gute Verbindung, Signal %1, QSL via Büro").arg(pick(9) + 1) : QString();
    c.transmitter.Station = QLatin1String(kCalls[pick(10)]) + QString::number(pick(900) + 100);
    c.transmitter.Operator = QString::fromUtf8(kNames[pick(8)]);
    c.transmitter.QTH = QString::fromUtf8(kPlaces[pick(8)]);
    c.transmitter.Land = QString::fromUtf8(kCountries[pick(6)]);
    c.transmitter.Position = QStringLiteral("JO%1").arg(pick(90) + 10);
    c.transmitter.RST = QStringLiteral("5%1").arg(pick(5) + 5);
    c.transmitter.Funkgeraet = QStringLiteral("Stabo xh 9082");
    c.transmitter.Power = QStringLiteral("4");
    c.receiver.Station = QStringLiteral("13DE042");
    c.receiver.Operator = QStringLiteral("Åsa");
    c.receiver.QTH = QStringLiteral("Köln");
    c.receiver.Land = QStringLiteral(" Deutschland");
    c.receiver.RST = QStringLiteral("5%1").arg(pick(5) + 5);
    c.receiver.Funkgeraet = QStringLiteral("President Lincoln");
    c.receiver.Antenne = QStringLiteral("Sirio GPA 27");
    c.receiver.Power = QStringLiteral("4");
    return c;
}

bool writeAdi(const QString& fileName, int count)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    AdifWriter writer(&file, AdifFormat::Adi);
    const AdifTimes times;
    if (!writer.writeHeader(QStringLiteral("1.4"), QDateTime::currentDateTimeUtc()))
        return false;
    for (int n = 0; n < count; ++n)
        if (!writer.writeRecord(ContactToAdif(benchContact(quint32(n)), times)))
            return false;
    return bool(writer.finish());
}

// A figure of /proc/self/status in kB ("VmHWM:", "VmRSS:").
long statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// A file of tiny records (a call, a day and a time, no mode: each record
// gets a note), about 50 bytes each, the shape that costs the preview most
// per byte of the file.
bool writeTinyAdi(const QString& fileName, int count)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    for (int n = 0; n < count; ++n) {
        const QByteArray call = "DL" + QByteArray::number(n % 99991);
        const QDate day = QDate(2020, 1, 1).addDays(n / 500);
        const QTime time = QTime(0, 0).addSecs(n % 500 * 150);
        chunk += "<CALL:" + QByteArray::number(call.size()) + '>' + call + "<QSO_DATE:8>" +
                 day.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "<TIME_ON:4>" +
                 time.toString(QStringLiteral("HHmm")).toLatin1() + "<EOR>\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    return file.write(chunk) == chunk.size() && file.flush();
}

// Peak resident memory in kB since the last reset.
long peakKb()
{
    return statusKb("VmHWM:");
}

// Lets VmHWM start again from the present use.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

bool freshLogbook(Logbook& logbook, const QString& fileName)
{
    QFile::remove(fileName);
    return logbook.open(fileName, Logbook::OpenMode::CreateNew) && logbook.upgrade();
}

double importMs(const QString& adi, const QString& db, int* imported)
{
    Logbook logbook;
    if (!freshLogbook(logbook, db))
        return -1;
    QElapsedTimer t;
    t.start();
    ContactImport import;
    ImportSummary summary;
    if (!import.open(adi) || !import.run(logbook, ImportOptions(), summary))
        return -1;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *imported = summary.imported;
    return ms;
}

// The rows' values as bytes, ready to bind: 11 QSO values, then 2 x 13
// station values, then 4 Cards values per contact.
struct Rows {
    std::vector<QByteArray> values;
    int count = 0;
};
constexpr int kPerContact = 11 + 13 + 13 + 4;

Rows bareRows(int count)
{
    Rows rows;
    rows.count = count;
    rows.values.reserve(size_t(count) * kPerContact);
    const auto id = [](const char* prefix, int n) {
        return FormatID(QLatin1String(prefix), QString::number(n + 1)).toUtf8();
    };
    for (int n = 0; n < count; ++n) {
        const ContactValues c = benchContact(quint32(n));
        const QSOValues& q = c.qso;
        for (const QString& v : {QString::fromLatin1(id("QS", n)), DateToDB(q.datum), StoredTime(q), q.dauer, q.kanal,
                                 q.frequenz, QString::number(ToIndex(q.mode)), QString::number(q.dx),
                                 QString::number(q.qsl), QString::number(q.flagge), q.bemerkung})
            rows.values.push_back(v.toUtf8());
        for (const auto& [prefix, s] : {std::pair("TM", &c.transmitter), std::pair("RC", &c.receiver)}) {
            rows.values.push_back(id(prefix, n));
            rows.values.push_back(id("QS", n));
            for (const StationColumn& col : kStationColumns)
                rows.values.push_back((s->*col.field).toUtf8());
        }
        for (const QByteArray& v : {id("QS", n), id("CD", n), QByteArray(), QByteArray()})
            rows.values.push_back(v);
    }
    return rows;
}

double bareMs(const Rows& rows, const QString& db)
{
    {
        Logbook logbook;
        if (!freshLogbook(logbook, db))
            return -1;
    }
    sqlite3* h = nullptr;
    if (sqlite3_open(QFile::encodeName(db).constData(), &h) != SQLITE_OK)
        return -1;
    const char* const sql[] = {
        "INSERT INTO QSO (QSO_ID,Datum,Zeit,Dauer,Kanal,Frequenz,Mode,DX,QSL,Flagge,Bemerkung) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?)",
        "INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,Position,RST,Funkgeraet,Mikrofon,"
        "Antenne,Power,Adresse) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
        "INSERT INTO Receiver (Receiver_ID,QSO_ID,Station,Operator,QTH,Land,Position,RST,Funkgeraet,Mikrofon,"
        "Antenne,Power,Adresse) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
        "INSERT INTO Cards (QSO_ID,Card_ID,Front,Back) VALUES (?,?,?,?)"};
    const int params[] = {11, 13, 13, 4};
    sqlite3_stmt* st[4] = {};
    for (int i = 0; i < 4; ++i)
        sqlite3_prepare_v2(h, sql[i], -1, &st[i], nullptr);
    QElapsedTimer t;
    t.start();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    size_t v = 0;
    for (int n = 0; n < rows.count; ++n) {
        for (int i = 0; i < 4; ++i) {
            for (int p = 1; p <= params[i]; ++p, ++v)
                sqlite3_bind_text(st[i], p, rows.values[v].constData(), int(rows.values[v].size()), SQLITE_TRANSIENT);
            sqlite3_step(st[i]);
            sqlite3_reset(st[i]);
        }
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    for (sqlite3_stmt* s : st)
        sqlite3_finalize(s);
    sqlite3_close(h);
    return ms;
}

// The longest time the event loop did not turn while the watch lives: a
// timer that should fire every millisecond notes each gap.
class StallWatch {
public:
    StallWatch()
    {
        FTimer.setInterval(1);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            FLongest = std::max(FLongest, double(FGap.nsecsElapsed()) / 1e6);
            FGap.start();
        });
        FGap.start();
        FTimer.start();
    }
    double longestMs() const { return FLongest; }

private:
    QTimer FTimer;
    QElapsedTimer FGap;
    double FLongest = 0;
};

// The import window's way with a large file: the preview read on its thread
// while the loop turns (its lines kept, as the list holds them), then the
// import, whose progress lets the loop turn.
int largeImport(const QString& adi, const QString& db, int count)
{
    Logbook logbook;
    if (!freshLogbook(logbook, db))
        return 2;
    resetPeak();
    const long baseKb = statusKb("VmRSS:");
    QElapsedTimer t;
    t.start();
    ContactImport import;
    if (!import.open(adi))
        return 2;
    StallWatch previewWatch;
    ImportPreviewJob job(import, logbook, ImportOptions());
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (job.finished())
            loop.quit();
    });
    poll.start(40);
    loop.exec();
    const ImportPreviewRows rows = job.takeRows();
    const double previewMs = double(t.nsecsElapsed()) / 1e6;
    const double previewStall = previewWatch.longestMs();
    const long previewPeak = peakKb();

    StallWatch importWatch;
    t.start();
    ImportSummary summary;
    const bool ok = bool(import.run(logbook, ImportOptions(), summary, [](qint64, qint64) {
        QCoreApplication::processEvents();
        return true;
    }));
    const double importMs = double(t.nsecsElapsed()) / 1e6;
    if (!ok || rows.size() != count || summary.records != count) {
        std::fprintf(stderr, "large import failed (%lld lines, %d of %d)\n", qint64(rows.size()), summary.imported,
                     count);
        return 3;
    }
    std::printf("\n%9s %8s %11s %13s %11s %13s %14s %10s\n", "records", "ADI MB", "preview ms", "preview stall",
                "import ms", "import stall", "logbook MB", "peak +MB");
    std::printf("%9d %8.1f %11.0f %13.1f %11.0f %13.1f %14.1f %10.1f\n", count, double(QFileInfo(adi).size()) / 1e6,
                previewMs, previewStall, importMs, importWatch.longestMs(), double(baseKb) / 1024,
                double(std::max(previewPeak, peakKb()) - baseKb) / 1024);
    return 0;
}

double median(std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    const int large = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000000;
    QTemporaryDir dir;
    std::printf("%9s %8s %16s %16s %14s %14s %8s %10s\n", "contacts", "ADI MB", "import min ms", "import median",
                "bare min ms", "bare median", "ratio", "peak MB");
    for (const int count : {10000, 100000}) {
        const QString adi = dir.path() + QStringLiteral("/bench.adi");
        const QString db = dir.path() + QStringLiteral("/Kalvo.db");
        if (!writeAdi(adi, count))
            return 2;
        std::vector<double> imports;
        long peak = 0;
        for (int r = 0; r < runs; ++r) {
            resetPeak();
            int imported = 0;
            const double ms = importMs(adi, db, &imported);
            peak = std::max(peak, peakKb());
            if (ms < 0 || imported != count) {
                std::fprintf(stderr, "import failed (%d of %d)\n", imported, count);
                return 3;
            }
            imports.push_back(ms);
        }
        std::vector<double> bares;
        {
            const Rows rows = bareRows(count);
            for (int r = 0; r < runs; ++r)
                bares.push_back(bareMs(rows, db));
        }
        std::printf("%9d %8.1f %16.1f %16.1f %14.1f %14.1f %7.2fx %10.1f\n", count, double(QFileInfo(adi).size()) / 1e6,
                    Best(imports), median(imports), Best(bares), median(bares), Best(imports) / Best(bares),
                    double(peak) / 1024);
        std::fflush(stdout);
    }
    if (large <= 0)
        return 0;
    const QString adi = dir.path() + QStringLiteral("/large.adi");
    if (!writeTinyAdi(adi, large))
        return 2;
    return largeImport(adi, dir.path() + QStringLiteral("/Large.db"), large);
}
