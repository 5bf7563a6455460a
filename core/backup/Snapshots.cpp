#include "Snapshots.h"

#include "Backup.h"
#include "Clock.h"
#include "CommandLine.h"
#include "Locations.h"
#include "LogbookCheck.h"
#include "Logging.h"
#include "SafeFiles.h"
#include "SnapshotArchive.h"
#include "SnapshotStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace snapshot;

namespace {

std::function<int(SnapshotStep)> gStepHook;

const QString kPrefix = QStringLiteral("Kalvo-Sicherung-");
const QString kSuffix = QStringLiteral(".zip");
const QString kPart = QStringLiteral(".teil");
const char* const kLockName = ".sperre";
const char* const kCheckedName = ".kalvo-geprueft";
// The record of checked snapshots is a few lines per snapshot.
constexpr qint64 kCheckedLimit = qint64(1) << 20;

int hookError(SnapshotStep step)
{
    return gStepHook ? gStepHook(step) : 0;
}

QString withSeparator(const QString& dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString quoted(const QString& path)
{
    return QStringLiteral("„") + QDir::toNativeSeparators(path) + QStringLiteral("“");
}

bool existsAtAll(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A regular file of this user's at `path`, not followed if a link.
bool ownRegularFile(const QString& path)
{
    return ownedFile(AT_FDCWD, QFile::encodeName(path).constData());
}

Result failure(const QString& firstLine, const QString& file, const QString& cause)
{
    qCWarning(lcBackup) << "snapshot:" << firstLine << file << cause;
    return Result::Fail(StorageFailureText(firstLine, file, cause));
}

QString snapshotFailed()
{
    return QStringLiteral("Die automatische Sicherung ist fehlgeschlagen!");
}

// The folder's lock, held while a snapshot is written or pruned, so that
// the background helper and a new start never write at the same time. Only
// a regular file of the user's serves; anything else at its name is left
// alone, and no snapshot is written without the lock.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : m_file(folder + QString::fromLatin1(kLockName))
    {
        m_fd =
            ::open(QFile::encodeName(m_file).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        struct stat st {};
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            m_error = m_fd < 0 ? errno : EPERM;
            release();
            return;
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            release();
            m_busy = true;
        }
    }
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool busy() const { return m_busy; }
    bool held() const { return m_fd >= 0; }
    Result refusal() const
    {
        const QString cause =
            m_error == ELOOP || m_error == EPERM || m_error == ENXIO
                ? QStringLiteral("An der Stelle der Sperrdatei liegt eine Verknüpfung oder eine fremde Datei. "
                                 "Kalvo lässt sie unverändert und sichert nicht ohne Sperre; entfernen Sie sie.")
                : SystemCauseText(m_error);
        return failure(snapshotFailed(), m_file, cause);
    }

private:
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    QString m_file;
    int m_fd = -1;
    int m_error = 0;
    bool m_busy = false;
};

bool syncFileSystem(const QString& folder, int* error)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    const bool ok = ::syncfs(fd) == 0;
    *error = ok ? 0 : errno;
    ::close(fd);
    return ok;
}

qint64 modifiedMs(const QFileInfo& info)
{
    return info.lastModified().toMSecsSinceEpoch();
}

QDateTime timeFromName(const QString& fileName)
{
    QString stamp = QFileInfo(fileName).fileName().mid(kPrefix.size(), 19);
    QDateTime t = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    return t;
}

const QRegularExpression& snapshotName()
{
    static const QRegularExpression re(
        QStringLiteral("^Kalvo-Sicherung-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(-\\d{1,6})?\\.zip$"));
    return re;
}

struct SqliteHandle {
    sqlite3* db = nullptr;
    ~SqliteHandle() { sqlite3_close(db); }
};

// What the checked copy holds: its version, contacts and the picture links.
bool readCopy(const QString& file, int* version, int* contacts, QStringList* links, QString* reason)
{
    SqliteHandle h;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &h.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    auto scalar = [&](const char* sql, int* out) {
        sqlite3_stmt* st = nullptr;
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(h.db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            const int step = sqlite3_step(st);
            if (step == SQLITE_ROW)
                *out = sqlite3_column_int(st, 0);
            else if (step != SQLITE_DONE)
                rc = step;
        }
        sqlite3_finalize(st);
    };
    scalar("PRAGMA user_version", version);
    scalar("SELECT count(*) FROM QSO", contacts);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(h.db, "SELECT Front FROM Cards UNION SELECT Back FROM Cards", -1, &st, nullptr);
    while (rc == SQLITE_OK) {
        const int step = sqlite3_step(st);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW) {
            rc = step;
            break;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const QString link = text ? QString::fromUtf8(text).trimmed() : QString();
        if (!link.isEmpty())
            *links << link;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK)
        *reason = QString::fromUtf8(sqlite3_errstr(rc));
    return rc == SQLITE_OK;
}

// --- The record of checked snapshots --------------------------------------
//
// ".kalvo-geprueft" in the folder names each snapshot that this program's
// full check found sound, with the file's identity (device, inode, size,
// modification time): a file put in its place later is not the one that
// was checked. The record counts only while it is the user's alone; a
// folder that cannot be written keeps what was checked in this run.

std::mutex gCheckedLock;
QSet<QString> gCheckedHere;

QString identity(const QString& file)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return QString();
    return QStringLiteral("%1\t%2\t%3\t%4\t%5.%6")
        .arg(QFileInfo(file).fileName())
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec));
}

