#pragma once
#include "Logbook.h"

// The logbook's tables and how an older logbook is brought up to date.

// The seven creation statements, in order (with the TABs of the old files).
extern const char* const kCreateStatements[7];

struct UpgradeColumn {
    const char* table;
    const char* column;
    const char* type;
};
extern const UpgradeColumn kUpgradeColumns[9];

// Brings an open logbook up to date, one numbered step per schema version
// (PRAGMA user_version): the missing tables, the columns that later
// versions added, and the indexes the overview and the editor look contacts
// up by (an older logbook simply gains them). A logbook of a newer version
// is left as it is.
Result UpgradeLogbook(Logbook& db);
// The logbook's schema version (PRAGMA user_version); -1 when unreadable.
int LogbookVersion(Logbook& db);
// Creates the missing tables (an existing table keeps its own text).
void CreateLogbookTables(Logbook& db); // throws DbError

// The indexes UpgradeLogbook creates by contact; it also creates the index
// on the counter stations' call key (CallKeyIndexStatement).
extern const char* const kCreateIndexes[3];
