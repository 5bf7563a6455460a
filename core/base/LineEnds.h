#pragma once
#include <QString>

// Multi-line fields are edited with line feeds only. The stored text keeps
// its own line ends: unchanged text is written back exactly as it was read,
// and changed text takes CR LF again when the stored text had CR LF.

// The text as an editor shows it (CR LF and lone CR become LF).
QString EditorLineEnds(const QString& stored);
// The text to store: `loaded` as read, `shown` as the editor gave it back
// right after loading, `edited` as it gives it back now.
QString StoredLineEnds(const QString& loaded, const QString& shown, const QString& edited);
