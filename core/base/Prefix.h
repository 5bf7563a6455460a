#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The numbered list of DX divisions, built into the program as the text
// resource "PREFIX": Windows-1252 bytes, lines separated by CR LF, no line
// break after the last line.

// The raw bytes of the resource.
QByteArray PrefixResource();
// Windows-1252 bytes as text (the bytes 0x80 to 0x9F carry the typographic
// characters of that code page; the five unused ones stay U+0080 etc.).
QString DecodeWindows1252(const QByteArray& bytes);
// The lines of the resource, unchanged and in order.
QStringList PrefixLines();

// Upper case for the ASCII letters a to z only; every other character,
// umlauts included, stays as it is.
QString AsciiUpper(const QString& text);
// The first line that contains the search text, both compared with
// AsciiUpper; -1 for an empty search text or when no line contains it.
int FindPrefix(const QStringList& lines, const QString& search);
