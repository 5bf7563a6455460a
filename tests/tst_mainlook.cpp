// What a user meets first in the main window: the filter bar at the usual
// window sizes, the title row, the menu, the row hint and a logbook that
// cannot be opened.
#include "KalvoApplication.h"
#include "Messages.h"
#include "Settings.h"
#include "TForm_Kalvo.h"
#include "TKVXDsgStringGrid.h"
#include "TKVXMainMenu.h"
#include "TKVXPopupMenu.h"
#include "TPanel_Filter.h"
#include "TPanel_QSO.h"
#include "dialogtest.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

namespace {
QStringList contacts(int count, const QString& remark = QStringLiteral("Gut"))
{
    QStringList sql;
    for (int n = 1; n <= count; ++n) {
        const QString id = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
        sql << QStringLiteral("INSERT INTO QSO VALUES ('QS%1','2026-05-%2','10:00:00',5,%3,'27,065',1,0,0,0,'%4')")
                   .arg(id)
                   .arg(n % 28 + 1, 2, 10, QLatin1Char('0'))
                   .arg(n)
                   .arg(remark)
            << QStringLiteral("INSERT INTO Transmitter (Transmitter_ID,QSO_ID,Station,Operator,QTH,Land,RST) VALUES "
                              "('TM%1','QS%1','Station %2','Op','Ort','Deutschland','59')")
                   .arg(id)
                   .arg(n)
            << QStringLiteral("INSERT INTO Receiver (Receiver_ID,QSO_ID,RST) VALUES ('RC%1','QS%1','57')").arg(id);
    }
    return sql;
}

void saveShot(QWidget* w, const char* name)
{
    const QString dir = qEnvironmentVariable("KALVO_SCREENSHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name));
}

// How much ink a caption takes: the darkness of every pixel in the band
// added up, against the lightest pixel there (the item's background).
qint64 inkMass(const QImage& image, const QRect& band)
{
    int ground = 0;
    for (int x = band.left(); x <= band.right(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            ground = std::max(ground, qGray(image.pixel(x, y)));
    qint64 mass = 0;
    for (int x = band.left(); x <= band.right(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            mass += ground - qGray(image.pixel(x, y));
    return mass;
}

// The ink of a text drawn black on white in the font.
qint64 textInk(const QFont& font, const QString& text)
{
    const QFontMetrics fm(font);
    QImage image(fm.horizontalAdvance(text) + 4, fm.height() + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(2, 2 + fm.ascent(), text);
    p.end();
    return inkMass(image, image.rect());
}

} // namespace

class TestMainLook : public QObject {
    Q_OBJECT
private slots:
    // Every field of the filter bar lies inside the overview and shows its
    // current item in full, at the usual size and at the least one, also
    // with the longest items chosen; every list opens as wide as its items.
    // From 1000 x 700 on every label is shown, none covers another and the
    // search field holds 12 average characters beside its clear button.
    void filterBarKeepsEveryFieldInReach_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("search");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("sort");
        QTest::addColumn<bool>("allLabels"); // else labels may give way
        QTest::addColumn<int>("rows");       // 0: one or two
        QTest::newRow("1000 x 700") << QSize(1000, 700) << 0 << 10 << 0 << true << 0;
        QTest::newRow("1000 x 700, Datum absteigend") << QSize(1000, 700) << 0 << 10 << 2 << true << 0;
        QTest::newRow("1000 x 700, longest items") << QSize(1000, 700) << 4 << 10 << 1 << true << 0;
        QTest::newRow("900 x 600") << QSize(900, 600) << 0 << 10 << 0 << false << 0;
        QTest::newRow("900 x 600, longest items") << QSize(900, 600) << 4 << 6 << 1 << false << 0;
        QTest::newRow("1400 x 800") << QSize(1400, 800) << 4 << 10 << 1 << true << 1;
    }
    void filterBarKeepsEveryFieldInReach()
    {
        QFETCH(QSize, size);
        QFETCH(int, search);
        QFETCH(int, period);
        QFETCH(int, sort);
        QFETCH(bool, allLabels);
        QFETCH(int, rows);
        FreshHome home;
        home.makeLogbook(contacts(3));
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.size(), size);
        chooseItem(child<QComboBox>(&window, "ComboBox_Search"), search);
        chooseItem(child<QComboBox>(&window, "ComboBox_Zeitraum"), period);
        chooseItem(child<QComboBox>(&window, "ComboBox_Sort"), sort);

        auto* bar = child<TPanel_Filter>(&window, "Panel_Filter");
        if (rows > 0)
            QCOMPARE(bar->RowCount(), rows);
        QCOMPARE(bar->height(), bar->RowCount() == 1 ? 41 : 73);
        const QRect overview = child<QWidget>(&window, "Panel_QSO")->geometry();
        const QRect barRect(bar->mapTo(&window, QPoint(0, 0)), bar->size());
        QList<QPair<QString, QRect>> placed;
        for (const char* name : {"Label_EditSearch", "Edit_Search", "Label_Search", "ComboBox_Search", "Label_Zeitraum",
                                 "ComboBox_Zeitraum", "Label_Sort", "ComboBox_Sort"}) {
            auto* w = child<QWidget>(&window, name);
            const bool label = qobject_cast<QLabel*>(w) != nullptr;
            if (!label || allLabels)
                QVERIFY2(w->isVisible(), name);
            if (!w->isVisible())
                continue;
            const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
            QVERIFY2(barRect.contains(r), name);
            QVERIFY2(r.right() < overview.right(), name);
            for (const auto& [other, rect] : placed) // no control covers another
                QVERIFY2(!r.intersects(rect), qPrintable(QLatin1String(name) + QStringLiteral(" / ") + other));
            placed << qMakePair(QString::fromLatin1(name), r);
            if (auto* l = qobject_cast<QLabel*>(w)) // the caption in full
                QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), name);
            if (auto* box = qobject_cast<QComboBox*>(w)) {
                QVERIFY2(box->width() >= TPanel_Filter::ComboWidthFor(box), name);
                int longest = 0;
                for (int i = 0; i < box->count(); ++i)
                    longest = std::max(longest, box->view()->fontMetrics().horizontalAdvance(box->itemText(i)));
                QVERIFY2(box->view()->minimumWidth() >= longest + 16, name);
            }
        }
        auto* edit = child<QLineEdit>(&window, "Edit_Search");
        const int twelve = 12 * edit->fontMetrics().averageCharWidth();
        if (allLabels) {
            QVERIFY(edit->width() >= twelve);
            // The text's room ends where the clear button begins.
            const auto buttons = edit->findChildren<QToolButton*>();
            QCOMPARE(buttons.size(), 1);
            QVERIFY2(buttons.first()->x() - 2 >= twelve,
                     qPrintable(QStringLiteral("%1 < %2").arg(buttons.first()->x() - 2).arg(twelve)));
        } else {
            QVERIFY(edit->width() >= 40);
        }
        // Where labels give way, the search field says what it is for and
        // each list names itself in its hint.
        const bool searchLabel = child<QLabel>(&window, "Label_EditSearch")->isVisible();
        QCOMPARE(edit->placeholderText(), searchLabel ? QString() : QStringLiteral("Suche nach"));
        if (!child<QLabel>(&window, "Label_Sort")->isVisible())
            QCOMPARE(child<QComboBox>(&window, "ComboBox_Sort")->toolTip(), QStringLiteral("Sortieren"));
        QString shot = QString::fromUtf8(QTest::currentDataTag());
        shot.replace(QLatin1Char(' '), QString()).replace(QLatin1Char(','), QLatin1Char('_'));
        saveShot(&window, qPrintable(QStringLiteral("main_") + shot + QStringLiteral(".png")));
    }

    // At 1000 x 700 with the library open the grid scrolls to its last
    // column, "Bemerkung", which is fitted to its longest text like the others.
    void lastColumnIsReachable()
    {
        const QString remark = QStringLiteral("Sehr gute Verbindung nach Hamburg");
        FreshHome home;
        home.makeLogbook(contacts(3, remark));
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.size(), QSize(1000, 700));
        auto* grid = child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs");
        const int last = grid->colCount() - 1;
        QCOMPARE(grid->cells(last, 0), QStringLiteral("Bemerkung"));
        // Measured as the other columns are, to the part of a pixel.
        QVERIFY(qAbs(grid->colWidths(last) - (grid->fontMetrics().horizontalAdvance(remark) + 12)) <= 1);

        // The user pages to the right in the scroll bar's trough until it ends.
        QScrollBar* bar = grid->horizontalScrollBar();
        QVERIFY(bar->isVisible());
        for (int i = 0; i < 20 && bar->value() < bar->maximum(); ++i)
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 24, bar->height() / 2));
        QCOMPARE(bar->value(), bar->maximum());
        const QRect cell = grid->cellRect(last, 1);
        QVERIFY2(cell.right() < grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1 >= %2").arg(cell.right()).arg(grid->viewport()->width())));
        const QRect onWindow(grid->viewport()->mapTo(&window, cell.topLeft()), cell.size());
        QVERIFY(child<QWidget>(&window, "Panel_QSO")->geometry().contains(onWindow));
        saveShot(&window, "main_1000x700_lastcolumn.png");
    }

