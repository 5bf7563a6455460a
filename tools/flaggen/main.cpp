// Makes the flag pictures of resources/flags from the public-domain SVG flags
// of Debian's iso-flags-svg package; the flags that package lacks are drawn
// here. Usage: flaggen [svg-dir] [out-dir] [--sheet sheet.png]
#include "Flags.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextStream>
#include <QtMath>
#include <cstdio>

namespace {

// How a 4:3 drawing becomes a 2:1 picture. Stretch keeps stripes in their
// proportions; Cover keeps emblems, crosses and circles round and crops the
// top and bottom evenly.
enum class Fit { Stretch, Cover };

using DrawFn = void (*)(QPainter&, const QSizeF&);

// Each entry of Sources sets exactly one of file and draw. RenderFlag asks for draw first and
// reads file only when draw is null.
struct FlagSource {
    const char* file; // in the svg folder, without ".svg"; nullptr: drawn here
    // Used only for flags read from an SVG; the drawn ones get the size of the picture and fill it
    // themselves.
    Fit fit;
    DrawFn draw;
};

// Declared ahead because the table below stores their addresses before the bodies appear.
void DrawPlaceholder(QPainter&, const QSizeF&);
void DrawEngland(QPainter&, const QSizeF&);
void DrawYugoslavia(QPainter&, const QSizeF&);

// Short names that keep the table at one short line per flag.
constexpr Fit S = Fit::Stretch;
constexpr Fit C = Fit::Cover;

// Index = flag index, in the order of FlagNames.
constexpr FlagSource Sources[FlagCount] = {
    {nullptr, S, DrawPlaceholder},
    {"al", C, nullptr},
    {"ad", C, nullptr},
    {"ar", S, nullptr},
    {"et", S, nullptr},
    {"au", S, nullptr},
    {"be", S, nullptr},
    {"bo", S, nullptr},
    {"ba", S, nullptr},
    {"br", S, nullptr},
    {"bg", S, nullptr},
    {"cl", S, nullptr},
    {"dk", C, nullptr},
    {"de", S, nullptr},
    {nullptr, S, DrawEngland},
    {"ee", S, nullptr},
    {"fi", C, nullptr},
    {"fr", S, nullptr},
    {"gr", S, nullptr},
    {"gb", S, nullptr},
    {"in", S, nullptr},
    {"ie", S, nullptr},
    {"is", C, nullptr},
    {"il", S, nullptr},
    {"it", S, nullptr},
    {"jp", C, nullptr},
    {nullptr, S, DrawYugoslavia},
    {"ca", C, nullptr},
    {"hr", S, nullptr},
    {"cu", S, nullptr},
    {"lv", S, nullptr},
    {"li", S, nullptr},
    {"lt", S, nullptr},
    {"lu", S, nullptr},
    {"mk", C, nullptr},
    {"mt", S, nullptr},
    {"ma", C, nullptr},
    {"mx", C, nullptr},
    {"mc", S, nullptr},
    {"nz", S, nullptr},
    {"nl", S, nullptr},
    {"no", C, nullptr},
    {"at", S, nullptr},
    {"pl", S, nullptr},
    {"pt", C, nullptr},
    {"ro", S, nullptr},
    {"ru", S, nullptr},
    {"sm", C, nullptr},
    {"_scotland", S, nullptr},
    {"se", C, nullptr},
    {"ch", C, nullptr},
    {"sk", S, nullptr},
    {"si", S, nullptr},
    {"es", S, nullptr},
    {"cz", S, nullptr},
    {"tr", C, nullptr},
    {"ua", S, nullptr},
    {"hu", S, nullptr},
    {"us", S, nullptr},
    {"_wales", C, nullptr},
    {"by", S, nullptr},
    {"cy", C, nullptr},
};

const QColor PlaceholderField(220, 220, 220);
const QColor PlaceholderInk(100, 100, 100);

// Light grey; the large one says "Flagge wählen", the small one is crossed.
void DrawPlaceholder(QPainter& p, const QSizeF& size)
{
    p.fillRect(QRectF(QPointF(0, 0), size), PlaceholderField);
    // Only the 32 pixel picture falls below this limit. At 72 pixels there is room for the text.
    if (size.width() < 50) {
        p.setPen(QPen(PlaceholderInk, 1));
        // The half pixels put the ends of the one pixel line on pixel centres, so at 32x16 it runs
        // from 0.5, 0.5 to 31.5, 15.5.
        p.drawLine(QPointF(0.5, 0.5), QPointF(size.width() - 0.5, size.height() - 0.5));
        p.drawLine(QPointF(0.5, size.height() - 0.5), QPointF(size.width() - 0.5, 0.5));
        return;
    }
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(PlaceholderInk);
    // The line break in the text gives two lines, and AlignCenter centres them in both directions.
    p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, QStringLiteral("Flagge\nwählen"));
}

