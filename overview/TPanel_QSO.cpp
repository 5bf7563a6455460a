/*
 * Shows the logbook's contacts in a grid below a filter bar and turns clicks and keys into signals
 * for the commands. A filter change runs through StartReload to the background loader, whose rows
 * come back to ListRead and go on show in ShowRows; LoadQSOList reads on the spot instead and also
 * steps in when the loader does not start. Both ways meet in PutListIntoGrid and ShowListed. Entry
 * i of FList stands in grid row i + 1, and FStatement is the statement those rows were read with;
 * selection, drawing and export rely on both.
 */
#include "TPanel_QSO.h"

#include "Clock.h"
#include "Database.h"
#include "Flags.h"
#include "KVXCsvExport.h"
#include "KVXLook.h"
#include "Messages.h"
#include "QSOList.h"
#include "QSOListCsv.h"
#include "QSOListLoader.h"
#include "Settings.h"
#include "TKVXToolBar.h"
#include "TPanel_Filter.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kFlagCol = ColumnIndex(OverviewColumn::Flagge);
constexpr int kRemarkCol = ColumnIndex(OverviewColumn::Bemerkung);
constexpr int kRSTCol = ColumnIndex(OverviewColumn::RST);
// Typing reads the list again once the keys pause this long.
constexpr int kSearchDelayMs = 150;

// SetupGrid hands the selected, focused and alternate colours to the grid, and
// StringGrid_QSOsDrawCell paints with the same values, so the grid's own drawing and the cells
// painted over it agree.
struct Background {
    QColor focusedRow{0xCC, 0xE6, 0xF7};
    QColor selectedRow{0xE1, 0xE1, 0xE1};
    QColor alternateRow{0xEC, 0xF5, 0xFC};
    QColor row{Qt::white};
};
const Background kBackground;

// The clear button's pictures: normal, under the mouse, pressed, disabled.
QIcon clearIcon()
{
    struct State {
        QIcon::Mode mode;
        QColor color;
    };
    const State states[] = {{QIcon::Normal, QColor(0x80, 0x80, 0x80)},
                            {QIcon::Active, QColor(0x22, 0x22, 0x22)},
                            {QIcon::Selected, KVXLook::TitleColor()},
                            {QIcon::Disabled, QColor(0xD0, 0xD0, 0xD0)}};
    QIcon icon;
    for (const State& s : states) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(s.color, 2));
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        // The painter has to let go of the pixmap before the icon takes its copy.
        p.end();
        icon.addPixmap(pm, s.mode);
    }
    return icon;
}

// The items' order matters: RestoreFilter and CurrentFilter turn enum values into box indexes and
// back, so entry k of the array must be the text for index k.
template <size_t N> QComboBox* choiceBox(QWidget* parent, const char* name, const std::array<const char*, N>& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    box->setMaxVisibleItems(12);
    for (const char* item : items)
        box->addItem(QString::fromUtf8(item));
    return box;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
} // namespace

