/*
 * Draws one tab of a ribbon strip and turns mouse, keys and the Alt mnemonic into signals; it
 * never activates itself, the receiver of MouseDown has to call SetActive. The caption, state and
 * symbol setters store their value and go through Changed, which fits the width and repaints
 * unless BeginUpdate holds it back. paintEvent bundles the members into a paint state for the
 * static Paint, which works from that state alone. The font and colour objects belong to the tab
 * and report their own changes into the same path.
 */
#include "TKVXRibbonTab.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace {

// The colours of one tab state, picked from the colour set.
struct TabStateColors {
    TKVXRibbonColor fill1, fill2, frame, innerFrame, font;
};

constexpr TabStateColors ActiveColors{TKVXRibbonColor::TabActive1, TKVXRibbonColor::TabActive2,
                                      TKVXRibbonColor::TabFrameActive, TKVXRibbonColor::TabInnerFrameActive,
                                      TKVXRibbonColor::TabActiveFont};
constexpr TabStateColors HoverColors{TKVXRibbonColor::TabHover1, TKVXRibbonColor::TabHover2,
                                     TKVXRibbonColor::TabFrameHover, TKVXRibbonColor::TabInnerFrameHover,
                                     TKVXRibbonColor::TabHoverFont};
constexpr TabStateColors InactiveColors{TKVXRibbonColor::TabInactive1, TKVXRibbonColor::TabInactive2,
                                        TKVXRibbonColor::TabFrameInactive, TKVXRibbonColor::TabInnerFrameInactive,
                                        TKVXRibbonColor::TabInactiveFont};

QFont BoldOf(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

TKVXRibbonTab::TKVXRibbonTab(QWidget* parent)
    : QWidget(parent)
    , m_font(new TKVXRibbonFont(this))
    , m_colors(new TKVXRibbonTabsColors(this))
{
    resize(100, 22);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus); // Tab reaches only the active tab
    m_qfont = m_font->ToFont();
    connect(m_font, &TKVXRibbonFont::OnChangeFont, this, &TKVXRibbonTab::FontChanged);
    connect(m_colors, &TKVXRibbonTabsColors::OnChangeColors, this, &TKVXRibbonTab::Changed);
}

void TKVXRibbonTab::SetCaption(const QString& caption)
{
    if (caption != m_caption) {
        // The old letter is released before a new one is grabbed, or both would select the tab. An
        // unchanged caption skips this, so a relayout that sets the same text again keeps its
        // shortcut.
        if (m_mnemonic != 0)
            releaseShortcut(m_mnemonic);
        m_mnemonic = 0;
        if (const QKeySequence key = QKeySequence::mnemonic(caption); !key.isEmpty())
            m_mnemonic = grabShortcut(key);
    }
    m_caption = caption;
    Changed();
}

void TKVXRibbonTab::SetActive(bool active)
{
    m_active = active;
    setFocusPolicy(active ? Qt::StrongFocus : Qt::ClickFocus);
    Changed();
}

void TKVXRibbonTab::SetSymbol(const QImage& symbol)
{
    m_symbol = symbol;
    m_maskedSymbol = QPixmap();
    if (!symbol.isNull()) {
        // RGB32 drops any alpha channel, so transparency follows from pixel (0, 0) alone; the
        // match is exact and a slightly different shade stays visible.
        const QImage rgb = symbol.convertToFormat(QImage::Format_RGB32);
        m_maskedSymbol = QPixmap::fromImage(rgb);
        m_maskedSymbol.setMask(QBitmap::fromImage(rgb.createMaskFromColor(rgb.pixel(0, 0), Qt::MaskInColor)));
    }
    Changed();
}

void TKVXRibbonTab::BeginUpdate()
{
    ++m_updating;
}

void TKVXRibbonTab::EndUpdate()
{
    // Calls nest: with two BeginUpdate only the second EndUpdate repaints, and a surplus EndUpdate
    // does nothing.
    if (m_updating > 0 && --m_updating == 0)
        Changed();
}

void TKVXRibbonTab::FontChanged()
{
    m_qfont = m_font->ToFont();
    Changed();
}

void TKVXRibbonTab::Changed()
{
    if (m_updating > 0)
        return;
    // The tab is always as wide as its caption and symbol need.
    resize(TabWidth(), height());
    update();
}

int TKVXRibbonTab::TabWidthFor(const QString& caption, const QFont& font, int symbolWidth)
{
    // Measured in bold even for a regular tab, so activating a tab does not change its width or
    // push its neighbours. Example: a caption 30 px wide in bold with a 16 px symbol gives 30 + 10
    // + 16 + 4 = 60.
    return QFontMetrics(BoldOf(font)).horizontalAdvance(QString(caption).remove(QLatin1Char('&'))) + 10 + symbolWidth +
           4;
}

