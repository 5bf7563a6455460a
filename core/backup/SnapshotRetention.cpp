#include "SnapshotParts.h"

#include "Clock.h"
#include "Logging.h"
#include "SafeFiles.h"
#include "SnapshotArchive.h"
#include "SnapshotStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using namespace snapshot;

namespace {

const char* const kCheckedName = ".kalvo-geprueft";
// The record of checked snapshots is a few lines per snapshot.
constexpr qint64 kCheckedLimit = qint64(1) << 20;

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

} // namespace

void snapshot::setChecked(const QString& folder, const QString& archive, bool checked)
{
    const QString id = identity(archive);
    const QString name = QFileInfo(archive).fileName() + QLatin1Char('\t');
    const std::lock_guard<std::mutex> guard(gCheckedLock);
    QStringList lines;
    for (const QString& line : readCheckedRecord(folder))
        if (!line.startsWith(name) && ExistsAtAll(folder + line.section(QLatin1Char('\t'), 0, 0)))
            lines << line;
    if (checked && !id.isEmpty()) {
        lines << id;
        gCheckedHere.insert(id);
    } else {
        gCheckedHere.remove(id);
    }
    writeCheckedRecord(folder, lines);
}

bool snapshot::isChecked(const QString& folder, const QString& archive)
{
    const QString id = identity(archive);
    if (id.isEmpty())
        return false;
    const std::lock_guard<std::mutex> guard(gCheckedLock);
    return gCheckedHere.contains(id) || readCheckedRecord(folder).contains(id);
}

// A regular file of this user's at `path`, not followed if a link.
bool snapshot::ownRegularFile(const QString& path)
{
    return ownedFile(AT_FDCWD, QFile::encodeName(path).constData());
}

// --- Removing --------------------------------------------------------------

// Removes what `retention` does not keep (never `keep`, the snapshot just
// written), then every stored picture that no kept snapshot names. Only
// snapshots of the user's that can be read are removed; one that cannot be
// read keeps every picture (what it names is unknown).
int snapshot::prune(const QString& folder, const SnapshotRetention& retention, const QDateTime& now,
                    const QString& keep)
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

// --- Listing and retention -----------------------------------------------

QList<SnapshotInfo> ListSnapshots(const QString& folderIn)
{
    QList<SnapshotInfo> list;
    if (folderIn.isEmpty())
        return list;
    const QString folder = WithSeparator(folderIn);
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
