/*
 * Checks message dialogs, picture loading and scaling, and colour conversion without a user at the
 * screen. For the dialogs a ScriptedMessages object takes the user's place: it is created first,
 * may be given an answer, and records each request in its list, from which the tests read caption,
 * text, icon and buttons. The picture tests write their own files into a temporary directory or
 * load numbered resources, then check size, format and single pixels. Expected texts are compared
 * literally, so a change of wording has to be made here as well.
 */
#include "Messages.h"
#include "Pictures.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void kinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("shownButtons");
        QTest::newRow("warning") << int(MsgKind::Warning) << int(MsgButtons::YesNo) << "Warnung"
                                 << int(MsgIcon::Warning) << int(MsgButtons::YesNo);
        // Errors and plain notices drop the requested buttons: YesNo goes in and Ok is shown. The
        // other three kinds show what was asked for.
        QTest::newRow("error always OK") << int(MsgKind::Error) << int(MsgButtons::YesNo) << "Fehler"
                                         << int(MsgIcon::Error) << int(MsgButtons::Ok);
        QTest::newRow("information") << int(MsgKind::Information) << int(MsgButtons::OkCancel) << "Informationen"
                                     << int(MsgIcon::Information) << int(MsgButtons::OkCancel);
        QTest::newRow("confirmation") << int(MsgKind::Confirmation) << int(MsgButtons::YesNoCancel) << "Bestätigen"
                                      << int(MsgIcon::Information) << int(MsgButtons::YesNoCancel);
        QTest::newRow("plain notice") << int(MsgKind::Plain) << int(MsgButtons::YesNo) << "Kalvo" << int(MsgIcon::None)
                                      << int(MsgButtons::Ok);
    }
    void kinds()
    {
        QFETCH(int, kind);
        QFETCH(int, buttons);
        QFETCH(QString, caption);
        QFETCH(int, icon);
        QFETCH(int, shownButtons);
        ScriptedMessages messages;
        // The same answer is used for every row, even where no No button is shown, so the test
        // also proves that ShowDialog hands the answer back unchanged.
        messages.answer(MsgResult::No);
        QCOMPARE(ShowDialog(MsgKind(kind), QStringLiteral("Text"), MsgButtons(buttons)), MsgResult::No);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].caption, caption);
        QCOMPARE(int(messages.shown[0].icon), icon);
        QCOMPARE(int(messages.shown[0].buttons), shownButtons);
        QCOMPARE(messages.shown[0].text, QStringLiteral("Text"));
    }

    void buttonTextsAndDefaults()
    {
        // The ampersand marks the keyboard shortcut letter and is part of the text; the order of
        // the list is checked too.
        QCOMPARE(ButtonTexts(MsgButtons::YesNoCancel), QList<QString>({"&Ja", "&Nein", "Abbrechen"}));
        QCOMPARE(ButtonTexts(MsgButtons::OkCancel), QList<QString>({"OK", "Abbrechen"}));
        // The default is the agreeing button of the set, Ok or Yes, not the cancelling one.
        QCOMPARE(DefaultResult(MsgButtons::OkCancel), MsgResult::Ok);
        QCOMPARE(DefaultResult(MsgButtons::YesNo), MsgResult::Yes);
    }

    void noPrinterNoticesDifferOnlyInLineBreaks()
    {
        ScriptedMessages messages;
        ShowNoPrinterMessage();
        ShowNoPrinterDialog();
        QCOMPARE(messages.shown.size(), 2);
        const MessageRequest box = messages.shown[0];
        const MessageRequest dialog = messages.shown[1];
        QCOMPARE(box.caption, QStringLiteral("Information"));
        QCOMPARE(dialog.caption, QStringLiteral("Informationen"));
        // The box breaks lines with a bare line feed, the dialog with carriage return and line
        // feed; each form is checked before the two texts are compared.
        QVERIFY(box.text.contains(QStringLiteral("auftreten.\n\nBitte richten Sie in den Druckereinstellungen")));
        QVERIFY(dialog.text.contains(QStringLiteral("auftreten.\r\n\r\nBitte richten Sie")));
        // A Linux user is sent to the desktop's printer settings and to a
        // PDF printer from Debian, not to a Windows start menu.
        QVERIFY(box.text.contains(QStringLiteral("„printer-driver-cups-pdf“")));
        QVERIFY(!box.text.contains(QStringLiteral("Windows")));
        // QString::replace changes the string in place, so it works on a copy. After the line
        // breaks are unified the two texts must be identical, which means an edit to one has to be
        // repeated in the other.
        QCOMPARE(QString(dialog.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), box.text);
    }

    void messageBoxCaptionsByIcon()
    {
        ScriptedMessages messages;
        // ShowMessageBox takes its caption from the icon and has a wording of its own: an error is
        // "Fehlermeldung" here but "Fehler" in ShowDialog. No answer is scripted, as only the
        // recorded captions matter.
        ShowMessageBox(QStringLiteral("x"), MsgBoxIcon::Stop, MsgButtons::Ok);
        ShowMessageBox(QStringLiteral("x"), MsgBoxIcon::Question, MsgButtons::YesNo);
        ShowMessageBox(QStringLiteral("x"), MsgBoxIcon::Exclamation, MsgButtons::Ok);
        QCOMPARE(messages.shown[0].caption, QStringLiteral("Fehlermeldung"));
        QCOMPARE(messages.shown[1].caption, QStringLiteral("Bestätigung"));
        QCOMPARE(messages.shown[2].caption, QStringLiteral("Hinweis"));
    }

    void scaleToFit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("result");
        // An upright picture takes the full height of the box, and its width follows: 300 * 240 /
        // 600 = 120. A wide one takes the full width instead: 300 * 200 / 600 = 100 high.
        QTest::newRow("upright") << QSize(300, 600) << QSize(200, 240) << QSize(120, 240);
        QTest::newRow("wide") << QSize(600, 300) << QSize(200, 240) << QSize(200, 100);
        // A square is treated like an upright picture and gets the box height on both sides, so
        // its width of 240 goes beyond the box's 200.
        QTest::newRow("square enlarged") << QSize(100, 100) << QSize(200, 240) << QSize(240, 240);
        QTest::newRow("card upright") << QSize(1000, 1500) << QSize(200, 240) << QSize(160, 240);
        // 1000 * 200 / 1500 = 133.3; the fraction is dropped.
        QTest::newRow("card wide cut") << QSize(1500, 1000) << QSize(200, 240) << QSize(200, 133);
    }
    void scaleToFit()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, box);
        QFETCH(QSize, result);
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::red);
        ScaleBitmapToFit(img, box.width(), box.height());
        QCOMPARE(img.size(), result);
    }

    void loadImageFile()
    {
        QTemporaryDir dir;
        QImage src(40, 20, QImage::Format_RGB32);
        src.fill(QColor(10, 200, 30));
        // The capital extension checks that the file type is recognised regardless of case.
        const QString jpeg = dir.filePath(QStringLiteral("card.JPEG"));
        const QString pngAsJpg = dir.filePath(QStringLiteral("wrong.jpg"));
        const QString png = dir.filePath(QStringLiteral("card.png"));
        QVERIFY(src.save(jpeg, "JPG"));
        QVERIFY(src.save(png, "PNG"));
        QVERIFY(src.save(pngAsJpg, "PNG"));

        // The odd 5 by 5 size tells an untouched bitmap from a loaded one, which would be 40 by
        // 20.
        QImage bitmap(5, 5, QImage::Format_RGB32);
        LoadImageFile(dir.filePath(QStringLiteral("missing.png")), bitmap);
        QCOMPARE(bitmap.size(), QSize(5, 5));

        LoadImageFile(jpeg, bitmap);
        QCOMPARE(bitmap.size(), QSize(40, 20));
        LoadImageFile(png, bitmap);
        QCOMPARE(bitmap.size(), QSize(40, 20));
        // The source was saved with 32 bits a pixel, so this shows that loading converts to
        // RGB888. PNG is lossless, which allows the exact colour check that follows.
        QCOMPARE(bitmap.format(), QImage::Format_RGB888);
        QCOMPARE(bitmap.pixelColor(3, 3), QColor(10, 200, 30));

        // A PNG named .jpg is read as JPEG and fails, naming the file; the
        // bitmap stays as it was.
        QImage before = bitmap;
        const Result result = LoadImageFile(pngAsJpg, bitmap);
        QVERIFY(!result);
        QVERIFY(result.message().startsWith(QStringLiteral("Die Bilddatei „") + QDir::toNativeSeparators(pngAsJpg)));
        QCOMPARE(bitmap, before);
    }

    void jpgResources_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QSize>("size");
        QTest::newRow("map") << 1 << QSize(1500, 1500);
        QTest::newRow("alphabet") << 2 << QSize(220, 350);
        QTest::newRow("q-groups") << 5 << QSize(400, 1270);
        QTest::newRow("pins") << 7 << QSize(290, 650);
    }
    void jpgResources()
    {
        QFETCH(int, number);
        QFETCH(QSize, size);
        const QImage img = LoadJPGResource(number);
        QCOMPARE(img.size(), size);
        QCOMPARE(img.format(), QImage::Format_RGB888);
    }
    // Resource numbers end at 7, so 8 is the first one past the end. It throws instead of
    // returning an empty picture.
    void missingResourceThrows() { QVERIFY_THROWS_EXCEPTION(std::runtime_error, LoadJPGResource(8)); }

    void colours()
    {
        // TColor reads its number with red in the lowest byte: 0x0000FF is red, not blue. 15790320
        // is 0xF0F0F0, the same in either order.
        QCOMPARE(TColor(15790320), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(TColor(0x0000FF), QColor(255, 0, 0));
        // Here the order is alpha, red, green, blue from the top byte down, the opposite of
        // TColor, so the two kinds of number must not be mixed.
        QCOMPARE(ColorToARGB(QColor(0x12, 0x34, 0x56), 255), 0xFF123456u);
        QCOMPARE(ColorToARGB(QColor(0x12, 0x34, 0x56), 0x80), 0x80123456u);
    }

    void smoothLineMovesPen()
    {
        QImage img(20, 20, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 3));
        // Passed by reference: SmoothLineTo draws from this position and then moves it to the end
        // point, so that calls can be chained into a polyline.
        QPointF pen(2, 10);
        SmoothLineTo(p, pen, QPointF(18, 10));
        p.end();
        QCOMPARE(pen, QPointF(18, 10));
        // The pen is 3 wide and centred on y = 10, so row 10 is fully covered even with soft
        // edges, while row 2 is far outside the line.
        QCOMPARE(img.pixelColor(10, 10), QColor(Qt::black));
        QCOMPARE(img.pixelColor(10, 2), QColor(Qt::white));
    }
};

// Unlike QTEST_GUILESS_MAIN, this creates a GUI application object and so needs a usable Qt
// platform plugin at start.
QTEST_MAIN(TestMessages)
#include "tst_core_messages.moc"
