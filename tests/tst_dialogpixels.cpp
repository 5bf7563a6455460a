#include "AdifExport.h"
#include "KVXSeams.h"
#include "TDLG_Backup.h"
#include "TDLG_Export.h"
#include "TDLG_Import.h"
#include "TDLG_Setup.h"
#include "TDLG_Statistics.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QtTest>
#include <memory>

// The dialogs a window opens through the program's own message and file
// dialog seams paint their whole face: they are grabbed as they stand on
// screen and must show a light ground with dark writing, never one flat
// (black) colour.
namespace {

std::unique_ptr<QDialog> MakeWindow(const QString& window, TestLogbook& log)
{
    if (window == QLatin1String("statistics"))
        return std::make_unique<TDLG_Statistics>(log.db(), log.settings(), log.locations(), QSOFilter());
    if (window == QLatin1String("export"))
        return std::make_unique<TDLG_Export>(log.db(), log.settings(), AllContactsStatement(), nullptr);
    if (window == QLatin1String("import"))
        return std::make_unique<TDLG_Import>(log.db(), log.settings(), nullptr);
    if (window == QLatin1String("setup"))
        return std::make_unique<TDLG_Setup>(log.settings());
    if (window == QLatin1String("backup"))
        return std::make_unique<TDLG_Backup>(log.db(), log.settings(), log.locations());
    return nullptr;
}

struct Face {
    double lightness = 0; // mean, 0 black to 1 white
    int colours = 0;      // distinct colours, counted up to 64
};

Face FaceOf(const QImage& image)
{
    Face face;
    QSet<QRgb> seen;
    double sum = 0;
    qint64 n = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            sum += qGray(c) / 255.0;
            ++n;
            if (seen.size() < 64)
                seen.insert(c);
        }
    }
    face.lightness = n ? sum / double(n) : 0;
    face.colours = int(seen.size());
    return face;
}
} // namespace

class TestDialogPixels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The production forms, as the program installs them.
        SetMessageSeam(&m_messages);
        SetFileDialogSeam(&m_files);
    }

    // Each window with the command that opens a dialog: a file dialog by
    // its button, or a message box over the window ("" as command).
    void dialogPaints_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("command");
        QTest::newRow("Statistik: Zahlen speichern") << "statistics"
                                                     << "Button_SaveCsv";
        QTest::newRow("Statistik: Diagramm speichern") << "statistics"
                                                       << "Button_SaveImage";
        QTest::newRow("Statistik: Meldung") << "statistics"
                                            << "";
        QTest::newRow("Verbindungen exportieren: Datei") << "export"
                                                         << "Button_Export";
        QTest::newRow("Verbindungen exportieren: Meldung") << "export"
                                                           << "";
        QTest::newRow("Verbindungen importieren: Datei") << "import"
                                                         << "Button_File";
        QTest::newRow("Einstellungen: Ordner") << "setup"
                                               << "Button_AutoBackupPath";
        QTest::newRow("Datensicherung: Ordner") << "backup"
                                                << "Button_BackupPath";
    }
    void dialogPaints()
    {
        QFETCH(QString, window);
        QFETCH(QString, command);
        TestLogbook log;
        std::unique_ptr<QDialog> owner = MakeWindow(window, log);
        QVERIFY(owner);
        owner->show();
        owner->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(owner.get()));

        QImage face;
        QWidget* shownOver = nullptr;
        bool seen = false;
        whenShown<QDialog>([&](QDialog* d) {
            seen = true;
            shownOver = d->parentWidget();
            QVERIFY(QTest::qWaitForWindowExposed(d));
            face = d->grab().toImage();
            d->reject();
        });
        if (command.isEmpty())
            ShowInformation(QStringLiteral("Eine Meldung über dem Fenster."));
        else
            clickChild(owner.get(), command);
        QTRY_VERIFY(seen);
        // The dialog stands over the window that opened it.
        QCOMPARE(shownOver ? shownOver->window() : nullptr, owner.get());
        QVERIFY(!face.isNull());
        const Face f = FaceOf(face);
        QVERIFY2(f.lightness > 0.6, qPrintable(QString::number(f.lightness)));
        QVERIFY2(f.colours >= 4, qPrintable(QString::number(f.colours)));
    }

private:
    QtMessageSeam m_messages;
    QtFileDialogSeam m_files;
};

QTEST_MAIN(TestDialogPixels)
#include "tst_dialogpixels.moc"