QStringList readCheckedRecord(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder + QString::fromLatin1(kCheckedName));
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct stat st {};
    QByteArray data;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && st.st_size <= kCheckedLimit) {
        data.resize(qsizetype(st.st_size));
        const ssize_t n = ::read(fd, data.data(), size_t(data.size()));
        data.resize(n < 0 ? 0 : qsizetype(n));
    }
    ::close(fd);
    return QString::fromUtf8(data).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void writeCheckedRecord(const QString& folder, const QStringList& lines)
{
    const QString record = folder + QString::fromLatin1(kCheckedName);
    const QString temp = record + QStringLiteral(".teil-") + QUuid::createUuid().toString(QUuid::Id128);
    const int fd =
        ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray data = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
    const bool ok = ::write(fd, data.constData(), size_t(data.size())) == ssize_t(data.size());
    ::close(fd);
    if (!ok || ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(record).constData()) != 0)
        ::unlink(QFile::encodeName(temp).constData());
}

void setChecked(const QString& folder, const QString& archive, bool checked)
{
    const QString id = identity(archive);
    const QString name = QFileInfo(archive).fileName() + QLatin1Char('\t');
    const std::lock_guard<std::mutex> guard(gCheckedLock);
    QStringList lines;
    for (const QString& line : readCheckedRecord(folder))
        if (!line.startsWith(name) && existsAtAll(folder + line.section(QLatin1Char('\t'), 0, 0)))
            lines << line;
    if (checked && !id.isEmpty()) {
        lines << id;
        gCheckedHere.insert(id);
    } else {
        gCheckedHere.remove(id);
    }
    writeCheckedRecord(folder, lines);
}

bool isChecked(const QString& folder, const QString& archive)
{
    const QString id = identity(archive);
    if (id.isEmpty())
        return false;
    const std::lock_guard<std::mutex> guard(gCheckedLock);
    return gCheckedHere.contains(id) || readCheckedRecord(folder).contains(id);
}

// --- Removing --------------------------------------------------------------

// Removes what `retention` does not keep (never `keep`, the snapshot just
// written), then every stored picture that no kept snapshot names. Only
// snapshots of the user's that can be read are removed; one that cannot be
// read keeps every picture (what it names is unknown).
int prune(const QString& folder, const SnapshotRetention& retention, const QDateTime& now, const QString& keep)
{
    const QList<SnapshotInfo> all = ListSnapshots(folder);
    QList<QDateTime> made;
    for (const SnapshotInfo& s : all)
        made << s.made;
    const QList<int> remove = SnapshotsToRemove(made, now, retention);
    int removed = 0;
    QSet<int> gone;
    for (int i : remove) {
        const SnapshotInfo& s = all[i];
        if (s.fileName == keep || !s.readable || !ownRegularFile(s.fileName))
            continue;
        if (::unlink(QFile::encodeName(s.fileName).constData()) == 0) {
            ++removed;
            gone.insert(i);
        }
    }
    if (removed)
        qCInfo(lcBackup) << "snapshot: removed" << removed << "old snapshots in" << folder;
    QSet<QString> named;
    for (int i = 0; i < all.size(); ++i) {
        if (gone.contains(i))
            continue;
        if (!all[i].readable)
            return removed;
        for (const SnapshotPicture& p : all[i].manifest.pictures)
            named.insert(p.stored);
    }
    PictureStore store(folder);
    QString why;
    if (store.open(false, &why))
        store.prune(named);
    return removed;
}

