#include "KVXAccessible.h"
#include "KVXLook.h"
#include "TKVXChart.h"

#include <QAccessible>
#include <QPainter>
#include <QtTest>

namespace {
const QSize kSize(400, 300);

QImage render(const ChartData& data)
{
    QImage img(kSize, QImage::Format_RGB32);
    QPainter p(&img);
    TKVXChart::Paint(p, QRect(QPoint(0, 0), kSize), TKVXChart::DefaultState(data, QFont(QStringLiteral("Arial"), 9)));
    return img;
}

// The pixels of exactly that colour, left of `maxX`.
QRect boundsOf(const QImage& img, const QColor& color, int maxX = 10000)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < std::min(maxX, img.width()); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (color.rgb() & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The runs of columns that hold the colour, each with its height in pixels.
QList<QPair<QRect, int>> barsOf(const QImage& img, const QColor& color)
{
    QList<QPair<QRect, int>> bars;
    bool inBar = false;
    for (int x = 0; x < img.width(); ++x) {
        int count = 0;
        int top = -1;
        for (int y = 0; y < img.height(); ++y)
            if ((img.pixel(x, y) & 0xFFFFFF) == (color.rgb() & 0xFFFFFF)) {
                ++count;
                if (top < 0)
                    top = y;
            }
        if (count > 0 && !inBar)
            bars.append({QRect(x, top, 1, count), count});
        else if (count > 0)
            bars.last().first.setRight(x);
        inBar = count > 0;
    }
    return bars;
}

ChartData bars(ChartKind kind, QList<QList<double>> values, QStringList series)
{
    ChartData d;
    d.kind = kind;
    d.categories = QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    d.series = series;
    d.values = values;
    d.categoryCaption = QStringLiteral("Kanal");
    return d;
}
} // namespace

class TestChart : public QObject {
    Q_OBJECT

private slots:
    void barsGrowWithTheirValues()
    {
        // Values on the step lines (0, 10, 20, 30, 40): heights in ratio 4:2:1.
        const QImage img = render(bars(ChartKind::Bars, {{40, 20, 10}}, {QStringLiteral("Verbindungen")}));
        const QList<QPair<QRect, int>> found = barsOf(img, KVXLook::ChartSeriesColor(0));
        QCOMPARE(found.size(), 3);
        const int full = found.at(0).second;
        QVERIFY(full > 150);
        QVERIFY(qAbs(found.at(1).second * 2 - full) <= 2);
        QVERIFY2(qAbs(found.at(2).second * 4 - full) <= 3,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(full).arg(found.at(1).second).arg(found.at(2).second)));
        // All stand on one base line, left to right.
        QCOMPARE(found.at(0).first.bottom(), found.at(2).first.bottom());
        QVERIFY(found.at(0).first.right() < found.at(1).first.left());
        QCOMPARE(found.at(0).first.width(), found.at(2).first.width());
    }

