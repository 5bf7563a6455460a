#pragma once
#include "Logbook.h"
#include <QDate>
#include <QString>

// Next free identifier of a table: prefix and number, at least six digits.
// Engine errors throw DbError.
QString GetNextID(Logbook& db, const QString& prefix, const QString& table, const QString& keyColumn);
QString FormatID(const QString& prefix, const QString& number);

// "yyyy-mm-dd" -> "dd.mm.yyyy"; empty for texts shorter than 10 characters.
QString DBDateToDisplay(const QString& stored);
// "hh:nn:ss" -> "hh:mm"; empty for texts shorter than 6 characters.
QString DBTimeToDisplay(const QString& stored);
// Reads "dd.mm.yyyy" or, failing that, "yyyy-mm-dd".
bool TryParseDate(const QString& text, QDate& date);

// Stored forms.
QString DateToDB(const QDate& date); // "yyyy-mm-dd"
QString TimeToDB(const QTime& time); // "hh:nn:ss"
