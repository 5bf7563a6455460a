#include "AdifExport.h"
#include "FileDialogs.h"
#include "KVXAccessible.h"
#include "Messages.h"
#include "TDLG_Backup.h"
#include "TDLG_ChangeFlag.h"
#include "TDLG_Divisions.h"
#include "TDLG_Export.h"
#include "TDLG_Home.h"
#include "TDLG_Import.h"
#include "TDLG_Info.h"
#include "TDLG_Prefix.h"
#include "TDLG_Preview.h"
#include "TDLG_QSO.h"
#include "TDLG_Setup.h"
#include "TDLG_Snapshots.h"
#include "TDLG_Stations.h"
#include "TDLG_Stations_Edit.h"
#include "TDLG_Statistics.h"
#include "TForm_Kalvo.h"
#include "TKVXDsgStringGrid.h"
#include "TKVXRibbonTab.h"
#include "TKVXRibbonTabsControl.h"
#include "TPanel_QSO.h"
#include "TVistaQuadButton.h"
#include "TVistaQuadCheckBox.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>
#include <memory>

// Everything done with the keyboard alone: Tab walks every dialog in the
// order its controls are seen, and the main window's commands have keys.
namespace {

const QStringList kContacts{
    QStringLiteral("INSERT INTO QSO VALUES ('QS000001','2026-12-01','10:01:00',5,1,'27.005',1,1,0,13,'')"),
    QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,RST) VALUES "
                   "('TM000001','QS000001','Adler','Jan','Bonn','Deutschland','59')"),
    QStringLiteral("INSERT INTO Receiver (Receiver_ID,QSO_ID,RST) VALUES ('RC000001','QS000001','57')"),
    QStringLiteral("INSERT INTO Cards (Card_ID,QSO_ID,Front,Back) VALUES ('CD000001','QS000001','','')"),
    QStringLiteral("INSERT INTO QSO VALUES ('QS000002','2026-12-02','10:02:00',5,2,'27.015',1,0,0,0,'')"),
    QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,RST) VALUES "
                   "('TM000002','QS000002','Tabasco','Op','Linz','Österreich','55')"),
    QStringLiteral("INSERT INTO Receiver (Receiver_ID,QSO_ID,RST) VALUES ('RC000002','QS000002','53')"),
    QStringLiteral("INSERT INTO Cards (Card_ID,QSO_ID,Front,Back) VALUES ('CD000002','QS000002','','')"),
};

// The focused control's name: its object name, or that of the nearest
// named parent (the line edit inside a date field), a tab by its caption.
QString FocusName(QWidget* root)
{
    QWidget* w = QApplication::focusWidget();
    if (auto* tab = qobject_cast<TKVXRibbonTab*>(w))
        return QStringLiteral("Tab ") + QString(tab->Caption()).remove(QLatin1Char('&'));
    while (w && w != root && w->objectName().isEmpty())
        w = w->parentWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

// Presses Tab from the focused control until the focus comes back to it,
// and gives the controls it reached on the way, the first one first.
QStringList TabCycle(QWidget* root)
{
    QStringList seen{FocusName(root)};
    const QWidget* start = QApplication::focusWidget();
    for (int i = 0; i < 80; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == start)
            return seen;
        seen << FocusName(root);
    }
    seen << QStringLiteral("(no way back to the start)");
    return seen;
}

