/*
 * Starts with one default address as both link and caption; an empty FUrl opens nothing.
 */
#include "TKVXUrlLabel.h"

TKVXUrlLabel::TKVXUrlLabel(QWidget* parent)
    : TKVXLinkLabel(parent)
    , FUrl(QStringLiteral("https://kalvo.example.org"))
{
    setText(FUrl);
    setToolTip(QStringLiteral("Kalvo im Internet"));
}

void TKVXUrlLabel::LinkAction()
{
    if (!FUrl.isEmpty())
        OpenLink(FUrl);
}
