// Opens the print preview of the overview as "Drucken" does, in the real
// main window, and streams it into a PDF file: the time until the preview
// shows its first page, the time of the PDF, and the peak resident memory
// (VmHWM) of each, for 10,000, 100,000 and 1,000,000 contacts. A process's
// peak only grows, so every measurement runs in a process of its own (the
// program starts itself again). The logbooks are filled once and kept in
// $KALVO_BENCH_DIR (default: /tmp/kalvo-bench-preview).
//
// Usage: kalvo_bench_preview [max contacts=1000000]
#include "BenchData.h"

#include "Clock.h"
#include "FileDialogs.h"
#include "KalvoApplication.h"
#include "Messages.h"
#include "Printers.h"
#include "TDLG_Preview.h"
#include "TForm_Kalvo.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
QString benchDir()
{
    const QString dir = qEnvironmentVariable("KALVO_BENCH_DIR");
    return dir.isEmpty() ? QStringLiteral("/tmp/kalvo-bench-preview") : dir;
}

QString homeOf(int count)
{
    return benchDir() + QStringLiteral("/%1").arg(count);
}

QString logbookOf(int count)
{
    return homeOf(count) + QStringLiteral("/Documents/Kalvo/Kalvo.db");
}

// Peak resident memory of this process in kB.
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// One measurement in this process: "open" shows the preview's first page,
// "pdf" then saves every page as PDF. Prints "<ms> <peak kB>".
int measure(int argc, char** argv, const QString& what, int count)
{
    UseBenchHome(homeOf(count));
    KalvoApplication app(argc, argv);
    ScriptedMessages messages; // start-up notices are answered silently
    ScriptedFileDialogs files;
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    SetPrinterListProbe([] { return QStringList{QStringLiteral("Bench")}; });
    TForm_Kalvo window; // opens the logbook and loads the overview
    window.show();
    auto* print = window.findChild<QAction*>(QStringLiteral("TB_QSO_Print"));
    if (!print) {
        std::fprintf(stderr, "no TB_QSO_Print\n");
        return 1;
    }
    const QString pdf = homeOf(count) + QStringLiteral("/Kalvo.pdf");
    QFile::remove(pdf);
    double ms = -1;
    long pdfBytes = 0;
    QElapsedTimer clock;
    auto* poll = new QTimer(&app);
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [&] {
        auto* preview = qobject_cast<TDLG_Preview*>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible() || preview->Pages().PageCount() == 0)
            return;
        poll->stop();
        preview->grab(); // paints the first page and the thumbnails in view
        ms = double(clock.nsecsElapsed()) / 1e6;
        if (what == QLatin1String("pdf")) {
            files.answer(pdf);
            clock.start();
            preview->findChild<QAction*>(QStringLiteral("TB_Save"))->trigger();
            ms = double(clock.nsecsElapsed()) / 1e6;
            pdfBytes = long(QFileInfo(pdf).size());
        }
        preview->reject();
    });
    poll->start();
    clock.start();
    if (what != QLatin1String("window")) // "window": the main window alone, the floor of the peak
        print->trigger();
    QFile::remove(pdf);
    if (!messages.shown.isEmpty() && what == QLatin1String("pdf") && pdfBytes == 0)
        std::fprintf(stderr, "message: %s\n", qPrintable(messages.shown.last().text));
    std::printf("%.1f %ld %ld\n", ms, peakKb(), pdfBytes);
    return 0;
}

struct Figures {
    double ms = -1;
    double peakMb = -1;
    double pdfMb = 0;
};

Figures runChild(const QString& self, const QString& what, int count)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--measure"), what, QString::number(count)});
    child.waitForFinished(-1);
    const QStringList out = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    Figures f;
    if (out.size() >= 3) {
        f.ms = out[0].toDouble();
        f.peakMb = out[1].toDouble() / 1024.0;
        f.pdfMb = out[2].toDouble() / 1024.0 / 1024.0;
    }
    return f;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && QByteArray(argv[1]) == "--measure")
        return measure(1, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());

    QCoreApplication app(argc, argv);
    const int maxCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("%9s %15s %28s %9s %10s %9s %9s\n", "contacts", "window peak MB", "open ms (min/median/max)", "peak MB",
                "PDF ms", "peak MB", "PDF MB");
    std::fflush(stdout);
    for (int count : {10000, 100000, 1000000}) {
        if (count > maxCount)
            break;
        if (!QFileInfo::exists(logbookOf(count))) {
            QDir().mkpath(QFileInfo(logbookOf(count)).path());
            QElapsedTimer fill;
            fill.start();
            FillLogbook(logbookOf(count) + QStringLiteral(".part"), count, Now().date());
            QFile::rename(logbookOf(count) + QStringLiteral(".part"), logbookOf(count));
            std::fprintf(stderr, "filled %d contacts in %.0f s\n", count, double(fill.elapsed()) / 1000.0);
        }
        std::vector<double> open;
        double openPeak = 0;
        for (int run = 0; run < 3; ++run) {
            const Figures f = runChild(self, QStringLiteral("open"), count);
            open.push_back(f.ms);
            openPeak = std::max(openPeak, f.peakMb);
        }
        std::sort(open.begin(), open.end());
        const Figures window = runChild(self, QStringLiteral("window"), count);
        const Figures pdf = runChild(self, QStringLiteral("pdf"), count);
        std::printf("%9d %15.1f %10.0f / %6.0f / %6.0f %9.1f %10.0f %9.1f %9.1f\n", count, window.peakMb, open[0],
                    open[1], open[2], openPeak, pdf.ms, pdf.peakMb, pdf.pdfMb);
        std::fflush(stdout);
    }
    return 0;
}