// The order counts. The title, filter bar, grid and tool bar go into the layout from top to
// bottom, and the connections need the grid and the actions to exist. ClearQSOList uses m_loader,
// the grid and the busy hint, and Timer1Timer uses the actions, so both come last.
TPanel_QSO::TPanel_QSO(Logbook& logbook, Settings& settings, TKVXMenuDesigner* designer, QWidget* parent)
    : QWidget(parent)
    , m_logbook(logbook)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("Panel_QSO"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Label_QSOs_Title = label(this, "Label_QSOs_Title", QStringLiteral(" Funkverbindungen (0)"));
    Label_QSOs_Title->setFixedHeight(24);
    Label_QSOs_Title->setFont(KVXLook::Font(16));
    Label_QSOs_Title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label_QSOs_Title->setAutoFillBackground(true);
    QPalette pal = Label_QSOs_Title->palette();
    pal.setColor(QPalette::Window, KVXLook::TitleColor());
    pal.setColor(QPalette::WindowText, Qt::white);
    Label_QSOs_Title->setPalette(pal);
    // The busy hint sits at the title's right end while a list is read.
    auto* titleRow = new QHBoxLayout(Label_QSOs_Title);
    // The label carries a layout of its own; the stretch takes up the free width and pushes the
    // hint to the right, 8 pixels from the edge.
    titleRow->setContentsMargins(0, 0, 8, 0);
    titleRow->addStretch(1);
    Label_QSOs_Busy = label(Label_QSOs_Title, "Label_QSOs_Busy", QStringLiteral("Liste wird gelesen …"));
    Label_QSOs_Busy->setFont(KVXLook::Font(12));
    Label_QSOs_Busy->setPalette(pal);
    Label_QSOs_Busy->hide();
    titleRow->addWidget(Label_QSOs_Busy);
    layout->addWidget(Label_QSOs_Title);
    Panel_Filter = CreateFilterBar();
    layout->addWidget(Panel_Filter);

    StringGrid_QSOs = new TKVXDsgStringGrid(this);
    StringGrid_QSOs->setObjectName(QStringLiteral("StringGrid_QSOs"));
    StringGrid_QSOs->setAccessibleName(QStringLiteral("Funkverbindungen"));
    layout->addWidget(StringGrid_QSOs, 1);
    CreateToolBar(designer);
    layout->addWidget(KVXToolBar_QSOs);

    SetupGrid();
    connect(StringGrid_QSOs, &TKVXDsgStringGrid::drawCell, this, &TPanel_QSO::StringGrid_QSOsDrawCell);
    connect(StringGrid_QSOs, &TKVXDsgStringGrid::keyDown, this, &TPanel_QSO::StringGrid_QSOsKeyDown);
    // A double click, Return in the grid and the tool bar button all end in the same signal, so a
    // receiver handles editing in one place.
    connect(StringGrid_QSOs, &TKVXDsgStringGrid::dblClick, this, &TPanel_QSO::editRequested);
    connect(TB_QSO_New, &QAction::triggered, this, &TPanel_QSO::newRequested);
    connect(TB_QSO_Edit, &QAction::triggered, this, &TPanel_QSO::editRequested);
    connect(TB_QSO_Delete, &QAction::triggered, this, &TPanel_QSO::deleteRequested);
    connect(TB_QSO_Print, &QAction::triggered, this, &TPanel_QSO::printRequested);
    connect(TB_QSO_Save, &QAction::triggered, this, &TPanel_QSO::saveRequested);

    m_loader = new QSOListLoader(m_logbook, this);
    connect(m_loader, &QSOListLoader::finished, this, &TPanel_QSO::ListRead);
    connect(m_loader, &QSOListLoader::failed, this, &TPanel_QSO::ListReadFailed);
    // Single shot: one pause in typing gives one read, and the next keystroke arms the timer
    // again.
    m_searchDelay.setSingleShot(true);
    m_searchDelay.setInterval(kSearchDelayMs);
    connect(&m_searchDelay, &QTimer::timeout, this, &TPanel_QSO::StartReload);

    Timer1.setInterval(300);
    connect(&Timer1, &QTimer::timeout, this, &TPanel_QSO::Timer1Timer);
    Timer1.start();
    ClearQSOList();
    // Sets the button states now instead of leaving them wrong until the first tick 300 ms later.
    Timer1Timer();
}

