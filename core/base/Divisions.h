#pragma once
#include <QList>
#include <QString>

// The DX divisions of the prefix list as data, and the division a CB call
// sign belongs to. 11 m DX calls carry their division's number in front
// ("13AT101" is division 13, Germany); a station operating from another
// division writes that number and a slash before the call ("35/13AT101").

struct Division {
    int number = 0;
    QString name;         // the English name without the list's note
    bool deleted = false; // no longer counts
    int replacement = 0;  // a deleted division's successor, 0 when none
    int replaces = 0;     // the division this one was split from, 0 when none
};

// The 352 divisions in list order (number n at index n - 1).
const QList<Division>& DivisionList();
// The division with that number, or nullptr.
const Division* FindDivision(int number);
// The number of divisions that still count.
int ValidDivisionCount();
// "Germany", "Netherlands Antilles (gestrichen, ersetzt durch 347)",
// "East Germany (gestrichen)", "Curaçao (ersetzt 7)".
QString DivisionCaption(const Division& division);

// Letter case and blanks are not part of a call: ASCII upper case, blanks at
// both ends removed.
QString NormalizeCall(const QString& call);

// The call without the "NN/" in front and without a suffix ("/HQ", "/P"),
// in upper case: "35/13at101/p" -> "13AT101". Two texts with the same key
// are the same station. The logbook keeps an index on the same key
// (CallKeySql), so the two must stay alike.
QString CallKey(const QString& call);
// The same key as an SQL expression over the column `Station`.
QString CallKeySql();

// The division of a call: the "NN/" in front names it when it is a number of
// the list; otherwise the call's leading digits, the longest of three, two
// or one that is a number of the list. 0 for a call without such digits.
int DivisionOfCall(const QString& call);

// The statement that creates the logbook's index on CallKeySql over the
// counter stations (Transmitter), which the worked-before lookup uses.
QString CallKeyIndexStatement();
