// Stored and typed texts show as text in every window: markup in a logbook
// value or a setting neither loads pictures nor changes the look, and a
// long value cannot keep a row hint busy.
#include "Database.h"
#include "FileDialogs.h"
#include "KalvoApplication.h"
#include "Messages.h"
#include "PlainText.h"
#include "Settings.h"
#include "TDLG_Backup.h"
#include "TDLG_QSO.h"
#include "TDLG_Stations.h"
#include "TForm_Kalvo.h"
#include "TKVXDsgListView.h"
#include "TKVXDsgStringGrid.h"
#include "TKVXLinkLabel.h"
#include "contactfixture.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

namespace {
// What Qt shows for a tool tip: rich text rendered to its plain text, plain
// text as it is. A tip that would render the value as markup fails before
// Qt is asked to load anything it names.
QString shownToolTip(const QString& tip, const QString& value)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    if (tip.contains(value))
        return QStringLiteral("(als Markup gezeigt)");
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

void expectLiteralToolTip(const QString& tip, const QString& value)
{
    const QString shown = shownToolTip(tip, value);
    QVERIFY2(shown.contains(value), qPrintable(shown + QStringLiteral(" <- ") + tip));
}

void expectLiteralLabel(const QLabel* label, const QString& value)
{
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY2(label->text().contains(value), qPrintable(label->text()));
}

// The hint a view shows while the mouse rests at `at`.
QString restMouse(QWidget* viewport, const QPoint& at)
{
    QToolTip::hideText();
    QHelpEvent event(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    if (!QToolTip::isVisible())
        return QString();
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    return tip;
}

// A picture of the window for a look by eye, when KALVO_SCREENSHOTS names
// a folder; named after the test row.
void saveShot(QWidget* w)
{
    const QString dir = qEnvironmentVariable("KALVO_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QString name = QString::fromUtf8(QTest::currentDataTag());
    for (QChar& c : name) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    }
    QVERIFY(w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// One contact of the overview with `remark`.
QStringList contactWithRemark(const QString& remark)
{
    return {QStringLiteral("INSERT INTO QSO (QSO_ID,Datum,Zeit,Kanal,Bemerkung) VALUES "
                           "('QS000001','2026-05-01','10:00:00',5,'%1')")
                .arg(remark),
            QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station) VALUES "
                           "('TM000001','QS000001','13AT101')")};
}
} // namespace

class TestStoredText : public QObject {
    Q_OBJECT
private slots:

