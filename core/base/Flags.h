#pragma once
#include <QImage>
#include <QString>

// The flag index stored in QSO.Flagge: 0 = no flag, 1 to 61 a country.
constexpr int FlagCount = 62;

// The names of the flag index, as the flag chooser lists them (UTF-8).
inline constexpr const char* FlagNames[FlagCount] = {
    "Keine Flagge",
    "Albanien",
    "Andorra",
    "Argentinien",
    "Äthiopien",
    "Australien",
    "Belgien",
    "Bolivien",
    "Bosnien-Herzegowina",
    "Brasilien",
    "Bulgarien",
    "Chile",
    "Dänemark",
    "Deutschland",
    "England",
    "Estland",
    "Finnland",
    "Frankreich",
    "Griechenland",
    "Großbritannien",
    "Indien",
    "Irland",
    "Island",
    "Israel",
    "Italien",
    "Japan",
    "Jugoslawien",
    "Kanada",
    "Kroatien",
    "Kuba",
    "Lettland",
    "Liechtenstein",
    "Litauen",
    "Luxemburg",
    "Makedonien",
    "Malta",
    "Marokko",
    "Mexiko",
    "Monaco",
    "Neuseeland",
    "Niederlande",
    "Norwegen",
    "Österreich",
    "Polen",
    "Portugal",
    "Rumänien",
    "Russland",
    "San Marino",
    "Schottland",
    "Schweden",
    "Schweiz",
    "Slowakei",
    "Slowenien",
    "Spanien",
    "Tschechien",
    "Türkei",
    "Ukraine",
    "Ungarn",
    "USA",
    "Wales",
    "Weißrußland",
    "Zypern",
};

// A stored value outside 0 to 61 means no flag.
inline int ValidFlagIndex(int index)
{
    return index >= 0 && index < FlagCount ? index : 0;
}

QString FlagName(int index);

// The flag pictures, 32 x 16 and 72 x 36 (FlagImages32 and FlagImages72);
// index 0 and any index outside 0 to 61 give the placeholder. Loaded from the
// resources once and kept.
QImage FlagImage32(int index);
QImage FlagImage72(int index);
