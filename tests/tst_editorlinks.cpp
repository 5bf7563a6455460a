// The flag chooser and the card menu as the QSO editor uses them.
#include "Database.h"
#include "FileDialogs.h"
#include "Flags.h"
#include "KalvoApplication.h"
#include "Locations.h"
#include "Messages.h"
#include "TDLG_ChangeFlag.h"
#include "TDLG_QSO.h"
#include "TFlagFrame.h"
#include "TKVXDsgListBox.h"
#include "TQSLCardBox.h"
#include "TVistaQuadButton.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QtTest>

namespace {
void chooseFlag(const QString& name, bool ok)
{
    onNextDialog<TDLG_ChangeFlag>([name, ok](TDLG_ChangeFlag* d) {
        d->ListBox_Flags->setCurrentItem(d->ListBox_Flags->findItems(name, Qt::MatchExactly).first());
        (ok ? d->Button_OK : d->Button_Cancel)->Click();
    });
}

QString saved(const TestLogbook& log, const char* column)
{
    return log.scalar(QStringLiteral("SELECT ") + QLatin1String(column) +
                      QStringLiteral(" FROM QSO JOIN Cards USING(QSO_ID)"))
        .toString();
}
} // namespace

class TestEditorLinks : public QObject {
    Q_OBJECT
private slots:
    void flagIsChosenInTheEditor()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(nullptr, QString());
        chooseFlag(QStringLiteral("Deutschland"), true);
        d.Image_FlagClick();
        QCOMPARE(d.FlagIndex(), 13);
        QCOMPARE(d.Image_Flag->Picture(), FlagImage72(13));
        chooseFlag(QStringLiteral("Polen"), false); // "Abbrechen" keeps the flag
        d.Image_FlagClick();
        QCOMPARE(d.FlagIndex(), 13);
        d.Edit_Kanal->setText(QStringLiteral("7"));
        d.Edit_Frequenz->setText(QStringLiteral("27.035"));
        d.Button_Save->Click();
        QCOMPARE(saved(log, "Flagge"), QStringLiteral("13"));

        TDLG_QSO e(nullptr, d.GetQSOID());
        chooseFlag(QStringLiteral("Keine Flagge"), true);
        e.Image_FlagClick();
        QCOMPARE(e.FlagIndex(), 0);
        QCOMPARE(e.Image_Flag->Picture(), FlagImage72(0));
    }

    void cardMenuChangesOnlyItsSide()
    {
        TestLogbook log;
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        QImage card(300, 200, QImage::Format_RGB32);
        card.fill(Qt::blue);
        const QString front = log.dir() + QStringLiteral("front.png");
        const QString back = log.dir() + QStringLiteral("back.png");
        QVERIFY(card.save(front));
        QVERIFY(card.save(back));

        TDLG_QSO d(nullptr, QString());
        d.SetQSLBackFile(back);
        files.answer(front);
        d.Image_QSL_Front->PM_QSL_ChangeClick();
        QCOMPARE(files.shown.size(), 1);
        QCOMPARE(files.shown[0].directory, QSLCardsDir);
        QCOMPARE(d.QSLFrontFile(), front);
        QCOMPARE(d.QSLBackFile(), back);
        QCOMPARE(d.QSLFrontPicture().size(), QSize(200, 133));
        d.Edit_Kanal->setText(QStringLiteral("7"));
        d.Edit_Frequenz->setText(QStringLiteral("27.035"));
        d.Button_Save->Click();
        QCOMPARE(saved(log, "Front"), front);
        QCOMPARE(saved(log, "Back"), back);

        // Removing a link keeps the file.
        TDLG_QSO e(nullptr, d.GetQSOID());
        e.Image_QSL_Back->PM_QSL_RemoveClick();
        QVERIFY(e.QSLBackFile().isEmpty());
        e.Button_Save->Click();
        QVERIFY(saved(log, "Back").isEmpty());
        QVERIFY(QFile::exists(back));
    }
};

int main(int argc, char** argv)
{
    KalvoApplication app(argc, argv);
    TestEditorLinks test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_editorlinks.moc"
