/*
 * On a click, passes the stored mail address to OpenLink and does nothing when the address is
 * empty.
 */
#include "TKVXMailLabel.h"

TKVXMailLabel::TKVXMailLabel(QWidget* parent)
    : TKVXLinkLabel(parent)
    , FMailAdress(QStringLiteral("mailto:info@kalvo.example.org"))
{
    setText(QStringLiteral("info@kalvo.example.org"));
    setToolTip(QStringLiteral("E-Mail an Kalvo"));
}

void TKVXMailLabel::LinkAction()
{
    if (!FMailAdress.isEmpty())
        OpenLink(FMailAdress);
}
