#pragma once
class QSaveFile;

// Opens the file for writing. A new file can be read and written by its
// owner only (0600): exports and settings quote the logbook, which is the
// operator's own. A file it replaces keeps the mode it had.
bool OpenOwnFile(QSaveFile& file);
