/*
 * Turns a composed page into lists that a test can query, instead of comparing pixels. ReadPage
 * replays a QPicture through a QPainter onto a RecordingDevice, and Qt passes each primitive to
 * its RecordingEngine, which maps it with the current transform and appends it to a DrawnPage.
 * EagerPages sits at the other end: it collects the pictures while a document is composed, and its
 * pages can then be read back or rendered. onModal has to be armed before the dialog opens,
 * because the call that runs a modal dialog blocks.
 */
#pragma once
// Reads back what a printed page draws: a paint device whose engine records
// every text, line and filled rectangle in page units.
#include <QColor>
#include <QLineF>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QRectF>
#include <QTextItem>

#include "PrintTarget.h"

struct DrawnText {
    QString text;
    QPointF pos; // baseline start
};
struct DrawnFill {
    QRectF rect;
    QColor color;
};
struct DrawnPage {
    QList<DrawnText> texts;
    QList<QLineF> lines;
    QList<DrawnFill> fills;

    QStringList allTexts() const
    {
        QStringList out;
        for (const DrawnText& t : texts)
            out << t.text;
        return out;
    }
    int count(const QString& text) const { return int(allTexts().count(text)); }
    // Compares the whole string and gives the first match in drawing order, or nullptr. The
    // pointer leads into `texts`, so the page must outlive it: keep the result of ReadPage in a
    // variable first.
    const DrawnText* find(const QString& text) const
    {
        for (const DrawnText& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& s) override
    {
        // A state carries only what changed, so brush and transform are kept from one call to the
        // next. Clipping is not looked at: what a clip would hide is recorded all the same.
        if (s.state() & DirtyBrush)
            m_brush = s.brush();
        if (s.state() & DirtyTransform)
            m_transform = s.transform();
    }
    void drawRects(const QRectF* rects, int n) override
    {
        for (int i = 0; i < n; ++i)
            if (m_brush.style() != Qt::NoBrush)
                page.fills << DrawnFill{m_transform.mapRect(rects[i]), m_brush.color()};
    }
    void drawRects(const QRect* rects, int n) override
    {
        for (int i = 0; i < n; ++i) {
            const QRectF r(rects[i]);
            // Goes through the floating-point overload, so that the brush test and the mapping
            // exist only once.
            drawRects(&r, 1);
        }
    }
    void drawLines(const QLineF* lines, int n) override
    {
        for (int i = 0; i < n; ++i)
            page.lines << m_transform.map(lines[i]);
    }
    void drawLines(const QLine* lines, int n) override
    {
        for (int i = 0; i < n; ++i) {
            const QLineF l(lines[i]);
            drawLines(&l, 1);
        }
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        page.texts << DrawnText{item.text(), m_transform.map(p)};
    }
    void drawPath(const QPainterPath& path) override
    {
        const QPainterPath mapped = m_transform.map(path);
        // A moveTo followed by a lineTo makes two elements and counts as a line. A rectangle's
        // path has five, so it is kept as a fill, by its bounding box.
        if (path.elementCount() == 2)
            page.lines << QLineF(mapped.elementAt(0), mapped.elementAt(1));
        else if (m_brush.style() != Qt::NoBrush)
            page.fills << DrawnFill{mapped.boundingRect(), m_brush.color()};
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF* points, int n, PolygonDrawMode) override
    {
        // Only a two-point polygon is recorded, as a line; larger ones leave no entry.
        if (n == 2)
            page.lines << m_transform.map(QLineF(points[0], points[1]));
    }
    Type type() const override { return QPaintEngine::User; }

    DrawnPage page;

private:
    QBrush m_brush;
    QTransform m_transform;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    DrawnPage& page() { return m_engine.page; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 100000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96; // the pictures' own resolution: replayed unscaled
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    // paintEngine() is const but must hand out a modifiable engine, hence mutable.
    mutable RecordingEngine m_engine;
};

// What one recorded page draws.
inline DrawnPage ReadPage(const QPicture& picture)
{
    // A fresh device for each call, since the engine only ever appends. The return copies the page
    // out before the device is destroyed.
    RecordingDevice device;
    QPainter p(&device);
    p.drawPicture(0, 0, picture);
    p.end();
    return device.page();
}

// Every page of a document composed in one run and kept, as the preview
// once did: the reference the page store's pages are held against.
class EagerPages : public TPictureTarget {
public:
    EagerPages()
    {
        // Pages are kept in the order they arrive; the number passed with them is ignored. The
        // callback holds `this`, so the object must stay where it is while pages come in.
        OnPage = [this](int, const QPicture& page) { m_pages << page; };
    }
    int PageCount() const { return int(m_pages.size()); }
    const QPicture& Page(int index) const { return m_pages[index]; }
    QImage RenderPage(int index, const QSize& size) const
    {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the paper has to be painted first.
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        DrawPicturePage(p, m_pages[index], Paper(), QRectF(QPointF(0, 0), QSizeF(size)));
        return image;
    }

private:
    QList<QPicture> m_pages;
};

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>

// Answers the next modal dialog of that class once it runs modally. The
// print preview lets pending events run while it composes, so a plain
// zero-timer could fire before its own event loop starts.
template <typename Dialog> void onModal(std::function<void(Dialog*)> f)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, f] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // No modal window yet, or one of another class: try again in 10 ms.
        if (!d)
            return;
        // Stopped before `f` runs, because `f` may start an event loop of its own, in which
        // another tick would call it a second time. deleteLater keeps the timer alive until this
        // slot has returned.
        timer->stop();
        timer->deleteLater();
        f(d);
    });
    timer->start();
}
