/*
 * Paints a sample sheet of the push buttons, check boxes and link labels and registers it as a
 * gallery section. Buttons and check boxes are drawn through their static Paint functions from
 * hand-filled paint states, so hover, pressed and focus appear without a mouse or a window. The
 * link labels are real widgets rendered onto the finished image. The blocks are stacked by y,
 * which is moved on by hand, so a new block also needs more image height.
 */
#include "Gallery.h"

#include "Pictures.h"
#include "TKVXMailLabel.h"
#include "TKVXUrlLabel.h"
#include "TVistaQuadButton.h"
#include "TVistaQuadCheckBox.h"

#include <QPainter>

namespace {

// A green square with an amber centre on white, large enough to show whether the icon's background
// drops out.
QImage SampleIcon()
{
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::white); // top-left colour: transparent
    QPainter p(&icon);
    p.fillRect(3, 3, 10, 10, QColor(0x2E, 0x7D, 0x32));
    p.fillRect(6, 6, 4, 4, QColor(0xFF, 0xC1, 0x07));
    return icon;
}

QImage RenderButtons()
{
    const QFont font(QStringLiteral("Roboto"));
    QFont f = font;
    f.setPixelSize(13);
    struct Case {
        const char* label;
        TVistaQuadButton::TState state;
        bool focused;
    };
    const Case cases[] = {{"normal", TVistaQuadButton::stNormal, false},
                          {"hover", TVistaQuadButton::stMouseOver, false},
                          {"pressed", TVistaQuadButton::stPressed, false},
                          {"disabled", TVistaQuadButton::stDisabled, false},
                          {"focused", TVistaQuadButton::stNormal, true}};
    // The order here is the row order on the sheet, not that of the enum; the first row carries
    // the state names as captions. The loop bounds 7 and 5 and the image size repeat the lengths
    // of styles and cases and must change with them.
    const TVistaQuadButton::TStyle styles[] = {
        TVistaQuadButton::sFlatBlue, TVistaQuadButton::sBLUE,     TVistaQuadButton::sGRAY, TVistaQuadButton::sSILVER,
        TVistaQuadButton::sFlatSky,  TVistaQuadButton::sFlatGray, TVistaQuadButton::sWin10};
    // Five columns of 110 plus a margin of 10 give 560 pixels; the height is 210 + 30 + 150 = 390.
    QImage img(5 * 110 + 10, 7 * 30 + 30 + 150, QImage::Format_RGB32);
    img.fill(TColor(15790320));
    QPainter p(&img);
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
            TVistaQuadButton::TPaintState s;
            s.Style = styles[row];
            s.State = cases[col].state;
            s.Focused = cases[col].focused;
            s.Font = f;
            s.Caption = row == 0 ? QString::fromLatin1(cases[col].label) : QStringLiteral("OK");
            TVistaQuadButton::Paint(p, QRect(10 + col * 110, 10 + row * 30, 100, 24), s);
        }
    }
    // Icon with caption, icon alone, two lines.
    int y = 10 + 7 * 30;
    // One state is reused for four buttons, so whatever a step sets stays until it is reset: the
    // state goes back to normal before the icon-only button, and the icon is removed before the
    // two-line one.
    TVistaQuadButton::TPaintState s;
    s.Style = TVistaQuadButton::sFlatBlue;
    s.Font = f;
    s.Icon = SampleIcon();
    s.Caption = QStringLiteral("Drucken");
    TVistaQuadButton::Paint(p, QRect(10, y, 100, 24), s);
    s.State = TVistaQuadButton::stDisabled;
    TVistaQuadButton::Paint(p, QRect(120, y, 100, 24), s);
    s.State = TVistaQuadButton::stNormal;
    s.Caption.clear();
    TVistaQuadButton::Paint(p, QRect(230, y, 24, 24), s);
    s.Icon = QImage();
    s.Caption = QStringLiteral("Stationsdaten#übernehmen");
    // The "#" makes two lines, hence a height of 36 instead of 24.
    TVistaQuadButton::Paint(p, QRect(270, y, 120, 36), s);

    // Check boxes: normal, checked, hover checked, focused, disabled, hook.
    y += 50;
    // The five states of one sample box, apart from its style; the field order must match the rows
    // below.
    struct BoxCase {
        const char* caption;
        bool checked, hover, focused, enabled;
        TVistaQuadCheckBox::TCheckSymbol symbol;
    };
    const BoxCase boxes[] = {{"normal", false, false, false, true, TVistaQuadCheckBox::sCross},
                             {"checked", true, false, false, true, TVistaQuadCheckBox::sCross},
                             {"hover", true, true, false, true, TVistaQuadCheckBox::sCross},
                             {"focused", true, false, true, true, TVistaQuadCheckBox::sCross},
                             {"disabled", true, false, false, false, TVistaQuadCheckBox::sCross},
                             {"hook", true, false, false, true, TVistaQuadCheckBox::sHook}};
    const TVistaQuadCheckBox::TStyle boxStyles[] = {TVistaQuadCheckBox::sFLATBLUE, TVistaQuadCheckBox::sBLUE,
                                                    TVistaQuadCheckBox::sWin10};
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 6; ++i) {
            TVistaQuadCheckBox::TPaintState b;
            b.Style = boxStyles[row];
            b.Checked = boxes[i].checked;
            b.Hover = boxes[i].hover;
            b.Focused = boxes[i].focused;
            b.Enabled = boxes[i].enabled;
            b.CheckSymbol = boxes[i].symbol;
            b.Caption = QString::fromLatin1(boxes[i].caption);
            b.Font = f;
            b.Color = TColor(15790320);
            // With y at 270 the three rows start at 270, 292 and 314; the sixth box ends at 10 +
            // 450 + 85 = 545, inside the 560 pixels.
            TVistaQuadCheckBox::Paint(p, QRect(10 + i * 90, y + row * 22, 85, 15), b);
        }
    }
    // An image accepts one active painter at a time, so p has to end before q begins on the same
    // image.
    p.end();

    // Link labels as real widgets.
    TKVXUrlLabel url;
    TKVXMailLabel mail;
    for (TKVXLinkLabel* l : {static_cast<TKVXLinkLabel*>(&url), static_cast<TKVXLinkLabel*>(&mail)}) {
        l->setFont(f);
        l->SetFontColor(TColor(10969878));
        // The labels are in no layout and are not shown, so they get their size here, after the
        // font that determines it.
        l->adjustSize();
    }
    QPainter q(&img);
    // DrawChildren without DrawWindowBackground leaves the sheet's own background visible behind
    // the label.
    url.render(&q, QPoint(10, y + 70), QRegion(), QWidget::DrawChildren);
    mail.render(&q, QPoint(250, y + 70), QRegion(), QWidget::DrawChildren);
    return img;
}

// Constructing this object only stores the function. Drawing has to wait for a later call, because
// the labels are widgets and need a QApplication.
GalleryRegistrar reg(QStringLiteral("Buttons, check boxes and link labels"), RenderButtons);

} // namespace
