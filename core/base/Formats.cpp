#include "Formats.h"

#include <QLocale>

void SetupFormatSettings()
{
    // German Germany: "," decimals, "." thousands, dd.MM.yyyy, HH:mm, no AM/PM.
    QLocale locale(QLocale::German, QLocale::Germany);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(locale);
}

QString KmText(double km)
{
    return QLocale(QLocale::German).toString(qRound(km)) + QStringLiteral(" km");
}