int TKVXRibbonTab::TabWidth() const
{
    return TabWidthFor(m_caption, m_qfont, m_symbol.width());
}

TKVXRibbonTabPaintState TKVXRibbonTab::PaintState() const
{
    return {m_caption, m_qfont, m_colors, m_maskedSymbol, m_active, m_mouseInside, m_activeBold, hasFocus()};
}

void TKVXRibbonTab::Paint(QPainter& painter, const QRect& rect, const TKVXRibbonTabPaintState& state)
{
    // Active wins over hover: the active tab looks the same with the mouse on it.
    const TabStateColors& pick = state.active ? ActiveColors : state.hover ? HoverColors : InactiveColors;
    const TKVXRibbonTabsColors& c = *state.colors;
    const int x = rect.left();
    const int y = rect.top();
    const int w = rect.width();
    const int h = rect.height();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient gradient(x, y, x, y + h - 1);
    gradient.setColorAt(0, c.Color(pick.fill1));
    gradient.setColorAt(1, c.Color(pick.fill2));
    painter.fillRect(rect, gradient);

    painter.setPen(c.Color(pick.frame));
    painter.drawLine(x, y, x + w - 1, y);
    painter.drawLine(x, y, x, y + h - 1);
    painter.drawLine(x + w - 1, y, x + w - 1, y + h - 1);
    painter.setPen(c.Color(pick.innerFrame));
    painter.drawLine(x + 1, y + 1, x + w - 2, y + 1);
    painter.drawLine(x + 1, y + 1, x + 1, y + h - 2);
    painter.drawLine(x + w - 2, y + 1, x + w - 2, y + h - 2);
    // The active tab opens onto the page below; the others stand on the base line.
    if (!state.active) {
        // In the strip an inactive tab sits at top 3 with height 22, so this row falls on y 24,
        // the strip's base line, which the opaque tab would otherwise cover.
        painter.setPen(c.TabFrameActive());
        painter.drawLine(x, y + h - 1, x + w - 1, y + h - 1);
    }

    const QFont font = state.active && state.activeBold ? BoldOf(state.font) : state.font;
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QString shown = QString(state.caption).remove(QLatin1Char('&'));
    const int textWidth = metrics.horizontalAdvance(shown);
    const int symbolWidth = state.symbol.width();
    // Centres symbol, text and 4 px of spacing. With w = 60, a 26 px text and a 16 px symbol, x0 =
    // 30 - 23 = 7 and the text starts at 7 + 16 + 3 = 26.
    const int x0 = w / 2 - (textWidth + symbolWidth + 4) / 2;
    if (!state.symbol.isNull())
        painter.drawPixmap(x + x0, y + 3, state.symbol);
    if (!state.caption.isEmpty()) {
        const int top = h / 2 - metrics.height() / 2 - 1;
        painter.setPen(c.Color(pick.font));
        // Equal lengths mean no "&" was removed, so the text can be placed by its baseline;
        // otherwise the rectangle form is needed, which underlines the mnemonic letter.
        if (shown.size() == state.caption.size())
            painter.drawText(x + x0 + symbolWidth + 3, y + top + metrics.ascent(), state.caption);
        else
            painter.drawText(QRect(x + x0 + symbolWidth + 3, y + top, textWidth + 2, metrics.height()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, state.caption);
    }
    if (state.focused) {
        painter.setPen(QPen(c.Color(pick.font), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // drawRect reaches one pixel past the given size: at w = 60 the two rings span columns 3
        // to 56 and 4 to 55.
        painter.drawRect(x + 3, y + 3, w - 7, h - 6);
        painter.drawRect(x + 4, y + 4, w - 9, h - 8);
    }
    painter.restore();
}

void TKVXRibbonTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter, rect(), PaintState());
}

void TKVXRibbonTab::enterEvent(QEnterEvent*)
{
    if (m_mouseInside)
        return;
    m_mouseInside = true;
    update();
}

void TKVXRibbonTab::leaveEvent(QEvent*)
{
    m_mouseInside = false;
    update();
}

void TKVXRibbonTab::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Remembered before the signal, because its receiver may activate this tab at once; the
    // release could no longer tell whether the click hit an inactive tab.
    m_pressedActive = m_active;
    emit MouseDown(this);
}

void TKVXRibbonTab::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_pressedActive && rect().contains(event->position().toPoint()))
        emit Clicked(this);
}

void TKVXRibbonTab::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Home:
        step = -2;
        break;
    case Qt::Key_End:
        step = 2;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Select();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    emit StepRequested(this, step);
}

void TKVXRibbonTab::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void TKVXRibbonTab::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool TKVXRibbonTab::event(QEvent* event)
{
    // Only the id grabbed in SetCaption counts; every other event takes the normal QWidget route.
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->shortcutId() == m_mnemonic) {
        Select();
        setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QWidget::event(event);
}
