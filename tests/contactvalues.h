#pragma once
#include "Domain.h"
#include "QSORecord.h"

#include <QStringList>

// Every column of a contact that an import or export carries (the card
// paths and the stored time text aside) as "Name=value", for comparing
// contacts and checking single columns. The counter station's columns
// begin with "T.", the own station's with "R.".
inline QStringList ContactColumns(const ContactValues& c)
{
    const QSOValues& q = c.qso;
    QStringList out{
        "Datum=" + q.datum.toString(Qt::ISODate),
        "Zeit=" + q.zeit.toString(QStringLiteral("HH:mm:ss")),
        "Dauer=" + q.dauer,
        "Kanal=" + q.kanal,
        "Frequenz=" + q.frequenz,
        "Mode=" + ItemText(kModeNames, ToIndex(q.mode)),
        "DX=" + QString::number(q.dx),
        "QSL=" + QString::number(q.qsl),
        "Flagge=" + QString::number(q.flagge),
        "Bemerkung=" + q.bemerkung,
    };
    const auto station = [&out](const QString& side, const StationValues& s) {
        out << side + "Station=" + s.Station << side + "Operator=" + s.Operator << side + "QTH=" + s.QTH
            << side + "Land=" + s.Land << side + "Position=" + s.Position << side + "RST=" + s.RST
            << side + "Funkgeraet=" + s.Funkgeraet << side + "Mikrofon=" + s.Mikrofon << side + "Antenne=" + s.Antenne
            << side + "Power=" + s.Power << side + "Adresse=" + s.Adresse;
    };
    station("T.", c.transmitter);
    station("R.", c.receiver);
    return out;
}

// The entries of `expected` that `columns` lacks, for a readable failure.
inline QStringList MissingColumns(const QStringList& columns, const QStringList& expected)
{
    QStringList missing;
    for (const QString& e : expected) {
        if (!columns.contains(e))
            missing << e;
    }
    return missing;
}
