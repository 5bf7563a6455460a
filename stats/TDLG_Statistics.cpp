/*
 * Shows statistics of the logbook page by page, as a chart beside a table of numbers, and prints,
 * copies or saves them. A change of tab or option loads a StatsPage into m_page, and ShowPage
 * spreads it over the controls. The output commands work from m_page and m_summary without
 * querying the logbook again, so they give out what is on display. Pictures are painted afresh
 * from the chart data at a fixed size, independent of the window. The controls must exist before
 * the first load, because the scope of a query is read from the check boxes.
 */
#include "TDLG_Statistics.h"

#include "Clock.h"
#include "Csv.h"
#include "FileDialogs.h"
#include "Help.h"
#include "KVXLook.h"
#include "Locations.h"
#include "Logbook.h"
#include "Messages.h"
#include "OwnFile.h"
#include "Settings.h"
#include "TDLG_Preview.h"
#include "TKVXChart.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The printed and saved picture: twice the screen's usual size, so that the
// print stays sharp; its font grows with it.
const QSize kPictureSize(1400, 800);
// In pixels of the 1400 by 800 picture; the dialog itself uses 13. The two have to change
// together, or the lettering loses its proportion to the chart.
constexpr int kPictureFontPixels = 22;

// Makes one command button; the hint also serves as the description for a screen reader.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setAccessibleDescription(hint);
    // Push buttons in a QDialog are auto-default, so without this the Enter key could set off a
    // command such as printing.
    b->setAutoDefault(false);
    return b;
}

// Asks before replacing a file; true when it may be written.
bool mayWrite(const QString& fileName)
{
    // The question is skipped for a new name, as || stops at the first true operand. Any answer
    // other than Yes means no writing.
    return !QFileInfo::exists(fileName) ||
           ShowWarning(QStringLiteral("Es existiert bereits eine Datei unter diesem Namen! Soll diese Datei "
                                      "überschrieben werden?"),
                       MsgButtons::YesNo) == MsgResult::Yes;
}
} // namespace

// The font is set before the controls are made, because the bold summary font is derived from it.
// The first load is called by hand, since the tab signal is connected only after the tabs have
// been added.
TDLG_Statistics::TDLG_Statistics(Logbook& logbook, Settings& settings, const Locations& locations,
                                 const QSOFilter& overviewFilter, QWidget* parent)
    : QDialog(parent)
    , m_logbook(logbook)
    , m_settings(settings)
    , m_locations(locations)
    , m_overviewFilter(overviewFilter)
{
    setObjectName(QStringLiteral("DLG_Statistics"));
    KVXLook::AddHelpKey(this, HelpStatistics);
    setWindowTitle(QStringLiteral("Statistik"));
    setFont(KVXLook::Font(13));
    setPalette(KVXLook::Palette());
    CreateControls();
    resize(1100, 680);
    LoadSummary();
    LoadPage();
}

