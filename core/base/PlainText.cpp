#include "PlainText.h"

#include <QTextDocument>

QString PlainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") +
           text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) + QStringLiteral("</p>");
}

QString HintValue(QStringView value)
{
    if (value.size() <= HintValueLength)
        return value.toString();
    qsizetype cut = HintValueLength;
    // Never between the two halves of a character outside the basic plane.
    if (value[cut - 1].isHighSurrogate())
        --cut;
    return value.left(cut).toString() + QChar(0x2026);
}
