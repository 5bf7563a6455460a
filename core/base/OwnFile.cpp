#include "OwnFile.h"

#include <QFileInfo>
#include <QSaveFile>

bool OpenOwnFile(QSaveFile& file)
{
    // QSaveFile gives the temporary file the mode of the file it replaces,
    // or the umask's mode when there is none.
    const bool existed = QFileInfo::exists(file.fileName());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!existed && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    return true;
}