    void markupShowsAsText_data()
    {
        // A picture that does not exist: shown as markup, the hint would only
        // miss it, where /dev/zero would freeze the test.
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("value");
        const QStringList places{"backup date", "backup folder", "worked before", "overview hint", "stations hint"};
        const QStringList values{"<img src=\"kein-bild.png\">", "<b>x</b>", "<a href=\"http://x.example\">klick</a>"};
        for (const QString& place : places) {
            for (const QString& value : values)
                QTest::addRow("%s %s", qPrintable(place), qPrintable(value.left(4))) << place << value;
        }
    }
    void markupShowsAsText()
    {
        QFETCH(QString, place);
        QFETCH(QString, value);
        ScriptedMessages messages;
        if (place == QLatin1String("backup date")) {
            TestLogbook log;
            log.settings().set(&SettingValues::BackupDate, value);
            TDLG_Backup d(log.db(), log.settings(), log.locations());
            d.show();
            expectLiteralLabel(d.findChild<QLabel*>(QStringLiteral("Label_BackupDate")), value);
            saveShot(&d);
        } else if (place == QLatin1String("backup folder")) {
            TestLogbook log;
            ScriptedFileDialogs files;
            log.settings().set(&SettingValues::BackupPath, QStringLiteral("/media/") + value);
            TDLG_Backup d(log.db(), log.settings(), log.locations());
            d.show();
            auto* path = child<QLineEdit>(&d, QStringLiteral("Edit_BackupPath"));
            expectLiteralToolTip(path->toolTip(), log.settings().values().BackupPath);
            files.answer(QStringLiteral("/mnt/") + value);
            clickChild(&d, QStringLiteral("Button_BackupPath"));
            QCOMPARE(path->text(), QStringLiteral("/mnt/") + value);
            expectLiteralToolTip(path->toolTip(), QStringLiteral("/mnt/") + value);
        } else if (place == QLatin1String("worked before")) {
            TestLogbook log;
            AddTestContact(log, 1, QStringLiteral("13AT101"), QStringLiteral("2024-01-10"), value);
            TDLG_QSO d(log.db(), log.settings(), log.locations(), QString());
            d.show();
            QTest::keyClicks(child<QLineEdit>(&d, QStringLiteral("Edit_Transmitter_Station")),
                             QStringLiteral("13AT101"));
            auto* line = child<TKVXLinkLabel>(&d, QStringLiteral("Label_Transmitter_WorkedBefore"));
            QVERIFY(line->isVisible());
            // The line takes a shorter form to fit its width; it shows the
            // value's first characters as they are.
            QCOMPARE(line->textFormat(), Qt::PlainText);
            QVERIFY2(line->text().startsWith(QStringLiteral("1 ×, zuletzt 10.01.2024, K. <")) ||
                         line->text().startsWith(QStringLiteral("1 × gearbeitet, zuletzt 10.01.2024, Kanal <")),
                     qPrintable(line->text()));
            expectLiteralToolTip(line->toolTip(), QStringLiteral("Kanal ") + value);
        } else if (place == QLatin1String("overview hint")) {
            FreshHome home;
            home.makeLogbook(contactWithRemark(value));
            TForm_Kalvo window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto* grid = child<TKVXDsgStringGrid>(&window, QStringLiteral("StringGrid_QSOs"));
            expectLiteralToolTip(restMouse(grid->viewport(), grid->cellRect(4, 1).center()),
                                 QStringLiteral("Bemerkung: ") + value);
        } else {
            TestLogbook log;
            // The station is the hint's first line, where Qt looks for markup.
            log.exec(QStringLiteral("INSERT INTO Stations (Stations_ID,Station,QTH) VALUES ('ST000001',?,'Bonn')"),
                     {value});
            TDLG_Stations d(log.db(), log.settings());
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            auto* list = child<TKVXDsgListView>(&d, QStringLiteral("ListView_Stations"));
            const QPoint at = list->visualItemRect(list->topLevelItem(0)).center();
            expectLiteralToolTip(restMouse(list->viewport(), at), QStringLiteral("Station: ") + value);
        }
    }

    // A remark of a megabyte: the hint shows its beginning, at once.
    void longRemarkIsCutInTheRowHint()
    {
        FreshHome home;
        QStringList sql = contactWithRemark(QString());
        // "ab " 1,050,000 characters long, without a statement that long.
        sql << QStringLiteral("UPDATE QSO SET Bemerkung = replace(hex(zeroblob(175000)), '0', 'ab ')");
        home.makeLogbook(sql);
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* grid = child<TKVXDsgStringGrid>(&window, QStringLiteral("StringGrid_QSOs"));
        QCOMPARE(grid->cells(9, 1).size(), 1050000);
        const QString hint = grid->RowHint(1);
        const QString remark = hint.section(QStringLiteral("Bemerkung: "), 1).chopped(1);
        QCOMPARE(remark, QStringLiteral("ab ").repeated(100) + QChar(0x2026));
        QElapsedTimer timer;
        timer.start();
        const QString tip = restMouse(grid->viewport(), grid->cellRect(9, 1).center());
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(tip.endsWith(QChar(0x2026)));
        QVERIFY(tip.size() < 2 * HintValueLength + 400);
    }
};

int main(int argc, char** argv)
{
    KalvoApplication app(argc, argv);
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestStoredText test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storedtext.moc"
