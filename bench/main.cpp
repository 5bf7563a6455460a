#include "BenchData.h"

#include "QSOList.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QDateTime now(QDate(2026, 12, 15), QTime(12, 0));
    for (int count : {1000, 10000, 100000}) {
        const QString file = dir.filePath(QStringLiteral("bench%1.db").arg(count));
        FillLogbook(file, count, now.date());
        const QSOStatement st = BuildQSOListStatement({}, now);
        int rows = 0;
        const double floor = FloorMs(file, st.sql, st.values, &rows);
        std::printf("%d contacts: floor %.1f ms (%d rows)\n", count, floor, rows);
    }
    return 0;
}
