/*
 * Renders a menu bar and its opened first menu in three designs and stacks the six pictures into
 * one gallery section. Each pass builds its own designer, bar and menus, grabs bar and menu as
 * images without showing them, and lets the widgets go. The sheet is sized from the finished
 * pictures afterwards.
 */
#include "Gallery.h"

#include "Pictures.h"
#include "TKVXMainMenu.h"
#include "TKVXPopupMenu.h"

#include <QPainter>

namespace {

QIcon SampleIcon()
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.fillRect(2, 2, 12, 12, QColor(0x1E, 0x88, 0xE5));
    p.end();
    return QIcon(QPixmap::fromImage(icon));
}

// Covers the kinds of entry worth comparing: icon, shortcut, status tip, separator, checked and
// disabled.
void FillMenu(TKVXPopupMenu* m)
{
    QAction* a = m->addAction(SampleIcon(), QStringLiteral("&Stationsliste"));
    a->setStatusTip(QStringLiteral("Die lokalen Stationen anzeigen"));
    a->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    m->addAction(QStringLiteral("&Prefixliste"))->setShortcut(QKeySequence(QStringLiteral("F6")));
    m->addSeparator();
    QAction* t = m->addAction(SampleIcon(), QStringLiteral("&Entfernung anzeigen"));
    t->setCheckable(true);
    t->setChecked(true);
    QAction* d = m->addAction(QStringLiteral("&Sicherung"));
    d->setStatusTip(QStringLiteral("Datenbank sichern"));
    d->setEnabled(false);
}

QImage RenderMenus()
{
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(13);
    const TMenuDesign designs[] = {mdMODERN, mdBLUE, mdWINDOWS10};
    QList<QImage> shots;
    for (TMenuDesign d : designs) {
        // The bar is given a pointer to the designer, so the designer is declared first and
        // thereby destroyed last.
        TKVXMenuDesigner designer;
        designer.SetMenuDesign(d);
        TKVXMainMenu bar;
        bar.SetMenuFont(f);
        bar.SetBoldCaption(d != mdMODERN);
        bar.SetMenuDesigner(&designer);
        TKVXPopupMenu* file = bar.AddMenu(QStringLiteral("&Datei"));
        bar.AddMenu(QStringLiteral("&Ansicht"));
        bar.AddMenu(QStringLiteral("&Hilfe"));
        FillMenu(file);
        bar.resize(300, bar.sizeHint().height());
        shots << bar.grab().toImage();
        file->adjustSize();
        file->resize(file->sizeHint());
        // Makes the first entry active, so the picture also shows the highlight.
        file->setActiveAction(file->actions().first());
        shots << file->grab().toImage();
    }
    // Each picture takes its height plus a gap of 10 below the top margin of 10, the same steps
    // that y makes when drawing.
    int w = 0;
    int h = 10;
    for (const QImage& s : shots) {
        w = qMax(w, s.width());
        h += s.height() + 10;
    }
    QImage img(w + 20, h, QImage::Format_RGB32);
    img.fill(TColor(15790320));
    QPainter p(&img);
    int y = 10;
    for (const QImage& s : shots) {
        p.drawImage(10, y, s);
        y += s.height() + 10;
    }
    return img;
}

GalleryRegistrar reg(QStringLiteral("Menus"), RenderMenus);

} // namespace