// The controls Tab should reach: shown, enabled and taking the focus by Tab,
// in the order the eye reads them (rows from the top, in a row from the left).
QStringList VisualOrder(QWidget* root, bool columns = false)
{
    QList<QWidget*> stops;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        // Of a group of radio buttons, Tab reaches the chosen one; the
        // arrow keys choose among them.
        if (auto* radio = qobject_cast<QRadioButton*>(w); radio && radio->autoExclusive() && !radio->isChecked())
            continue;
        // Parts of a composed field are reached through it.
        if (w->parentWidget() != root && w->parentWidget()->focusPolicy() != Qt::NoFocus)
            continue;
        stops << w;
    }
    // A form of two columns is read down the left column, then down the
    // right one, then what spans both, then the buttons along the bottom.
    const auto group = [root](QWidget* w) {
        if (w->objectName().startsWith(QLatin1String("Button_")))
            return 3;
        if (w->width() > root->width() / 2)
            return 2;
        return w->mapTo(root, QPoint(0, 0)).x() >= root->width() / 2 ? 1 : 0;
    };
    std::sort(stops.begin(), stops.end(), [root, columns, &group](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(root, QPoint(0, 0));
        const QPoint pb = b->mapTo(root, QPoint(0, 0));
        if (columns && group(a) != group(b))
            return group(a) < group(b);
        // Controls less than 10 px apart in height stand in one row.
        if (qAbs(pa.y() - pb.y()) >= 10)
            return pa.y() < pb.y();
        return pa.x() < pb.x();
    });
    QStringList names;
    for (QWidget* w : stops)
        names << w->objectName();
    return names;
}

// The letter after "&" in a caption, lower case; empty when it has none.
QString Mnemonic(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (caption[i + 1] != QLatin1Char('&'))
                return caption.mid(i + 1, 1).toLower();
            ++i;
        }
    }
    return {};
}

// The mnemonics of the window's visible captions (buttons, check boxes,
// labels with a buddy, our own flat buttons), each with its control.
QList<std::pair<QString, QString>> Mnemonics(QWidget* root)
{
    QList<std::pair<QString, QString>> found;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root))
            continue;
        QString caption;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            caption = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            caption = l->text();
        else if (auto* v = qobject_cast<TVistaQuadButton*>(w))
            caption = v->Caption();
        else if (auto* c = qobject_cast<TVistaQuadCheckBox*>(w))
            caption = c->Caption();
        const QString letter = Mnemonic(caption);
        if (!letter.isEmpty())
            found.append({letter, w->objectName()});
    }
    return found;
}

std::unique_ptr<QDialog> MakeDialog(const QString& dialog, TestLogbook& log)
{
    if (dialog == QLatin1String("setup"))
        return std::make_unique<TDLG_Setup>(log.settings());
    if (dialog == QLatin1String("backup"))
        return std::make_unique<TDLG_Backup>(log.db(), log.settings(), log.locations());
    if (dialog == QLatin1String("snapshots")) {
        // With one snapshot listed, so that every command can be reached.
        AutoBackupOptions options;
        options.Path = log.dir() + QStringLiteral("Sicherungen");
        log.settings().set(&SettingValues::AutoBackup, options);
        const Locations& l = log.locations();
        if (!MakeSnapshot({l.DatabaseFileName, l.IniFileName, l.DataDir, l.QSLCardsDir}, options.Path,
                          QStringLiteral("Täglich"), {}, QDateTime::currentDateTime())
                 .result.ok())
            return nullptr;
        return std::make_unique<TDLG_Snapshots>(log.db(), log.settings(), log.locations(),
                                                [](QWidget*, const QString&, const SnapshotInfo&) {});
    }
    if (dialog == QLatin1String("info"))
        return std::make_unique<TDLG_Info>();
    if (dialog == QLatin1String("prefix"))
        return std::make_unique<TDLG_Prefix>(nullptr);
    if (dialog == QLatin1String("home"))
        return std::make_unique<TDLG_Home>(log.db(), log.settings());
    if (dialog == QLatin1String("stations"))
        return std::make_unique<TDLG_Stations>(log.db(), log.settings());
    if (dialog == QLatin1String("station"))
        return std::make_unique<TDLG_Stations_Edit>(log.db(), log.settings(), QString());
    if (dialog == QLatin1String("statistics"))
        return std::make_unique<TDLG_Statistics>(log.db(), log.settings(), log.locations(), QSOFilter());
    if (dialog == QLatin1String("divisions"))
        return std::make_unique<TDLG_Divisions>(log.db(), log.settings());
    if (dialog == QLatin1String("import"))
        return std::make_unique<TDLG_Import>(log.db(), log.settings(), nullptr);
    if (dialog == QLatin1String("export"))
        return std::make_unique<TDLG_Export>(log.db(), log.settings(), AllContactsStatement(), nullptr);
    if (dialog == QLatin1String("flags"))
        return std::make_unique<TDLG_ChangeFlag>(nullptr);
    if (dialog == QLatin1String("qso"))
        return std::make_unique<TDLG_QSO>(log.db(), log.settings(), log.locations(), QString());
    return nullptr;
}

