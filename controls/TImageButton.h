#pragma once
#include <QPixmap>
#include <QWidget>

// A picture that acts as a button: it shows PicUp, PicMove while the mouse is
// over it, PicDown while pressed and PicDsbld while disabled (QWidget's
// enabled state). It sizes itself to the up picture and shows the hand cursor.
//
//   auto* close = new TImageButton(panel);
//   close->SetPicUp(up); close->SetPicMove(hot); close->SetPicDown(down);
//   connect(close, &TImageButton::clicked, panel, &QWidget::hide);
// The map window's help panel closes with one. It takes the focus by Tab and
// is pressed by Space and Enter then, with a focus ring around its picture;
// screen readers name it by its accessible name or else its hint.
class TImageButton : public QWidget {
    Q_OBJECT
public:
    explicit TImageButton(QWidget* parent = nullptr);

    void SetPicUp(const QPixmap& picture); // also shown at once
    void SetPicMove(const QPixmap& picture) { FPicMove = picture; }
    void SetPicDown(const QPixmap& picture) { FPicDown = picture; }
    void SetPicDsbld(const QPixmap& picture) { FPicDsbld = picture; }
    const QPixmap& PicUp() const { return FPicUp; }
    const QPixmap& PicMove() const { return FPicMove; }
    const QPixmap& PicDown() const { return FPicDown; }
    const QPixmap& PicDsbld() const { return FPicDsbld; }
    // The picture shown now.
    const QPixmap& Picture() const { return FPicture; }
    // What a click does (nothing while disabled).
    void Click();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Show(const QPixmap& picture);

    QPixmap FPicUp, FPicMove, FPicDown, FPicDsbld;
    QPixmap FPicture;
    bool FUp = false;
    bool FMove = false;
    bool FDown = false;
    bool FDisabled = false;
};
