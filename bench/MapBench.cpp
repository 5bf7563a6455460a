// Measures "Alle aus Locator setzen" on the map: the listed contacts'
// locators read and turned into map pixels, the new markers stored in one
// transaction, and the lines and flags drawn onto the map picture, on
// propagation logbooks of 5,000 and 50,000 contacts; and the drawing alone
// of 5,000 and 20,000 markers at distinct places.
//
// Usage: kalvo_bench_map
#include "BenchData.h"

#include "Logbook.h"
#include "MapMarks.h"
#include "MapPicture.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const THomePoint home{580, 824, true}; // JO30
    std::printf("Alle aus Locator setzen (bester von 3 Läufen, ms)\n");
    std::printf("%12s %10s %10s %10s %10s\n", "Verbindungen", "Marken", "lesen", "speichern", "zeichnen");
    for (const int count : {5000, 50000}) {
        const QString file = dir.filePath(QStringLiteral("map-%1.kalvo").arg(count));
        FillPropagationLogbook(file, count, QDate(2014, 1, 1), QDate(2026, 9, 30));
        Logbook log;
        if (!log.open(file, Logbook::OpenMode::Existing) || !log.upgrade())
            return 1;
        LocatedContacts found;
        const double read = Best(TimedRuns(3, [&] { LocateListedContacts(log, QSOStatement(), found); }));
        const double store = Best(TimedRuns(3, [&] {
            QStringList ids;
            InsertContactMarkers(log, found.pixels, ids);
            DeleteMarkers(log, ids);
        }));
        const QImage plain = LoadMapImage();
        const double draw = Best(TimedRuns(3, [&] {
            QImage map = plain;
            DrawContacts(map, home, found.pixels);
        }));
        std::printf("%12d %10lld %10.1f %10.1f %10.1f\n", count, qlonglong(found.pixels.size()), read, store, draw);
    }
    std::printf("\nNur zeichnen, verschiedene Orte (bester von 3 Läufen, ms)\n");
    const QImage plain = LoadMapImage();
    std::printf("(Bildformat %d, %dx%d)\n", int(plain.format()), plain.width(), plain.height());
    for (const int marks : {5000, 20000}) {
        QRandomGenerator random(2711);
        QList<QPoint> points;
        for (int i = 0; i < marks; ++i)
            points << QPoint(random.bounded(plain.width()), random.bounded(plain.height()));
        const double draw = Best(TimedRuns(3, [&] {
            QImage map = plain;
            DrawContacts(map, home, points);
        }));
        std::printf("%10d Marken %10.1f\n", marks, draw);
    }
    return 0;
}
