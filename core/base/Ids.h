#pragma once
#include <QDate>
#include <QString>

// An identifier of prefix and number, at least six digits.
QString FormatID(const QString& prefix, const QString& number);

// "yyyy-mm-dd" -> "dd.mm.yyyy"; empty for texts shorter than 10 characters.
QString DBDateToDisplay(const QString& stored);
// "hh:nn:ss" -> "hh:mm"; empty for texts shorter than 6 characters.
QString DBTimeToDisplay(const QString& stored);
// Reads "dd.mm.yyyy" (also "dd.mm.yy") or, failing that, "yyyy-mm-dd".
bool TryParseDate(const QString& text, QDate& date);

// The one rule for two-digit years, used wherever a date is read: the year
// of this or the last century that is nearest to today without lying after
// this year ("98" is 1998 in 2026, "26" is 2026, "27" is 1927).
int FullYear(int twoDigits, const QDate& today);
// Today from the program's clock.
int FullYear(int twoDigits);
// A date as a user types or pastes it: "20.11.2026", "20.11.26", "1.2.2026",
// "20112026", "201126" or "2026-11-20"; blanks around it do not count. An
// invalid date when the text stands for none.
QDate ParseUserDate(const QString& text);

// The question to ask before saving a date that is likely a typing fault:
// one after tomorrow, or one before 1958, the year the band was opened.
// Empty for a plausible date; today comes from the program's clock.
QString DoubtfulDateQuestion(const QDate& date);

// Stored forms.
QString DateToDB(const QDate& date); // "yyyy-mm-dd"
QString TimeToDB(const QTime& time); // "hh:nn:ss"
