#pragma once
#include "testsupport.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// One contact with its QSO, counter-station (Transmitter) and Cards rows,
// numbered n: QS00000n, TM00000n, CD00000n. `card` links a front picture;
// `station` holds operator, QTH, country and locator when given.
inline void AddTestContact(const TestLogbook& log, int n, const QString& call, const QString& datum,
                           const QVariant& kanal, int qsl = 0, bool card = false, const QStringList& station = {})
{
    const QString num = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
    log.exec(QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Kanal,QSL) VALUES (?,?,?,?,?)"),
             {QStringLiteral("QS") + num, datum,
              QStringLiteral("%1:%2:00").arg(n / 60 % 24, 2, 10, QLatin1Char('0')).arg(n % 60, 2, 10, QLatin1Char('0')),
              kanal, qsl});
    log.exec(QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,Position) "
                            "VALUES (?,?,?,?,?,?,?)"),
             {QStringLiteral("TM") + num, QStringLiteral("QS") + num, call, station.value(0), station.value(1),
              station.value(2), station.value(3)});
    log.exec(QStringLiteral("INSERT INTO Cards (Card_ID,QSO_ID,Front,Back) VALUES (?,?,?,?)"),
             {QStringLiteral("CD") + num, QStringLiteral("QS") + num,
              card ? QStringLiteral("/karten/") + num + QStringLiteral(".jpg") : QString(), QString()});
}