// Finds or makes the backup folder; a folder whose parent is missing (a
// stick not plugged in, a network share not mounted) is not made.
Result prepareFolder(const QString& folder)
{
    if (const int e = hookError(SnapshotStep::Folder))
        return failure(snapshotFailed(), folder, SystemCauseText(e));
    if (QFileInfo(folder).isDir())
        return Result::Ok();
    const QString parent = QFileInfo(QDir::cleanPath(folder)).absolutePath();
    if (!QFileInfo(parent).isDir())
        return failure(snapshotFailed(), folder,
                       QStringLiteral("Der Sicherungsordner ist nicht erreichbar. Ist der Datenträger angeschlossen?"));
    int error = 0;
    if (!MakePrivateFolder(folder, &error))
        return failure(snapshotFailed(), folder, SystemCauseText(error));
    return Result::Ok();
}

// Leftovers of snapshots and checks that were cut off: files of the user's
// with the names they give their unfinished files, and nothing else.
void removeLeftovers(const QString& folder)
{
    static const QRegularExpression parts(
        QStringLiteral("^(Kalvo-Sicherung-\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(-\\d{1,6})?\\.(zip|db)\\.teil"
                       "|\\.pruefung-[0-9a-f]{32}\\.db"
                       "|\\.kalvo-geprueft\\.teil-[0-9a-f]{32})(-journal|-wal|-shm)?$"));
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (parts.match(name).hasMatch() && ownRegularFile(folder + name))
            ::unlink(QFile::encodeName(folder + name).constData());
}

} // namespace

// --- Manifest ------------------------------------------------------------

QByteArray SnapshotManifest::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), 1);
    o.insert(QStringLiteral("programm"), program);
    o.insert(QStringLiteral("zeitpunkt"), made.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("anlass"), reason);
    o.insert(QStringLiteral("user_version"), userVersion);
    o.insert(QStringLiteral("verbindungen"), contacts);
    o.insert(QStringLiteral("datenordner"), dataDir);
    o.insert(QStringLiteral("kartenordner"), qslCardsDir);
    QJsonObject db;
    db.insert(QStringLiteral("sha256"), logbookSha256);
    db.insert(QStringLiteral("groesse"), double(logbookSize));
    db.insert(QStringLiteral("geaendert"), double(logbookModified));
    o.insert(QStringLiteral("logbuch"), db);
    if (!settingsSha256.isEmpty()) {
        QJsonObject ini;
        ini.insert(QStringLiteral("sha256"), settingsSha256);
        ini.insert(QStringLiteral("groesse"), double(settingsSize));
        o.insert(QStringLiteral("einstellungen"), ini);
    }
    QJsonArray pics;
    for (const SnapshotPicture& p : pictures) {
        QJsonObject j;
        j.insert(QStringLiteral("verweis"), p.link);
        j.insert(QStringLiteral("sha256"), p.sha256);
        j.insert(QStringLiteral("groesse"), double(p.size));
        j.insert(QStringLiteral("geaendert"), double(p.modified));
        j.insert(QStringLiteral("ablage"), p.stored);
        pics.append(j);
    }
    o.insert(QStringLiteral("karten"), pics);
    o.insert(QStringLiteral("fehlende_karten"), QJsonArray::fromStringList(missing));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

bool SnapshotManifest::fromJson(const QByteArray& json, SnapshotManifest& out, QString* reason)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    const QJsonObject o = doc.object();
    if (error.error != QJsonParseError::NoError || !doc.isObject() || o.value(QStringLiteral("format")).toInt() != 1) {
        if (reason)
            *reason = QStringLiteral("Das Inhaltsverzeichnis der Sicherung ist beschädigt.");
        return false;
    }
    SnapshotManifest m;
    m.program = o.value(QStringLiteral("programm")).toString();
    m.made = QDateTime::fromString(o.value(QStringLiteral("zeitpunkt")).toString(), Qt::ISODateWithMs);
    m.reason = o.value(QStringLiteral("anlass")).toString();
    m.userVersion = o.value(QStringLiteral("user_version")).toInt();
    m.contacts = o.value(QStringLiteral("verbindungen")).toInt();
    m.dataDir = o.value(QStringLiteral("datenordner")).toString();
    m.qslCardsDir = o.value(QStringLiteral("kartenordner")).toString();
    const QJsonObject db = o.value(QStringLiteral("logbuch")).toObject();
    m.logbookSha256 = db.value(QStringLiteral("sha256")).toString();
    m.logbookSize = qint64(db.value(QStringLiteral("groesse")).toDouble());
    m.logbookModified = qint64(db.value(QStringLiteral("geaendert")).toDouble());
    const QJsonObject ini = o.value(QStringLiteral("einstellungen")).toObject();
    m.settingsSha256 = ini.value(QStringLiteral("sha256")).toString();
    m.settingsSize = qint64(ini.value(QStringLiteral("groesse")).toDouble());
    const QJsonArray pics = o.value(QStringLiteral("karten")).toArray();
    for (const auto& v : pics) {
        const QJsonObject j = v.toObject();
        SnapshotPicture p;
        p.link = j.value(QStringLiteral("verweis")).toString();
        p.sha256 = j.value(QStringLiteral("sha256")).toString();
        p.size = qint64(j.value(QStringLiteral("groesse")).toDouble());
        p.modified = qint64(j.value(QStringLiteral("geaendert")).toDouble());
        p.stored = j.value(QStringLiteral("ablage")).toString();
        // A stored name leads only into the store, never out of the folder,
        // and is the picture's own checksum.
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
        const bool legacy = snapshot::isStoredName(p.stored, true);
        if (!hex.match(p.sha256).hasMatch() || (!legacy && !snapshot::isStoredName(p.stored)) ||
            !p.stored.section(QLatin1Char('/'), 2).startsWith(p.sha256)) {
            if (reason)
                *reason = QStringLiteral("Das Inhaltsverzeichnis der Sicherung nennt eine ungültige Karte.");
            return false;
        }
        if (legacy) {
            p.legacyStored = p.stored;
            p.stored = snapshot::storedName(p.sha256, p.link);
        }
        m.pictures << p;
    }
    for (const auto& v : o.value(QStringLiteral("fehlende_karten")).toArray())
        m.missing << v.toString();
    if (!m.made.isValid() || m.logbookSha256.size() != 64) {
        if (reason)
            *reason = QStringLiteral("Das Inhaltsverzeichnis der Sicherung ist unvollständig.");
        return false;
    }
    out = m;
    return true;
}

