#pragma once
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QWidget>

// The five looks of the snap line.
enum TSnapLineStyle { slStandard, slWindows7, slFlat, slFlatBlue, slModern };

// The nine colours of a snap line as plain values (what the paint function reads).
struct TSnapLinePalette {
    QColor StartColor;       // gradient start
    QColor EndColor;         // gradient end
    QColor HoverStartColor;  // gradient start under the mouse
    QColor HoverEndColor;    // gradient end under the mouse
    QColor ArrowColor;       // arrow
    QColor ArrowHoverColor;  // arrow under the mouse
    QColor CaptionBackColor; // background of the caption area
    QColor LineColor;        // border lines
    QColor FontColor;        // caption text

    // The preset of a style (slModern: flat #F0F0F0, hover #DADADA, arrows #222222).
    static TSnapLinePalette Preset(TSnapLineStyle style);
};

// The colour set of a snap line. Every setter stores the colour and raises
// OnChangeColors; assigning a style sets all nine colours from the preset
// table and raises it once. A new set holds black in every colour.
class TSnapLineColors : public QObject {
    Q_OBJECT
public:
    explicit TSnapLineColors(QObject* parent = nullptr);

    const TSnapLinePalette& Palette() const { return FColors; }
    TSnapLineStyle Style() const { return FStyle; }
    void SetStyle(TSnapLineStyle style);

#define KVX_SNAP_COLOR(Name)                                                                                           \
    QColor Name() const                                                                                                \
    {                                                                                                                  \
        return FColors.Name;                                                                                           \
    }                                                                                                                  \
    void Set##Name(const QColor& color)                                                                                \
    {                                                                                                                  \
        SetColor(&TSnapLinePalette::Name, color);                                                                      \
    }
    KVX_SNAP_COLOR(StartColor)
    KVX_SNAP_COLOR(EndColor)
    KVX_SNAP_COLOR(HoverStartColor)
    KVX_SNAP_COLOR(HoverEndColor)
    KVX_SNAP_COLOR(ArrowColor)
    KVX_SNAP_COLOR(ArrowHoverColor)
    KVX_SNAP_COLOR(CaptionBackColor)
    KVX_SNAP_COLOR(LineColor)
    KVX_SNAP_COLOR(FontColor)
#undef KVX_SNAP_COLOR

signals:
    void OnChangeColors();

private:
    void SetColor(QColor TSnapLinePalette::*which, const QColor& color);

    TSnapLinePalette FColors;
    TSnapLineStyle FStyle = slStandard;
};

// A thin strip along one edge of its parent that collapses the parent to the
// strip's thickness when clicked and restores the remembered size on the next
// click. It draws a gradient, an arrow pointing where the next click moves
// the edge, an optional caption, optional border lines and a hover highlight,
// and swaps its hint between the collapsed and the expanded text.
//
//   auto* snap = new TKVXSnapLine(Panel_Thumbs);
//   snap->setObjectName(QStringLiteral("SnapLine_Themen"));
//   snap->SetAlignSnap(TKVXSnapLine::alRight);
//   snap->SetSnapStyle(slModern);
//   snap->SetSnappedHint(QStringLiteral("Thumbnails einblenden"));
//   snap->SetUnSnappedHint(QStringLiteral("Thumbnails ausblenden"));
//
// The strip places itself along its edge of the parent, unless the parent's
// layout holds it (then it only fixes its thickness). A parent that sits in a
// layout of its own parent gets its collapsed and restored width (or height)
// as a fixed size, so that the layout gives the freed room to its neighbours;
// a free parent is resized.
class TKVXSnapLine : public QWidget {
    Q_OBJECT
public:
    // The parent edge the strip sits on; anything but the four edges counts as alLeft.
    enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