void focusFirst(QDialog* d)
{
    d->show();
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    // The first stop of the chain, as the dialog starts.
    QWidget* first = d->nextInFocusChain();
    while (first != d && !(first->isVisible() && first->isEnabled() && (first->focusPolicy() & Qt::TabFocus)))
        first = first->nextInFocusChain();
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
}
} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        InstallAccessibleFactories();
        TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    }

    // The editor: Tab goes down the upper part row by row, into the page of
    // the selected tab (its left column, then its right column), then along
    // the buttons; Ctrl+Tab and Ctrl+PgUp change the page from any field.
    void editorTabOrder()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        focusFirst(&d);
        const QStringList station{
            QStringLiteral("Edit_Transmitter_Station"),  QStringLiteral("Edit_Transmitter_Operator"),
            QStringLiteral("Edit_Transmitter_QTH"),      QStringLiteral("ComboBox_Transmitter_Land"),
            QStringLiteral("Edit_Transmitter_Position"), QStringLiteral("Edit_Transmitter_Funkgeraet"),
            QStringLiteral("Edit_Transmitter_Mikrofon"), QStringLiteral("Edit_Transmitter_Antenne"),
            QStringLiteral("Edit_Transmitter_RST"),      QStringLiteral("Edit_Transmitter_Power"),
            QStringLiteral("Memo_Transmitter_Adresse")};
        const QStringList upper{
            QStringLiteral("DatePicker_Datum"), QStringLiteral("TimePicker_Zeit"), QStringLiteral("Image_Flag"),
            QStringLiteral("Edit_Dauer"),       QStringLiteral("Edit_Kanal"),      QStringLiteral("Button_Frequenz"),
            QStringLiteral("Edit_Frequenz"),    QStringLiteral("ComboBox_Mode"),   QStringLiteral("CheckBox_DX"),
            QStringLiteral("CheckBox_QSL"),     QStringLiteral("Memo_Bemerkung"),  QStringLiteral("Tab Gegenstation")};
        const QStringList buttons{QStringLiteral("Button_Help"), QStringLiteral("Button_Print"),
                                  QStringLiteral("Button_Save"), QStringLiteral("Button_Cancel")};
        const QStringList cycle = TabCycle(&d);
        QCOMPARE(cycle.mid(0, upper.size()), upper);
        QCOMPARE(cycle.mid(upper.size(), station.size()), station);
        QCOMPARE(cycle.mid(cycle.size() - buttons.size()), buttons);

        // Pages by keys, from a field of the upper part and from the tab.
        auto* strip = child<TKVXRibbonTabsControl>(&d, "TabsControl_QSO");
        auto* kanal = child<QLineEdit>(&d, "Edit_Kanal");
        kanal->setFocus();
        QTest::keyClick(kanal, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(strip->TabIndex(), 1);
        QVERIFY(child<QWidget>(&d, "Panel_Receiver")->isVisible());
        QTest::keyClick(kanal, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(strip->TabIndex(), 2);
        QTest::keyClick(kanal, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(strip->TabIndex(), 0);
        QTest::keyClick(kanal, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(strip->TabIndex(), 2);
        QTest::keyClick(kanal, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(strip->TabIndex(), 1);
        QTest::keyClick(kanal, Qt::Key_G, Qt::AltModifier); // "&Gegenstation"
        QCOMPARE(strip->TabIndex(), 0);
        QVERIFY(strip->Tab(0)->hasFocus());
        QTest::keyClick(strip->Tab(0), Qt::Key_Right);
        QCOMPARE(strip->TabIndex(), 1);
        QVERIFY(strip->Tab(1)->hasFocus());
        QTest::keyClick(strip->Tab(1), Qt::Key_End);
        QCOMPARE(strip->TabIndex(), 2);
        QTest::keyClick(strip->Tab(2), Qt::Key_Home);
        QCOMPARE(strip->TabIndex(), 0);
        QVERIFY(d.isVisible());
    }

    // Space and Enter press the focused button (also when the window has a
    // Default button); the flag opens its chooser with Space.
    void buttonsPressByKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void buttonsPressByKeys()
    {
        QFETCH(int, key);
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
        focusFirst(&d);
        auto* cancel = child<TVistaQuadButton>(&d, "Button_Cancel");
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key(key));
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // Every window: Tab reaches every control once, in the order they are
    // seen, and no two of its captions share a mnemonic.
    void everyWindowByTab_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("columns"); // a form of two columns
        QTest::newRow("Einstellungen") << "setup" << false;
        QTest::newRow("Datensicherung") << "backup" << false;
        QTest::newRow("Information") << "info" << false;
        QTest::newRow("Landesliste") << "prefix" << false;
        QTest::newRow("Automatische Sicherungen") << "snapshots" << false;
        QTest::newRow("Meine Station") << "home" << true;
        QTest::newRow("Statistik") << "statistics" << false;
        QTest::newRow("Verbindungen exportieren") << "export" << false;
        QTest::newRow("Länderflagge") << "flags" << false;
    }
    void everyWindowByTab()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, columns);
        TestLogbook log;
        ScriptedMessages messages;
        std::unique_ptr<QDialog> d = MakeDialog(dialog, log);
        QVERIFY(d);
        focusFirst(d.get());
        const QStringList expected = VisualOrder(d.get(), columns);
        QStringList cycle = TabCycle(d.get());
        // The cycle may start anywhere; it is compared from the first control seen.
        const qsizetype at = cycle.indexOf(expected.value(0));
        QVERIFY2(at >= 0, qPrintable(cycle.join(QLatin1Char(' '))));
        cycle = cycle.mid(at) + cycle.mid(0, at);
        QCOMPARE(cycle, expected);
    }

    void mnemonicsOfEveryWindow_data()
    {
        QTest::addColumn<QString>("dialog");
        for (const char* d : {"setup", "backup", "info", "prefix", "snapshots", "home", "stations", "station",
                              "statistics", "divisions", "import", "export", "flags", "qso"})
            QTest::newRow(d) << QString::fromLatin1(d);
    }
    void mnemonicsOfEveryWindow()
    {
        QFETCH(QString, dialog);
        TestLogbook log;
        ScriptedMessages messages;
        std::unique_ptr<QDialog> d = MakeDialog(dialog, log);
        QVERIFY(d);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QHash<QString, QString> owner;
        for (const auto& [letter, name] : Mnemonics(d.get())) {
            QVERIFY2(!owner.contains(letter),
                     qPrintable(QStringLiteral("Alt+%1: %2 and %3").arg(letter, owner.value(letter), name)));
            owner.insert(letter, name);
        }
    }

    // "Meine Station": Alt+S and Enter in a field save; Alt+S types nothing.
    void homeSavesByKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier);
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    }
    void homeSavesByKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_Home d(log.db(), log.settings());
        focusFirst(&d);
        auto* locator = child<QLineEdit>(&d, "Edit_Position");
        locator->setFocus();
        QTest::keyClicks(locator, QStringLiteral("JN58TD"));
        QTest::keyClick(locator, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(locator->text(), QStringLiteral("JN58TD"));
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(log.scalar(QStringLiteral("SELECT Position FROM Home")).toString(), QStringLiteral("JN58TD"));
    }

    // "Statistik": Ctrl+Tab and Ctrl+PgDown turn the pages from any control,
    // Ctrl+Shift+Tab and Ctrl+PgUp turn them back, round at the ends.
    void statisticsPagesByKeys()
    {
        TestLogbook log;
        ScriptedMessages messages;
        TDLG_Statistics d(log.db(), log.settings(), log.locations(), QSOFilter());
        focusFirst(&d);
        auto* tabs = child<QTabBar>(&d, "TabBar_Seiten");
        QWidget* table = child<QWidget>(&d, "Table_Zahlen");
        table->setFocus();
        QCOMPARE(tabs->currentIndex(), 0);
        QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 1);
        QTest::keyClick(table, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 2);
        QTest::keyClick(table, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 1);
        QTest::keyClick(table, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(tabs->currentIndex(), 0);
        QTest::keyClick(table, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), tabs->count() - 1);
        QVERIFY(d.isVisible());
    }

    // New, edit, save, delete, print and the CSV export from the main
    // window with keys only.
    void mainWindowCommands()
    {
        FreshHome home;
        home.makeLogbook(kContacts);
        ScriptedMessages messages;
        ScriptedFileDialogs files;
        TForm_Kalvo window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* grid = child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs");
        auto* panel = child<TPanel_QSO>(&window, "Panel_QSO");
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        QCOMPARE(child<QAction>(&window, "TB_QSO_New")->toolTip(),
                 QStringLiteral("Neue Verbindung (QSO) (%1)")
                     .arg(QKeySequence(QKeySequence::New).toString(QKeySequence::NativeText)));

        // Ctrl+N: a new contact, typed and saved with Tab and Space.
        bool saved = false;
        whenShown<TDLG_QSO>([&saved](TDLG_QSO* d) {
            QTRY_VERIFY(d->isActiveWindow());
            QTRY_VERIFY(QApplication::focusWidget());
            QWidget* focus = QApplication::focusWidget();
            for (int i = 0; i < 30 && focus->objectName() != QLatin1String("Edit_Kanal"); ++i) {
                QTest::keyClick(focus, Qt::Key_Tab);
                focus = QApplication::focusWidget();
            }
            QTest::keyClicks(focus, QStringLiteral("9"));
            QTest::keyClick(focus, Qt::Key_Tab); // the "f" button fills the frequency
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            for (int i = 0; i < 40 && QApplication::focusWidget()->objectName() != QLatin1String("Button_Save"); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            saved = !d->isVisible() && d->result() == QDialog::Accepted;
        });
        QTest::keyClick(grid, Qt::Key_N, Qt::ControlModifier);
        QVERIFY2(saved, qPrintable(messages.shown.value(0).text));
        messages.shown.clear();
        QCOMPARE(grid->rowCount(), 4);
        const QString newId = panel->GetSelectedQSOID();
        QVERIFY(!newId.isEmpty());

        // Enter on the grid edits the selected contact; Esc leaves it.
        QString edited;
        whenShown<TDLG_QSO>([&edited](TDLG_QSO* d) {
            edited = d->GetQSOID();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(edited, newId);

        // Delete asks, then removes the contact.
        messages.answer(MsgResult::Yes);
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text,
                 QStringLiteral("Sind Sie sicher, dass die gewählte Verbindung entfernt werden soll?"));
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(panel->FindQSORow(newId), 0);

        // Ctrl+P opens the preview of the overview; Esc closes it.
        bool previewed = false;
        whenShown<TDLG_Preview>([&previewed](TDLG_Preview* p) {
            previewed = true;
            QTest::keyClick(p, Qt::Key_Escape);
        });
        QTRY_VERIFY(child<QAction>(&window, "TB_QSO_Print")->isEnabled());
        window.activateWindow(); // the offscreen platform does not give it back after a dialog
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(grid, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(previewed);

        // Ctrl+S writes the overview as CSV; the search field keeps its keys.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* search = child<QLineEdit>(&window, "Edit_Search");
        search->setFocus();
        const QString target = home.dir.filePath(QStringLiteral("Logbuch.csv"));
        files.answer(target);
        messages.answer(MsgResult::Ok);
        QTest::keyClick(search, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(files.shown.size(), 1);
        QVERIFY(QFileInfo(target).size() > 0);
        QTest::keyClicks(search, QStringLiteral("Ad"));
        const qsizetype shown = messages.shown.size();
        QTest::keyClick(search, Qt::Key_Delete);
        QCOMPARE(search->text(), QStringLiteral("Ad"));
        QCOMPARE(messages.shown.size(), shown); // Delete in the field asks for no contact's deletion
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
