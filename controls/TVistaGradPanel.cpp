/*
 * Paints a gradient strip with border lines, a picture, a caption and a running German clock text.
 * paintEvent gathers the stored settings through Look(), builds the clock text for the present
 * moment and hands both to Paint, which works from its arguments alone. The setters here store a
 * value and ask for a repaint; those that change the measured content also go through
 * ApplyAutoSize. UpdateTimer alone starts and stops the clock, and it is called by the three clock
 * switches and by the show and hide events.
 */
#include "TVistaGradPanel.h"

#include "Clock.h"
#include "KVXPaint.h"
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// Rows are picked by the TGradStyle value, so their order must follow that enum; gsDEFAULT has no
// row. As an example of the number format, 16771804 is hex FFEADC, which gives red 220, green 234
// and blue 255.
struct StyleRow {
    unsigned start, end, line;
};

// Start, end and line colour of gsBLUE .. gsDARKGRAY (decimal, red low byte).
constexpr StyleRow kStyles[] = {
    {16771804, 16765873, 8150603}, {13428975, 7261942, 8150603},  {14675932, 10801819, 8150603},
    {14606074, 12369141, 8150603}, {14541542, 12503245, 8150603}, {15658219, 13880779, 11512223},
    {15460568, 13879981, 9869205}, {14261615, 12677171, 8150603}, {5806310, 2124246, 8150603},
    {12558674, 10382624, 8150603}, {9868435, 6710886, 8150603},
};

// Starts with Monday because QDate::dayOfWeek() counts from 1 for Monday to 7 for Sunday.
const QString kDays[] = {QStringLiteral("Montag"),     QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
                         QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),  QStringLiteral("Samstag"),
                         QStringLiteral("Sonntag")};
const QString kMonths[] = {QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("März"),
                           QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
                           QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
                           QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};

} // namespace

TVistaGradPanel::TVistaGradPanel(QWidget* parent)
    : QWidget(parent)
    , FStartColor(TColor(16771804))
    , FEndColor(TColor(16765873))
    , FLineColor(TColor(8150603))
{
    QFont f(QStringLiteral("MS Sans Serif"), 9);
    f.setBold(true);
    setFont(f);
    resize(100, 18);
    // Paint covers the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FOldTime = Now();
    FTimer.setInterval(1000);
    connect(&FTimer, &QTimer::timeout, this, &TVistaGradPanel::ClockTick);
}

// With gsDEFAULT the three references stay untouched, so the caller must fill them beforehand, as
// Look() does. For the other styles they are overwritten.
void TVistaGradPanel::StyleColors(TGradStyle style, QColor& start, QColor& end, QColor& line)
{
    if (style == gsDEFAULT)
        return;
    const StyleRow& row = kStyles[style];
    start = TColor(row.start);
    end = TColor(row.end);
    line = TColor(row.line);
}

// Each part after the date brings its own two leading spaces, so a text with the time alone starts
// with blanks. The date part needs a valid date, as the day and month numbers index the name
// tables. The week is the ISO week, which may belong to the next year: 30 December 2024 gives
// "Montag, 30. Dezember 2024  (1. KW)".
QString TVistaGradPanel::ClockText(const QDateTime& now, bool date, bool kw, bool time)
{
    const QDate d = now.date();
    QString text;
    if (date)
        text = kDays[d.dayOfWeek() - 1] + QStringLiteral(", ") + d.toString(QStringLiteral("dd")) +
               QStringLiteral(". ") + kMonths[d.month() - 1] + QLatin1Char(' ') + QString::number(d.year());
    if (kw)
        text += QStringLiteral("  (") + QString::number(d.weekNumber()) + QStringLiteral(". KW)");
    if (time)
        text += QStringLiteral("  ") + now.time().toString(QStringLiteral("HH:mm")) + QStringLiteral(" Uhr");
    return text;
}