    // Everything the paint function needs.
    struct TPaintState {
        TSnapLinePalette Colors;
        TAlign AlignSnap = alLeft; // alTop, alBottom, alLeft or alRight
        int SnapSize = 8;
        bool Hover = false;     // mouse over the strip with the hover effect on
        bool IsSnapped = false; // the parent is collapsed
        bool HasParent = true;  // the arrow is drawn only then
        bool ShowCaption = false;
        QString Caption;
        QFont Font;
        bool ShowLeftLine = false, ShowRightLine = false, ShowTopLine = false, ShowBottomLine = false;
    };
    static void Paint(QPainter& p, const QRect& r, const TPaintState& s);
    // The strip part of the paint area: SnapSize rows or columns at its edge.
    static QRect StripRect(const QRect& r, TAlign align, int snapSize);

    explicit TKVXSnapLine(QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool on);
    TAlign AlignSnap() const { return FAlignSnap; }
    void SetAlignSnap(TAlign align);
    int SnapSize() const { return FSnapSize; }
    void SetSnapSize(int size); // at least 6
    int EdgeSize() const { return FEdgeSize; }
    void SetEdgeSize(int size) { FEdgeSize = size; }
    bool HoverEffect() const { return FHoverEffect; }
    void SetHoverEffect(bool on) { FHoverEffect = on; }
    bool IsSnapped() const { return FIsSnapped; }
    // The parent's width (or height) before the last collapse.
    int ParentSize() const { return FParentSize; }
    QString SnappedHint() const { return FSnappedHint; }
    void SetSnappedHint(const QString& hint) { FSnappedHint = hint; }
    QString UnSnappedHint() const { return FUnSnappedHint; }
    void SetUnSnappedHint(const QString& hint) { FUnSnappedHint = hint; }
    bool ShowLeftLine() const { return FShowLeftLine; }
    void SetShowLeftLine(bool on);
    bool ShowRightLine() const { return FShowRightLine; }
    void SetShowRightLine(bool on);
    bool ShowTopLine() const { return FShowTopLine; }
    void SetShowTopLine(bool on);
    bool ShowBottomLine() const { return FShowBottomLine; }
    void SetShowBottomLine(bool on);
    TSnapLineColors* SnapColors() const { return FSnapColors; }
    TSnapLineStyle SnapStyle() const { return FSnapStyle; }
    void SetSnapStyle(TSnapLineStyle style);

    // The thickness: SnapSize, plus the caption area when the caption is shown.
    int Thickness() const;
    TPaintState PaintState() const;

    // What a click does after raising OnClick: brings the strip to the front,
    // collapses or expands the parent and raises OnChange.
    void Click();

signals:
    void OnClick();
    void OnChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override; // font and parent changes
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Vertical() const { return FAlignSnap == alLeft || FAlignSnap == alRight; }
    int CaptionExtent() const; // height of "X" when the caption is shown, else 0
    int ParentExtent() const;
    void SetParentExtent(int extent);
    bool InParentLayout() const;
    void UpdateOwnSize();
    void AlignToParent();
    void WatchParent(QWidget* parent);

    bool FEnter = false;
    QString FCaption;
    bool FShowCaption = false;
    TAlign FAlignSnap = alLeft;
    int FSnapSize = 8;
    int FEdgeSize = 0;
    int FParentSize = 100;
    bool FHoverEffect = true;
    bool FIsSnapped = false;
    QString FSnappedHint = QStringLiteral("Ausklappen");
    QString FUnSnappedHint = QStringLiteral("Einklappen");
    bool FShowLeftLine = false;
    bool FShowRightLine = false;
    bool FShowTopLine = false;
    bool FShowBottomLine = false;
    TSnapLineColors* FSnapColors;
    TSnapLineStyle FSnapStyle = slStandard;
    bool FLoaded = false;
    bool FPressed = false;
    QWidget* FWatched = nullptr;
    // The parent's size limits before the last collapse, restored on expanding
    // a parent that was not of fixed size.
    int FParentMin = 0;
    int FParentMax = QWIDGETSIZE_MAX;
};
