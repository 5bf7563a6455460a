/*
 * Renders the ribbon tabs once per style and once more with pages, then lists the pictures on one
 * sheet with their names at the left. Each sample builds a tabs control of its own, sets it up and
 * grabs it without showing it, so no state passes from one to the next. The images are collected
 * first because their heights decide the height of the sheet.
 */
#include "Gallery.h"
#include "TKVXRibbonTab.h"
#include "TKVXRibbonTabPanel.h"
#include "TKVXRibbonTabsControl.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>

namespace {

struct StyleSample {
    TKVXRibbonStyle style;
    const char* name;
};

// Each entry becomes one named row of the sheet, in this order.
constexpr StyleSample Samples[] = {
    {rsSilver, "rsSilver"},     {rsBlack, "rsBlack"},       {rsOffice2010, "rsOffice2010"},
    {rsWindows7, "rsWindows7"}, {rsSymphony, "rsSymphony"}, {rsWindows10, "rsWindows10"},
    {rsFlatGray, "rsFlatGray"}, {rsFlatBlue, "rsFlatBlue"},
};

// The QSO editor's three tabs: the first active, the last under the mouse.
QImage RenderStrip(TKVXRibbonStyle style)
{
    TKVXRibbonTabsControl tabs;
    tabs.SetTabsStyle(style);
    tabs.SetFontStyle(rfsDefault);
    tabs.MenuFont()->SetName(QStringLiteral("Arial"));
    tabs.MenuFont()->SetSize(10);
    for (const char* caption : {"Gegenstation", "Eigene Station", "QSL-Karte"})
        tabs.MenuTabs()->Add()->SetCaption(QString::fromUtf8(caption));
    tabs.SetTabIndex(0);
    // Stands in for the mouse: sendEvent delivers the event to the third tab at once, so the hover
    // state is set before the grab.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(tabs.Tab(2), &enter);
    return tabs.grab().toImage();
}

// Pages, a symbol and a hidden tab, with bold active captions.
QImage RenderWithPanel()
{
    TKVXRibbonTabsControl tabs;
    tabs.resize(400, 90);
    tabs.SetActiveBold(true);
    QImage symbol(16, 16, QImage::Format_RGB32);
    symbol.fill(Qt::magenta);
    QPainter sp(&symbol);
    sp.fillRect(3, 3, 10, 10, QColor(0x16, 0x63, 0xA7));
    sp.end();
    // One picture per tab position; the null images leave the second and third tab without a
    // symbol.
    tabs.SetImages({symbol, QImage(), QImage(), symbol});
    const char* captions[] = {"Mit Symbol", "Zweite Seite", "Versteckt", "Vierte"};
    for (int i = 0; i < 4; ++i) {
        TTabCollectionItem* item = tabs.MenuTabs()->Add();
        item->SetCaption(QString::fromUtf8(captions[i]));
        auto* panel = new TKVXRibbonTabPanel;
        auto* label = new QLabel(QStringLiteral("Seite %1").arg(i), panel);
        label->move(10, 10);
        item->SetTabPanel(panel);
    }
    // Hides "Versteckt" but leaves it in the collection, so "Vierte" keeps index 3. The tab chosen
    // next, index 1, is "Zweite Seite".
    tabs.MenuTabs()->Items(2)->SetShowTab(false);
    tabs.SetTabIndex(1);
    return tabs.grab().toImage();
}

QImage RenderRibbon()
{
    QFont labelFont(QStringLiteral("Roboto"));
    labelFont.setPixelSize(12);
    QList<QPair<QString, QImage>> rows;
    for (const StyleSample& s : Samples)
        rows.append({QString::fromLatin1(s.name), RenderStrip(s.style)});
    rows.append({QStringLiteral("Seiten, Symbol"), RenderWithPanel()});
    int height = 0;
    // The 8 is the gap below each picture and must equal the step of y in the drawing loop.
    for (const auto& row : rows)
        height += row.second.height() + 8;
    QImage sheet(520, height, QImage::Format_RGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&sheet);
    p.setFont(labelFont);
    int y = 0;
    for (const auto& [name, image] : rows) {
        p.setPen(Qt::black);
        p.drawText(4, y + 17, name);
        // From x 110 the 520-pixel sheet leaves 410 for a picture, enough for the 400-pixel sample
        // with pages.
        p.drawImage(110, y, image);
        y += image.height() + 8;
    }
    return sheet;
}

GalleryRegistrar reg(QStringLiteral("Ribbon tabs (TKVXRibbonTabsControl)"), RenderRibbon);

} // namespace
