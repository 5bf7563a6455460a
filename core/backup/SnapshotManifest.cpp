/*
 * Turns a snapshot's description into JSON and back, and settles the names and folders that
 * snapshots use. Reading is stricter than writing: toJson puts the fields out as they stand, while
 * fromJson refuses a manifest whose format, pictures, time or logbook checksum do not hold up.
 * Both sides must use the same keys, or a field silently comes back empty or zero. The last
 * functions keep a marker file in the settings folder, of which only the presence is ever looked
 * at.
 */
#include "Snapshots.h"

#include "Locations.h"
#include "SafeFiles.h"
#include "SnapshotArchive.h"
#include "SnapshotParts.h"
#include "SnapshotStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace snapshot;

// --- Manifest ------------------------------------------------------------

QByteArray SnapshotManifest::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), 1);
    o.insert(QStringLiteral("programm"), program);
    // UTC with milliseconds, so the text means the same moment in another time zone; fromJson
    // parses this very form.
    o.insert(QStringLiteral("zeitpunkt"), made.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("anlass"), reason);
    o.insert(QStringLiteral("user_version"), userVersion);
    o.insert(QStringLiteral("verbindungen"), contacts);
    o.insert(QStringLiteral("datenordner"), dataDir);
    o.insert(QStringLiteral("kartenordner"), qslCardsDir);
    QJsonObject db;
    db.insert(QStringLiteral("sha256"), logbookSha256);
    // Sizes and times pass through double, which holds whole numbers exactly up to 2^53, so a byte
    // count survives the round trip.
    db.insert(QStringLiteral("groesse"), double(logbookSize));
    db.insert(QStringLiteral("geaendert"), double(logbookModified));
    o.insert(QStringLiteral("logbuch"), db);
    // Without a settings checksum the whole block is left out; fromJson then finds no object and
    // arrives at an empty checksum and size 0 again.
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
    // A missing or non-numeric format makes toInt() give 0, so it is refused here just like broken
    // JSON.
    if (error.error != QJsonParseError::NoError || !doc.isObject() || o.value(QStringLiteral("format")).toInt() != 1) {
        if (reason)
            *reason = QStringLiteral("Das Inhaltsverzeichnis der Sicherung ist beschädigt.");
        return false;
    }
    // Everything is gathered in a local manifest, so the early returns below leave `out` as the
    // caller passed it.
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
        // Both the legacy form of a stored name and today's are accepted. section() yields what
        // follows the second slash, "name.jpg" for "x/y/name.jpg", and that part must begin with
        // the checksum. A single bad entry refuses the whole manifest.
        const bool legacy = snapshot::isStoredName(p.stored, true);
        if (!hex.match(p.sha256).hasMatch() || (!legacy && !snapshot::isStoredName(p.stored)) ||
            !p.stored.section(QLatin1Char('/'), 2).startsWith(p.sha256)) {
            if (reason)
                *reason = QStringLiteral("Das Inhaltsverzeichnis der Sicherung nennt eine ungültige Karte.");
            return false;
        }
        // The name that was read moves to legacyStored, and `stored` takes the present form built
        // from checksum and link. toJson writes only `stored`, so a manifest written again no
        // longer carries the legacy name.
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

// Adds up entries, not distinct files: two links to the same picture count twice. That suits the
// free space check of a restore, which may have to write a file for each link.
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
    // Joined without a separator of its own, so this relies on the documents path ending in one;
    // an empty path stays empty instead of becoming a relative folder.
    const QString documents = GetDocumentsDir();
    return documents.isEmpty() ? QString() : documents + QStringLiteral("Kalvo/Sicherungen/");
}

QString SnapshotFileName(const QDateTime& made)
{
    // Resolves to whole seconds of local time, so two snapshots of one second, or of the hour
    // repeated when summer time ends, can get the same name here.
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
    return QDir::isAbsolutePath(path) ? path : WithSeparator(dataDir) + path;
}

QString PendingSnapshotMarker(const QString& settingsDir)
{
    return WithSeparator(settingsDir) + QStringLiteral("Sicherung-ausstehend");
}

bool WritePendingSnapshotMarker(const QString& settingsDir)
{
    const QByteArray name = QFile::encodeName(PendingSnapshotMarker(settingsDir));
    // A marker that is already there is simply opened, without O_EXCL or truncation. O_NOFOLLOW
    // turns a link into ELOOP, and O_NONBLOCK makes a pipe without a reader fail with ENXIO
    // instead of blocking.
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    struct stat st {};
    // Something that opened but is no regular file of this user's is given the errno EPERM, which
    // leads it into the replacement below.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
        ::close(fd);
        fd = -1;
        errno = EPERM;
    }
    if (fd < 0 && (errno == ELOOP || errno == EPERM || errno == ENXIO)) {
        // Something else at the marker's name (a link goes, never what it
        // points to); the marker is made anew.
        ::unlink(name.constData());
        // O_EXCL makes this fail if something new took the name since the unlink.
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool PendingSnapshotMarkerExists(const QString& settingsDir)
{
    // lstat looks at the name itself, so even a dangling link counts as a marker; an error of any
    // kind reads as no marker.
    struct stat st {};
    return ::lstat(QFile::encodeName(PendingSnapshotMarker(settingsDir)).constData(), &st) == 0;
}
