/*
 * Opens addresses through one replaceable function and turns a plain label into a clickable link.
 * The mouse handlers share two flags: FOver limits font changes to entering and leaving, and
 * FPressed ties a release to an earlier press. A completed click raises clicked() and then calls
 * LinkAction(), where subclasses can call OpenLink.
 */
#include "TKVXLinkLabel.h"

#include "Pictures.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace {
TCheckedLinkOpener& Opener()
{
    // One opener for the whole program, created at first use; while it is empty, OpenLink uses the
    // desktop.
    static TCheckedLinkOpener opener;
    return opener;
}
} // namespace

void SetLinkOpener(TLinkOpener opener)
{
    // Tested before wrapping: a lambda around an empty function would count as set, and calling it
    // would throw.
    if (!opener) {
        Opener() = nullptr;
        return;
    }
    Opener() = [opener = std::move(opener)](const QString& address) {
        opener(address);
        return true;
    };
}

void SetCheckedLinkOpener(TCheckedLinkOpener opener)
{
    Opener() = std::move(opener);
}

bool OpenLink(const QString& address)
{
    if (Opener())
        return Opener()(address);
    return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

TKVXLinkLabel::TKVXLinkLabel(QWidget* parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Without tracking, moves arrive only while a button is held, and hovering would not underline
    // the label.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setBold(false);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    setFont(f);
    SetFontColor(TColor(16711680));
}

void TKVXLinkLabel::SetFontColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

void TKVXLinkLabel::mouseMoveEvent(QMouseEvent* event)
{
    QLabel::mouseMoveEvent(event);
    if (!FOver) {
        QFont f = font();
        if (!f.underline() || f.bold() || f.italic() || f.strikeOut()) {
            f.setBold(false);
            f.setItalic(false);
            f.setStrikeOut(false);
            f.setUnderline(true);
            setFont(f);
        }
        FOver = true;
    }
}

void TKVXLinkLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (FOver) {
        QFont f = font();
        f.setBold(false);
        f.setItalic(false);
        f.setStrikeOut(false);
        f.setUnderline(false);
        setFont(f);
        FOver = false;
    }
}

void TKVXLinkLabel::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    FPressed = event->button() == Qt::LeftButton;
}

void TKVXLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Releasing outside the label cancels the click.
    const bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    if (click) {
        emit clicked();
        LinkAction();
    }
}