void TDLG_Statistics::CreateControls()
{
    auto* layout = new QVBoxLayout(this);

    TabBar_Seiten = new QTabBar(this);
    TabBar_Seiten->setObjectName(QStringLiteral("TabBar_Seiten"));
    TabBar_Seiten->setAccessibleName(QStringLiteral("Seiten der Statistik"));
    TabBar_Seiten->setExpanding(false);
    // Tabs are added in the order of kStatsPages; CurrentPageId uses the tab's index to look up
    // the page, so the two orders must stay the same.
    for (const StatsPageInfo& info : kStatsPages)
        TabBar_Seiten->addTab(QString::fromUtf8(info.caption));
    layout->addWidget(TabBar_Seiten);

    auto* options = new QHBoxLayout;
    CheckBox_Filter = new QCheckBox(QStringLiteral("&Filter der Übersicht verwenden"), this);
    CheckBox_Filter->setObjectName(QStringLiteral("CheckBox_Filter"));
    CheckBox_Filter->setToolTip(QStringLiteral("Nur die Verbindungen des Zeitraums und der Suche der Übersicht"));
    CheckBox_NurDX = new QCheckBox(QStringLiteral("nur D&X"), this);
    CheckBox_NurDX->setObjectName(QStringLiteral("CheckBox_NurDX"));
    CheckBox_NurDX->setToolTip(QStringLiteral("In den Öffnungen nur DX-Verbindungen zählen"));
    options->addWidget(CheckBox_Filter);
    options->addSpacing(24);
    options->addWidget(CheckBox_NurDX);
    options->addStretch(1);
    layout->addLayout(options);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    Splitter_Seite = splitter;
    splitter->setObjectName(QStringLiteral("Splitter_Seite"));
    // Keeps either side from being dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    Chart_Statistik = new TKVXChart(splitter);
    Chart_Statistik->setObjectName(QStringLiteral("Chart_Statistik"));
    Table_Zahlen = new QTableWidget(splitter);
    Table_Zahlen->setObjectName(QStringLiteral("Table_Zahlen"));
    Table_Zahlen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table_Zahlen->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table_Zahlen->verticalHeader()->setVisible(false);
    Table_Zahlen->setAlternatingRowColors(true);
    // Tab leaves the table for the next control instead of walking from cell to cell.
    Table_Zahlen->setTabKeyNavigation(false);
    // Fixes the positions in the splitter: chart 0, table 1. The stretch factors below and the
    // sizes in FitTable count on them.
    splitter->addWidget(Chart_Statistik);
    splitter->addWidget(Table_Zahlen);
    // Extra width is shared 3 to 2 between chart and table when the window grows.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    Label_Hinweis = new QLabel(this);
    Label_Hinweis->setObjectName(QStringLiteral("Label_Hinweis"));
    Label_Hinweis->setWordWrap(true);
    layout->addWidget(Label_Hinweis);
    Label_Summary = new QLabel(this);
    Label_Summary->setObjectName(QStringLiteral("Label_Summary"));
    Label_Summary->setAccessibleName(QStringLiteral("Zusammenfassung"));
    // Lets the user mark and copy the summary, by mouse or keyboard.
    Label_Summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont bold = font();
    bold.setBold(true);
    Label_Summary->setFont(bold);
    layout->addWidget(Label_Summary);

    auto* buttons = new QHBoxLayout;
    Button_Print = button(this, "Button_Print", QStringLiteral("&Drucken…"),
                          QStringLiteral("Diagramm und Zahlen der Seite drucken (Strg+P)"));
    Button_Copy = button(this, "Button_Copy", QStringLiteral("&Kopieren"),
                         QStringLiteral("Diagramm als Bild in die Zwischenablage kopieren (Strg+C)"));
    Button_SaveImage = button(this, "Button_SaveImage", QStringLiteral("&Bild speichern…"),
                              QStringLiteral("Diagramm als PNG- oder SVG-Datei speichern"));
    Button_SaveCsv = button(this, "Button_SaveCsv", QStringLiteral("&Zahlen speichern…"),
                            QStringLiteral("Zahlen der Seite als CSV-Datei speichern"));
    Button_Close = button(this, "Button_Close", QStringLiteral("Schließen"), QStringLiteral("Fenster schließen (Esc)"));
    for (QPushButton* b : {Button_Print, Button_Copy, Button_SaveImage, Button_SaveCsv})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(Button_Close);
    layout->addLayout(buttons);
    // Comes last: adding the first tab already emits currentChanged, which would load a page into
    // controls not yet made.
    ConnectControls();
}

