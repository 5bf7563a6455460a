#pragma once
#include "TKVXMenuDesigner.h"
#include <memory>

#include <QPointer>
#include <QToolBar>

class QToolButton;

// One tool-bar button as the paint function sees it.
struct TToolButtonState {
    QString Caption;
    QImage Icon; // drawn in its own size, top-left colour transparent
    bool Enabled = true;
    bool Hover = false;   // mouse over, not pressed
    bool Pressed = false; // pressed by the mouse
};

// The bar's background with its optional top and bottom lines.
void PaintToolBarBackground(QPainter& p, const QRect& r, const TMenuColors& colors, bool topLine, bool bottomLine);
// An etched separator: dark line at 3 px, white line at 4 px from its left.
void PaintToolBarSeparator(QPainter& p, const QRect& r, const TMenuColors& colors);
// A button in its rectangle on the bar (drawn 1 px in from top and bottom).
void PaintToolBarButton(QPainter& p, const QRect& r, const TMenuColors& colors, const QFont& font,
                        const TToolButtonState& button);
// The caption font: the bar's font, normal style, at most 10 pt.
QFont ToolBarCaptionFont(const QFont& font);

// A tool bar with its own look: flat ToolBarBackColor with optional lines,
// buttons with the icon (24 x 24) above the caption, hover and pressed
// gradients with a rounded frame, grey icons when disabled and 7-px etched
// separators. Buttons are QActions:
//
//   auto* bar = new TKVXToolBar(panel);
//   bar->SetMenuDesigner(&KVXMenuDesigner1);
//   QAction* neu = bar->AddButton(icon, QStringLiteral("   Neu   "), hint);
//   connect(neu, &QAction::triggered, this, &TForm_Kalvo::TB_QSO_NewClick);
//   bar->addSeparator();
//   neu->setEnabled(false);
//
// The bar is 44 px high with 24 x 24 icons and a 13-px Roboto caption font.
class TKVXToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TKVXToolBar(QWidget* parent = nullptr);
    ~TKVXToolBar() override;

    QAction* AddButton(const QIcon& icon, const QString& caption, const QString& hint = {});
    QToolButton* Button(QAction* action) const;

    bool ShowTopLine() const { return FShowTopLine; }
    void SetShowTopLine(bool on);
    bool ShowBottomLine() const { return FShowBottomLine; }
    void SetShowBottomLine(bool on);

    // Draws a checked button pressed, as long as it stays checked (off: a
    // checked button looks like any other).
    bool ShowChecked() const { return FShowChecked; }
    void SetShowChecked(bool on);

    const TMenuColors& MenuColors() const { return FColors; }
    // Registers with the designer and copies its line, text, hover, down and
    // tool-bar colours; every change of the designer recolours the bar.
    TKVXMenuDesigner* MenuDesigner() const { return FDesignerLink.designer(); }
    void SetMenuDesigner(TKVXMenuDesigner* designer);

protected:
    void paintEvent(QPaintEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    void DesignerChanged();
    void RepaintAll();

    bool FShowTopLine = false;
    bool FShowBottomLine = true;
    bool FShowChecked = false;
    TMenuColors FColors;
    TMenuDesignerLink FDesignerLink{[this] { DesignerChanged(); }};
    std::unique_ptr<QStyle> FStyle;
};
