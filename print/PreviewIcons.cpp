/*
 * Draws the preview tool bar's pictures in code, except for two that are loaded from resources.
 * PreviewIconImage starts from a transparent canvas and, depending on the icon, calls the shape
 * helpers Sheet, Arrow and Lens or paints directly. The helpers leave their pens and brushes set
 * on the painter, so code that runs after one must set what it needs.
 */
#include "PreviewIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kInk(0x3C, 0x3C, 0x3C);
const QColor kBlue(0x16, 0x63, 0xA7);

QImage Blank()
{
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before anything is painted over it.
    image.fill(Qt::transparent);
    return image;
}

// A sheet of paper with a folded corner.
void Sheet(QPainter& p)
{
    // Half coordinates put a pen of width 1 on whole pixels: the left edge at 5.5 covers 5 to 6
    // and stays sharp under antialiasing.
    QPainterPath sheet;
    sheet.moveTo(5.5, 2.5);
    sheet.lineTo(15.5, 2.5);
    sheet.lineTo(19.5, 6.5);
    sheet.lineTo(19.5, 21.5);
    sheet.lineTo(5.5, 21.5);
    sheet.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.drawLine(QPointF(15.5, 2.5), QPointF(15.5, 6.5));
    p.drawLine(QPointF(15.5, 6.5), QPointF(19.5, 6.5));
}

// Draws an arrow with a head at both ends. The two points must differ, since their distance is the
// divisor of the unit vector.
void Arrow(QPainter& p, QPointF from, QPointF to)
{
    p.setPen(QPen(kBlue, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    for (const QPointF& tip : {from, to}) {
        // Barbs run along d at the start and against it at the end. From (7.5, 13) to (17.5, 13),
        // d is (1, 0) and n is (0, 1), so the first barbs end at (10.5, 15.5) and (10.5, 10.5).
        const QPointF back = tip == from ? d : -d;
        p.drawLine(tip, tip + back * 3 + n * 2.5);
        p.drawLine(tip, tip + back * 3 - n * 2.5);
    }
}

// A magnifying glass with a sign in its lens.
void Lens(QPainter& p, const QString& sign)
{
    // The handle is drawn first and starts just inside the rim, which crosses the diagonal near
    // 14.95, so the filled lens covers its inner end.
    p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(QColor(0xEA, 0xF3, 0xFB));
    p.drawEllipse(QPointF(10, 10), 7, 7);
    p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
    if (sign == QLatin1String("-") || sign == QLatin1String("+"))
        p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
    if (sign == QLatin1String("+"))
        p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
    if (sign == QLatin1String("1")) {
        QFont f(QStringLiteral("Roboto"));
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(3, 3, 14, 14), Qt::AlignCenter, QStringLiteral("1:1"));
    }
}
} // namespace

QImage PreviewIconImage(PreviewIcon icon)
{
    if (icon == PreviewIcon::Drucken)
        return QImage(QStringLiteral(":/icons/tb_print.png"));
    if (icon == PreviewIcon::Speichern)
        return QImage(QStringLiteral(":/icons/tb_save.png"));
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (icon) {
    case PreviewIcon::Breite:
        Sheet(p);
        Arrow(p, QPointF(7.5, 13), QPointF(17.5, 13));
        break;
    case PreviewIcon::Hoehe:
        Sheet(p);
        Arrow(p, QPointF(12.5, 5), QPointF(12.5, 19));
        break;
    case PreviewIcon::Fenstergroesse:
        Sheet(p);
        p.setPen(QPen(kBlue, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(8.5, 9.5, 8, 9));
        break;
    case PreviewIcon::Verkleinern:
        Lens(p, QStringLiteral("-"));
        break;
    case PreviewIcon::KeineAnpassung:
        Lens(p, QStringLiteral("1"));
        break;
    case PreviewIcon::Vergroessern:
        Lens(p, QStringLiteral("+"));
        break;
    case PreviewIcon::Hilfe: {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        QFont f(QStringLiteral("Roboto"));
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case PreviewIcon::Schliessen:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC4, 0x2B, 0x1C));
        p.drawRoundedRect(QRectF(2, 2, 20, 20), 3, 3);
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
        break;
    // An icon value without a case leaves the canvas transparent.
    default:
        break;
    }
    return image;
}