QWidget* TPanel_QSO::CreateFilterBar()
{
    // Labels and fields in one row; on a narrow window the labels give way
    // to texts inside the fields, so that every field stays in reach.
    auto* bar = new TPanel_Filter(this);
    bar->setFont(KVXLook::Font(13));
    auto text = [bar](const char* name, const QString& caption) {
        QLabel* l = label(bar, name, caption);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };

    QLabel* labelSearch = text("Label_EditSearch", QStringLiteral("Suche:"));
    Edit_Search = new QLineEdit(bar);
    Edit_Search->setObjectName(QStringLiteral("Edit_Search"));
    Edit_SearchClear = Edit_Search->addAction(clearIcon(), QLineEdit::TrailingPosition);
    Edit_SearchClear->setObjectName(QStringLiteral("Edit_SearchRightButton"));
    Edit_SearchClear->setText(QStringLiteral("Suchtext löschen"));
    QLabel* labelNach = text("Label_Search", QStringLiteral("nach"));
    ComboBox_Search = choiceBox(bar, "ComboBox_Search", kSearchItems);
    QLabel* labelZeitraum = text("Label_Zeitraum", QStringLiteral("Zeitraum:"));
    ComboBox_Zeitraum = choiceBox(bar, "ComboBox_Zeitraum", kPeriodItems);
    QLabel* labelSort = text("Label_Sort", QStringLiteral("Sortieren:"));
    ComboBox_Sort = choiceBox(bar, "ComboBox_Sort", kSortItems);
    // Each label names its field, for screen readers also while it gives way.
    labelSearch->setBuddy(Edit_Search);
    labelNach->setBuddy(ComboBox_Search);
    labelZeitraum->setBuddy(ComboBox_Zeitraum);
    labelSort->setBuddy(ComboBox_Sort);
    Edit_Search->setAccessibleName(QStringLiteral("Suche"));
    ComboBox_Search->setAccessibleName(QStringLiteral("Suche nach"));
    ComboBox_Zeitraum->setAccessibleName(QStringLiteral("Zeitraum"));
    ComboBox_Sort->setAccessibleName(QStringLiteral("Sortieren"));
    bar->AddField(labelSearch, Edit_Search, 0);
    bar->AddField(labelNach, ComboBox_Search, 0, QStringLiteral("Suche nach"));
    bar->AddRowBreak();
    bar->AddField(labelZeitraum, ComboBox_Zeitraum, 1, QStringLiteral("Zeitraum"));
    bar->AddField(labelSort, ComboBox_Sort, 1, QStringLiteral("Sortieren"));
    bar->SetSearchField(Edit_Search, QStringLiteral("Suche nach"));
    // Done before the signals are connected, so the start values cannot set off a read; m_loader
    // does not exist yet at this point.
    RestoreFilter(QSOFilter());

    connect(Edit_Search, &QLineEdit::textChanged, this, &TPanel_QSO::Edit_SearchChange);
    // currentIndexChanged also fires when code sets the index, which is why RestoreFilter needs
    // its lock. The other two boxes use activated, which only the user causes and which also comes
    // when the same entry is picked again; that reads the list anew with the current time.
    connect(ComboBox_Search, &QComboBox::currentIndexChanged, this, &TPanel_QSO::FilterChanged);
    connect(ComboBox_Zeitraum, &QComboBox::activated, this, &TPanel_QSO::FilterChanged);
    connect(ComboBox_Sort, &QComboBox::activated, this, &TPanel_QSO::FilterChanged);
    connect(Edit_SearchClear, &QAction::triggered, this, &TPanel_QSO::Edit_SearchRightButtonClick);
    return bar;
}

void TPanel_QSO::CreateToolBar(TKVXMenuDesigner* designer)
{
    KVXToolBar_QSOs = new TKVXToolBar(this);
    KVXToolBar_QSOs->setObjectName(QStringLiteral("KVXToolBar_QSOs"));
    KVXToolBar_QSOs->SetMenuDesigner(designer);
    KVXToolBar_QSOs->setFixedHeight(44);
    KVXToolBar_QSOs->setAccessibleName(QStringLiteral("Verbindungen"));
    // The commands have the desktop's keys, which work wherever the focus
    // is in the main window; Enter and Delete edit and delete from the grid
    // only, since in the search field they are the field's keys. The hints
    // show them all.
    auto add = [this](const char* name, const char* icon, const QString& caption, const QString& hint,
                      const QKeySequence& key) {
        // The key is written the way the platform shows it, so the hint for a new contact reads
        // "Neue Verbindung (QSO) (Ctrl+N)" on an English Windows.
        const QString keyText = key.toString(QKeySequence::NativeText);
        QAction* a = KVXToolBar_QSOs->AddButton(QIcon(QLatin1String(icon)), caption,
                                                hint + QStringLiteral(" (%1)").arg(keyText));
        a->setObjectName(QLatin1String(name));
        if (key != QKeySequence(Qt::Key_Return) && key != QKeySequence(Qt::Key_Delete))
            a->setShortcut(key);
        return a;
    };
    TB_QSO_New = add("TB_QSO_New", ":/icons/tb_new.png", QStringLiteral("   Neu   "),
                     QStringLiteral("Neue Verbindung (QSO)"), QKeySequence::New);
    TB_QSO_Edit = add("TB_QSO_Edit", ":/icons/tb_edit.png", QStringLiteral("  Bearbeiten  "),
                      QStringLiteral("Verbindung (QSO) bearbeiten"), QKeySequence(Qt::Key_Return));
    TB_QSO_Delete = add("TB_QSO_Delete", ":/icons/tb_delete.png", QStringLiteral("  Löschen  "),
                        QStringLiteral("Gewählte Verbindung entfernen"), QKeySequence::Delete);
    KVXToolBar_QSOs->addSeparator();
    TB_QSO_Print = add("TB_QSO_Print", ":/icons/tb_print.png", QStringLiteral("  Drucken  "),
                       QStringLiteral("Übersicht drucken"), QKeySequence::Print);
    TB_QSO_Save = add("TB_QSO_Save", ":/icons/tb_save.png", QStringLiteral("  Speichern  "),
                      QStringLiteral("Übersicht speichern"), QKeySequence::Save);
}