// St George's cross: red on white.
void DrawEngland(QPainter& p, const QSizeF& size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    // The bar is a fifth of the height in both directions, so the arms are equally thick: 3.2
    // pixels at 32x16, with the horizontal one from 6.4 to 9.6. Such edges fall between pixels,
    // which is why RenderFlag turns antialiasing on before it calls a draw function.
    const qreal bar = h / 5;
    const QColor red(0xCE, 0x11, 0x24);
    p.fillRect(QRectF(0, 0, w, h), Qt::white);
    p.fillRect(QRectF(0, (h - bar) / 2, w, bar), red);
    p.fillRect(QRectF((w - bar) / 2, 0, bar, h), red);
}

// Returns ten corners, alternately on the outer and the inner circle, 36 degrees apart. The first
// is the top tip, because y grows downwards and -90 degrees therefore points up. The first corner
// is not repeated at the end.
QPolygonF Star(const QPointF& centre, qreal outer)
{
    const qreal inner = outer * 0.381966; // regular five-pointed star
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? inner : outer;
        const qreal a = qDegreesToRadians(-90.0 + i * 36.0);
        star << centre + QPointF(r * qCos(a), r * qSin(a));
    }
    return star;
}

// The former Yugoslavia: blue, white, red, with a gold-edged red star.
void DrawYugoslavia(QPainter& p, const QSizeF& size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    p.fillRect(QRectF(0, 0, w, h / 3), QColor(0x00, 0x38, 0x93));
    p.fillRect(QRectF(0, h / 3, w, h / 3), Qt::white);
    // The last stripe takes what the other two leave, so it ends exactly at the lower edge.
    p.fillRect(QRectF(0, 2 * h / 3, w, h - 2 * h / 3), QColor(0xDE, 0x00, 0x00));
    // The top tip reaches a full radius above the centre but the lower tips only 0.81 of it below.
    // Moving the centre down by 2 % of the height brings the star nearer to the visual middle.
    const QPointF centre(w / 2, h / 2 + h * 0.02);
    const qreal outer = h * 0.31;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QPainterPath path;
    path.addPolygon(Star(centre, outer));
    p.strokePath(path, QPen(QColor(0xFC, 0xD1, 0x16), qMax(1.0, h * 0.05), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(QColor(0xDE, 0x00, 0x00));
    // Drawn after the stroke, so the red covers its inner half and gold stays visible only outside
    // the outline. The pen set to NoPen above keeps drawPolygon from adding a line of its own.
    p.drawPolygon(Star(centre, outer));
}

// Returns a null image on failure and fills error only then. The index must lie between 0 and
// FlagCount - 1; it is not checked here.
QImage RenderFlag(int index, const QSize& size, const QString& svgDir, QString* error)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. The white also shows wherever an SVG leaves the picture
    // transparent.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const FlagSource& src = Sources[index];
    // These flags need no SVG folder, so svgDir and fit play no part for them.
    if (src.draw) {
        src.draw(p, QSizeF(size));
        return image;
    }
    const QString file = svgDir + QLatin1Char('/') + QLatin1String(src.file) + QStringLiteral(".svg");
    QSvgRenderer svg(file);
    if (!svg.isValid()) {
        *error = QStringLiteral("cannot read ") + file;
        return {};
    }
    // The default for Stretch: render maps the whole view box onto the target, whatever its
    // proportions.
    QRectF target(QPointF(0, 0), QSizeF(size));
    if (src.fit == Fit::Cover) {
        const QSizeF natural = svg.viewBoxF().size();
        // The larger of the two factors leaves no edge uncovered. A view box of 640x480 on 72x36
        // gives 0.1125 and 0.075; with 0.1125 the drawing becomes 72x54.
        const qreal scale = qMax(size.width() / natural.width(), size.height() / natural.height());
        const QSizeF scaled = natural * scale;
        // The offsets are zero or negative. In the example y is -9, so 9 pixels are lost at the
        // top and 9 at the bottom.
        target = QRectF(QPointF((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled);
    }
    svg.render(&p, target);
    return image;
}

// All flags of both sizes with their names, to look at.
QImage Sheet(const QList<QImage>& small, const QList<QImage>& large)
{
    const int columns = 4;
    const int cellW = 250;
    const int cellH = 44;
    // Rounds up so that a last, partly filled row still gets its space: 62 flags in 4 columns need
    // 16 rows.
    const int rows = (FlagCount + columns - 1) / columns;
    QImage sheet(columns * cellW, rows * cellH, QImage::Format_RGB32);
    sheet.fill(QColor(240, 240, 240));
    QPainter p(&sheet);
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(12);
    p.setFont(font);
    for (int i = 0; i < FlagCount; ++i) {
        const int x = (i % columns) * cellW + 4;
        const int y = (i / columns) * cellH + 4;
        p.drawImage(x, y, large[i]);
        // The large picture is 72 wide, so 78 leaves a gap of 6. The small one is 16 high, which
        // leaves room for the name below it.
        p.drawImage(x + 78, y, small[i]);
        p.setPen(Qt::black);
        p.drawText(x + 78, y + 32, QStringLiteral("%1 %2").arg(i).arg(QString::fromUtf8(FlagNames[i])));
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString sheetFile;
    const int sheetAt = int(args.indexOf(QStringLiteral("--sheet")));
    if (sheetAt >= 0 && sheetAt + 1 < args.size()) {
        sheetFile = args.at(sheetAt + 1);
        // Option and value are taken out together, so that the folders keep positions 0 and 1
        // wherever the option stood.
        args.remove(sheetAt, 2);
    }
    const QString svgDir = args.value(0, QStringLiteral("/usr/share/iso-flags-svg/country-4x3"));
    const QString outDir = args.value(1, QStringLiteral("resources/flags"));

    QList<QImage> small;
    QList<QImage> large;
    for (const QSize& size : {QSize(32, 16), QSize(72, 36)}) {
        const QString dir = outDir + QLatin1Char('/') + QString::number(size.width());
        // A folder that cannot be made shows up as a failed save below.
        QDir().mkpath(dir);
        for (int i = 0; i < FlagCount; ++i) {
            QString error;
            const QImage image = RenderFlag(i, size, svgDir, &error);
            if (image.isNull()) {
                std::fprintf(stderr, "flaggen: %s\n", qPrintable(error));
                return 1;
            }
            // Two digits with a leading zero, so index 7 becomes 07.png. The resource list below
            // builds its names in the same way, and both must change together.
            const QString file = dir + QStringLiteral("/%1.png").arg(i, 2, 10, QLatin1Char('0'));
            if (!image.save(file)) {
                std::fprintf(stderr, "flaggen: cannot write %s\n", qPrintable(file));
                return 1;
            }
            (size.width() == 32 ? small : large).append(image);
        }
    }

    // The resource list, so that the pictures and the file names never drift apart.
    QFile qrc(outDir + QStringLiteral("/../flags.qrc"));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Text))
        return 1;
    // Declared after qrc and thus destroyed before it, so the buffered text is flushed while the
    // file is still open.
    QTextStream out(&qrc);
    out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/flags\">\n";
    // The same widths as the picture sizes above, since each folder is named after its width.
    for (int width : {32, 72}) {
        for (int i = 0; i < FlagCount; ++i) {
            const QString name = QStringLiteral("%1/%2.png").arg(width).arg(i, 2, 10, QLatin1Char('0'));
            // The path is relative to the list, which lies one level above outDir. It fits when
            // the last folder of outDir is called flags.
            out << "  <file alias=\"" << name << "\">flags/" << name << "</file>\n";
        }
    }
    out << "</qresource>\n</RCC>\n";

    // The sheet comes last, so the pictures are already on disk when it cannot be saved.
    if (!sheetFile.isEmpty() && !Sheet(small, large).save(sheetFile))
        return 1;
    return 0;
}
