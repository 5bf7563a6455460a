/*
 * Drives the import and export windows through real widgets, keys and drop events, then checks the
 * preview, the messages, the written files and the database. Small ADIF or CSV files are built in
 * a temporary logbook folder, opened in the window or dropped on the main window, and the outcome
 * is read back from labels, the preview model and SQL. Modal windows block the click that opens
 * them, so their answers and handlers have to be in place before that click. The preview is read
 * in the background, so its rows may be compared only after waiting for the reading to end. Each
 * test builds its own logbook and thus depends on no other test.
 */
#include "Database.h"
#include "FileDialogs.h"
#include "Messages.h"
#include "QSORecord.h"
#include "TDLG_Export.h"
#include "TDLG_Import.h"
#include "TDLG_ImportSummary.h"
#include "TDLG_QSO.h"
#include "TForm_Kalvo.h"
#include "TVistaQuadButton.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QRadioButton>
#include <QTreeView>
#include <QtTest>
#include <atomic>
#include <sqlite3.h>

namespace {
// Builds one ADIF record, each field as name, byte length and value: "DL1ABC" becomes
// <CALL:6>DL1ABC. An empty value leaves its field out altogether, which is how mixedFile gets a
// record without a call sign.
QByteArray record(const char* call, const char* date, const char* time, const char* extra = "")
{
    QByteArray out;
    for (auto [name, value] : {std::pair("CALL", call), std::pair("QSO_DATE", date), std::pair("TIME_ON", time)})
        if (*value)
            out += '<' + QByteArray(name) + ':' + QByteArray::number(qstrlen(value)) + '>' + value;
    // The extra fields go in unchanged, so the caller has to count their lengths in bytes.
    return out + extra + "<EOR>\n";
}

// Puts the name straight after the folder, so log.dir() has to end with a slash, and a subfolder
// in the name must exist already. The file is closed on return, so its bytes are on disk before
// the path is used.
QString writeFile(const TestLogbook& log, const QString& name, const QByteArray& bytes)
{
    const QString path = log.dir() + name;
    QFile f(path);
    // A failure here ends the whole run. QVERIFY would only leave this helper and let the test go
    // on with a file that is not there.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A logbook with DL1ABC on 05.03.2024 at 14:00 (local time).
struct ImportFixture {
    TestLogbook log;
    // Messages and file dialogs are scripted: a test queues replies with answer() and reads in
    // shown what was asked.
    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
    ImportFixture()
    {
        ContactValues c;
        c.qso.datum = QDate(2024, 3, 5);
        c.qso.zeit = QTime(14, 0);
        c.transmitter.Station = QStringLiteral("DL1ABC");
        // The ids start empty because the contact is new. importedContactsSaveInTheEditor opens
        // QS000002 as the first imported contact, so the fixture must save exactly one before it.
        ContactIds ids;
        if (!SaveContact(log.db(), ids, c))
            qFatal("contact not saved");
    }
    // Counts the fixture's own contact too, so 1 means that nothing was imported.
    int contacts() const { return log.scalar(QStringLiteral("SELECT COUNT(*) FROM QSO")).toInt(); }
    // New, duplicate and faulty records.
    QString mixedFile() const
    {
        // In file order: 14:05 is a duplicate of the contact at 14:00 although five minutes apart,
        // DL2NEU is new and carries an unknown field, the third has no call sign, the fourth has a
        // 31 February, and DL4NEU is new. Tests rely on this order and on the record numbers that
        // follow from it.
        return writeFile(log, QStringLiteral("log.adi"),
                         "Kalvo-Test\n<EOH>\n" + record("DL1ABC", "20240305", "1405") +
                             record("DL2NEU", "20240305", "1500", "<USERDEF1:2>ab") + record("", "20240305", "1600") +
                             record("DL3XYZ", "20230231", "1600") + record("DL4NEU", "20240306", "0800"));
    }
};

// Whether the import window has read its preview to the end.
bool previewRead(const QWidget* dialog)
{
    // Waits with the event loop running, so the reader's results can arrive. Only the text shown
    // during reading ends in this way; a finished count or the text after a cancelled reading ends
    // the wait. Call it after a file has been opened, since any other text counts as finished.
    return QTest::qWaitFor(
        [dialog] { return !child<QLabel>(dialog, "Label_Counts")->text().endsWith(QStringLiteral("gelesen…")); });
}

// The texts of a column of the preview once it is read.
QStringList column(const QWidget* dialog, int col)
{
    // The marker makes a comparison fail with a readable reason instead of with a half-filled
    // list.
    if (!previewRead(dialog))
        return {QStringLiteral("(still reading)")};
    const QAbstractItemModel* model = child<QTreeView>(dialog, "ListView_Preview")->model();
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, col).data().toString();
    return out;
}

// A click on a radio button's circle (a stretched button takes clicks only
// on its circle and text).
void clickRadio(const QObject* parent, const char* name)
{
    auto* b = child<QRadioButton>(parent, QLatin1String(name));
    // Eight pixels from the left edge at half height lies on the circle, however wide the layout
    // has made the button.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    // A failed check is recorded but leaves only this helper; the calling test carries on.
    QVERIFY(b->isChecked());
}

// Writes pictures only when KALVO_SCREENSHOTS names a folder; an ordinary run leaves none behind.
void saveShot(QWidget* w, const char* name)
{
    if (const QString dir = qEnvironmentVariable("KALVO_SCREENSHOTS"); !dir.isEmpty())
        QVERIFY(w->grab().save(dir + QLatin1Char('/') + QLatin1String(name)));
}
} // namespace

