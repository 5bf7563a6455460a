#pragma once
#include "Snapshots.h"

#include <QDateTime>
#include <QString>

// What taking, listing and checking snapshots share inside the backup
// library; not for the layers above.
namespace snapshot {

// A snapshot's name: the prefix, the local time it was made
// ("2025-03-07_18-05-00", "-2" and on for a second one of that second) and
// the suffix; the files of one being written end in kPart.
inline const QString kPrefix = QStringLiteral("Kalvo-Sicherung-");
inline const QString kSuffix = QStringLiteral(".zip");
inline const QString kPart = QStringLiteral(".teil");

// A regular file of this user's at `path`, not followed if a link.
bool ownRegularFile(const QString& path);

// The record of snapshots this program's full check found sound.
void setChecked(const QString& folder, const QString& archive, bool checked);
bool isChecked(const QString& folder, const QString& archive);

// Removes what `retention` does not keep (never `keep`, the snapshot just
// written), then the stored pictures no kept snapshot names; the number of
// snapshots removed.
int prune(const QString& folder, const SnapshotRetention& retention, const QDateTime& now, const QString& keep);

} // namespace snapshot
