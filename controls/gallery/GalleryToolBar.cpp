/*
 * Grabs a tool bar with a plain, a hovered, a pressed and a disabled button and, below it, the
 * gradient panel once per style. The widgets are never shown; they are sized by hand and their
 * states set directly. A fixed clock override is in force while the panels are built and grabbed,
 * and is replaced by an empty QDateTime before the picture is returned.
 */
#include "Gallery.h"

#include "Clock.h"
#include "Pictures.h"
#include "TKVXToolBar.h"
#include "TVistaGradPanel.h"

#include <QPainter>
#include <QToolButton>

namespace {

QIcon SampleIcon(const QColor& color)
{
    QImage icon(24, 24, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it has to be cleared before the rounded square is
    // drawn.
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(color.darker(150));
    p.drawRoundedRect(3, 3, 18, 18, 3, 3);
    p.end();
    return QIcon(QPixmap::fromImage(icon));
}

QImage RenderToolBar()
{
    QFont f(QStringLiteral("Roboto"));
    f.setPixelSize(13);
    // Declared before the bar, which gets its address: locals are destroyed in reverse order, so
    // the designer outlives the bar.
    TKVXMenuDesigner designer;
    designer.SetMenuDesign(mdMODERN);
    TKVXToolBar bar;
    bar.setFont(f);
    bar.SetMenuDesigner(&designer);
    QAction* neu = bar.AddButton(SampleIcon(QColor(0x43, 0xA0, 0x47)), QStringLiteral("   Neu   "));
    QAction* edit = bar.AddButton(SampleIcon(QColor(0x1E, 0x88, 0xE5)), QStringLiteral("Bearbeiten"));
    bar.addSeparator();
    QAction* del = bar.AddButton(SampleIcon(QColor(0xE5, 0x39, 0x35)), QStringLiteral("Löschen"));
    QAction* print = bar.AddButton(SampleIcon(QColor(0x8E, 0x24, 0xAA)), QStringLiteral("Drucken"));
    print->setEnabled(false);
    bar.resize(bar.sizeHint().width() + 40, 44);
    // There is no mouse here, so the hovered and pressed looks are forced through the attribute
    // and the down state.
    bar.Button(neu)->setAttribute(Qt::WA_UnderMouse, true);
    bar.Button(edit)->setDown(true);
    Q_UNUSED(del);
    const QImage barImage = bar.grab().toImage();

    SetClockOverride(QDateTime(QDate(2025, 3, 3), QTime(14, 5, 0)));
    // Leaves room for twelve panels in steps of 30 pixels; the loop below fits as long as
    // gsDEFAULT is at most 11.
    QImage img(qMax(barImage.width(), 620) + 20, barImage.height() + 20 + 12 * 30, QImage::Format_RGB32);
    img.fill(TColor(15790320));
    QPainter p(&img);
    p.drawImage(10, 10, barImage);

    QFont bold = f;
    bold.setBold(true);
    for (int s = 0; s <= TVistaGradPanel::gsDEFAULT; ++s) {
        TVistaGradPanel panel;
        panel.setFont(bold);
        panel.resize(600, 24);
        panel.SetGradStyle(TVistaGradPanel::TGradStyle(s));
        panel.SetCaption(QStringLiteral("Übersicht"));
        panel.SetShowDate(s == 0);
        panel.SetShowKW(s == 0);
        panel.SetShowTime(s <= 1);
        panel.SetButtomLine(true);
        // This style gets both ends of its gradient set to the colour that fills the picture.
        if (s == TVistaGradPanel::gsDEFAULT) {
            panel.SetStartColor(TColor(15790320));
            panel.SetEndColor(TColor(15790320));
        }
        p.drawImage(10, barImage.height() + 20 + s * 30, panel.grab().toImage());
    }
    SetClockOverride(QDateTime());
    return img;
}

GalleryRegistrar reg(QStringLiteral("Tool bar and gradient panel"), RenderToolBar);

} // namespace
