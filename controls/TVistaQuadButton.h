#pragma once
#include <QImage>
#include <QPointer>
#include <QWidget>

// The flat button of the dialogs. It draws itself completely: a two-part
// vertical gradient in one of seven styles chosen by state (normal, mouse over,
// pressed, disabled), an optional icon, a caption of one or two lines (the
// first "#" splits it; "&" marks the mnemonic letter) and a one-pixel frame;
// with the focus, a ring of the focus colour and a light line inside it.
//
// Dialog keys: Space and Enter press the button that has the focus; a button
// with SetDefault(true) is clicked by Enter wherever else the focus is in its
// window, one with SetCancel(true) by Esc. The button watches
// its window by itself (no setup needed in the dialog); a disabled Default
// button still swallows Enter. Enabled is QWidget's enabled state.
//
//   auto* ok = new TVistaQuadButton(this);        // Button_Save
//   ok->SetStyle(TVistaQuadButton::sFlatBlue);
//   ok->SetRoundEdge(false);
//   ok->SetCaption(QStringLiteral("Speichern"));
//   ok->SetDefault(true);
//   connect(ok, &TVistaQuadButton::clicked, this, &TDLG_QSO::Button_SaveClick);
class TVistaQuadButton : public QWidget {
    Q_OBJECT
public:
    enum TStyle { sBLUE, sGRAY, sSILVER, sFlatSky, sFlatBlue, sFlatGray, sWin10 };
    enum TState { stNormal, stMouseOver, stPressed, stDisabled };

    // Everything the paint function needs.
    struct TPaintState {
        TStyle Style = sBLUE;
        TState State = stNormal;
        bool Focused = false; // focus frame
        bool ShowFrame = true;
        bool RoundEdge = false;
        QString Caption;
        QImage Icon;
        QFont Font;
    };
    static void Paint(QPainter& p, const QRect& r, const TPaintState& s);
    static QColor FocusColor(TStyle style);
    static QColor CaptionColor(TStyle style, bool enabled);

    explicit TVistaQuadButton(QWidget* parent = nullptr);

    TStyle Style() const { return FStyle; }
    void SetStyle(TStyle style);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    bool Downed() const { return FDowned; }
    void SetDowned(bool on);
    bool Disabled() const { return !isEnabled(); }
    bool Cancel() const { return FCancel; }
    void SetCancel(bool on);
    bool Default() const { return FDefault; }
    void SetDefault(bool on);
    bool ShowFrame() const { return FShowFrame; }
    void SetShowFrame(bool on);
    bool RoundEdge() const { return FRoundEdge; }
    void SetRoundEdge(bool on);
    const QImage& PicIdle() const { return FPicIdle; }
    void SetPicIdle(const QImage& picture);

    TState State() const;
    TPaintState PaintState() const;
    // Clicks when enabled: takes the focus, repaints, raises clicked().
    void Click();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchWindow();
    bool WindowHasDefault() const;
    void ApplyShape();

    TStyle FStyle = sBLUE;
    QString FCaption;
    bool FDowned = false;
    bool FCancel = false;
    bool FDefault = false;
    bool FShowFrame = true;
    bool FRoundEdge = true;
    QImage FPicIdle;
    bool FDown = false;
    bool FEnter = false;
    bool FRoundEdgeMode = false;
    QPointer<QWidget> FWatched;
    int FMnemonic = 0; // shortcut id of the caption's "&" letter
};
