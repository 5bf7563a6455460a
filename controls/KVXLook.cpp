/*
 * Supplies the shared look of the program's windows: colours, palette, font, dialog frame and
 * small ready-made widgets. The colour functions are the base, and the palette, the title band and
 * the list look draw on them. The helpers place widgets at fixed pixel positions, without layouts,
 * and the widgets they create belong to the parent passed in.
 */
#include "KVXLook.h"

#include <algorithm>
#include <iterator>

#include "Help.h"
#include "TKVXDsgListView.h"

#include "TVistaQuadButton.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
#include <QStyle>

namespace KVXLook {
QColor WindowColor()
{
    return QColor(0xF0, 0xF0, 0xF0);
}

QPalette Palette()
{
    // Grounds, lines and shades are worked out from the window colour.
    QPalette pal(WindowColor(), WindowColor());
    // Both groups get the same colours, so a window does not change its look when it loses the
    // focus. Disabled is set apart below.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::WindowText, Qt::black);
        pal.setColor(group, QPalette::Text, Qt::black);
        pal.setColor(group, QPalette::ButtonText, Qt::black);
        pal.setColor(group, QPalette::Base, Qt::white);
        pal.setColor(group, QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
        pal.setColor(group, QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
        pal.setColor(group, QPalette::Link, TitleColor());
        pal.setColor(group, QPalette::LinkVisited, QColor(0x6A, 0x3D, 0x9A));
        pal.setColor(group, QPalette::PlaceholderText, QColor(0x76, 0x76, 0x76));
        pal.setColor(group, QPalette::BrightText, Qt::white);
    }
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    // Disabled fields take the window's ground, so they look unlike the white ones that accept
    // input.
    pal.setColor(QPalette::Disabled, QPalette::Base, WindowColor());
    pal.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xCC, 0xCC, 0xCC));
    pal.setColor(QPalette::Disabled, QPalette::HighlightedText, Qt::black);
    pal.setColor(QPalette::Disabled, QPalette::PlaceholderText, QColor(0xA0, 0xA0, 0xA0));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
        pal.setColor(group, QPalette::ToolTipText, Qt::black);
    }
    // Every role counts as chosen, so no theme's colour mixes in.
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = QPalette::ColorGroup(g);
            const auto role = QPalette::ColorRole(r);
            // Writing a brush back changes no colour but marks the role as set; Qt fills only
            // unset roles from another palette.
            pal.setBrush(group, role, pal.brush(group, role));
        }
    }
    return pal;
}

QColor TitleColor()
{
    return QColor(0x16, 0x63, 0xA7);
}

QColor ChartSeriesColor(int series)
{
    static const QColor kSeries[] = {
        QColor(0x16, 0x63, 0xA7), QColor(0xE0, 0x7B, 0x00), QColor(0x2E, 0x8B, 0x57),
        QColor(0x8E, 0x44, 0xAD), QColor(0x7F, 0x7F, 0x7F),
    };
    const int n = int(std::size(kSeries));
    // Colours repeat after five series: 7 gives entry 2. The added n is for negative numbers,
    // whose remainder is negative in C++: -1 gives -1 + 5 = 4.
    return kSeries[((series % n) + n) % n];
}

// Values outside 0 to 1 take the end colours. For t = 0.5, x is 1.5, so i is 1 and f is 0.5:
// halfway from orange to red, which is (240, 129, 75).
QColor HeatColor(double t)
{
    // Pale yellow, orange, red, deep red: equal steps between the stops.
    static const QColor kStops[] = {QColor(0xFF, 0xF7, 0xD9), QColor(0xFD, 0xB8, 0x63), QColor(0xE3, 0x4A, 0x33),
                                    QColor(0x7F, 0x00, 0x00)};
    const int last = int(std::size(kStops)) - 1;
    const double x = std::clamp(t, 0.0, 1.0) * last;
    // At t = 1, x is 3, and the limit keeps i at 2 so that kStops[i + 1] exists; f is then 1,
    // which gives exactly the last stop.
    const int i = std::min(last - 1, int(x));
    const double f = x - i;
    const QColor& a = kStops[i];
    const QColor& b = kStops[i + 1];
    return QColor(qRound(a.red() + (b.red() - a.red()) * f), qRound(a.green() + (b.green() - a.green()) * f),
                  qRound(a.blue() + (b.blue() - a.blue()) * f));
}

QFont Font(int pixelSize)
{
    QFont font(QStringLiteral("Roboto"));
    // Pixels rather than points, so that texts keep their proportion to the pixel sizes used for
    // the widgets.
    font.setPixelSize(pixelSize);
    return font;
}

