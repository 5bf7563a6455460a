#pragma once
#include <QString>

// A file's name as the messages quote it: „/home/a/Kalvo.db“.
QString QuotedFileName(const QString& fileName);

// The engine's common result codes (SQLITE_NOTADB, _CORRUPT, _READONLY,
// _FULL, _BUSY/_LOCKED, _IOERR, _CANTOPEN, _PERM) as a German sentence that
// names the file and the next step; an empty text for any other code.
QString EngineCauseText(int code, const QString& fileName);

// The reason shown after "what failed": the German sentence for the code
// with the engine's own words in brackets, or the engine's words alone
// where the code has no sentence.
QString EngineReason(int code, const QString& engineText, const QString& fileName);