void TPanel_QSO::SetupGrid()
{
    TKVXDsgStringGrid* g = StringGrid_QSOs;
    g->setFont(KVXLook::Font(13));
    g->setColCount(OverviewColumnCount);
    // The title row and one blank row, the same state that ResetGrid goes back to.
    g->setRowCount(2);
    g->setFixedCols(1);
    g->setFixedRows(1);
    g->setDefaultRowHeight(34);
    g->setListViewStyle(TDSGStyle::dsWindows10);
    TListViewColors* c = g->listViewColors();
    c->setHeaderColors(KVXLook::WindowColor());
    c->setBarColors(Qt::white);
    c->setBarSelected(kBackground.selectedRow);
    c->setBarFocused(kBackground.focusedRow);
    c->setLineColor(QColor(0xD4, 0xD4, 0xD4));
    c->setLineFocused(QColor(0xAD, 0xAE, 0xB0));
    c->setModsColors(kBackground.alternateRow);
    g->setDrawRows(true);
    g->setHeaderFrame(true);
    g->setBorderColor(QColor(0xAD, 0xAE, 0xB0));
    g->setGridLines(true);
    g->setColSizing(true);
    g->setShowRowHint(true);
    QList<int> right;
    QList<int> center;
    // Widths, titles and alignment come from kOverviewColumns, whose index is the grid column.
    // Columns that are neither right-aligned nor centred go into no list and keep the grid's
    // default.
    for (int col = 0; col < OverviewColumnCount; ++col) {
        const OverviewColumnInfo& info = kOverviewColumns[size_t(col)];
        g->setColWidths(col, info.width);
        g->setCells(col, 0, QString::fromUtf8(info.title));
        if (info.align == Qt::AlignRight)
            right << col;
        else if (info.align == Qt::AlignHCenter)
            center << col;
    }
    g->SetAlignColsRight(right);
    g->SetAlignColsCenter(center);
}

void TPanel_QSO::SetRSTitle(bool onlyRS)
{
    StringGrid_QSOs->setCells(kRSTCol, 0,
                              onlyRS ? QStringLiteral("R/S (RX)|R/S (TX)") : QStringLiteral("R/S/T (RX)|R/S/T (TX)"));
}

// Only takes away from what SetupGrid has laid out: an option that leaves a column or the long
// title in place changes nothing here. To bring them back while the panel is in use, call
// SetRSTitle, ShowFlagColumn or ShowRemarkColumn, which work in both directions. DrawMods is set
// either way.
void TPanel_QSO::ApplyOptions()
{
    const TSetupOptions& options = m_settings.values().SetupOptions;
    StringGrid_QSOs->setDrawMods(options.DrawMods);
    if (options.OnlyRS)
        SetRSTitle(true);
    if (!options.ShowFlag)
        StringGrid_QSOs->setColWidths(kFlagCol, -1);
    if (!options.ShowComm)
        StringGrid_QSOs->setColWidths(kRemarkCol, -1);
}

void TPanel_QSO::ShowFlagColumn(bool show)
{
    StringGrid_QSOs->setColWidths(kFlagCol, show ? DefaultColumnWidth(OverviewColumn::Flagge) : -1);
}

void TPanel_QSO::ShowRemarkColumn(bool show)
{
    StringGrid_QSOs->setColWidths(kRemarkCol, show ? DefaultColumnWidth(OverviewColumn::Bemerkung) : -1);
}