class TestImportDialog : public QObject {
    Q_OBJECT
private slots:
    void previewImportAndSummary()
    {
        ImportFixture f;
        TDLG_Import d(f.log.db(), f.log.settings(), nullptr);
        QCOMPARE(d.windowTitle(), QStringLiteral("Verbindungen importieren"));
        d.show();
        QVERIFY(!child<QWidget>(&d, "Button_Import")->isEnabled());
        // The answer is queued first, because the click asks for the file before it returns.
        f.dialogs.answer(f.mixedFile());
        clickChild(&d, "Button_File");
        QCOMPARE(f.dialogs.shown.size(), 1);
        QVERIFY(f.dialogs.shown[0].filters.contains(QLatin1String("*.adx")));
        // The file holds Kalvo's local times: the same day as the logbook's contact.
        clickRadio(&d, "RadioButton_Local");
        // Column 1 holds the state of each record, in the order of the file.
        QCOMPARE(column(&d, 1), QStringList({"doppelt", "neu", "fehlerhaft", "fehlerhaft", "neu"}));
        // The records have no mode: FM, and the preview says so.
        const QString fm = MissingModeNote();
        // Column 7 holds the notes. A duplicate names the contact it matches and still carries the
        // note on the missing mode, whereas a faulty record shows only its fault.
        QCOMPARE(column(&d, 7),
                 QStringList({"schon im Logbuch (05.03.2024 14:00); " + fm, fm, "Das Rufzeichen fehlt (CALL).",
                              QStringLiteral("Das Datum „20230231“ gibt es nicht."), fm}));
        // The first three counts add up to the total, 2 + 1 + 2 = 5. The notes are counted across
        // them: the duplicate and the two new records make 3.
        QCOMPARE(child<QLabel>(&d, "Label_Counts")->text(),
                 QStringLiteral("5 Datensätze: 2 neu, 1 doppelt, 2 fehlerhaft; 3 mit Hinweis"));
        QVERIFY(!child<QGroupBox>(&d, "GroupBox_Csv")->isVisible());
        saveShot(&d, "import_preview.png");

        const QString listFile = f.log.dir() + QStringLiteral("fehler.txt");
        QString summaryText;
        bool summaryShown = false;
        // Has to be set up before the import is clicked: the summary is modal, and the click
        // returns only once this handler has closed it with Escape. The captured locals outlive
        // the click, so they can be checked afterwards.
        whenShown<TDLG_ImportSummary>([&](TDLG_ImportSummary* s) {
            summaryShown = true;
            summaryText = child<QLabel>(s, "Label_Summary")->text();
            // Record numbers start at 1 and count the good records as well, so the one without a
            // call sign is number 3.
            QVERIFY(child<QPlainTextEdit>(s, "Memo_Faults")->toPlainText().contains(QLatin1String("Datensatz 3")));
            saveShot(s, "import_summary.png");
            f.dialogs.answer(listFile);
            clickChild(s, "Button_SaveList");
            QTest::keyClick(s, Qt::Key_Escape);
        });
        clickChild(&d, "Button_Import");
        QVERIFY(summaryShown);
        QVERIFY(summaryText.contains(QLatin1String("Importiert: 2 Verbindungen")));
        QVERIFY(summaryText.contains(QStringLiteral("Als doppelt übersprungen: 1")));
        QVERIFY(summaryText.contains(QLatin1String("Fehlerhaft: 2")));
        QVERIFY(summaryText.contains(QStringLiteral("USERDEF1: 1×")));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // One contact from the fixture plus the two new ones; the duplicate and the faulty records
        // stay out.
        QCOMPARE(f.contacts(), 3);
        QFile saved(listFile);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(saved.readAll()).contains(QStringLiteral("Datensatz 4: Das Datum „20230231“")));
        QCOMPARE(f.messages.shown.last().text, QStringLiteral("Die Liste wurde gespeichert."));
    }

    // With duplicates allowed, three of the five records come in beside the fixture's contact,
    // which makes 4. The faulty ones are left out whatever is chosen.
    void duplicatesImportedWhenChosen()
    {
        ImportFixture f;
        TDLG_Import d(f.log.db(), f.log.settings(), nullptr);
        d.show();
        // Opens the file directly, so no file dialog has to be answered.
        d.OpenFile(f.mixedFile());
        clickRadio(&d, "RadioButton_Local");
        clickRadio(&d, "RadioButton_ImportDuplicates");
        // Must exist before the click, as it notes the captions of the modal windows that open
        // meanwhile.
        ModalWatch watch;
        clickChild(&d, "Button_Import");
        QCOMPARE(watch.captions, QStringList({"Import abgeschlossen"}));
        QCOMPARE(f.contacts(), 4);
    }

    void csvMapping()
    {
        ImportFixture f;
        // The comma in the data has to be recognised as the separator. The mapping boxes count
        // columns from 0, so "Rufzeichen" is number 2 and "Wetter" number 3.
        const QString file = writeFile(f.log, QStringLiteral("tabelle.csv"),
                                       "Datum,Zeit,Rufzeichen,Wetter\r\n06.03.2024,09:30,DL2XYZ,sonnig\r\n");
        TDLG_Import d(f.log.db(), f.log.settings(), nullptr);
        d.show();
        f.dialogs.answer(file);
        clickChild(&d, "Button_File");
        QVERIFY(child<QGroupBox>(&d, "GroupBox_Csv")->isVisible());
        QCOMPARE(child<QComboBox>(&d, "ComboBox_Separator")->currentText(), QStringLiteral("Komma ,"));
        QCOMPARE(child<QComboBox>(&d, "ComboBox_Mapping_2")->currentText(), QStringLiteral("Station"));
        auto* weather = child<QComboBox>(&d, "ComboBox_Mapping_3");
        // A heading that matches no field is left out until the user assigns it, so the remark
        // checked below can come only from the choice made here.
        QCOMPARE(weather->currentText(), QStringLiteral("(nicht übernehmen)"));
        chooseComboItem(weather, QStringLiteral("Bemerkung"));
        ModalWatch watch;
        clickChild(&d, "Button_Import");
        QCOMPARE(f.log.scalar(QStringLiteral("SELECT Bemerkung FROM QSO WHERE Datum='2024-03-06'")).toString(),
                 QStringLiteral("sonnig"));
        // The time is expected exactly as the table gives it, with no choice of time zone made in
        // the window.
        QCOMPARE(f.log.scalar(QStringLiteral("SELECT Zeit FROM QSO WHERE Datum='2024-03-06'")).toString(),
                 QStringLiteral("09:30:00"));
    }

    // "Abbrechen" during the run, or a failing step: nothing is kept, the dialog stays.
    void nothingKept_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << true << "Der Import wurde abgebrochen. Es wurde keine Verbindung übernommen.";
        QTest::newRow("disk full") << false
                                   << "Die Verbindungen konnten nicht importiert werden. Es wurde nichts übernommen.";
    }
    // Both rows start the same import of 2000 records and break it off in different ways.
    // Afterwards there must be one message, the fixture's contact alone in the logbook, and a
    // window ready for another try.
    void nothingKept()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        ImportFixture f;
        QByteArray adi = "<EOH>";
        // Every call sign differs, from DL0X to DL1999X, so no record is a duplicate of another.
        for (int i = 0; i < 2000; ++i)
            adi += record(qPrintable(QStringLiteral("DL%1X").arg(i)), "20240401", "1200");
        TDLG_Import d(f.log.db(), f.log.settings(), nullptr);
        d.show();
        d.OpenFile(writeFile(f.log, QStringLiteral("gross.adi"), adi));
        int steps = 0;
        // A timer of 0 ms fires as soon as events are handled again, which happens while the click
        // on the import button is still running. Started after that click, it would come too late.
        if (cancel)
            QTimer::singleShot(0, &d, [&d] { clickChild(&d, "Button_Cancel"); });
        else
            f.log.db().setFailureHook([&steps](DbStep step, const QByteArray& sql, bool) {
                // The counter rises only for executed inserts into Transmitter, because it stands
                // last in the condition. The 1500th fails as if the disk were full, when 1499 have
                // already gone through and must be undone.
                return step == DbStep::Step && sql.startsWith("INSERT INTO Transmitter") && ++steps == 1500
                           ? SQLITE_FULL
                           : 0;
            });
        clickChild(&d, "Button_Import");
        // The hook is taken out before the logbook is queried again.
        f.log.db().setFailureHook({});
        QCOMPARE(f.messages.shown.size(), 1);
        // Only the beginning is compared, so the message may go on with the cause.
        QVERIFY2(f.messages.shown[0].text.startsWith(message), qPrintable(f.messages.shown[0].text));
        QCOMPARE(f.contacts(), 1);
        QVERIFY(d.isVisible());
        QVERIFY(child<QWidget>(&d, "Button_Import")->isEnabled());
    }

    // The session ends during an import (a SIGTERM closes every window):
    // the import is rolled back, nothing more is asked, the window closes.
    void sessionEndDuringImport()
    {
        ImportFixture f;
        QByteArray adi = "<EOH>";
        for (int i = 0; i < 2000; ++i)
            adi += record(qPrintable(QStringLiteral("DL%1X").arg(i)), "20240401", "1200");
        TDLG_Import d(f.log.db(), f.log.settings(), nullptr);
        d.show();
        d.OpenFile(writeFile(f.log, QStringLiteral("gross.adi"), adi));
        // The preview has to be finished first, so that closing the windows hits the import and
        // not the reading.
        QVERIFY(previewRead(&d));
        QTimer::singleShot(0, &d, [] { QApplication::closeAllWindows(); });
        clickChild(&d, "Button_Import");
        // No message may appear, since nobody is there to answer it when the session ends.
        QCOMPARE(f.messages.shown.size(), 0);
        QCOMPARE(f.contacts(), 1);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // The preview is read beside the window: the window answers while it
    // reads, shows how far it has come, and "Abbrechen" stops the reading
    // (nothing of it is kept) before a second one closes the window.
    void previewReadBesideTheWindow()
    {
        ImportFixture f;
        QByteArray adi = "<EOH>";
        for (int i = 0; i < 50000; ++i)
            adi += record(qPrintable(QStringLiteral("DL%1X").arg(i)), "20240401", "1200");
        const QString file = writeFile(f.log, QStringLiteral("gross.adi"), adi);
        // The reader's first look into the logbook waits until the test lets it go.
        std::atomic<bool> release{false};
        // The hook runs in the reader's thread while the test sets the flag from the window's
        // thread, hence the atomic. It returns 0 and so causes no failure, it only holds the
        // reader back; steps that are not the reader's pass at once.
        f.log.db().setFailureHook([&release](DbStep step, const QByteArray&, bool reader) {
            while (reader && step == DbStep::Step && !release)
                QThread::msleep(1);
            return 0;
        });
        TDLG_Import d(f.log.db(), f.log.settings(), nullptr);
        d.show();
        d.OpenFile(file);
        auto* counts = child<QLabel>(&d, "Label_Counts");
        QCOMPARE(counts->text(), QStringLiteral("Die Datei wird gelesen…"));
        // The window's own events go on meanwhile.
        QElapsedTimer answered;
        // Waiting 100 ms must take well under a second. If the window's thread were waiting for
        // the reader, this would not return in time.
        answered.start();
        QTest::qWait(100);
        QVERIFY(answered.elapsed() < 1000);
        QCOMPARE(counts->text(), QStringLiteral("Die Datei wird gelesen…"));
        QCOMPARE(child<QProgressBar>(&d, "ProgressBar_Import")->value(), 0);
        release = true;
        // A value above 0 shows that reading is under way, so the click below stops it in the
        // middle.
        QTRY_VERIFY(child<QProgressBar>(&d, "ProgressBar_Import")->value() > 0);
        clickChild(&d, "Button_Cancel");
        QCOMPARE(counts->text(), QStringLiteral("Das Lesen der Datei wurde abgebrochen."));
        QCOMPARE(child<QTreeView>(&d, "ListView_Preview")->model()->rowCount(), 0);
        QCOMPARE(child<QProgressBar>(&d, "ProgressBar_Import")->value(), 0);
        QVERIFY(d.isVisible());
        QCOMPARE(f.contacts(), 1);
        // The second reading has to run without the hook, which refers to a local variable of this
        // test.
        f.log.db().setFailureHook({});

        // Read again to the end, then the next "Abbrechen" closes the window.
        clickRadio(&d, "RadioButton_Local");
        // Choosing the time zone starts the reading afresh, and column() waits for its end.
        QCOMPARE(column(&d, 1).size(), 50000);
        // None of the records has a mode, so each of the 50000 carries a note.
        QCOMPARE(counts->text(),
                 QStringLiteral("50000 Datensätze: 50000 neu, 0 doppelt, 0 fehlerhaft; 50000 mit Hinweis"));
        clickChild(&d, "Button_Cancel");
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // The file's name is text in the tool tip, the dialogs start in the
    // folder last used, an ADI file's encoding can be chosen and the
    // preview names what it made of a record.
    void fileRowAndNotes()
    {
        ImportFixture f;
        const QString folder = f.log.dir() + QStringLiteral("<img src=\"x\">/");
        // The folder must exist before writeFile, which creates none. Its name looks like HTML, so
        // a tool tip that took it as markup would show.
        QVERIFY(QDir().mkpath(folder));
        // The byte FC is "ü" in Windows-1252 but not valid UTF-8, which brings about the note on
        // the encoding. The length 6 counts bytes, and "Jürgen" has six in that encoding.
        const QString file = writeFile(f.log, QStringLiteral("<img src=\"x\">/log.adi"),
                                       "<EOH>" + record("DL5NEU", "20240307", "1200", "<MODE:3>FT8") +
                                           record("DL6NEU", "20240307", "1300", "<MODE:2>FM<NAME:6>J\xFCrgen"));
        TDLG_Import d(f.log.db(), f.log.settings(), nullptr);
        d.show();
        auto* button = child<TVistaQuadButton>(&d, "Button_File");
        QVERIFY(button->Caption().startsWith(QLatin1String("&D")));
        // Keyboard shortcuts reach only the active window, so Alt+D has to wait for it.
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        f.dialogs.answer(file);
        QTest::keyClick(&d, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(f.dialogs.shown.size(), 1);
        // No folder has been used yet in this logbook, so the documents folder is offered.
        QCOMPARE(f.dialogs.shown[0].directory, GetDocumentsDir());
        auto* edit = child<QLineEdit>(&d, "Edit_File");
        QCOMPARE(edit->text(), file);
        QVERIFY2(!edit->toolTip().contains(QLatin1String("<img")), qPrintable(edit->toolTip()));
        // Qt displays a tool tip that looks like HTML as rich text, so the name has to arrive
        // there escaped.
        QVERIFY(edit->toolTip().contains(QLatin1String("&lt;img src=&quot;x&quot;&gt;")));
        QCOMPARE(f.log.settings().values().LastExchangeFolder, QFileInfo(file).absolutePath());

        QCOMPARE(column(&d, 7),
                 QStringList({QStringLiteral("Betriebsart „FT8“ unbekannt: als FM übernommen, „FT8“ steht in der "
                                             "Bemerkung"),
                              QStringLiteral("Text als Windows-1252 gelesen")}));
        QCOMPARE(child<QLabel>(&d, "Label_Counts")->text(),
                 QStringLiteral("2 Datensätze: 2 neu, 0 doppelt, 0 fehlerhaft; 2 mit Hinweis"));
        auto* encoding = child<QComboBox>(&d, "ComboBox_AdifEncoding");
        QVERIFY(encoding->isVisible());
        // Choosing an encoding reads the preview again; with UTF-8 set by hand the note on
        // Windows-1252 goes away.
        chooseComboItem(encoding, QStringLiteral("UTF-8"));
        QCOMPARE(column(&d, 7).value(1), QString());
        saveShot(&d, "import_notes.png");

        // The next file dialog, of the import or the export, starts there.
        f.dialogs.answer(QString());
        clickChild(&d, "Button_File");
        QCOMPARE(f.dialogs.shown.last().directory, QFileInfo(file).absolutePath());
        QSOFilter filter;
        TDLG_Export e(f.log.db(), f.log.settings(), BuildQSOListStatement(filter, QDateTime::currentDateTime()),
                      nullptr);
        e.show();
        f.dialogs.answer(QString());
        clickChild(&e, "Button_Export");
        QCOMPARE(f.dialogs.shown.last().directory, QFileInfo(file).absolutePath());
    }

    // Contacts the import brings can be corrected and saved in the editor:
    // a CSV contact with a channel only, one on a frequency outside the
    // channel plan. One on a channel's frequency still needs its channel.
    void importedContactsSaveInTheEditor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kanal");
        QTest::addColumn<QString>("frequenz");
        QTest::addColumn<QString>("refused");
        // The table gives only channel 9, and the editor has to show its frequency 27.065 as well.
        QTest::newRow("CSV, channel only")
            << "k.csv" << QByteArray("Datum;Zeit;Call;Kanal\n07.03.2024;12:00;DL7K;9\n") << "9"
            << "27.065"
            << "";
        QTest::newRow("ADIF, freeband calling frequency")
            << "f.adi" << record("DL8F", "20240307", "1200", "<FREQ:6>27.555<MODE:3>SSB<SUBMODE:3>USB") << ""
            << "27.555"
            << "";
        // The channel field is present with length 0, and the editor is expected to show no
        // channel. The frequency belongs to a channel, so saving is refused, unlike for 27.555 in
        // the row before.
        QTest::newRow("ADIF, channel frequency without its channel")
            << "c.adi" << record("DL9C", "20240307", "1200", "<FREQ:6>27.185<APP_KALVO_CHANNEL:0>") << ""
            << "27.185"
            << "Es wurde kein Kanal angegeben!";
    }
    void importedContactsSaveInTheEditor()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kanal);
        QFETCH(QString, frequenz);
        QFETCH(QString, refused);
        ImportFixture f;
        ContactImport import;
        // Runs the import without its window: open() reads the file, then run() writes to the
        // logbook and fills the summary.
        QVERIFY(import.open(writeFile(f.log, name, bytes)));
        ImportSummary summary;
        QVERIFY(import.run(f.log.db(), ImportOptions(), summary));
        QCOMPARE(summary.imported, 1);
        TDLG_QSO editor(f.log.db(), f.log.settings(), f.log.locations(), QStringLiteral("QS000002"));
        editor.show();
        QCOMPARE(child<QLineEdit>(&editor, "Edit_Kanal")->text(), kanal);
        QCOMPARE(child<QLineEdit>(&editor, "Edit_Frequenz")->text(), frequenz);
        clickChild(&editor, "Button_Save");
        if (refused.isEmpty()) {
            QCOMPARE(f.messages.shown.size(), 0);
            QCOMPARE(editor.result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(f.messages.shown.size(), 1);
            QVERIFY(f.messages.shown[0].text.contains(refused));
            // The complaint must be about the missing channel alone, because the frequency is
            // there.
            QVERIFY(!f.messages.shown[0].text.contains(QStringLiteral("keine Frequenz")));
        }
    }

    // An ADIF or CSV file dropped from a file manager onto the main window
    // opens the import with it; other drops are refused.
    void dropOnTheMainWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ADI") << "log.adi" << true;
        // The upper-case name checks that the ending is recognised regardless of case.
        QTest::newRow("CSV") << "LOG.CSV" << true;
        QTest::newRow("picture") << "bild.png" << false;
    }
    void dropOnTheMainWindow()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        FreshHome home;
        home.makeLogbook({});
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        const QString file = home.dir.path() + QLatin1Char('/') + name;
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The content follows the upper-case ending "CSV". A new row named "x.csv" would be given
        // ADIF content here.
        out.write(name.endsWith(QLatin1String("CSV")) ? "Datum;Zeit;Call\n07.03.2024;12:00;DL7K\n"
                                                      : "<EOH>" + record("DL1DROP", "20240307", "1200"));
        // Closing writes out the buffer, so the import finds the complete file.
        out.close();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        const QPoint at = window.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        // The drop is sent even when the enter event was refused, so that the drop itself is
        // checked as well.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
        if (!accepted) {
            // Leaves time for a window that would open only later from the event loop.
            QTest::qWait(50);
            QVERIFY(!QApplication::activeModalWidget());
            return;
        }
        QString shownFile;
        QStringList states;
        // The import window is handled while QTRY_COMPARE below runs the event loop. The handler
        // has to close it, as it is modal.
        whenShown<TDLG_Import>([&](TDLG_Import* d) {
            shownFile = child<QLineEdit>(d, "Edit_File")->text();
            states = column(d, 1);
            clickChild(d, "Button_Cancel");
        });
        QTRY_COMPARE(shownFile, file);
        QCOMPARE(states, QStringList{"neu"});
    }

    void exportListed()
    {
        ImportFixture f;
        QSOFilter filter;
        // Without a limit on the period the contact from 2024 is listed, whatever day the test
        // runs.
        filter.period = Period::All;
        TDLG_Export d(f.log.db(), f.log.settings(), BuildQSOListStatement(filter, QDateTime::currentDateTime()),
                      nullptr);
        QCOMPARE(d.windowTitle(), QStringLiteral("Verbindungen exportieren"));
        d.show();
        clickRadio(&d, "RadioButton_Adx");
        clickRadio(&d, "RadioButton_Listed");
        // The name is given without an ending; the export has to add ".adx" to suit the chosen
        // format.
        const QString target = f.log.dir() + QStringLiteral("export");
        f.dialogs.answer(target);
        clickChild(&d, "Button_Export");
        QCOMPARE(f.dialogs.shown.size(), 1);
        QVERIFY(f.dialogs.shown[0].save);
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].text, QStringLiteral("1 Verbindung wurde exportiert."));
        QFile file(target + QStringLiteral(".adx"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("<CALL>DL1ABC</CALL>"));
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // A long export shows its progress; "Abbrechen" stops it and leaves the
    // older file of that name as it was, and nothing beside it.
    void exportStopped()
    {
        ImportFixture f;
        {
            // One transaction for all 6000 inserts spares a disk write for each. The block ends it
            // before the export begins.
            Transaction batch(f.log.db());
            for (int n = 1; n <= 3000; ++n) {
                // Padded to six digits, 1 gives QX000001. The prefix QX keeps these ids apart from
                // the fixture's.
                const QString id = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
                f.log.exec(QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit) VALUES (?,'2024-04-01','12:00:00')"),
                           {QStringLiteral("QX") + id});
                f.log.exec(QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station) VALUES (?,?,?)"),
                           {QStringLiteral("TX") + id, QStringLiteral("QX") + id, QStringLiteral("DL%1").arg(n)});
            }
            batch.commit();
        }
        const QString folder = f.log.dir() + QStringLiteral("ausgabe/");
        QVERIFY(QDir().mkpath(folder));
        const QString target = writeFile(f.log, QStringLiteral("ausgabe/alt.adi"), "die alte Datei");
        // This delay is shared by all export windows. At 0 the progress shows at once; it is set
        // back to 1000 after the click so that other tests are not affected.
        TDLG_Export::ProgressDelay = 0;
        TDLG_Export d(f.log.db(), f.log.settings(), QSOStatement(), nullptr);
        d.show();
        QString shown;
        // The export keeps the click below busy until it ends, so a timer has to watch for the
        // progress window from within. It waits for 500 contacts, so that the export is stopped
        // with part of the work done.
        auto* timer = new QTimer(&d);
        timer->setInterval(1);
        connect(timer, &QTimer::timeout, timer, [&d, timer, &shown] {
            auto* progress = d.findChild<QProgressDialog*>(QStringLiteral("ProgressDialog_Export"));
            if (!progress || !progress->isVisible() || progress->value() < 500)
                return;
            // Stopped first, so that the button is pressed in one pass only. The text is read
            // before the click, which ends the progress window.
            timer->stop();
            shown = progress->labelText();
            saveShot(progress, "export_progress.png");
            for (QPushButton* b : progress->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Abbrechen"))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        timer->start();
        f.dialogs.answer(target);
        f.messages.answer(MsgResult::Yes); // overwrite
        clickChild(&d, "Button_Export");
        TDLG_Export::ProgressDelay = 1000;
        // The 3000 contacts added here and the fixture's own make 3001, so the whole logbook was
        // being exported.
        QVERIFY2(shown.endsWith(QStringLiteral(" von 3001 Verbindungen geschrieben")), qPrintable(shown));
        QFile old(target);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("die alte Datei"));
        // Hidden entries are listed too, so a temporary file left beside the old one would be
        // noticed.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("alt.adi")});
        QCOMPARE(f.messages.shown.size(), 1); // only the question
        QVERIFY(d.isVisible());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestImportDialog)
#include "tst_import.moc"