    // A double click on the title row opens no editor, not even for the
    // current contact; one on a contact opens it.
    void titleRowDoubleClickDoesNothing()
    {
        FreshHome home;
        home.makeLogbook(contacts(3));
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* grid = child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs");
        QCOMPARE(grid->row(), 1);
        ModalWatch watch;
        for (int col : {0, 4})
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(col, 0).center());
        QTest::qWait(50);
        QCOMPARE(watch.captions, QStringList());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(4, 2).center());
        QTRY_COMPARE(watch.captions.size(), 1);
    }

    // The menu's captions are drawn in the normal weight.
    void menuCaptionsAreNotBold()
    {
        FreshHome home;
        home.makeLogbook({});
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* bar = child<TKVXMainMenu>(&window, "KVXMainMenu1");
        QVERIFY(!bar->BoldCaption());
        auto* menu = child<TKVXPopupMenu>(&window, "mMenu");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());
        const QImage image = menu->grab().toImage();
        saveShot(menu, "main_menu.png");
        QAction* home_ = child<QAction>(&window, "mHome");
        const QRect item = menu->actionGeometry(home_);
        const int middle = item.top() + item.height() / 2;
        // The caption's line: from the text's left edge to the right, above
        // the hint line.
        const QRect band(item.left() + 37, item.top() + 2, item.width() - 41, middle - item.top() - 2);
        QFont normal = bar->MenuFont();
        QFont bold = normal;
        bold.setBold(true);
        const qint64 plain = textInk(normal, QStringLiteral("Meine Station"));
        const qint64 heavy = textInk(bold, QStringLiteral("Meine Station"));
        QVERIFY(heavy > plain * 6 / 5);
        // The underline of the mnemonic "M" adds a little ink.
        const qint64 ink = inkMass(image, band);
        QVERIFY2(ink < (plain + heavy) / 2,
                 qPrintable(QStringLiteral("ink %1, plain %2, bold %3").arg(ink).arg(plain).arg(heavy)));
        QVERIFY(ink > plain * 4 / 5);
        menu->close();
    }

    // A long remark wraps in the row hint, which stays narrower than the screen.
    void rowHintWrapsLongValues()
    {
        // Just short enough to be shown whole (HintValueLength).
        const QString remark =
            QStringLiteral("Sehr lange Bemerkung ").repeated(8) + QStringLiteral("Ohne_Leerzeichen_").repeated(7);
        FreshHome home;
        home.makeLogbook(contacts(2, remark));
        ScriptedMessages messages;
        TForm_Kalvo window;
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* grid = child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs");
        const int limit = grid->HintWidth();
        QVERIFY(limit <= grid->screen()->availableGeometry().width() / 2);
        QString rowHint = grid->RowHint(1);
        rowHint.chop(1); // the last line's break
        const QString hint = TKVXDsgStringGrid::HintText(rowHint, limit);
        const QFontMetrics fm(QToolTip::font());
        const QStringList lines = hint.split(QLatin1Char('\n'));
        QVERIFY(lines.size() > 10);
        for (const QString& line : lines)
            QVERIFY2(fm.horizontalAdvance(line) <= limit, qPrintable(line));
        // Nothing is lost: the lines joined again hold the whole remark.
        QString joined;
        for (const QString& line : lines)
            joined += line;
        QVERIFY(joined.remove(QLatin1Char(' ')).contains(QString(remark).remove(QLatin1Char(' '))));

        // As the mouse rests on the row, the hint shows those lines.
        const QPoint at = grid->cellRect(4, 1).center();
        QHelpEvent event(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &event);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), hint);
        QToolTip::hideText();
    }

    // A logbook file that cannot be opened: the message, then a window
    // without data whose row commands stay off.
    void damagedLogbookOpensWindowWithoutData()
    {
        FreshHome home;
        QDir().mkpath(home.documents());
        QFile db(home.documents() + QStringLiteral("Kalvo.db"));
        QVERIFY(db.open(QIODevice::WriteOnly));
        db.write(QByteArray("Dies ist keine Datenbank. ").repeated(200));
        db.close();
        ScriptedMessages messages;
        TForm_Kalvo window;
        QVERIFY(!window.terminated());
        QVERIFY(!window.databaseReady());
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The help file is not beside the test program; that message aside,
        // the logbook's is the only one.
        if (!messages.shown.isEmpty() &&
            messages.shown.first().text == QStringLiteral("Die Hilfedatei wurde nicht gefunden!"))
            messages.shown.removeFirst();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().caption, QStringLiteral("Fehler"));
        // A German sentence first, then what it means and what to do, the
        // engine's own text in brackets.
        QVERIFY(messages.shown.first().text.startsWith(QStringLiteral("Das Logbuch „")));
        QVERIFY2(messages.shown.first().text.contains(QStringLiteral("konnte nicht geöffnet werden.\n\nDie Datei „")) &&
                     messages.shown.first().text.endsWith(QStringLiteral(
                         "“ ist keine Kalvo-Datenbank. Spielen Sie eine Datensicherung zurück oder wählen Sie die "
                         "richtige Datei. (file is not a database)")),
                 qPrintable(messages.shown.first().text));

        auto* grid = child<TKVXDsgStringGrid>(&window, "StringGrid_QSOs");
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->row(), 0);
        QTest::qWait(350); // one turn of the timer
        for (const char* name : {"TB_QSO_Edit", "TB_QSO_Delete", "TB_QSO_Print", "TB_QSO_Save"})
            QVERIFY2(!child<QAction>(&window, name)->isEnabled(), name);
        QVERIFY(!child<QWidget>(&window, "Panel_Filter")->isEnabled());
        QCOMPARE(child<TPanel_QSO>(&window, "Panel_QSO")->title(), QStringLiteral(" Funkverbindungen (0)"));
        // Nothing else was reported on the way.
        QCOMPARE(messages.shown.size(), 1);
        saveShot(&window, "main_nologbook.png");
    }
};

int main(int argc, char** argv)
{
    KalvoApplication app(argc, argv);
    TForm_Kalvo::PrinterProbe = [] { return PrinterInfo{true, 0}; };
    TestMainLook test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainlook.moc"
