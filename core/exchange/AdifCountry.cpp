// The countries of the logbook's list as ADIF files name them.

#include "AdifContact.h"

#include "Countries.h"

#include <QHash>

#include <array>

namespace {
// The countries of the list with the names ADIF files give them: the
// first is written, all are read (compared without letter case).
struct CountryNames {
    // The item of CountryList() is looked up by this exact spelling, read as UTF-8; a name that
    // differs from it in even one letter would be stored without the list's blank.
    const char* german; // the list's item without its blank
    // Unused places are null and skipped while reading. The first must be filled, as it goes into
    // toEnglish unchecked, and the names are read as Latin-1, so plain ASCII keeps them intact.
    std::array<const char*, 4> english;
};
const CountryNames kCountries[] = {
    {"Albanien", {"Albania"}},
    {"Andorra", {"Andorra"}},
    {"Belgien", {"Belgium"}},
    {"Bosnien-Herzegowina", {"Bosnia-Herzegovina", "Bosnia and Herzegovina", "Bosnia"}},
    {"Bulgarien", {"Bulgaria"}},
    {"Dänemark", {"Denmark"}},
    {"Deutschland", {"Fed. Rep. of Germany", "Federal Republic of Germany", "Germany"}},
    {"England", {"England"}},
    {"Estland", {"Estonia"}},
    {"Finnland", {"Finland"}},
    {"Frankreich", {"France"}},
    {"Griechenland", {"Greece"}},
    {"Großbritannien", {"United Kingdom", "Great Britain", "UK"}},
    {"Irland", {"Ireland"}},
    {"Island", {"Iceland"}},
    {"Italien", {"Italy"}},
    {"Kosovo", {"Republic of Kosovo", "Kosovo"}},
    {"Kroatien", {"Croatia"}},
    {"Lettland", {"Latvia"}},
    {"Liechtenstein", {"Liechtenstein"}},
    {"Litauen", {"Lithuania"}},
    {"Luxemburg", {"Luxembourg"}},
    {"Mazedonien", {"North Macedonia", "Macedonia"}},
    {"Malta", {"Malta"}},
    {"Moldawien", {"Moldova"}},
    {"Monaco", {"Monaco"}},
    {"Montenegro", {"Montenegro"}},
    {"Niederlande", {"Netherlands", "The Netherlands", "Holland"}},
    {"Norwegen", {"Norway"}},
    {"Österreich", {"Austria"}},
    {"Polen", {"Poland"}},
    {"Portugal", {"Portugal"}},
    {"Rumänien", {"Romania"}},
    {"Russland", {"European Russia", "Russia", "Russian Federation"}},
    {"San Marino", {"San Marino"}},
    {"Schweden", {"Sweden"}},
    {"Schweiz", {"Switzerland"}},
    {"Serbien", {"Serbia"}},
    {"Slowakei", {"Slovak Republic", "Slovakia"}},
    {"Slowenien", {"Slovenia"}},
    {"Spanien", {"Spain"}},
    {"Tschechische Republik", {"Czech Republic", "Czechia"}},
    {"Türkei", {"European Turkey", "Turkey", "Asiatic Turkey"}},
    {"Ukraine", {"Ukraine"}},
    {"Ungarn", {"Hungary"}},
    {"Vatikan", {"Vatican City", "Vatican"}},
    {"Weißrussland", {"Belarus"}},
    {"Zypern", {"Cyprus"}},
};

// Every name of the table, in small letters, to the list's item; and the
// German names to the English one that is written.
struct CountryMaps {
    // The keys are in small letters, so a lookup must lower its text first.
    QHash<QString, QString> toGerman;
    // The keys keep their letter case and have no blank: "Deutschland" is found, "deutschland" is
    // not.
    QHash<QString, QString> toEnglish;
};

// Built once at the first call and only read afterwards; the initialisation of a local static is
// thread-safe.
const CountryMaps& countryMaps()
{
    static const CountryMaps maps = [] {
        CountryMaps m;
        const QStringList items = CountryList();
        for (const CountryNames& n : kCountries) {
            const QString german = QString::fromUtf8(n.german);
            // Without a match in the list, the plain German name stands in for the item.
            QString item = german;
            for (const QString& i : items) {
                if (i.trimmed() == german)
                    item = i;
            }
            // The German name is a key as well, so a file that already says "Österreich" also gets
            // the list's item. Names alike in both languages, such as "Monaco", just insert the
            // same pair twice.
            m.toGerman.insert(german.toLower(), item);
            for (const char* e : n.english) {
                if (e)
                    m.toGerman.insert(QString::fromLatin1(e).toLower(), item);
            }
            m.toEnglish.insert(german, QString::fromLatin1(n.english[0]));
        }
        return m;
    }();
    return maps;
}
} // namespace

// " GERMANY " is trimmed and lowered to "germany" and gives the item for Deutschland. An unknown
// name comes back untouched, with its own blanks and letter case.
QString CountryFromAdif(const QString& country)
{
    const QString wanted = country.trimmed();
    if (wanted.isEmpty())
        return country;
    return countryMaps().toGerman.value(wanted.toLower(), country);
}

// Trimming takes off the list item's blank before the lookup. Reading and writing need not give
// the same spelling: "Germany" is read as Deutschland, which is written as "Fed. Rep. of Germany".
QString CountryToAdif(const QString& land)
{
    return countryMaps().toEnglish.value(land.trimmed(), land);
}
