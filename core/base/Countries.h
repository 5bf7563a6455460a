#pragma once
#include <QStringList>

// The 48 country names of every "Land" box; five end with a blank, which
// belongs to the name and is stored with it.
QStringList CountryList();
// The country every empty station record starts with.
QString DefaultCountry(); // "Deutschland"
// The items of the mode list, indexed by the stored Mode.
QStringList ModeList();