void TDLG_Statistics::ConnectControls()
{
    // The Tab order follows the eye: pages, options, chart, numbers, buttons.
    setTabOrder(TabBar_Seiten, CheckBox_Filter);
    setTabOrder(CheckBox_Filter, CheckBox_NurDX);
    setTabOrder(CheckBox_NurDX, Chart_Statistik);
    setTabOrder(Chart_Statistik, Table_Zahlen);
    setTabOrder(Table_Zahlen, Button_Print);
    setTabOrder(Button_Print, Button_Copy);
    setTabOrder(Button_Copy, Button_SaveImage);
    setTabOrder(Button_SaveImage, Button_SaveCsv);
    setTabOrder(Button_SaveCsv, Button_Close);

    connect(TabBar_Seiten, &QTabBar::currentChanged, this, &TDLG_Statistics::TabBar_SeitenChange);
    connect(CheckBox_Filter, &QCheckBox::toggled, this, &TDLG_Statistics::CheckBox_FilterClick);
    connect(CheckBox_NurDX, &QCheckBox::toggled, this, &TDLG_Statistics::CheckBox_NurDXClick);
    connect(Button_Print, &QPushButton::clicked, this, &TDLG_Statistics::Button_PrintClick);
    connect(Button_Copy, &QPushButton::clicked, this, &TDLG_Statistics::Button_CopyClick);
    connect(Button_SaveImage, &QPushButton::clicked, this, &TDLG_Statistics::Button_SaveImageClick);
    connect(Button_SaveCsv, &QPushButton::clicked, this, &TDLG_Statistics::Button_SaveCsvClick);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    auto* print = new QShortcut(QKeySequence::Print, this);
    connect(print, &QShortcut::activated, this, &TDLG_Statistics::Button_PrintClick);
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &TDLG_Statistics::Button_CopyClick);
    // Pages turn as tabs do everywhere: Ctrl+Tab and Ctrl+PgDown forward,
    // Ctrl+Shift+Tab and Ctrl+PgUp back, round at the ends.
    auto turn = [this](const QList<QKeySequence>& keys, int step) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, this);
            connect(shortcut, &QShortcut::activated, this, [this, step] {
                const int n = TabBar_Seiten->count();
                // Adding n keeps the left side of % from going negative, which in C++ would give a
                // negative index. With five pages, back from 0 gives (0 - 1 + 5) % 5 = 4, and
                // forward from 4 gives (4 + 1 + 5) % 5 = 0.
                TabBar_Seiten->setCurrentIndex((TabBar_Seiten->currentIndex() + step + n) % n);
            });
        }
    };
    turn({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    // Qt usually reports Shift+Tab as Key_Backtab, so both forms are registered.
    turn({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
         -1);
}

// Built anew for each query, so the check box and the time are current. The filter is filled in
// even when useFilter is off.
StatsScope TDLG_Statistics::Scope() const
{
    StatsScope scope;
    scope.useFilter = CheckBox_Filter->isChecked();
    scope.filter = m_overviewFilter;
    scope.now = Now();
    return scope;
}

StatsPageId TDLG_Statistics::CurrentPageId() const
{
    // QTabBar gives -1 when no tab is current; the clamp turns that into the first page and keeps
    // the array index in range.
    const int index = std::clamp(TabBar_Seiten->currentIndex(), 0, StatsPageCount - 1);
    return kStatsPages[size_t(index)].id;
}

// Loads the page of the current tab and shows it. After a failure the message comes first, then
// whatever the fresh page holds replaces the former one.
void TDLG_Statistics::LoadPage()
{
    StatsPage page;
    Result r = Result::Ok();
    {
        // The inner block ends the busy cursor before an error message can open; this is why r is
        // declared outside it.
        BusyCursor busy;
        r = LoadStatsPage(m_logbook, CurrentPageId(), Scope(), CheckBox_NurDX->isChecked(), page);
    }
    if (!r)
        ShowError(r.message());
    m_page = page;
    ShowPage();
}

// Separate from LoadPage because the summary depends on the scope and not on the tab. The text is
// kept in m_summary, as PageLines needs it for print and CSV.
void TDLG_Statistics::LoadSummary()
{
    SummaryStats summary;
    Result r = Result::Ok();
    {
        BusyCursor busy;
        r = LoadSummaryStats(m_logbook, Scope(), summary);
    }
    if (!r)
        ShowError(r.message());
    m_summary = SummaryText(summary);
    Label_Summary->setText(m_summary);
}

// Rebuilds chart, table and note from m_page alone. Row 0 of the page's table is the header, the
// rest are data.
void TDLG_Statistics::ShowPage()
{
    const StatsPageInfo& info = StatsPageInfoOf(m_page.id);
    Chart_Statistik->SetData(m_page.chart);
    Chart_Statistik->setAccessibleName(QStringLiteral("Diagramm: ") + m_page.chart.title);
    // The option affects only the openings, so it is greyed out on the other pages but keeps its
    // tick.
    CheckBox_NurDX->setEnabled(m_page.id == StatsPageId::Openings);

    // value(0) yields an empty list for an empty table, where at(0) would be out of range.
    const QStringList header = m_page.table.value(0);
    Table_Zahlen->clear();
    // The columns must exist before the labels are set, as labels beyond the column count are
    // dropped.
    Table_Zahlen->setColumnCount(int(header.size()));
    // The header is not a data row: 13 table rows give 12 here, and an empty table gives max(0,
    // -1) = 0.
    Table_Zahlen->setRowCount(std::max(0, int(m_page.table.size()) - 1));
    Table_Zahlen->setHorizontalHeaderLabels(header);
    Table_Zahlen->setAccessibleName(QStringLiteral("Zahlen: ") + QString::fromUtf8(info.caption));
    for (int r = 1; r < m_page.table.size(); ++r) {
        const QStringList& row = m_page.table.at(r);
        for (int c = 0; c < row.size(); ++c) {
            auto* item = new QTableWidgetItem(row.at(c));
            // Names on the left, numbers on the right, as they are read.
            const bool name = c == 0 || (m_page.id == StatsPageId::Odx && c < 4);
            item->setTextAlignment(name ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            // Data starts at row 1 of the page but at row 0 of the widget. The widget takes
            // ownership of the item.
            Table_Zahlen->setItem(r - 1, c, item);
        }
    }
    Table_Zahlen->resizeColumnsToContents();
    // Follows resizeColumnsToContents, because it adds up the resulting column widths.
    FitTable();
    Label_Hinweis->setText(m_page.note);
    Label_Hinweis->setVisible(!m_page.note.isEmpty());
}

// Gives the table the width its columns need, but at most 9/20 of the space, and the chart the
// rest. With 1000 pixels to share, a need of 380 gives 620 and 380; a need of 700 is capped at 450
// and leaves 550.
void TDLG_Statistics::FitTable()
{
    // Room for the vertical scroll bar is counted even when none is visible, so its appearance
    // does not cover a column.
    int needed = 2 * Table_Zahlen->frameWidth() + Table_Zahlen->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < Table_Zahlen->columnCount(); ++c)
        needed += Table_Zahlen->columnWidth(c);
    const int total = Splitter_Seite->width() - Splitter_Seite->handleWidth();
    const int table = std::min(needed, total * 9 / 20);
    Splitter_Seite->setSizes({total - table, table});
}

void TDLG_Statistics::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The fit made while loading in the constructor ran before the layout had given the splitter
    // its real width, so it is repeated here.
    FitTable();
}

// Says what the numbers cover, for print and CSV: one line for the scope, one for the summary. It
// reads the check box directly, which matches m_page because each toggle reloads the page.
QStringList TDLG_Statistics::PageLines() const
{
    QStringList lines;
    if (CheckBox_Filter->isChecked()) {
        // The period is named whenever the filter is on; the search is added only when there is a
        // search text.
        QString scope = QStringLiteral("Zeitraum: ") + ItemText(kPeriodItems, ToIndex(m_overviewFilter.period));
        if (!m_overviewFilter.searchText.isEmpty())
            scope +=
                QStringLiteral(" · Suche in %1: „%2“")
                    .arg(ItemText(kSearchItems, ToIndex(m_overviewFilter.searchColumn)), m_overviewFilter.searchText);
        lines << scope;
    } else {
        lines << QStringLiteral("Alle Verbindungen");
    }
    lines << m_summary;
    return lines;
}

// The image starts with undefined pixels, so it relies on Paint covering the whole rectangle.
// DefaultState takes chart and font only, so nothing of the on-screen widget's state gets into the
// picture.
QImage TDLG_Statistics::PrintPicture() const
{
    QImage image(kPictureSize, QImage::Format_RGB32);
    QPainter p(&image);
    TKVXChart::Paint(p, QRect(QPoint(0, 0), kPictureSize),
                     TKVXChart::DefaultState(m_page.chart, KVXLook::Font(kPictureFontPixels)));
    return image;
}

void TDLG_Statistics::TabBar_SeitenChange()
{
    LoadPage();
}

// The filter changes both the totals and the page, so both are loaded again; turning a page needs
// only the page.
void TDLG_Statistics::CheckBox_FilterClick()
{
    LoadSummary();
    LoadPage();
}

void TDLG_Statistics::CheckBox_NurDXClick()
{
    // On other pages the option has no effect, so a query would be wasted.
    if (CurrentPageId() == StatsPageId::Openings)
        LoadPage();
}

// Hands the preview the chart, the table and the explaining lines of the page on display, and
// waits until the preview is closed.
void TDLG_Statistics::Button_PrintClick()
{
    TPrintDocument doc;
    doc.form = TPrintDocument::Chart;
    doc.title = m_page.chart.title;
    doc.docName = QStringLiteral("Statistik – ") + m_page.chart.title;
    doc.picture = PrintPicture();
    // Printed as lines and text, not as the picture's pixels.
    doc.paintPicture = [chart = m_page.chart](QPainter& p, const QRect& r) {
        TKVXChart::Paint(p, r, TKVXChart::DefaultState(chart, KVXLook::Font(kPictureFontPixels)));
    };
    doc.table = m_page.table;
    const QStringList lines = PageLines();
    // Everything goes into one entry, separated by line breaks. Without a note the joined text
    // would end in an empty line, which trimmed() removes.
    doc.lines = QStringList{(lines + QStringList{m_page.note}).join(QLatin1Char('\n')).trimmed()};
    doc.orientation = QPageLayout::Portrait;
    TDLG_Preview preview(m_settings, m_locations, doc, this);
    preview.exec();
}

void TDLG_Statistics::Button_CopyClick()
{
    QApplication::clipboard()->setImage(PrintPicture());
}

// Asks for name and type, settles the extension, then writes SVG or PNG through a QSaveFile. Steps
// after opening run only while ok holds, and one message covers a failure at any of them.
void TDLG_Statistics::Button_SaveImageClick()
{
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("Diagramm speichern");
    request.filters = QStringLiteral("PNG-Bild (*.png)|*.png|SVG-Grafik (*.svg)|*.svg");
    request.fileName = QString::fromUtf8(StatsPageInfoOf(m_page.id).fileName) + QStringLiteral(".png");
    request.directory = GetDocumentsDir();
    // Counts from 1 in the order of the filter list, so 1 is PNG and 2 is SVG. The dialog gets the
    // variable to report the choice.
    int filter = 1;
    QString fileName = RunFileDialog(this, request, filter);
    if (fileName.isEmpty())
        return;
    // The chosen type decides, and the name gets its extension.
    const bool svg = filter == 2 || fileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    const QString extension = svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    // With SVG chosen, "a" becomes "a.svg" and "a.png" becomes "a.png.svg"; with PNG chosen, a
    // typed "a.svg" stays and is written as SVG.
    if (!fileName.endsWith(extension, Qt::CaseInsensitive))
        fileName += extension;
    // Asked after the extension is settled, so that the question concerns the file that will
    // really be replaced.
    if (!mayWrite(fileName))
        return;
    // Written whole or not at all, private to its owner like every export.
    QSaveFile file(fileName);
    bool ok = OpenOwnFile(file);
    if (ok && svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(kPictureSize);
        // The view box equals the size, so one drawing unit is one pixel and the chart is laid out
        // as in the PNG.
        generator.setViewBox(QRect(QPoint(0, 0), kPictureSize));
        generator.setTitle(m_page.chart.title);
        // Declared after the generator and so destroyed before it; a painter must not outlive its
        // device.
        QPainter p;
        ok = p.begin(&generator);
        if (ok) {
            TKVXChart::Paint(p, QRect(QPoint(0, 0), kPictureSize),
                             TKVXChart::DefaultState(m_page.chart, KVXLook::Font(kPictureFontPixels)));
            // The SVG text reaches the file when painting ends, so this has to happen before the
            // commit below.
            ok = p.end();
        }
    } else if (ok) {
        // The format is named because saving to a device offers no file name from which to derive
        // it.
        ok = PrintPicture().save(&file, "PNG");
    }
    // The commit puts the new file in place of the old one and is skipped after an error; the
    // QSaveFile then discards what was written, and an existing file stays as it was.
    ok = ok && file.commit();
    if (!ok)
        ShowError(QStringLiteral("Das Diagramm konnte nicht in der Datei „%1“ gespeichert werden.").arg(fileName));
}

// Writes the table of the page on display with the lines from PageLines, in the encoding set in
// the options. As with the image, the extension is settled before the question about overwriting.
void TDLG_Statistics::Button_SaveCsvClick()
{
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("Zahlen speichern");
    request.filters = QStringLiteral("CSV-Format (*.csv)|*.csv");
    request.fileName = QString::fromUtf8(StatsPageInfoOf(m_page.id).fileName) + QStringLiteral(".csv");
    request.directory = GetDocumentsDir();
    QString fileName = RunFileDialog(this, request);
    if (fileName.isEmpty())
        return;
    fileName = WithCsvExtension(fileName);
    if (!mayWrite(fileName))
        return;
    const Result r =
        WriteCsvFile(fileName, StatsCsvText(m_page, PageLines()), csvEncoding(m_settings.values().SetupOptions));
    if (!r)
        ShowError(r.message());
}