void TPanel_QSO::SetDrawMods(bool on)
{
    StringGrid_QSOs->setDrawMods(on);
}

// Column 0, the fixed one, is left out: widths[0] belongs to grid column 1, widths[1] to column 2,
// and so on. SetColumnWidths shifts by the same one.
std::array<int, StoredColumnCount> TPanel_QSO::ColumnWidths() const
{
    std::array<int, StoredColumnCount> widths{};
    for (int i = 0; i < StoredColumnCount; ++i)
        widths[size_t(i)] = StringGrid_QSOs->colWidths(i + 1);
    return widths;
}

// Passes the values on as they are, so it replaces a width of -1 that ApplyOptions gave to one of
// these columns. Where both are called, their order decides whether the column shows.
void TPanel_QSO::SetColumnWidths(const std::array<int, StoredColumnCount>& widths)
{
    for (int i = 0; i < StoredColumnCount; ++i)
        StringGrid_QSOs->setColWidths(i + 1, widths[size_t(i)]);
}

void TPanel_QSO::RestoreFilter(const QSOFilter& filter)
{
    // The former state is put back at the end rather than false, so a call made while changes are
    // already locked does not unlock them early.
    const bool locked = FChangeLocked;
    FChangeLocked = true;
    Edit_Search->setText(filter.searchText);
    ComboBox_Search->setCurrentIndex(ToIndex(filter.searchColumn));
    ComboBox_Zeitraum->setCurrentIndex(ToIndex(filter.period));
    ComboBox_Sort->setCurrentIndex(ToIndex(filter.sort));
    FChangeLocked = locked;
}

void TPanel_QSO::FilterChanged()
{
    if (FChangeLocked)
        return;
    // A choice in a box also takes in the text typed so far. Without the stop, the pending timer
    // would read the same list a second time.
    m_searchDelay.stop();
    StartReload();
}

void TPanel_QSO::Edit_SearchChange()
{
    if (FChangeLocked || FNoLogbook)
        return;
    // Each key would make the last read stale: the list is read once the keys pause.
    m_loader->cancel();
    // The hint appears with the first key, before any read has started, because the rows on show
    // no longer match the search text.
    SetBusy(true);
    m_searchDelay.start();
}

void TPanel_QSO::StartReload()
{
    if (FNoLogbook)
        return;
    // The filter is taken from the controls now and not when a key was pressed, so the read uses
    // the text as it stands after the pause.
    const QSOFilter filter = CurrentFilter();
    m_settings.set(&SettingValues::LastSearch, filter.searchColumn);
    m_settings.set(&SettingValues::LastZeitraum, filter.period);
    m_settings.set(&SettingValues::LastSort, filter.sort);
    m_readStatement = BuildQSOListStatement(filter, Now());
    // Held rows belong to the statement just replaced. Kept, they would be shown by ReleaseReloads
    // together with the new m_readStatement, and the export would then read by a statement that
    // does not fit the list.
    m_heldRows.reset();
    // A result of 0 means that no background read was started; the list is then read here, and the
    // window waits for it.
    if (m_loader->start(m_readStatement) == 0) {
        LoadQSOList();
        return;
    }
    SetBusy(true);
}

bool TPanel_QSO::IsLoading() const
{
    return m_searchDelay.isActive() || m_loader->isBusy();
}

void TPanel_QSO::ListRead(const std::shared_ptr<QSOListRows>& rows)
{
    // The rows are kept but not shown, and the busy hint stays on until the last hold ends. A
    // later result replaces an earlier one, so only the newest list is shown.
    if (m_holds > 0) {
        m_heldRows = rows;
        return;
    }
    ShowRows(*rows, m_readStatement);
}

void TPanel_QSO::ListReadFailed(const QString& message)
{
    // The old rows do not fit the filter now set, so they go before the message appears; this also
    // ends the busy state.
    ClearQSOList();
    ShowError(message);
}

void TPanel_QSO::SetBusy(bool busy)
{
    Label_QSOs_Busy->setVisible(busy);
    // Only the grid says so: the rest of the window stays at the user's hand.
    if (busy)
        StringGrid_QSOs->setCursor(Qt::BusyCursor);
    else
        StringGrid_QSOs->unsetCursor();
}