void TVistaGradPanel::Paint(QPainter& p, const QRect& r, const TLook& look, const QString& caption,
                            const QString& clock, const QImage& picture)
{
    p.save();
    const bool horizontal = look.GradOrientation == goLeftToRigth || look.GradOrientation == goRightToLeft;
    const bool reversed = look.GradOrientation == goRightToLeft || look.GradOrientation == goBottomToTop;
    if (look.StartColor == look.EndColor) {
        p.fillRect(r, look.StartColor);
    } else {
        // QRect::right() and bottom() name the last pixel inside, so one is added to span the full
        // size: a strip 100 wide at 0 runs from 0 to 100, not 99.
        QLinearGradient g = horizontal ? QLinearGradient(r.left(), 0, r.right() + 1, 0)
                                       : QLinearGradient(0, r.top(), 0, r.bottom() + 1);
        // The reversed directions swap the colours and keep the same end points.
        g.setColorAt(0, reversed ? look.EndColor : look.StartColor);
        g.setColorAt(1, reversed ? look.StartColor : look.EndColor);
        p.fillRect(r, g);
    }
    p.setPen(look.LineColor);
    if (look.LeftLine)
        p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    if (look.RightLine)
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    if (look.TopLine)
        p.drawLine(r.left(), r.top(), r.right(), r.top());
    if (look.ButtomLine)
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());

    const int h = r.height();
    // Centred by height: a picture 16 high in a strip of 24 starts at 12 - 8 = 4.
    if (!picture.isNull())
        p.drawImage(r.left() + 3, r.top() + h / 2 - picture.height() / 2, TopLeftTransparent(picture));

    p.setFont(look.Font);
    p.setPen(look.FontColor);
    const QFontMetrics fm(look.Font);
    // The clock ends four pixels before the right edge. In a strip 200 wide at 0, a text of 80
    // starts at 200 - 80 - 4 = 116. The trim test skips a text made of blanks only.
    if (!clock.trimmed().isEmpty()) {
        const int x = r.right() + 1 - fm.horizontalAdvance(clock) - 4;
        const int y = r.top() + h / 2 - fm.height() / 2 - 1;
        p.drawText(QRect(x, y, r.right() + 1 - x, fm.height()), Qt::AlignLeft | Qt::AlignTop, clock);
    }
    if (!caption.isEmpty()) {
        // The picture starts at 3, so its width plus 6 leaves three pixels between it and the
        // caption: a picture 16 wide puts the text at 22.
        const int left = picture.isNull() ? 4 : picture.width() + 6;
        const QRect text(QPoint(r.left() + left, r.top() + 2), QPoint(r.right() - 4, r.bottom() - 2));
        // Indexed by TOrientation, so the order must stay left, centre, right.
        static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        const int flags =
            int(kAlign[look.Orientation] | (look.WordBreak ? Qt::AlignTop | Qt::TextWordWrap : Qt::AlignVCenter));
        p.drawText(text, flags, caption);
    }
    p.restore();
}

// The panel's own colours go in first and StyleColors then replaces them unless the style is
// gsDEFAULT. LeftLine and RightLine keep their default of false, so the panel itself draws no side
// lines.
TVistaGradPanel::TLook TVistaGradPanel::Look() const
{
    TLook look;
    look.StartColor = FStartColor;
    look.EndColor = FEndColor;
    look.LineColor = FLineColor;
    StyleColors(FGradStyle, look.StartColor, look.EndColor, look.LineColor);
    look.GradOrientation = FGradOrientation;
    look.Orientation = FOrientation;
    look.TopLine = FTopLine;
    look.ButtomLine = FButtomLine;
    look.WordBreak = FWordBreak;
    look.Font = font();
    look.FontColor = FFontColor;
    return look;
}

QString TVistaGradPanel::ClockText() const
{
    return ClockText(Now(), FShowDate, FShowKW, FShowTime);
}

void TVistaGradPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Paint(p, rect(), Look(), FCaption, ClockText(), FPicIdle);
}