void SetupDialog(QDialog* dialog, const QString& caption, const QSize& clientSize)
{
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(clientSize);
    // Changing the flags hides a window that is already visible, so call this before the dialog is
    // shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setFont(Font(13));
    dialog->setAutoFillBackground(true);
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, WindowColor());
    dialog->setPalette(pal);
    if (QScreen* screen = dialog->screen()) {
        const QRect area = screen->availableGeometry();
        // Uses the client size without the frame. On an area of 1920 x 1040 at the origin, a 600 x
        // 400 dialog goes to (659, 319), as the integer centre is (959, 519).
        dialog->move(area.center() - QPoint(clientSize.width() / 2, clientSize.height() / 2));
    }
}

TVistaQuadButton* FlatButton(QWidget* parent, const char* name, const QString& caption, const QRect& r,
                             const QString& hint)
{
    auto* b = new TVistaQuadButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetStyle(TVistaQuadButton::sFlatBlue);
    b->SetRoundEdge(false);
    b->SetCaption(caption);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    b->setGeometry(r);
    return b;
}

void AddHelpKey(TVistaQuadButton* helpButton)
{
    // The window is looked up now, so the button must already sit in its final window. Use one
    // help key per window: with two F1 shortcuts Qt reports an ambiguous key and neither is
    // activated.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), helpButton->window());
    key->setObjectName(QStringLiteral("Key_Help"));
    QObject::connect(key, &QShortcut::activated, helpButton, &TVistaQuadButton::Click);
}

void AddHelpKey(QWidget* window, int helpContext)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setObjectName(QStringLiteral("Key_Help"));
    // The window is the connection's context, so the lambda is dropped along with it.
    QObject::connect(key, &QShortcut::activated, window, [helpContext] { ShowHelpContext(helpContext); });
}

// A negative width, the default, fits the label to its text in the font it has now; a font set
// later does not widen it.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int width)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->adjustSize();
    // Labels sit on the middle of a 22-px edit row.
    label->setGeometry(x, y, width < 0 ? label->sizeHint().width() : width, 22);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}
// Measures each item in the list's own font. Only a minimum is set, so the list can still be
// wider; an empty box gets just the extra room.
void FitPopupWidth(QComboBox* box)
{
    QAbstractItemView* view = box->view();
    int widest = 0;
    const QFontMetrics fm(view->font());
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(box->itemText(i)));
    // Room for the item's own margins, the list's frame and, when the list
    // scrolls, its scroll bar.
    int extra = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 16 +
                2 * view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, view);
    // A scroll bar appears only when there are more items than may show at once, and it would
    // cover the ends of the longest text.
    if (box->count() > box->maxVisibleItems())
        extra += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(widest + extra);
}

QImage MapPinIcon(int size, const QColor& color)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new image has undefined pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // A drop standing on its point with a hole in the head.
    QPainterPath pin;
    const QRectF head(s * 0.2, s * 0.05, s * 0.6, s * 0.6);
    pin.moveTo(s * 0.5, s * 0.97);
    // Angles count anticlockwise from three o'clock. The arc starts at the lower left (240) and
    // sweeps 300 degrees clockwise over the top to the lower right; the lines to and from the tip
    // close the drop. At size 100 the head is centred on (50, 35) and the tip is at (50, 97).
    pin.arcTo(head, 240, -300);
    pin.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(s * 0.5, s * 0.35), s * 0.12, s * 0.12);
    // The hole is cut from the path, not painted over, so that any ground shows through it.
    p.fillPath(pin.subtracted(hole), color);
    return image;
}
QLabel* AddTitleBand(QWidget* parent, const QString& text, int width, int height)
{
    auto* band = new QLabel(text, parent);
    band->setObjectName(QStringLiteral("Label_Title"));
    // Keeps markup characters in a title from being read as rich text.
    band->setTextFormat(Qt::PlainText);
    band->setGeometry(0, 0, width, height);
    band->setFont(Font(16));
    band->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without this a label does not paint its Window colour, and the white text would stand on the
    // parent's ground.
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, TitleColor());
    pal.setColor(QPalette::WindowText, Qt::white);
    band->setPalette(pal);
    return band;
}

void SetDialogListLook(TKVXDsgListView* list)
{
    list->setIndexDraw(true);
    list->setSelBold(false);
    // The preset is chosen first and the single colours below adjust it; keep that order.
    list->setListViewStyle(TDSGStyle::dsWindows10);
    list->setBorderColor(QColor(218, 218, 218));
    TListViewColors* c = list->listViewColors();
    c->setHeaderColors(WindowColor());
    c->setBarColors(Qt::white);
    c->setBarSelected(QColor(225, 225, 225));
    c->setBarFocused(QColor(204, 230, 247));
    c->setLineColor(QColor(212, 212, 212));
    c->setLineFocused(QColor(173, 174, 176));
    c->setModsColors(QColor(236, 245, 252));
}
} // namespace KVXLook