// Holds are counted, so they may overlap. The class cannot be copied, which matches each increment
// with one call of the destructor. The panel must not be null here.
TPanel_QSO::ReloadHold::ReloadHold(TPanel_QSO* panel)
    : m_panel(panel)
{
    ++panel->m_holds;
}

TPanel_QSO::ReloadHold::~ReloadHold()
{
    // The QPointer turns null when the panel is destroyed first, so a hold may outlive its panel.
    if (m_panel)
        m_panel->ReleaseReloads();
}

void TPanel_QSO::ReleaseReloads()
{
    // With two holds the first release counts from 2 to 1 and leaves; the second reaches 0 and
    // shows the waiting rows, if there are any.
    if (--m_holds > 0 || !m_heldRows)
        return;
    // Moving empties m_heldRows, so the next hold that ends does not show the same rows again.
    const std::shared_ptr<QSOListRows> rows = std::move(m_heldRows);
    ShowRows(*rows, m_readStatement);
}

void TPanel_QSO::Edit_SearchRightButtonClick()
{
    Edit_Search->clear(); // reloads through the text change
}

QSOFilter TPanel_QSO::CurrentFilter() const
{
    QSOFilter f;
    f.searchText = Edit_Search->text();
    // An index is -1 when a box has no current item; the conversions turn it into a valid value.
    f.searchColumn = SearchColumnFromIndex(ComboBox_Search->currentIndex());
    // A box without a current item lists everything.
    f.period = PeriodFromIndex(ComboBox_Zeitraum->currentIndex(), Period::All);
    f.sort = SortOrderFromIndex(ComboBox_Sort->currentIndex(), SortOrder::None);
    return f;
}

QString TPanel_QSO::title() const
{
    return Label_QSOs_Title->text();
}

void TPanel_QSO::ClearQSOList()
{
    // A list still to come would no longer fit.
    m_searchDelay.stop();
    // Stopping the timer and the loader comes before the grid is emptied: a list that arrived
    // later would fill it again with rows nobody asked for.
    m_loader->cancel();
    m_heldRows.reset();
    SetBusy(false);
    ResetGrid();
    FList.clear();
    Label_QSOs_Title->setText(QStringLiteral(" Funkverbindungen (0)"));
}

// Leaves the title row and one blank row. The blank row has no entry in FList, so code that goes
// from a grid row to a contact must check against FList.count().
void TPanel_QSO::ResetGrid()
{
    StringGrid_QSOs->BeginUpdate();
    StringGrid_QSOs->setRowCount(2);
    StringGrid_QSOs->setFixedRows(1);
    for (int col = 0; col < StringGrid_QSOs->colCount(); ++col) {
        StringGrid_QSOs->setCells(col, 1, QString());
        StringGrid_QSOs->setObjects(col, 1, nullptr);
    }
    StringGrid_QSOs->EndUpdate();
}

void TPanel_QSO::LoadQSOList()
{
    // Also drops a delayed or running background read, which would otherwise replace this list
    // after the caller has selected a row in it.
    ClearQSOList();
    const QSOFilter filter = CurrentFilter();
    m_settings.set(&SettingValues::LastSearch, filter.searchColumn);
    m_settings.set(&SettingValues::LastZeitraum, filter.period);
    m_settings.set(&SettingValues::LastSort, filter.sort);
    FStatement = BuildQSOListStatement(filter, Now());
    const QSOStatement& statement = FStatement;

    TKVXDsgStringGrid* g = StringGrid_QSOs;
    Result read = Result::Ok();
    {
        BusyCursor busy;
        g->BeginUpdate();
        // The texts go to the grid in one block; the last list's block is
        // filled again, so a reload allocates nothing new.
        FList.cells = g->takeRowBlock();
        read = ReadQSOList(m_logbook, statement, FList);
        // Runs after a failed read too: it gives the row block back to the grid, and BeginUpdate
        // keeps its EndUpdate. The failure is dealt with below, once the updates and the busy
        // cursor have ended.
        PutListIntoGrid();
        g->EndUpdate();
    }
    if (!read) {
        ClearQSOList();
        ShowError(read.message());
        return;
    }
    ShowListed();
}

