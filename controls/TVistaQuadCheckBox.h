#pragma once
#include <QWidget>

// The flat check box of the dialogs: a 15 x 15 gradient box with a cross or a
// tick and the caption at its right; optionally one of a radio group (all
// RadioCheck boxes of the same window). Enabled is QWidget's enabled state.
//
//   auto* dx = new TVistaQuadCheckBox(this);       // CheckBox_DX
//   dx->SetStyle(TVistaQuadCheckBox::sFLATBLUE);
//   dx->SetColor(TColor(15790320));
//   dx->SetCaption(QStringLiteral("DX"));
//   connect(dx, &TVistaQuadCheckBox::toggled, this, ...);
class TVistaQuadCheckBox : public QWidget {
    Q_OBJECT
public:
    enum TStyle { sBLUE, sGRAY, sFLATBLUE, sFLATGRAY, sWin10 };
    enum TCheckSymbol { sCross, sHook };

    struct TPaintState {
        TStyle Style = sBLUE;
        TCheckSymbol CheckSymbol = sCross;
        bool Checked = false;
        bool Enabled = true;
        bool Hover = false;
        bool Focused = false;
        bool RoundEdge = false;
        bool HighLight = false;
        QString Caption;
        QFont Font;
        QColor FontColor;
        QColor Color; // background of the control and the caption
    };
    static void Paint(QPainter& p, const QRect& r, const TPaintState& s);
    static QColor FocusColor(TStyle style);

    explicit TVistaQuadCheckBox(QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    TStyle Style() const { return FStyle; }
    void SetStyle(TStyle style);
    bool RoundEdge() const { return FRoundEdge; }
    void SetRoundEdge(bool on);
    bool HighLight() const { return FHighLight; }
    void SetHighLight(bool on);
    TCheckSymbol CheckSymbol() const { return FCheckSymbol; }
    void SetCheckSymbol(TCheckSymbol symbol);
    bool Checked() const { return FChecked; }
    void SetChecked(bool on); // raises no signal
    bool RadioCheck() const { return FRadioCheck; }
    void SetRadioCheck(bool on) { FRadioCheck = on; }
    bool Autosize() const { return FAutosize; }
    void SetAutosize(bool on); // width = caption width + 22, height 15
    QColor Color() const { return FColor; }
    void SetColor(const QColor& color);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& color); // caption colour with HighLight

    // Unchecks every RadioCheck box of the window (each raising
    // OnChangeCheck(this, false)), then checks this one (OnChangeCheck(this, true)).
    void SetRadioChecked();
    // What a mouse click or Space does (nothing while disabled).
    void Click();
    TPaintState PaintState() const;

signals:
    void OnChangeCheck(QObject* sender, bool IsChecked);
    void toggled(bool checked); // after every change of Checked by the user
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplySize();
    void RaiseChange(QObject* sender, bool on);

    QString FCaption;
    TStyle FStyle = sBLUE;
    bool FRoundEdge = false;
    bool FHighLight = false;
    TCheckSymbol FCheckSymbol = sCross;
    bool FChecked = false;
    bool FRadioCheck = false;
    bool FAutosize = true;
    bool FEnter = false;
    bool FDowned = false;
    QColor FColor;
    QColor FFontColor = Qt::black;
};