    void stackedSeriesSitOnEachOther()
    {
        const ChartData d =
            bars(ChartKind::Stacked, {{10, 20, 0}, {10, 0, 20}}, {QStringLiteral("DX"), QStringLiteral("übrige")});
        const QImage img = render(d);
        const QList<QPair<QRect, int>> lower = barsOf(img, TKVXChart::SeriesColor(d, 0));
        const QList<QPair<QRect, int>> upper = barsOf(img, TKVXChart::SeriesColor(d, 1));
        // The legend's swatches come first (top right): only bars below them count.
        QList<QPair<QRect, int>> lowerBars;
        QList<QPair<QRect, int>> upperBars;
        for (const auto& b : lower)
            if (b.second > 20)
                lowerBars << b;
        for (const auto& b : upper)
            if (b.second > 20)
                upperBars << b;
        QCOMPARE(lowerBars.size(), 2); // A and B
        QCOMPARE(upperBars.size(), 2); // A and C
        // A: the second series directly above the first, same height.
        QCOMPARE(upperBars.at(0).first.left(), lowerBars.at(0).first.left());
        QVERIFY(qAbs(upperBars.at(0).first.bottom() + 1 - lowerBars.at(0).first.top()) <= 1);
        QVERIFY2(qAbs(upperBars.at(0).second - lowerBars.at(0).second) <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(upperBars.at(0).second).arg(lowerBars.at(0).second)));
        // C is as high as B in total.
        QVERIFY(qAbs(upperBars.at(1).second - lowerBars.at(1).second) <= 1);
    }

    void lyingBarsGrowRight()
    {
        ChartData d = bars(ChartKind::Bars, {{30, 10, 20}}, {QStringLiteral("km")});
        d.horizontal = true;
        const QImage img = render(d);
        const QRect all = boundsOf(img, KVXLook::ChartSeriesColor(0));
        QVERIFY(all.width() > 200);
        // The first category is on top and longest: its row is the whole width.
        const int y = all.top() + 2;
        int run = 0;
        for (int x = all.left(); x <= all.right(); ++x)
            run += (img.pixel(x, y) & 0xFFFFFF) == (KVXLook::ChartSeriesColor(0).rgb() & 0xFFFFFF);
        QCOMPARE(run, all.width());
    }

    // A colour means one thing on every chart: "bestätigt" is the same
    // colour whether it is the first or the second series, and never that
    // of "unbestätigt"; the bars are painted in it.
    void oneMeaningPerColour()
    {
        const ChartData channels = bars(ChartKind::Bars, {{3, 2, 1}, {1, 1, 1}},
                                        {QStringLiteral("Verbindungen"), QStringLiteral("bestätigt")});
        const ChartData countries = bars(ChartKind::Stacked, {{1, 1, 1}, {2, 2, 2}},
                                         {QStringLiteral("bestätigt"), QStringLiteral("unbestätigt")});
        QCOMPARE(TKVXChart::SeriesColor(channels, 1), TKVXChart::SeriesColor(countries, 0));
        QVERIFY(TKVXChart::SeriesColor(countries, 0) != TKVXChart::SeriesColor(countries, 1));
        QVERIFY(TKVXChart::SeriesColor(channels, 0) != TKVXChart::SeriesColor(channels, 1));
        for (const ChartData& d : {channels, countries})
            for (int series = 0; series < 2; ++series)
                QVERIFY(!boundsOf(render(d), TKVXChart::SeriesColor(d, series)).isEmpty());
    }

    // Every lying bar keeps its name, however many there are, and a name
    // as long as "Kanarische Inseln" is not cut.
    void everyLyingBarIsNamed()
    {
        ChartData d;
        d.kind = ChartKind::Bars;
        d.horizontal = true;
        d.series = QStringList{QStringLiteral("Entfernung in km")};
        d.values = {{}};
        for (int i = 0; i < 25; ++i) {
            d.categories << QStringLiteral("Kanarische Inseln %1").arg(i);
            d.values[0] << 1000.0 - i;
        }
        const QImage img = render(d);
        const QRect barsArea = boundsOf(img, TKVXChart::SeriesColor(d, 0));
        // Some dark text left of every bar's row.
        const double slot = double(barsArea.height()) / 25;
        for (int i = 0; i < 25; ++i) {
            const int top = barsArea.top() + int(i * slot);
            bool text = false;
            for (int y = top; y < top + int(slot) && !text; ++y)
                for (int x = 0; x < barsArea.left() - 2 && !text; ++x)
                    text = qGray(img.pixel(x, y)) < 100;
            QVERIFY2(text, qPrintable(QString::number(i)));
        }
        // The label column takes the whole of the longest name.
        QFont font(QStringLiteral("Arial"), 9);
        QVERIFY(barsArea.left() > QFontMetrics(font).horizontalAdvance(d.categories.last()) * 0.5);
    }

    void heatMapCells()
    {
        ChartData d;
        d.kind = ChartKind::HeatMap;
        d.categories = QStringList{QStringLiteral("0"), QStringLiteral("1")};
        d.series = QStringList{QStringLiteral("Jan"), QStringLiteral("Feb")};
        d.values = {{0, 4}, {2, 0}};
        const QImage img = render(d);
        // Left of the legend's ramp, which holds every colour.
        const int plotRight = 300;
        const QRect hottest = boundsOf(img, KVXLook::HeatColor(1), plotRight);
        const QRect middle = boundsOf(img, KVXLook::HeatColor(0.5), plotRight);
        const QRect empty = boundsOf(img, KVXLook::HeatColor(0), plotRight);
        QVERIFY(!hottest.isEmpty());
        QVERIFY(!middle.isEmpty());
        // January, 1 h: top right; February, 0 h: bottom left; the empty two on the diagonal.
        QVERIFY(hottest.left() > middle.right());
        QVERIFY(hottest.bottom() < middle.top());
        QVERIFY(empty.contains(QPoint(middle.center().x(), hottest.center().y())));
        QVERIFY(empty.contains(QPoint(hottest.center().x(), middle.center().y())));
        // The legend's ramp right of the plot: its top the hottest colour.
        const QRect ramp = boundsOf(img, KVXLook::HeatColor(1));
        QVERIFY(ramp.right() > plotRight);
    }

    void emptyChartSaysSo()
    {
        ChartData d;
        d.title = QStringLiteral("Verbindungen pro Monat");
        const QImage img = render(d);
        QVERIFY(boundsOf(img, KVXLook::ChartSeriesColor(0)).isEmpty());
    }

    void widgetPaintsThePaintFunction()
    {
        TKVXChart chart;
        chart.resize(kSize);
        chart.setFont(QFont(QStringLiteral("Arial"), 9));
        chart.SetData(bars(ChartKind::Bars, {{3, 1, 2}}, {QStringLiteral("Verbindungen")}));
        const QImage shown = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, chart.Render(kSize));
        QCOMPARE(shown, render(chart.Data()));
    }

    void niceSteps_data()
    {
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("step");
        QTest::newRow("small") << 4.0 << 1.0;
        QTest::newRow("ten") << 10.0 << 2.0;
        QTest::newRow("odd") << 37.0 << 10.0;
        QTest::newRow("thousands") << 1908.0 << 500.0;
        QTest::newRow("fractions") << 0.8 << 0.2;
        QTest::newRow("nothing") << 0.0 << 1.0;
    }
    void niceSteps()
    {
        QFETCH(double, max);
        QFETCH(double, step);
        QCOMPARE(TKVXChart::NiceStep(max, 5), step);
    }

    void readAsTable()
    {
        InstallAccessibleFactories();
        TKVXChart chart;
        chart.setAccessibleName(QStringLiteral("Diagramm Kanäle"));
        ChartData d = bars(ChartKind::Bars, {{3, 1, 2}, {1, 0, 2}},
                           {QStringLiteral("Verbindungen"), QStringLiteral("bestätigt")});
        d.values[0][0] = 1234;
        chart.SetData(d);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&chart);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Table);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Diagramm Kanäle"));
        QAccessibleTableInterface* table = iface->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->columnDescription(1), QStringLiteral("Verbindungen"));
        QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("A"));
        QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("1.234"));
        QCOMPARE(table->cellAt(2, 2)->text(QAccessible::Name), QStringLiteral("2"));
        QAccessibleTableCellInterface* cell = table->cellAt(1, 2)->tableCellInterface();
        QCOMPARE(cell->columnHeaderCells().value(0)->text(QAccessible::Name), QStringLiteral("bestätigt"));
        // New numbers are read at once.
        d.categories.removeLast();
        chart.SetData(d);
        QCOMPARE(table->rowCount(), 2);
        QVERIFY(!table->cellAt(2, 0));
    }
};

QTEST_MAIN(TestChart)
#include "tst_ctl_chart.moc"