qint64 SnapshotManifest::picturesBytes() const
{
    qint64 sum = 0;
    for (const SnapshotPicture& p : pictures)
        sum += p.size;
    return sum;
}

// --- Names ---------------------------------------------------------------

QString DefaultSnapshotFolder()
{
    const QString documents = GetDocumentsDir();
    return documents.isEmpty() ? QString() : documents + QStringLiteral("Kalvo/Sicherungen/");
}

QString SnapshotFileName(const QDateTime& made)
{
    return kPrefix + made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + kSuffix;
}

QString SnapshotManifestName()
{
    return QStringLiteral("Inhalt.json");
}

QString SnapshotLogbookName()
{
    return QStringLiteral("Kalvo.db");
}

QString SnapshotSettingsName()
{
    return QStringLiteral("Kalvo.ini");
}

QString SnapshotFolder(const QString& path, const QString& dataDir)
{
    if (path.isEmpty())
        return DefaultSnapshotFolder();
    // A relative folder lies in the data folder, never wherever the program
    // happened to be started from.
    return QDir::isAbsolutePath(path) ? path : withSeparator(dataDir) + path;
}

QString PendingSnapshotMarker(const QString& settingsDir)
{
    return withSeparator(settingsDir) + QStringLiteral("Sicherung-ausstehend");
}

bool WritePendingSnapshotMarker(const QString& settingsDir)
{
    const QByteArray name = QFile::encodeName(PendingSnapshotMarker(settingsDir));
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
        ::close(fd);
        fd = -1;
        errno = EPERM;
    }
    if (fd < 0 && (errno == ELOOP || errno == EPERM || errno == ENXIO)) {
        // Something else at the marker's name (a link goes, never what it
        // points to); the marker is made anew.
        ::unlink(name.constData());
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool PendingSnapshotMarkerExists(const QString& settingsDir)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(PendingSnapshotMarker(settingsDir)).constData(), &st) == 0;
}

void SetSnapshotStepHook(std::function<int(SnapshotStep)> hook)
{
    gStepHook = std::move(hook);
}

// --- Listing and retention -----------------------------------------------

QList<SnapshotInfo> ListSnapshots(const QString& folderIn)
{
    QList<SnapshotInfo> list;
    if (folderIn.isEmpty())
        return list;
    const QString folder = withSeparator(folderIn);
    const QDateTime ahead = Now().toUTC().addSecs(kSnapshotClockSlackSecs);
    // A link at a snapshot's name is nobody's snapshot.
    const QFileInfoList files = QDir(folder).entryInfoList({kPrefix + QStringLiteral("*") + kSuffix},
                                                           QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::Reversed);
    for (const QFileInfo& file : files) {
        if (!snapshotName().match(file.fileName()).hasMatch())
            continue;
        SnapshotInfo info;
        info.fileName = file.absoluteFilePath();
        info.size = file.size();
        QString reason;
        info.readable = readManifest(info.fileName, info.manifest, &reason);
        info.made = info.readable ? info.manifest.made : timeFromName(info.fileName);
        if (!info.made.isValid())
            info.made = file.lastModified();
        info.future = info.made.toUTC() > ahead;
        info.checked = info.readable && isChecked(folder, info.fileName);
        list << info;
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const SnapshotInfo& a, const SnapshotInfo& b) { return a.made > b.made; });
    return list;
}

