/*
 * Supplies the fixed lists to choose from: the country names, the preset country and the names of
 * the modes. The countries are written out here, while the modes are copied from kModeNames, so
 * that table alone decides their order.
 */
#include "Countries.h"

#include "Domain.h"

QStringList CountryList()
{
    // Not strictly alphabetical: "Mazedonien" stands before "Malta".
    return {QStringLiteral("Albanien"),       QStringLiteral("Andorra"),
            QStringLiteral("Belgien"),        QStringLiteral("Bosnien-Herzegowina"),
            QStringLiteral("Bulgarien"),      QStringLiteral("Dänemark"),
            QStringLiteral("Deutschland"),    QStringLiteral("England"),
            QStringLiteral("Estland"),        QStringLiteral("Finnland"),
            QStringLiteral("Frankreich"),     QStringLiteral("Griechenland"),
            QStringLiteral("Großbritannien"), QStringLiteral("Irland"),
            QStringLiteral("Island"),         QStringLiteral("Italien"),
            QStringLiteral("Kosovo"),         QStringLiteral("Kroatien"),
            QStringLiteral("Lettland"),       QStringLiteral("Liechtenstein"),
            QStringLiteral("Litauen"),        QStringLiteral("Luxemburg"),
            QStringLiteral("Mazedonien"),     QStringLiteral("Malta"),
            QStringLiteral("Moldawien"),      QStringLiteral("Monaco"),
            QStringLiteral("Montenegro"),     QStringLiteral("Niederlande"),
            QStringLiteral("Norwegen"),       QStringLiteral("Österreich"),
            QStringLiteral("Polen"),          QStringLiteral("Portugal"),
            QStringLiteral("Rumänien"),       QStringLiteral("Russland"),
            QStringLiteral("San Marino "),    QStringLiteral("Schweden "),
            QStringLiteral("Schweiz"),        QStringLiteral("Serbien "),
            QStringLiteral("Slowakei "),      QStringLiteral("Slowenien "),
            QStringLiteral("Spanien"),        QStringLiteral("Tschechische Republik"),
            QStringLiteral("Türkei"),         QStringLiteral("Ukraine"),
            QStringLiteral("Ungarn"),         QStringLiteral("Vatikan"),
            QStringLiteral("Weißrussland"),   QStringLiteral("Zypern")};
}

QString DefaultCountry()
{
    // Must match an entry of CountryList letter for letter, as nothing here ties the two texts
    // together.
    return QStringLiteral("Deutschland");
}

QStringList ModeList()
{
    // Each name keeps its position in kModeNames, so the list must not be sorted or filtered here:
    // a stored number would then point to another name.
    QStringList modes;
    // QLatin1String turns each byte into one character, so a name with an umlaut in UTF-8 would
    // come out garbled.
    for (const char* m : kModeNames)
        modes << QLatin1String(m);
    return modes;
}
