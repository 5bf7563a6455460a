#pragma once
#include <QColor>
#include <QWidget>

struct TKVXRibbonTabPanelPaintState {
    QColor color;
    QColor frameColor;
    bool showFrame = true;
};

// A page below a ribbon tab strip: filled, framed on the left, right and
// bottom (the strip's base line closes it at the top).
class TKVXRibbonTabPanel : public QWidget {
    Q_OBJECT
public:
    explicit TKVXRibbonTabPanel(QWidget* parent = nullptr);

    QColor Color() const { return m_state.color; }
    void SetColor(const QColor& color);
    QColor FrameColor() const { return m_state.frameColor; }
    void SetFrameColor(const QColor& color);
    bool ShowFrame() const { return m_state.showFrame; }
    void SetShowFrame(bool show);
    // On: every move puts the panel back to left 0, top 25.
    bool AutoAlign() const { return m_autoAlign; }
    void SetAutoAlign(bool on);

    static void Paint(QPainter& painter, const QRect& rect, const TKVXRibbonTabPanelPaintState& state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    TKVXRibbonTabPanelPaintState m_state;
    bool m_autoAlign = true;
};
