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
#include "TKVXRibbonTab.h"
#include "TKVXRibbonTabsControl.h"
#include "TQSLCardBox.h"
#include "TVistaQuadButton.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QtTest>

namespace {
// Clicks the flag of the editor and answers the chooser.
void chooseFlag(QWidget* editor, const QString& name, bool ok)
{
    // The answer is registered before the click below, because that click opens the chooser. The
    // callers read the flag as soon as this function returns, without waiting, so the dialog has
    // to be answered by then.
    onNextDialog<TDLG_ChangeFlag>([name, ok](TDLG_ChangeFlag* d) {
        auto* list = child<TKVXDsgListBox>(d, QStringLiteral("ListBox_Flags"));
        // The name has to match an entry exactly, since first() needs a non-empty result.
        selectRow(list, list->row(list->findItems(name, Qt::MatchExactly).first()));
        clickChild(d, ok ? QStringLiteral("Button_OK") : QStringLiteral("Button_Cancel"));
    });
    auto* flag = child<TFlagFrame>(editor, QStringLiteral("Image_Flag"));
    QTest::mouseClick(flag, Qt::LeftButton, {}, TFlagFrame::PictureRect.center());
}

QString saved(const TestLogbook& log, const char* column)
{
    // The column name is pasted into the statement because SQL cannot bind an identifier as a
    // parameter. There is no WHERE clause, so the result is clear as long as the logbook holds a
    // single QSO with its card row.
    return log
        .scalar(QStringLiteral("SELECT ") + QLatin1String(column) +
                QStringLiteral(" FROM QSO JOIN Cards USING(QSO_ID)"))
        .toString();
}

void fillAndSave(QWidget* editor)
{
    retypeChild(editor, QStringLiteral("Edit_Kanal"), QStringLiteral("7"));
    retypeChild(editor, QStringLiteral("Edit_Frequenz"), QStringLiteral("27.035"));
    clickChild(editor, QStringLiteral("Button_Save"));
}

TQSLCardBox* cardBox(QWidget* editor, const char* name)
{
    return child<TQSLCardBox>(editor, QLatin1String(name));
}

// Shows the card tab of the editor.
void showCardTab(QWidget* editor)
{
    auto* tabs = child<TKVXRibbonTabsControl>(editor, QStringLiteral("TabsControl_QSO"));
    QTest::mouseClick(tabs->Tab(2), Qt::LeftButton, {}, QPoint(10, 10));
}
} // namespace

// Each test fills a new QSO in one editor and saves it, then opens a second editor with the ID
// from GetQSOID() and changes the stored record. Both the widgets and the database columns are
// checked, so loading and saving are covered together.
class TestEditorLinks : public QObject {
    Q_OBJECT
private slots:
    void flagIsChosenInTheEditor()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        auto* flag = child<TFlagFrame>(&d, QStringLiteral("Image_Flag"));
        chooseFlag(&d, QStringLiteral("Deutschland"), true);
        // The index is the row of the name in the chooser, and the same number is later expected
        // in the column Flagge.
        QCOMPARE(flag->FlagIndex(), 13);
        QCOMPARE(flag->Picture(), FlagImage72(13));
        chooseFlag(&d, QStringLiteral("Polen"), false); // "Abbrechen" keeps the flag
        QCOMPARE(flag->FlagIndex(), 13);
        fillAndSave(&d);
        QCOMPARE(saved(log, "Flagge"), QStringLiteral("13"));

        TDLG_QSO e(log.db(), log.settings(), log.locations(), d.GetQSOID());
        e.show();
        // The record holds 13 at this point, so the 0 expected below shows that the second save
        // replaced it.
        chooseFlag(&e, QStringLiteral("Keine Flagge"), true);
        QCOMPARE(child<TFlagFrame>(&e, QStringLiteral("Image_Flag"))->FlagIndex(), 0);
        QCOMPARE(child<TFlagFrame>(&e, QStringLiteral("Image_Flag"))->Picture(), FlagImage72(0));
        clickChild(&e, QStringLiteral("Button_Save"));
        // A null column would come back as an empty string, so this also shows that "no flag" is
        // stored as the number 0.
        QCOMPARE(saved(log, "Flagge"), QStringLiteral("0"));
    }

    void cardMenuChangesOnlyItsSide()
    {
        TestLogbook log;
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        // Both files get the same picture, so the file names alone tell the two sides apart.
        QImage card(300, 200, QImage::Format_RGB32);
        card.fill(Qt::blue);
        const QString front = log.dir() + QStringLiteral("front.png");
        const QString back = log.dir() + QStringLiteral("back.png");
        QVERIFY(card.save(front));
        QVERIFY(card.save(back));

        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        showCardTab(&d);
        // The back is set before the front. If the second change touched both boxes, the check of
        // the back's file name below would fail.
        files.answer(back);
        chooseFromContextMenu(cardBox(&d, "Image_QSL_Back"), QStringLiteral("PM_QSL_Change"));
        files.answer(front);
        chooseFromContextMenu(cardBox(&d, "Image_QSL_Front"), QStringLiteral("PM_QSL_Change"));
        QCOMPARE(files.shown.size(), 2);
        // Index 1 is the second dialog, so the start folder is checked after a file has already
        // been picked once.
        QCOMPARE(files.shown[1].directory, log.locations().QSLCardsDir);
        QCOMPARE(cardBox(&d, "Image_QSL_Front")->FileName(), front);
        QCOMPARE(cardBox(&d, "Image_QSL_Back")->FileName(), back);
        // The 300 x 200 card is scaled to a width of 200, and 200 * 200 / 300 gives a height of
        // 133.
        QCOMPARE(cardBox(&d, "Image_QSL_Front")->Picture().size(), QSize(200, 133));
        fillAndSave(&d);
        QCOMPARE(saved(log, "Front"), front);
        QCOMPARE(saved(log, "Back"), back);

        // Removing a link keeps the file.
        TDLG_QSO e(log.db(), log.settings(), log.locations(), d.GetQSOID());
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        showCardTab(&e);
        chooseFromContextMenu(cardBox(&e, "Image_QSL_Back"), QStringLiteral("PM_QSL_Remove"));
        QVERIFY(cardBox(&e, "Image_QSL_Back")->FileName().isEmpty());
        clickChild(&e, QStringLiteral("Button_Save"));
        QVERIFY(saved(log, "Back").isEmpty());
        QCOMPARE(saved(log, "Front"), front);
        QVERIFY(QFile::exists(back));
    }
};

int main(int argc, char** argv)
{
    // The application object has to exist before the first widget is built.
    KalvoApplication app(argc, argv);
    TestEditorLinks test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_editorlinks.moc"
