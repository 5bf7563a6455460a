// German throughout, on Linux: Qt's own texts, the window titles and the
// wording of the messages that point to the system.
#include "KVXSeams.h"
#include "KalvoApplication.h"
#include "Messages.h"
#include "Settings.h"
#include "TDLG_Backup.h"
#include "TDLG_Home.h"
#include "TDLG_Info.h"
#include "TDLG_Prefix.h"
#include "TDLG_Setup.h"
#include "TDLG_Stations.h"
#include "TDLG_Stations_Edit.h"
#include "TForm_Kalvo.h"
#include "TKVXLinkLabel.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// The text is cut at the first tab because Qt's edit menu puts the shortcut behind one:
// "&Rückgängig" followed by a tab and its keys comes back as "&Rückgängig". The ampersand stays,
// so expected texts must carry it.
QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().section(QLatin1Char('\t'), 0, 0);
    return texts;
}
} // namespace

// The slots need the KalvoApplication that main() builds first, since Qt's own texts are compared
// in German. A slot that replaces a seam puts it back at its end, because the seams outlive the
// slot.
class TestGerman : public QObject {
    Q_OBJECT
private slots:
    // The program loads Qt's German texts: standard buttons, the edit
    // fields' menu and the file dialog speak German.
    void qtTextsAreGerman()
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
        QCOMPARE(box.button(QDialogButtonBox::Close)->text(), QStringLiteral("Schließen"));

        QLineEdit edit;
        // The menu belongs to the caller and is also a child of the edit field. Declared after the
        // field, it is destroyed first and so is not deleted a second time by its parent.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        const QStringList texts = actionTexts(menu.get());
        QVERIFY2(texts.contains(QStringLiteral("&Rückgängig")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(texts.contains(QStringLiteral("Alles auswählen")), qPrintable(texts.join(QLatin1Char('|'))));

        QFileDialog dialog(nullptr, QStringLiteral("Bild einfügen..."));
        // Qt then builds the dialog from its own widgets. In a dialog of the desktop, findChild
        // would have no button box to find.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Öffnen"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    }

    // Titles stand as given: the program adds no display name that the
    // desktop would append to every title.
    void windowTitlesAsGiven()
    {
        // With no display name set, Qt falls back to the application name. If "Probe" comes back
        // here, no separate display name is in force; the real name is restored afterwards.
        const QString name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("Probe"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Probe"));
        QCoreApplication::setApplicationName(name);

        FreshHome home;
        home.makeLogbook({});
        ScriptedMessages messages;
        {
            TForm_Kalvo window;
            QCOMPARE(window.windowTitle(), QStringLiteral("Kalvo (64-bit)"));
        }
        TestLogbook log;
        // The entries hold functions instead of dialogs, so that one dialog at a time exists and
        // is destroyed before the next is made.
        const QList<std::pair<QString, std::function<QDialog*()>>> dialogs{
            {QStringLiteral("Einstellungen"), [&log] { return new TDLG_Setup(log.settings()); }},
            {QStringLiteral("Information"), [] { return new TDLG_Info(nullptr); }},
            {QStringLiteral("Meine Station"), [&log] { return new TDLG_Home(log.db(), log.settings()); }},
            {QStringLiteral("CB-Stationen"), [&log] { return new TDLG_Stations(log.db(), log.settings()); }},
            {QStringLiteral("Landesliste"), [] { return new TDLG_Prefix(nullptr); }},
            {QStringLiteral("Datensicherung"),
             [&log] { return new TDLG_Backup(log.db(), log.settings(), log.locations()); }},
        };
        for (const auto& [title, make] : dialogs) {
            std::unique_ptr<QDialog> d(make());
            QCOMPARE(d->windowTitle(), title);
        }

        // The real message box of a confirmation.
        QtMessageSeam real;
        SetMessageSeam(&real);
        QString caption;
        QStringList buttons;
        // ShowConfirmation blocks until the box is answered, so this has to be queued before the
        // call; it then runs in the box's own event loop. The captions are collected before the
        // click on "&Nein" closes the box.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("&Nein"))
                    b->click();
        });
        const MsgResult answer = ShowConfirmation(QStringLiteral("Sind Sie sicher?"));
        // `real` is a local object, so the seam must let go of it before the function returns.
        SetMessageSeam(nullptr);
        QCOMPARE(answer, MsgResult::No);
        QCOMPARE(caption, QStringLiteral("Bestätigen"));
        QCOMPARE(buttons, QStringList({QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    }

    // Without a web browser the coordinates button says so, naming the page.
    void coordinatesWithoutBrowser_data()
    {
        QTest::addColumn<bool>("stationEditor");
        QTest::newRow("own station") << false;
        QTest::newRow("station editor") << true;
    }
    void coordinatesWithoutBrowser()
    {
        QFETCH(bool, stationEditor);
        TestLogbook log;
        ScriptedMessages messages;
        QStringList asked;
        // The opener reads this variable by reference: false stands for a failed opening, and
        // switching it to true later changes the answer without a new opener.
        bool browser = false;
        SetCheckedLinkOpener([&](const QString& address) {
            asked << address;
            return browser;
        });
        std::unique_ptr<QDialog> d;
        if (stationEditor)
            d = std::make_unique<TDLG_Stations_Edit>(log.db(), log.settings(), QString());
        else
            d = std::make_unique<TDLG_Home>(log.db(), log.settings());
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        clickChild(d.get(), QStringLiteral("Button_Koordinaten"));
        // The expected page comes from the settings, so the test does not depend on a particular
        // address.
        const QString page = log.settings().values().CoordinatesUrl;
        QCOMPARE(asked, QStringList{page});
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().caption, QStringLiteral("Fehler"));
        QCOMPARE(messages.shown.first().text,
                 QStringLiteral("Es konnte kein Webbrowser geöffnet werden.\n\nBitte öffnen Sie die Seite „") + page +
                     QStringLiteral("“ selbst in einem Webbrowser."));
        // With a browser nothing is said.
        browser = true;
        // The opener is asked a second time, but the count of messages stays at the one from the
        // first click.
        clickChild(d.get(), QStringLiteral("Button_Koordinaten"));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(messages.shown.size(), 1);
        // The lambda set above refers to locals of this function and must not be called after it
        // returns.
        SetLinkOpener(nullptr);
    }
};

// A main of its own is needed because the tests run under KalvoApplication. PrinterProbe is
// replaced before a main window is built, so that the result does not depend on the printers of
// the machine.
int main(int argc, char** argv)
{
    KalvoApplication app(argc, argv);
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestGerman test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_german.moc"
