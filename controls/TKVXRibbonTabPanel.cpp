/*
 * Fills a page below the tab strip and frames it on three sides. The setters write the paint state
 * and ask for a repaint, and paintEvent hands that state to the static Paint. While auto-align is
 * on, the panel stays at one fixed position.
 */
#include "TKVXRibbonTabPanel.h"

#include "Pictures.h"

#include <QPainter>

namespace {
const QPoint PanelHome(0, 25);
}

TKVXRibbonTabPanel::TKVXRibbonTabPanel(QWidget* parent)
    : QWidget(parent)
{
    m_state.color = TColor(15790320);
    m_state.frameColor = TColor(11447982);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(QRect(PanelHome, QSize(400, 200)));
}

void TKVXRibbonTabPanel::SetColor(const QColor& color)
{
    m_state.color = color;
    update();
}

void TKVXRibbonTabPanel::SetFrameColor(const QColor& color)
{
    m_state.frameColor = color;
    update();
}

void TKVXRibbonTabPanel::SetShowFrame(bool show)
{
    m_state.showFrame = show;
    update();
}

void TKVXRibbonTabPanel::SetAutoAlign(bool on)
{
    m_autoAlign = on;
    if (on && pos() != PanelHome)
        move(PanelHome);
    update();
}

void TKVXRibbonTabPanel::Paint(QPainter& painter, const QRect& rect, const TKVXRibbonTabPanelPaintState& state)
{
    painter.save();
    painter.fillRect(rect, state.color);
    if (state.showFrame) {
        painter.setPen(state.frameColor);
        // The edges of QRect are inclusive, so in a 400 px wide panel the right line is at x 399.
        painter.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
        painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
    painter.restore();
}

void TKVXRibbonTabPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter, rect(), m_state);
}

void TKVXRibbonTabPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The move raises a second moveEvent, but there the position already matches, so the recursion
    // ends.
    if (m_autoAlign && pos() != PanelHome)
        move(PanelHome);
}