// With auto size on, the hint is measured from the caption, clock and picture. A caption 60 wide
// in a font 13 high gives 70 x 17; with a 16 x 16 picture it becomes 60 + 16 + 16 = 92 wide and 16
// + 4 = 20 high. With auto size off, 100 x 18 stands in when the base class has no valid hint.
QSize TVistaGradPanel::sizeHint() const
{
    if (!FAutoSize)
        return QWidget::sizeHint().isValid() ? QWidget::sizeHint() : QSize(100, 18);
    const QFontMetrics fm(font());
    int w = fm.horizontalAdvance(FCaption);
    const QString clock = ClockText();
    if (!clock.isEmpty())
        w += fm.horizontalAdvance(clock);
    int h = fm.height() + 4;
    if (!FPicIdle.isNull()) {
        h = qMax(fm.height(), FPicIdle.height()) + 4;
        w += FPicIdle.width() + 16;
    } else {
        w += 10;
    }
    return {w, h};
}

// updateGeometry() tells a surrounding layout about the new hint, while resize() serves a panel
// that is in no layout.
void TVistaGradPanel::ApplyAutoSize()
{
    if (!FAutoSize)
        return;
    updateGeometry();
    resize(sizeHint());
}

void TVistaGradPanel::SetCaption(const QString& caption)
{
    FCaption = caption;
    ApplyAutoSize();
    update();
}

void TVistaGradPanel::SetGradStyle(TGradStyle style)
{
    if (FGradStyle != style) {
        FGradStyle = style;
        update();
    }
}

void TVistaGradPanel::SetGradOrientation(TGradOrientation orientation)
{
    if (FGradOrientation != orientation) {
        FGradOrientation = orientation;
        update();
    }
}

void TVistaGradPanel::SetOrientation(TOrientation orientation)
{
    if (FOrientation != orientation) {
        FOrientation = orientation;
        update();
    }
}

void TVistaGradPanel::SetAutoSize(bool on)
{
    if (FAutoSize != on) {
        FAutoSize = on;
        ApplyAutoSize();
        update();
    }
}

void TVistaGradPanel::SetWordBreak(bool on)
{
    if (FWordBreak != on) {
        FWordBreak = on;
        update();
    }
}

void TVistaGradPanel::SetPicIdle(const QImage& picture)
{
    FPicIdle = picture;
    ApplyAutoSize();
    update();
}

void TVistaGradPanel::SetFontColor(const QColor& color)
{
    FFontColor = color;
    update();
}

// Switching a part on or off changes the text width, too; UpdateTimer does the resizing and
// repainting along with the timer.
void TVistaGradPanel::SetShowDate(bool on)
{
    if (FShowDate != on) {
        FShowDate = on;
        UpdateTimer();
    }
}

void TVistaGradPanel::SetShowTime(bool on)
{
    if (FShowTime != on) {
        FShowTime = on;
        UpdateTimer();
    }
}

void TVistaGradPanel::SetShowKW(bool on)
{
    if (FShowKW != on) {
        FShowKW = on;
        UpdateTimer();
    }
}

// The timer runs just while some clock part is on and the panel is visible. A running timer is
// left alone, because start() would begin its interval afresh.
void TVistaGradPanel::UpdateTimer()
{
    const bool run = (FShowDate || FShowTime || FShowKW) && isVisible();
    if (run && !FTimer.isActive())
        FTimer.start();
    else if (!run)
        FTimer.stop();
    ApplyAutoSize();
    update();
}

// A tick that falls in the same second as the last one stored causes no repaint. The date is
// compared as well, so a jump of whole days is noticed.
void TVistaGradPanel::ClockTick()
{
    const QDateTime now = Now();
    if (now.date() != FOldTime.date() || now.time().second() != FOldTime.time().second() ||
        now.time().minute() != FOldTime.time().minute() || now.time().hour() != FOldTime.time().hour()) {
        FOldTime = now;
        update();
    }
}

void TVistaGradPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    UpdateTimer();
}

void TVistaGradPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    UpdateTimer();
}