// Takes over the contents of rows, which the caller must not use afterwards. FList and FStatement
// change together, so an export started during the next read still uses the statement of the rows
// on show.
void TPanel_QSO::ShowRows(QSOListRows& rows, const QSOStatement& statement)
{
    TKVXDsgStringGrid* g = StringGrid_QSOs;
    g->BeginUpdate();
    FList = std::move(rows);
    FStatement = statement;
    PutListIntoGrid();
    g->EndUpdate();
    SetBusy(false);
    ShowListed();
}

void TPanel_QSO::PutListIntoGrid()
{
    TKVXDsgStringGrid* g = StringGrid_QSOs;
    // Three contacts give 4 rows, with the texts in rows 1 to 3 and row 1 current. None give the
    // title row alone with row 0 current, which Timer1Timer takes as nothing selected and nothing
    // listed.
    const int n = FList.count();
    g->setRowCount(n + 1);
    if (n > 0)
        g->setFixedRows(1);
    g->setRowBlock(1, std::move(FList.cells));
    g->setRow(n > 0 ? 1 : 0);
}

void TPanel_QSO::ShowListed()
{
    // The fit measures the cell texts, so it must come after PutListIntoGrid.
    if (m_settings.values().SetupOptions.AutoWidth)
        StringGrid_QSOs->FitColumnWidths(true, 400);
    Label_QSOs_Title->setText(QStringLiteral(" Funkverbindungen (%1)").arg(FList.count()));
}

void TPanel_QSO::ExportCsv(const QString& fileName)
{
    const TKVXDsgStringGrid* g = StringGrid_QSOs;
    const CsvEncoding encoding = csvEncoding(m_settings.values().SetupOptions);
    // Without a logbook or contacts there is nothing to read again, and the grid is written
    // directly.
    if (!FNoLogbook && FList.count() > 0) {
        // A grid cell joins its two values with "|", which a value may hold
        // itself; the values are read again, apart, for the listed contacts,
        // and go to the file as they come.
        QList<QStringList> titles;
        for (int col = 0; col < g->colCount(); ++col)
            titles << GridCellLines(g, col, 0);
        bool rowsDiffer = false;
        Result written = Result::Ok();
        {
            BusyCursor busy;
            written = WriteQSOListCsv(m_logbook, FStatement, titles, FList.count(), fileName, encoding, &rowsDiffer);
        }
        // A failed write ends the export; the grid is not tried as a second way.
        if (!written) {
            ShowError(written.message());
            return;
        }
        if (!rowsDiffer)
            return;
        // The logbook changed since the list was read: the list as it is shown.
    }
    // Writes to the same file name, so the file ends up with what the user sees and not with a mix
    // of old and new rows.
    ExportGridToCSV(g, fileName, encoding, false);
}

QString TPanel_QSO::GetSelectedQSOID() const
{
    // Row 1 is index 0. The title row gives -1, and the blank row of a cleared grid gives 0 with a
    // count of 0; both return an empty id.
    const int index = StringGrid_QSOs->row() - 1;
    if (index < 0 || index >= FList.count())
        return {};
    return FList.ids.text(index, 0);
}

int TPanel_QSO::FindQSORow(const QString& qsoId) const
{
    // An ASCII id equals a stored one exactly when their bytes do.
    const QByteArray wanted = qsoId.toUtf8();
    // UTF-8 needs one byte for an ASCII character and more bytes than UTF-16 units for any other,
    // so equal sizes mean pure ASCII: "A1" has 2 and 2, "ä" has 2 and 1. The byte comparison then
    // spares building a QString for each row.
    const bool ascii = wanted.size() == qsoId.size();
    for (int i = 0; i < FList.count(); ++i) {
        if (ascii ? FList.ids.utf8(i, 0) == wanted : FList.ids.text(i, 0) == qsoId)
            return i + 1;
    }
    // Row 0 is the title row and never a contact, so it can stand for "not found"; SelectQSO then
    // leaves the current row alone.
    return 0;
}

void TPanel_QSO::SelectQSO(const QString& qsoId)
{
    const int row = FindQSORow(qsoId);
    if (row > 0)
        StringGrid_QSOs->setRow(row);
}