QDateTime LastSnapshotTime(const QString& folder)
{
    const QList<SnapshotInfo> list = ListSnapshots(folder);
    for (const SnapshotInfo& s : list)
        if (s.readable && !s.future)
            return s.made;
    return QDateTime();
}

QList<int> SnapshotsToRemove(const QList<QDateTime>& made, const QDateTime& now, const SnapshotRetention& retention)
{
    const QDateTime ahead = now.toUTC().addSecs(kSnapshotClockSlackSecs);
    QList<int> order;
    QSet<int> keep;
    for (int i = 0; i < made.size(); ++i) {
        // A snapshot from the future has an unknown age: it stays, and the
        // ones of now are counted as if it were not there.
        if (made[i].toUTC() > ahead)
            keep.insert(i);
        else
            order << i;
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return made[a] > made[b]; });
    for (int k = 0; k < order.size() && k < qMax(1, retention.keepLast); ++k)
        keep.insert(order[k]);
    // The newest of each week and of each month within their reach.
    auto keepNewestPer = [&](const QDateTime& since, const std::function<int(const QDate&)>& period) {
        QSet<int> seen;
        for (int i : order) {
            if (made[i] < since)
                continue;
            const int key = period(made[i].toLocalTime().date());
            if (!seen.contains(key)) {
                seen.insert(key);
                keep.insert(i);
            }
        }
    };
    if (retention.keepWeeks > 0)
        keepNewestPer(now.addDays(-7 * qint64(retention.keepWeeks)), [](const QDate& d) {
            int year = 0;
            const int week = d.weekNumber(&year);
            return year * 100 + week;
        });
    if (retention.keepMonths > 0)
        keepNewestPer(now.addMonths(-retention.keepMonths), [](const QDate& d) { return d.year() * 12 + d.month(); });
    QList<int> remove;
    for (int i = 0; i < made.size(); ++i)
        if (!keep.contains(i))
            remove << i;
    return remove;
}

// --- Taking a snapshot ---------------------------------------------------

namespace {

// One snapshot being taken: its files, its report and its failure.
struct Taking {
    const SnapshotControl& control;
    SnapshotOutcome& outcome;
    QString folder;

