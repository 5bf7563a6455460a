#pragma once
#include "TKVXRibbonFont.h"
#include "TKVXRibbonTabsColors.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QWidget>

// Everything a ribbon tab's picture depends on.
struct TKVXRibbonTabPaintState {
    QString caption;
    QFont font; // regular weight; made bold when active and activeBold
    const TKVXRibbonTabsColors* colors = nullptr;
    QPixmap symbol; // already masked; may be empty
    bool active = false;
    bool hover = false; // mouse inside
    bool activeBold = false;
    bool focused = false; // focus ring inside the frame
};

// One owner-drawn tab of TKVXRibbonTabsControl. The active tab is the strip's
// stop of the Tab key; Left and Right (Home, End) select the neighbours. An
// "&" in the caption marks its mnemonic letter: Alt+letter selects the tab.
class TKVXRibbonTab : public QWidget {
    Q_OBJECT
public:
    explicit TKVXRibbonTab(QWidget* parent = nullptr);

    int ID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool Active() const { return m_active; }
    void SetActive(bool active);
    bool ActiveBold() const { return m_activeBold; }
    void SetActiveBold(bool bold) { m_activeBold = bold; }
    QImage Symbol() const { return m_symbol; }
    // The top-left pixel's colour is drawn transparent.
    void SetSymbol(const QImage& symbol);
    bool MouseInside() const { return m_mouseInside; }
    // Selects the tab as a click does.
    void Select() { emit MouseDown(this); }

    TKVXRibbonFont* MenuFont() const { return m_font; }
    TKVXRibbonTabsColors* Colors() const { return m_colors; }

    // Suspends the repaints of caption, state and symbol changes; the matching
    // EndUpdate repaints once.
    void BeginUpdate();
    void EndUpdate();

    // Caption width in bold + 10, plus symbol width + 4.
    int TabWidth() const;
    static int TabWidthFor(const QString& caption, const QFont& font, int symbolWidth);

    static void Paint(QPainter& painter, const QRect& rect, const TKVXRibbonTabPaintState& state);
    TKVXRibbonTabPaintState PaintState() const;

signals:
    void MouseDown(TKVXRibbonTab* tab);
    // Not raised for a click on the active tab.
    void Clicked(TKVXRibbonTab* tab);
    // Left/Right (-1/+1) or Home/End (-2/+2) on the focused tab.
    void StepRequested(TKVXRibbonTab* tab, int step);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Changed();
    void FontChanged();

    int m_id = -1;
    int m_mnemonic = 0; // shortcut id of the caption's "&" letter
    QString m_caption = QStringLiteral("Tab");
    bool m_active = false;
    bool m_activeBold = false;
    int m_updating = 0;
    bool m_mouseInside = false;
    bool m_pressedActive = false;
    QImage m_symbol;
    QPixmap m_maskedSymbol;
    QFont m_qfont;
    TKVXRibbonFont* m_font;
    TKVXRibbonTabsColors* m_colors;
};
