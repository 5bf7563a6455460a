/*
 * Sets and clears the hold on the printer's next jobs and removes a held job from the queue.
 * HoldJobAtEnd has to run before the painter ends, since the options go out with the job;
 * DropHeldJob comes after that, when the job can be found in the queue by its title. Both act on
 * native output alone.
 */
#include "PrintJobs.h"

#include "Logging.h"

#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

#ifdef KALVO_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace {
// The CUPS options of Qt's CUPS print engine: pairs of name and value.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
const QString kHold = QStringLiteral("job-hold-until");

// Works in steps of two, so a name without a value at the end is dropped. Clearing first keeps a
// repeated hold from adding a second pair.
QStringList WithoutHold(const QStringList& options)
{
    QStringList out;
    for (int i = 0; i + 1 < options.size(); i += 2)
        if (options[i] != kHold)
            out << options[i] << options[i + 1];
    return out;
}
} // namespace

void HoldJobAtEnd(QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.printEngine())
        return;
    QPrintEngine* engine = printer.printEngine();
    engine->setProperty(kCupsOptions, WithoutHold(engine->property(kCupsOptions).toStringList())
                                          << kHold << QStringLiteral("indefinite"));
}

bool DropHeldJob(QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.printEngine())
        return false;
    QPrintEngine* engine = printer.printEngine();
    // The hold goes first, whatever happens below, or later jobs of this printer would be held
    // too.
    engine->setProperty(kCupsOptions, WithoutHold(engine->property(kCupsOptions).toStringList()));
#ifdef KALVO_HAVE_CUPS
    // A printer's instance ("queue/instance") prints on its queue.
    const QByteArray queue = printer.printerName().section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const QByteArray title = printer.docName().toLocal8Bit();
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
    int id = 0;
    // Id 0 stands for none found, as CUPS counts jobs from 1; a failed listing returns -1 and the
    // loop does not run.
    for (int i = 0; i < count; ++i)
        if (jobs[i].state == IPP_JSTATE_HELD && title == jobs[i].title && jobs[i].id > id)
            id = jobs[i].id;
    cupsFreeJobs(count, jobs);
    if (id == 0) {
        qCWarning(lcPrint) << "no held job" << title << "on" << queue;
        return false;
    }
    if (cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), id, 1) != IPP_STATUS_OK) {
        qCWarning(lcPrint) << "the queue kept job" << id << cupsLastErrorString();
        return false;
    }
    qCInfo(lcPrint) << "dropped the stopped job" << id << "on" << queue;
    return true;
#else
    qCWarning(lcPrint) << "built without CUPS: the stopped job stays held in the queue";
    return false;
#endif
}