    SnapshotOutcome fail(const QString& file, const QString& cause)
    {
        outcome.result = failure(snapshotFailed(), file, cause);
        return outcome;
    }
    SnapshotOutcome stop()
    {
        outcome.cancelled = true;
        outcome.result = Result::Ok();
        qCInfo(lcBackup) << "snapshot: cancelled";
        return outcome;
    }
    void report(qint64 done, qint64 total, const QString& what) const
    {
        if (control.progress)
            control.progress(done, total, what);
    }
};

struct PictureTodo {
    QString link, file;
    QFileInfo info;
};

// The pictures the links name: new ones into the store, known ones only
// named. False when the snapshot cannot go on (`t.outcome` says why).
bool storePictures(Taking& t, const QStringList& links, const QHash<QString, SnapshotPicture>& known)
{
    SnapshotManifest& m = t.outcome.manifest;
    QList<PictureTodo> todo;
    qint64 bytes = 0;
    QSet<QString> seen;
    for (const QString& link : links) {
        if (seen.contains(link))
            continue;
        seen.insert(link);
        const QString file = QDir::isAbsolutePath(link) ? link : m.dataDir + link;
        const QFileInfo info(file);
        if (!info.isFile()) {
            m.missing << link;
            continue;
        }
        todo << PictureTodo{link, file, info};
        bytes += info.size();
    }
    if (todo.isEmpty())
        return true;
    PictureStore store(t.folder);
    QString why;
    if (!store.open(true, &why)) {
        t.fail(store.path(), why);
        return false;
    }
    store.removeLeftovers();
    qint64 done = 0;
    int number = 0;
    for (const PictureTodo& p : todo) {
        ++number;
        if (cancelled(t.control)) {
            t.stop();
            return false;
        }
        const QString step = QStringLiteral("Karte %1 von %2…").arg(number).arg(todo.size());
        t.report(done, bytes, step);
        // A picture whose file is unchanged since the last snapshot keeps its
        // checksum; reading gigabytes of scans again would take minutes.
        const auto hit = known.constFind(p.link);
        if (hit != known.cend() && hit->size == p.info.size() && hit->modified == modifiedMs(p.info) &&
            store.storedSize(hit->stored) == hit->size) {
            SnapshotPicture same = *hit;
            same.legacyStored.clear();
            m.pictures << same;
            done += p.info.size();
            continue;
        }
        if (const int e = hookError(SnapshotStep::Pictures)) {
            t.fail(store.path(), SystemCauseText(e));
            return false;
        }
        const int in = ::open(QFile::encodeName(p.file).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (in < 0) {
            t.fail(p.file, SystemCauseText(errno));
            return false;
        }
        SnapshotPicture picture;
        picture.link = p.link;
        picture.modified = modifiedMs(p.info);
        bool copied = false;
        int error = 0;
        QString failedAt;
        const bool ok = store.add(in, p.link, &picture, &copied, &error, &failedAt, t.control, [&](qint64 n) {
            done += n;
            t.report(done, bytes, step);
        });
        ::close(in);
        if (!ok) {
            if (cancelled(t.control))
                t.stop();
            else
                t.fail(failedAt, error == EEXIST ? QStringLiteral("An dieser Stelle liegt eine fremde Datei; Kalvo "
                                                                  "lässt sie unverändert.")
                                 : error == EIO  ? QStringLiteral("Die gespeicherte Karte stimmt nicht mit dem "
                                                                   "Original überein.")
                                                 : SystemCauseText(error));
            return false;
        }
        if (copied)
            ++t.outcome.picturesCopied;
        m.pictures << picture;
    }
    return true;
}

// The archive with the manifest, the logbook copy and the settings,
// written as "….zip.teil" and read back whole.
bool writeChecked(Taking& t, const QString& partArchive, const QString& partLogbook, const QString& settingsFile)
{
    SnapshotManifest& m = t.outcome.manifest;
    QList<ArchiveMember> members;
    QByteArray settings;
    QFile ini(settingsFile);
    if (QFileInfo(settingsFile).isFile() && ini.open(QIODevice::ReadOnly)) {
        settings = ini.read(kManifestLimit);
        m.settingsSha256 = Sha256::of(settings);
        m.settingsSize = settings.size();
    }
    members << ArchiveMember{SnapshotManifestName(), QString(), m.toJson()};
    members << ArchiveMember{SnapshotLogbookName(), partLogbook, QByteArray()};
    if (!m.settingsSha256.isEmpty())
        members << ArchiveMember{SnapshotSettingsName(), QString(), settings};

    if (cancelled(t.control)) {
        t.stop();
        return false;
    }
    t.report(0, m.logbookSize, QStringLiteral("Archiv wird geschrieben…"));
    if (const int e = hookError(SnapshotStep::Archive)) {
        t.fail(partArchive, SystemCauseText(e));
        return false;
    }
    qint64 written = 0;
    QString why;
    if (!writeArchive(partArchive, members, t.control, &why, [&](qint64 n) {
            written += n;
            t.report(written, m.logbookSize, QStringLiteral("Archiv wird geschrieben…"));
        })) {
        if (cancelled(t.control))
            t.stop();
        else
            t.fail(partArchive, why);
        return false;
    }

    // Read back what reached the disk.
    t.report(1, 1, QStringLiteral("Sicherung wird geprüft…"));
    QHash<QString, QString> sums;
    SnapshotManifest back;
    if (const int e = hookError(SnapshotStep::Verify)) {
        t.fail(partArchive, SystemCauseText(e));
        return false;
    }
    ArchiveRead how;
    how.visit = [](const QString&) { return Visit::Read; };
    how.limit = [&m](const QString& name) {
        if (name == SnapshotLogbookName())
            return m.logbookSize;
        return name == SnapshotSettingsName() ? m.settingsSize : kManifestLimit;
    };
    how.small = [&](const QString& n, const QByteArray& data) {
        if (n == SnapshotManifestName())
            SnapshotManifest::fromJson(data, back);
    };
    how.sums = &sums;
    if (!readArchive(partArchive, how, &why)) {
        t.fail(partArchive, why);
        return false;
    }
    if (sums.value(SnapshotLogbookName()) != m.logbookSha256 || back.logbookSha256 != m.logbookSha256 ||
        (!m.settingsSha256.isEmpty() && sums.value(SnapshotSettingsName()) != m.settingsSha256)) {
        t.fail(partArchive, QStringLiteral("Die Prüfung der Sicherung ist fehlgeschlagen: das Archiv stimmt nicht "
                                           "mit dem Logbuch überein."));
        return false;
    }
    return true;
}

// What the last snapshot knew of each picture; pictures of the old store
// move into the new one first.
QHash<QString, SnapshotPicture> knownPictures(const QString& folder)
{
    QHash<QString, SnapshotPicture> known;
    QList<SnapshotPicture> legacy;
    bool newest = true;
    for (const SnapshotInfo& s : ListSnapshots(folder)) {
        if (!s.readable)
            continue;
        for (const SnapshotPicture& p : s.manifest.pictures) {
            if (newest)
                known.insert(p.link, p);
            if (!p.legacyStored.isEmpty())
                legacy << p;
        }
        newest = false;
    }
    if (!legacy.isEmpty()) {
        PictureStore store(folder);
        QString why;
        if (store.open(true, &why)) {
            const int moved = store.adoptLegacy(legacy);
            qCInfo(lcBackup) << "snapshot: moved" << moved << "pictures into" << store.path();
        } else {
            qCWarning(lcBackup) << "snapshot: the old pictures stay where they are:" << why;
        }
    }
    return known;
}

} // namespace

SnapshotOutcome MakeSnapshot(const SnapshotSource& source, const QString& folderIn, const QString& reason,
                             const SnapshotRetention& retention, const QDateTime& now, const SnapshotControl& control)
{
    SnapshotOutcome outcome;
    const QString folder = withSeparator(folderIn.isEmpty() ? DefaultSnapshotFolder() : folderIn);
    if (folder == QStringLiteral("/") || SameFolder(folder, source.dataDir) || SameFolder(folder, source.qslCardsDir)) {
        outcome.result = Result::Fail(snapshotFailed() + QStringLiteral("\r\n\r\nDer Sicherungsordner %1 darf nicht "
                                                                        "der Daten- oder Kartenordner sein.")
                                                             .arg(quoted(folder)));
        return outcome;
    }
    outcome.result = prepareFolder(folder);
    if (!outcome.result)
        return outcome;
    FolderLock lock(folder);
    if (lock.busy()) {
        outcome.busy = true;
        return outcome;
    }
    if (!lock.held()) {
        outcome.result = lock.refusal();
        return outcome;
    }
    removeLeftovers(folder);
    const QHash<QString, SnapshotPicture> known = knownPictures(folder);

    QString name = SnapshotFileName(now);
    for (int i = 2; existsAtAll(folder + name); ++i)
        name = SnapshotFileName(now).chopped(kSuffix.size()) + QStringLiteral("-%1").arg(i) + kSuffix;
    const QString archive = folder + name;
    const QString partArchive = archive + kPart;
    const QString partLogbook = folder + name.chopped(kSuffix.size()) + QStringLiteral(".db") + kPart;
    struct Cleanup {
        QStringList files;
        ~Cleanup()
        {
            for (const QString& f : files)
                RemoveFileAndJournal(f);
        }
    } cleanup{{partArchive, partLogbook}};
    Taking t{control, outcome, folder};

    // The logbook, through the engine's online backup, then checked.
    t.report(0, 1, QStringLiteral("Logbuch wird gesichert…"));
    int error = 0;
    if (!CreateFreshFile(partLogbook, 0600, &error))
        return t.fail(partLogbook, SystemCauseText(error));
    QString why;
    if (const int e = hookError(SnapshotStep::CopyLogbook))
        return t.fail(partLogbook, SystemCauseText(e));
    if (!CopyDatabaseFile(source.logbookFile, partLogbook, &why))
        return t.fail(source.logbookFile, why);
    if (cancelled(control))
        return t.stop();
    const LogbookCheck check = CheckLogbookFile(partLogbook);
    if (const int e = hookError(SnapshotStep::CheckLogbook))
        return t.fail(partLogbook, SystemCauseText(e));
    if (!check.sound() || !check.contactTables)
        return t.fail(source.logbookFile, LogbookRefusalText(check, source.logbookFile));

    SnapshotManifest& m = outcome.manifest;
    m.program = VersionText();
    m.made = now.toUTC();
    m.reason = reason;
    m.dataDir = withSeparator(source.dataDir);
    m.qslCardsDir = withSeparator(source.qslCardsDir);
    m.logbookModified = modifiedMs(QFileInfo(source.logbookFile));
    QStringList links;
    if (!readCopy(partLogbook, &m.userVersion, &m.contacts, &links, &why))
        return t.fail(partLogbook, why);
    if (!hashFile(partLogbook, &m.logbookSha256, &m.logbookSize))
        return t.fail(partLogbook, SystemCauseText(EIO));
    if (!storePictures(t, links, known) || !writeChecked(t, partArchive, partLogbook, source.settingsFile))
        return outcome;

    // The new pictures and the archive reach the disk before the snapshot
    // gets its name: one sync of the folder's file system for all of them.
    if (outcome.picturesCopied > 0 && !syncFileSystem(folder, &error))
        return t.fail(folder, SystemCauseText(error));
    if (const int e = hookError(SnapshotStep::Publish))
        return t.fail(archive, SystemCauseText(e));
    // Never over a file that appeared meanwhile.
    // (A folder without hard links, as on a stick, takes the rename.)
    if (::link(QFile::encodeName(partArchive).constData(), QFile::encodeName(archive).constData()) != 0 &&
        (errno == EEXIST ||
         ::rename(QFile::encodeName(partArchive).constData(), QFile::encodeName(archive).constData()) != 0))
        return t.fail(archive, SystemCauseText(errno));
    RemoveFileAndJournal(partArchive);
    SyncPath(folder);
    outcome.fileName = archive;
    setChecked(folder, archive, true);
    qCInfo(lcBackup) << "snapshot:" << archive << m.contacts << "contacts," << m.pictures.size() << "pictures,"
                     << outcome.picturesCopied << "new";

    // Only now, with the new snapshot checked, may old ones go; never the
    // one just written, whatever the clock says of the others.
    if (hookError(SnapshotStep::Prune) == 0)
        outcome.removed = prune(folder, retention, now, archive);
    return outcome;
}

// --- Reading back --------------------------------------------------------

Result ExtractSnapshotLogbook(const QString& archive, const QString& targetFile, SnapshotManifest* manifest)
{
    SnapshotManifest m;
    QString why;
    const QString unreadable = QStringLiteral("Die Sicherung kann nicht gelesen werden!");
    const QString notExtracted = QStringLiteral("Die Sicherung kann nicht ausgepackt werden!");
    if (!readManifest(archive, m, &why))
        return failure(unreadable, archive, why);
    const QByteArray target = QFile::encodeName(targetFile);
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return failure(notExtracted, archive, SystemCauseText(errno));
    QHash<QString, QString> sums;
    ArchiveRead how;
    how.visit = [](const QString& name) { return name == SnapshotLogbookName() ? Visit::Read : Visit::Skip; };
    // The logbook may not inflate beyond the size the manifest gives it.
    how.limit = [&m](const QString&) { return m.logbookSize; };
    how.sums = &sums;
    how.extractName = SnapshotLogbookName();
    how.extractFd = fd;
    const bool ok = readArchive(archive, how, &why);
    ::close(fd);
    if (!ok) {
        RemoveFileAndJournal(targetFile);
        return failure(notExtracted, archive, why);
    }
    if (sums.value(SnapshotLogbookName()) != m.logbookSha256) {
        RemoveFileAndJournal(targetFile);
        return failure(QStringLiteral("Die Sicherung ist beschädigt!"), archive,
                       QStringLiteral("Das Logbuch im Archiv stimmt nicht mit seiner Prüfsumme überein."));
    }
    if (manifest)
        *manifest = m;
    return Result::Ok();
}

Result VerifySnapshot(const QString& folderIn, const QString& archive, SnapshotManifest* manifest)
{
    const QString folder = withSeparator(folderIn);
    // The logbook is unpacked into a private folder of its own, never beside
    // the snapshots: a read-only folder holds sound snapshots too.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/kalvo-pruefung-XXXXXX"));
    if (!work.isValid())
        return failure(QStringLiteral("Die Sicherung kann nicht geprüft werden!"), archive, SystemCauseText(EACCES));
    const QString temp = work.path() + QLatin1Char('/') + SnapshotLogbookName();
    SnapshotManifest m;
    Result extracted = ExtractSnapshotLogbook(archive, temp, &m);
    if (!extracted) {
        setChecked(folder, archive, false);
        return extracted;
    }
    const LogbookCheck check = CheckLogbookFile(temp);
    RemoveFileAndJournal(temp);
    const QString broken = QStringLiteral("Die Sicherung ist beschädigt!");
    Result result = Result::Ok();
    if (!check.sound() || !check.contactTables)
        result = failure(broken, archive, LogbookRefusalText(check, QFileInfo(archive).fileName()));
    PictureStore store(folder);
    QString why;
    store.open(false, &why);
    for (const SnapshotPicture& p : m.pictures) {
        if (!result)
            break;
        const int fd = store.openStored(p);
        QString sha;
        const bool read = fd >= 0 && hashFd(fd, &sha, nullptr, p.size);
        if (fd >= 0)
            ::close(fd);
        if (fd < 0)
            result = failure(broken, archive,
                             QStringLiteral("Die gesicherte Karte zu %1 fehlt in der Kartenablage (%2).")
                                 .arg(quoted(p.link), quoted(folder + p.stored)));
        else if (!read || sha != p.sha256)
            result = failure(broken, archive,
                             QStringLiteral("Die gesicherte Karte zu %1 stimmt nicht mit ihrer Prüfsumme überein "
                                            "(%2).")
                                 .arg(quoted(p.link), quoted(folder + p.stored)));
    }
    setChecked(folder, archive, bool(result));
    if (result && manifest)
        *manifest = m;
    return result;
}