void TPanel_QSO::StringGrid_QSOsDrawCell(QPainter& p, int col, int row, const QRect& rect, TGridDrawState state)
{
    Q_UNUSED(state);
    TKVXDsgStringGrid* g = StringGrid_QSOs;
    QColor back = kBackground.row;
    // The current row is tested first, so it keeps its colour on even rows too. Otherwise rows 2,
    // 4, 6 and so on get the alternate colour when DrawMods is on.
    if (row == g->row())
        back = g->isFocused() ? kBackground.focusedRow : kBackground.selectedRow;
    else if (row % 2 == 0 && g->drawMods())
        back = kBackground.alternateRow;
    p.save();
    p.fillRect(rect, back);
    p.setFont(g->font());
    p.setPen(Qt::black);
    QRect r(rect.left() + 2, rect.top() + 1, rect.width() - 4, rect.height() - 3);
    // Cut at the text rectangle's sides and at the cell's bottom, within the
    // grid's own clip: a cell scrolled under the fixed "Nr" column stays under it.
    p.setClipRect(QRect(r.left(), rect.top(), r.width(), rect.height()), Qt::IntersectClip);
    const Qt::Alignment align = g->GetColAlign(col) | Qt::AlignTop;
    const QString text = g->cells(col, row);
    const TKVXDsgStringGrid::CellLines lines = TKVXDsgStringGrid::SplitCellText(QStringView(text).trimmed());
    if (lines.twoLines) {
        p.drawText(r, int(align | Qt::TextSingleLine), lines.first.toString());
        // The second value starts one line step lower in the same rectangle, which shrinks from
        // the top while its bottom edge stays.
        r.setTop(r.top() + g->lineStep());
        p.drawText(r, int(align | Qt::TextSingleLine), lines.second.toString());
    } else {
        p.drawText(r, int(align | Qt::TextWordWrap), lines.first.toString());
    }
    if (col == kFlagCol && m_settings.values().SetupOptions.ShowFlag) {
        // The title row and the blank row of a cleared grid have no entry in flags; the range
        // check gives them 0, which draws nothing. The offsets 16 and 8 centre a picture of 32 by
        // 16: in a row 34 high it starts 9 pixels below the top.
        const int flag = row >= 1 && row <= FList.count() ? FList.flags[size_t(row - 1)] : 0;
        if (flag > 0)
            p.drawImage(rect.left() + rect.width() / 2 - 16, rect.top() + rect.height() / 2 - 8, FlagImage32(flag));
    }
    p.restore();
}

void TPanel_QSO::StringGrid_QSOsKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    // Return is the main key and Enter the one on the number pad.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        emit editRequested();
    else if (key == Qt::Key_Delete)
        emit deleteRequested();
}

void TPanel_QSO::SetToolBarVisible(bool visible)
{
    KVXToolBar_QSOs->setVisible(visible);
}

void TPanel_QSO::ShowNoLogbook()
{
    // Set first, since StartReload and Edit_SearchChange check it before they read. Nothing in
    // this class sets it back.
    FNoLogbook = true;
    // Every reload would only repeat the failure.
    Panel_Filter->setEnabled(false);
    ClearQSOList();
    // Must follow ClearQSOList, which leaves a blank row below the title; with that row gone,
    // rowCount is 1 and row is 0.
    StringGrid_QSOs->setRowCount(1);
    StringGrid_QSOs->setRow(0);
    Timer1Timer();
}

// Polls the grid and the search text, so no code that changes them has to update the buttons; a
// change shows after 300 ms at the latest while the event loop runs. TB_QSO_New is not touched
// here.
void TPanel_QSO::Timer1Timer()
{
    // Only changed states are set, so the timer causes no repainting.
    auto set = [](QAction* a, bool on) {
        if (a->isEnabled() != on)
            a->setEnabled(on);
    };
    const bool selected = !FNoLogbook && StringGrid_QSOs->row() > 0;
    const bool listed = !FNoLogbook && StringGrid_QSOs->rowCount() > 1;
    set(TB_QSO_Edit, selected);
    set(TB_QSO_Delete, selected);
    set(TB_QSO_Print, listed);
    set(TB_QSO_Save, listed);
    set(Edit_SearchClear, !Edit_Search->text().isEmpty());
}
