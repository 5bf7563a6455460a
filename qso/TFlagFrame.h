#pragma once
#include <QImage>
#include <QWidget>

// The contact's flag in the QSO editor: the 72 x 36 picture Image_Flag lying
// on the filled frame Shape_Flag (77 x 41; 2 px of it show on the left and
// top, 3 px on the right and bottom). The frame turns blue while the mouse is
// over the picture; with the focus a ring lies on the picture's edge. A click
// on the picture, Space or Enter raise clicked().
//
//   Image_Flag = new TFlagFrame(this);          // 77 x 41
//   Image_Flag->move(x, y);
//   Image_Flag->SetFlagIndex(FFlagIndex);
//   connect(Image_Flag, &TFlagFrame::clicked, this, &TDLG_QSO::Image_FlagClick);
//   void TDLG_QSO::Image_FlagClick() {
//       if (Image_Flag->ChooseFlag()) FFlagIndex = Image_Flag->FlagIndex();
//   }
class TFlagFrame : public QWidget {
    Q_OBJECT
public:
    explicit TFlagFrame(QWidget* parent = nullptr);

    static constexpr QSize FrameSize{77, 41};
    static constexpr QRect PictureRect{2, 2, 72, 36};

    // The shown flag; an index outside 0 to 61 shows the placeholder and is
    // kept as 0.
    int FlagIndex() const { return FFlagIndex; }
    void SetFlagIndex(int index);
    const QImage& Picture() const { return FPicture; }

    bool Hover() const { return FHover; }
    static QColor FrameColor(bool hover);
    // Draws the frame into rect (77 x 41) and the picture on it.
    static void Paint(QPainter& p, const QRect& rect, const QImage& picture, bool hover);

    // Opens the flag chooser owned by this window; after "OK" the chosen flag
    // is shown and true returned, any other answer changes nothing.
    bool ChooseFlag();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Image_FlagMouseEnter();
    void Image_FlagMouseLeave();

    int FFlagIndex = 0;
    QImage FPicture;
    bool FHover = false;
    bool FPressed = false;
};
