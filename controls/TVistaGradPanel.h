#pragma once
#include <QDateTime>
#include <QImage>
#include <QTimer>
#include <QWidget>

// A strip filled with a gradient in one of eleven colour styles (or its own
// colours with gsDEFAULT), optional border lines, an optional picture at its
// left, a caption and an optional clock text at its right edge. The clock
// ("Montag, 03. März 2025  (10. KW)  14:05 Uhr") follows Now() of core/Clock.h
// and refreshes every second while the panel is shown.
//
//   auto* strip = new TVistaGradPanel(this);   // VGradPanel_Home
//   strip->setFixedHeight(24);
//   strip->SetCaption(QStringLiteral("Übersicht"));
//   strip->SetShowDate(true);
//   strip->SetShowTime(true);
class TVistaGradPanel : public QWidget {
    Q_OBJECT
public:
    enum TGradStyle {
        gsBLUE,
        gsYELLOW,
        gsGREEN,
        gsRED,
        gsGRAY,
        gsSILVER,
        gsSAPHIR,
        gsDARKBLUE,
        gsORANGE,
        gsDARKGREEN,
        gsDARKGRAY,
        gsDEFAULT
    };
    enum TGradOrientation { goLeftToRigth, goRightToLeft, goTopToBottom, goBottomToTop };
    enum TOrientation { oLeft, oCenter, oRight };

    // Everything the paint function needs besides the texts and the picture.
    struct TLook {
        QColor StartColor, EndColor, LineColor;
        TGradOrientation GradOrientation = goLeftToRigth;
        TOrientation Orientation = oLeft;
        bool LeftLine = false, RightLine = false, TopLine = false, ButtomLine = false;
        bool WordBreak = false;
        QFont Font;
        QColor FontColor;
    };

    explicit TVistaGradPanel(QWidget* parent = nullptr);

    // Start, end and line colour of a style (gsDEFAULT: the panel's own colours).
    static void StyleColors(TGradStyle style, QColor& start, QColor& end, QColor& line);
    // "dddd, dd. mmmm yyyy", "  (<ISO week>. KW)", "  hh:nn Uhr" as switched on.
    static QString ClockText(const QDateTime& now, bool date, bool kw, bool time);
    static void Paint(QPainter& p, const QRect& r, const TLook& look, const QString& caption, const QString& clock,
                      const QImage& picture);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    void SetGradStyle(TGradStyle style);
    TGradOrientation GradOrientation() const { return FGradOrientation; }
    void SetGradOrientation(TGradOrientation orientation);
    TOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TOrientation orientation);
    // Used with gsDEFAULT only; they only store.
    void SetStartColor(const QColor& c) { FStartColor = c; }
    void SetEndColor(const QColor& c) { FEndColor = c; }
    void SetLineColor(const QColor& c) { FLineColor = c; }
    void SetTopLine(bool on) { FTopLine = on; }
    void SetButtomLine(bool on) { FButtomLine = on; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool on);
    bool WordBreak() const { return FWordBreak; }
    void SetWordBreak(bool on);
    const QImage& PicIdle() const { return FPicIdle; }
    void SetPicIdle(const QImage& picture);
    void SetFontColor(const QColor& color); // caption and clock colour (black)

    bool ShowDate() const { return FShowDate; }
    void SetShowDate(bool on);
    bool ShowTime() const { return FShowTime; }
    void SetShowTime(bool on);
    bool ShowKW() const { return FShowKW; }
    void SetShowKW(bool on);
    bool ClockRunning() const { return FTimer.isActive(); }
    QString ClockText() const; // for Now()

    TLook Look() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void UpdateTimer();
    void ClockTick();
    void ApplyAutoSize();

    QString FCaption = QStringLiteral("VistaGradPanel");
    TGradStyle FGradStyle = gsBLUE;
    TGradOrientation FGradOrientation = goLeftToRigth;
    TOrientation FOrientation = oLeft;
    QColor FStartColor, FEndColor, FLineColor;
    bool FTopLine = false, FButtomLine = false;
    bool FAutoSize = false;
    QImage FPicIdle;
    bool FShowDate = false, FShowTime = false, FShowKW = false;
    QDateTime FOldTime;
    bool FWordBreak = false;
    QColor FFontColor = Qt::black;
    QTimer FTimer;
};
