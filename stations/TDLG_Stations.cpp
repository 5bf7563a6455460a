/*
 * Lists the stations of the logbook in a sortable table and offers to add, edit, delete, print and
 * export them and to switch them active by a click. Each row carries its station's ID in column 0,
 * and the handlers work from that ID rather than from the row number, because every change of
 * order or content rebuilds the list. Editing and deleting go to the logbook first and then
 * through LoadStations; a click on the active mark updates just its cell. A timer keeps the
 * toolbar buttons in step with the selection and the number of rows. The chosen sort order is read
 * from the settings at the start and written back by the destructor.
 */
#include "TDLG_Stations.h"

#include "TDLG_Stations_Edit.h"

#include "Csv.h"
#include "Database.h"
#include "FileDialogs.h"
#include "Help.h"
#include "KVXCsvExport.h"
#include "KVXListPrint.h"
#include "KVXLook.h"
#include "Locations.h"
#include "Messages.h"
#include "Settings.h"
#include "StationRecord.h"
#include "TKVXDsgListView.h"
#include "TKVXMenuDesigner.h"
#include "TKVXToolBar.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>

namespace {
constexpr QSize kClientSize(689, 552);
constexpr int kTitleHeight = 32;
constexpr int kSortBarHeight = 40;
constexpr int kToolBarHeight = 44;
constexpr int kMargin = 8;
constexpr int kTimerInterval = 300; // ms

// The list's columns; column 0 carries the row numbers drawn by the list.
enum StationColumn { ColNumber, ColStation, ColOperator, ColKanal, ColFrequenz, ColQTH, ColAktiv };
struct ColumnLayout {
    const char* title;
    int width;
    Qt::Alignment align;
};
// In the order of StationColumn: the position in this table is the column number that CreateList
// sets up.
const ColumnLayout kColumns[] = {
    {"", 30, Qt::AlignLeft},         {"Station", 150, Qt::AlignLeft}, {"Operator", 100, Qt::AlignLeft},
    {"Kanal", 50, Qt::AlignHCenter}, {"Frequenz", 70, Qt::AlignLeft}, {"QTH", 200, Qt::AlignLeft},
    {"Aktiv", 50, Qt::AlignHCenter},
};
// Hit-testing of a press: the first column begins 2 px from the list's edge.
constexpr int kFirstColumnLeft = 2;

// The active state is read back by testing whether the cell is empty, so an inactive station must
// have no text there at all.
const QString kActiveMark = QStringLiteral("X");
const QString kTitleLine = QStringLiteral("CB-Stationen");
constexpr int kStationsIdRole = Qt::UserRole;

} // namespace

TDLG_Stations::TDLG_Stations(Logbook& logbook, Settings& settings, QWidget* parent)
    : QDialog(parent)
    , m_logbook(logbook)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("DLG_Stations"));
    KVXLook::SetupDialog(this, QStringLiteral("CB-Stationen"), kClientSize);
    CreateTitleAndSort();
    CreateList();
    CreateToolBar();

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(kTimerInterval);
    connect(&Timer1, &QTimer::timeout, this, &TDLG_Stations::Timer1Timer);

    // setCurrentIndex can emit the change signal and would load the list once more. The lock holds
    // that back, and the single load below runs even when the index did not change.
    FChangeLocked = true;
    const int sort = m_settings.values().LastStationsSort;
    // A stored value outside the list, such as -1, falls back to the first sort order.
    ComboBox_Stations_Sort->setCurrentIndex(sort >= 0 && sort < ComboBox_Stations_Sort->count() ? sort : 0);
    FChangeLocked = false;
    LoadStations();
    // Called once by hand so that the buttons are right from the start and not only after the
    // first 300 ms.
    Timer1Timer();
    Timer1.start();
}

// Runs however the dialog was closed, so the sort order is kept in each case. The combo box can
// still be read here, because Qt deletes child widgets later, in the base class destructor.
TDLG_Stations::~TDLG_Stations()
{
    ClearStations();
    m_settings.set(&SettingValues::LastStationsSort, ComboBox_Stations_Sort->currentIndex());
}

void TDLG_Stations::CreateTitleAndSort()
{
    Label_Title = KVXLook::AddTitleBand(this, QStringLiteral(" Übersicht der lokalen CB-Stationen"),
                                        kClientSize.width(), kTitleHeight);

    // Centres the 22 px high controls in the sort bar: 32 + (40 - 22) / 2 = 41.
    const int y = kTitleHeight + (kSortBarHeight - 22) / 2;
    Label_Stations_Sort = KVXLook::AddLabel(this, "Label_Stations_Sort", QStringLiteral("Sortieren:"), kMargin, y);
    ComboBox_Stations_Sort = new QComboBox(this);
    ComboBox_Stations_Sort->setObjectName(QStringLiteral("ComboBox_Stations_Sort"));
    ComboBox_Stations_Sort->setEditable(false);
    for (const StationsSortInfo& s : kStationsSorts)
        ComboBox_Stations_Sort->addItem(QString::fromUtf8(s.caption));
    ComboBox_Stations_Sort->setGeometry(Label_Stations_Sort->geometry().right() + 8, y, 120, 22);
    Label_Stations_Sort->setBuddy(ComboBox_Stations_Sort);
    // Connected after filling, because adding the first entry already makes it the current one.
    // The signal would then start LoadStations before CreateList has made the list.
    connect(ComboBox_Stations_Sort, &QComboBox::currentIndexChanged, this,
            &TDLG_Stations::ComboBox_Stations_SortChange);
}

void TDLG_Stations::CreateList()
{
    ListView_Stations = new TKVXDsgListView(this);
    ListView_Stations->setObjectName(QStringLiteral("ListView_Stations"));
    ListView_Stations->setAccessibleName(QStringLiteral("CB-Stationen"));
    const int top = kTitleHeight + kSortBarHeight;
    // The list fills the space between the sort bar and the toolbar, with the margin at both sides
    // and below: 673 px wide and 552 - 44 - 8 - 72 = 428 px high.
    ListView_Stations->setGeometry(kMargin, top, kClientSize.width() - 2 * kMargin,
                                   kClientSize.height() - kToolBarHeight - kMargin - top);
    KVXLook::SetDialogListLook(ListView_Stations);
    ListView_Stations->setFixedCols(false);
    ListView_Stations->setCheckedOn(false);
    ListView_Stations->setHeaderFrame(true);
    ListView_Stations->setSortStyle(TSortStyle::sAlphaNum);
    for (int col = 0; col < int(std::size(kColumns)); ++col)
        ListView_Stations->setColumn(col, QString::fromUtf8(kColumns[col].title), kColumns[col].width,
                                     kColumns[col].align);
    connect(ListView_Stations, &TKVXDsgListView::dblClick, this, &TDLG_Stations::ListView_StationsDblClick);
    connect(ListView_Stations, &TKVXDsgListView::keyDown, this, &TDLG_Stations::ListView_StationsKeyDown);
    connect(ListView_Stations, &TKVXDsgListView::mouseDown, this, &TDLG_Stations::ListView_StationsMouseDown);
}

void TDLG_Stations::CreateToolBar()
{
    KVXMenuDesigner1 = new TKVXMenuDesigner(this);
    KVXMenuDesigner1->setObjectName(QStringLiteral("KVXMenuDesigner1"));
    KVXMenuDesigner1->SetMenuDesign(mdMODERN);
    KVXToolBar_Stations = new TKVXToolBar(this);
    KVXToolBar_Stations->setObjectName(QStringLiteral("KVXToolBar_Stations"));
    KVXToolBar_Stations->SetMenuDesigner(KVXMenuDesigner1);
    KVXToolBar_Stations->setGeometry(0, kClientSize.height() - kToolBarHeight, kClientSize.width(), kToolBarHeight);
    // Adds one button, names its action and connects it to the given member function. The action
    // is returned because Timer1Timer later enables and disables some of them.
    auto add = [this](const char* name, const char* icon, const QString& caption, const QString& hint,
                      void (TDLG_Stations::*handler)()) {
        QAction* a = KVXToolBar_Stations->AddButton(QIcon(QLatin1String(icon)), caption, hint);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    TB_New = add("TB_New", ":/icons/tb_new.png", QStringLiteral("   Neu   "), QStringLiteral("Neue Station hinzufügen"),
                 &TDLG_Stations::TB_NewClick);
    TB_Edit = add("TB_Edit", ":/icons/tb_edit.png", QStringLiteral("  Bearbeiten  "),
                  QStringLiteral("Station bearbeiten"), &TDLG_Stations::TB_EditClick);
    TB_Delete = add("TB_Delete", ":/icons/tb_delete.png", QStringLiteral("  Löschen  "),
                    QStringLiteral("Gewählte Station entfernen"), &TDLG_Stations::TB_DeleteClick);
    KVXToolBar_Stations->addSeparator();
    TB_Print = add("TB_Print", ":/icons/tb_print.png", QStringLiteral("  Drucken  "),
                   QStringLiteral("Übersicht drucken"), &TDLG_Stations::TB_PrintClick);
    TB_Save = add("TB_Save", ":/icons/tb_save.png", QStringLiteral("  Speichern  "),
                  QStringLiteral("Übersicht speichern"), &TDLG_Stations::TB_SaveClick);
    KVXToolBar_Stations->addSeparator();
    TB_Help =
        add("TB_Help", ":/icons/tb_help.png", QStringLiteral("  Hilfe  "), QString(), &TDLG_Stations::TB_HelpClick);
    TB_Help->setShortcut(Qt::Key_F1);
    KVXToolBar_Stations->addSeparator();
    TB_Close = add("TB_Close", ":/icons/tb_close.png", QStringLiteral("  Schließen  "), QString(),
                   &TDLG_Stations::TB_CloseClick);
}

// ---------------------------------------------------------------- the list

void TDLG_Stations::ClearStations()
{
    ListView_Stations->clear();
}

// Rebuilds the whole list in the order chosen in the combo box. The old rows go first, so the
// selection is lost and a caller that needs it must set it again, as EditStation does.
void TDLG_Stations::LoadStations()
{
    ClearStations();
    QList<StationListRow> rows;
    Result result = Result::Ok();
    {
        // The inner block ends the life of busy before an error message can open.
        BusyCursor busy;
        result = LoadStationList(m_logbook, StationsSortAt(ComboBox_Stations_Sort->currentIndex()), rows);
        for (const StationListRow& row : rows) {
            // The first argument is column 0, left empty for the row number. The values after it
            // start at column 1, so a sub-item's index is its column less one: ColAktiv is 6, its
            // sub-item 5.
            QTreeWidgetItem* it =
                ListView_Stations->AddItem(QString(), {row.Station, row.Operator, row.Kanal, row.Frequenz, row.QTH,
                                                       row.Aktiv ? kActiveMark : QString()});
            // Ties the row to its record; GetSelectedStationsID and FindStationIndex read it back
            // from the same column and role.
            it->setData(ColNumber, kStationsIdRole, row.StationsID);
        }
    }
    if (!result)
        ShowError(result.message());
}

// An empty result means that no row is selected; the handlers test for it before they act.
QString TDLG_Stations::GetSelectedStationsID() const
{
    const int index = ListView_Stations->selectedIndex();
    if (index < 0)
        return QString();
    return ListView_Stations->item(index)->data(ColNumber, kStationsIdRole).toString();
}

int TDLG_Stations::FindStationIndex(const QString& stationsId) const
{
    for (int i = 0; i < ListView_Stations->itemCount(); ++i)
        if (ListView_Stations->item(i)->data(ColNumber, kStationsIdRole).toString() == stationsId)
            return i;
    return -1;
}

void TDLG_Stations::SelectStation(const QString& stationsId)
{
    const int index = FindStationIndex(stationsId);
    // A station that is not in the list leaves the selection as it is.
    if (index >= 0)
        ListView_Stations->selectIndex(index);
}

// An empty ID opens the editor for a new station. A cancelled editor leaves the list and its
// selection untouched.
void TDLG_Stations::EditStation(const QString& stationsId)
{
    TDLG_Stations_Edit editor(m_logbook, m_settings, stationsId, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    LoadStations();
    // The editor is asked for the ID because the argument is empty for a new station. Searching by
    // ID also finds a station that has moved to another row in the sort order.
    SelectStation(editor.GetStationsID());
}

// Adds up the current column widths until x falls inside one; -1 means left of the first or right
// of the last column. With the widths from kColumns the last column starts at 2 + 30 + 150 + 100 +
// 50 + 70 + 200 = 602, so x = 610 gives 6, which is ColAktiv.
int TDLG_Stations::ListColumnAt(int x) const
{
    // Horizontal scrolling is not counted: the columns fit the dialog.
    int left = kFirstColumnLeft;
    for (int col = 0; col < ListView_Stations->columnCount(); ++col) {
        const int width = ListView_Stations->columnWidth(col);
        if (x >= left && x <= left + width - 1)
            return col;
        left += width;
    }
    return -1;
}

// ---------------------------------------------------------------- events

void TDLG_Stations::ComboBox_Stations_SortChange()
{
    if (!FChangeLocked)
        LoadStations();
}

void TDLG_Stations::ListView_StationsDblClick()
{
    TB_EditClick();
}

void TDLG_Stations::ListView_StationsKeyDown(int key, Qt::KeyboardModifiers)
{
    // Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter, so
    // both are tested.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        TB_EditClick();
    else if (key == Qt::Key_Delete)
        TB_DeleteClick();
}

// Switches the station's active state when the press hits the last column of a row; presses
// elsewhere are left to the list.
void TDLG_Stations::ListView_StationsMouseDown(Qt::MouseButton, const QPoint& pos)
{
    // The space below the last row has no item. Without this test a press there could switch the
    // row that is still selected.
    if (!ListView_Stations->itemAt(pos))
        return;
    // The position counts from the viewport, ListColumnAt from the list's outer edge, so the
    // viewport's offset is added first.
    if (ListColumnAt(pos.x() + ListView_Stations->viewport()->x()) != ColAktiv)
        return;
    // The press has already selected the row under the mouse.
    const QString id = GetSelectedStationsID();
    if (id.isEmpty())
        return;
    const int index = ListView_Stations->selectedIndex();
    // This is the new state, not the present one: an empty cell means inactive, so the press makes
    // the station active.
    const bool active = ListView_Stations->subItem(index, ColAktiv - 1).isEmpty();
    const Result result = SetStationActive(m_logbook, id, active);
    if (!result) {
        ShowError(result.message());
        return;
    }
    // The mark changes only after the logbook has stored the state, so after an error the list
    // still shows the old one. Setting the one cell instead of reloading keeps the selection and
    // the scroll position.
    ListView_Stations->setSubItem(index, ColAktiv - 1, active ? kActiveMark : QString());
}

void TDLG_Stations::TB_NewClick()
{
    EditStation(QString());
}

// Also reached by double click and by Enter, which do not depend on the button being enabled, so
// the selection is tested here as well.
void TDLG_Stations::TB_EditClick()
{
    const QString id = GetSelectedStationsID();
    if (!id.isEmpty())
        EditStation(id);
}

void TDLG_Stations::TB_DeleteClick()
{
    const QString id = GetSelectedStationsID();
    if (id.isEmpty())
        return;
    // Any answer other than Yes ends the deletion before the logbook is touched.
    if (ShowConfirmation(QStringLiteral("Sind Sie sicher, dass die gewählte Station entfernt werden soll?"),
                         MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const Result result = DeleteStation(m_logbook, id);
    if (!result) {
        ShowError(result.message());
        return;
    }
    // After the reload no row is selected, and the timer switches the edit and delete buttons off
    // at its next tick.
    LoadStations();
}

void TDLG_Stations::TB_PrintClick()
{
    PrintListView(this, ListView_Stations, kTitleLine, {});
}

void TDLG_Stations::TB_SaveClick()
{
    const QString fileName = ChooseCsvFile(this, QStringLiteral("CB-Stationen.csv"));
    if (fileName.isEmpty())
        return;
    // Writes the rows from the list itself, so the export follows the order on screen.
    ExportListViewToCSV(fileName, csvEncoding(m_settings.values().SetupOptions), {kTitleLine}, ListView_Stations);
}

void TDLG_Stations::TB_HelpClick()
{
    ShowHelpContext(HelpStations);
}

void TDLG_Stations::TB_CloseClick()
{
    reject();
}

// Polls the list instead of reacting to signals, so every way of changing the selection or the
// rows is covered, with a delay of up to 300 ms. Edit and delete need a selected row, print and
// save at least one listed row.
void TDLG_Stations::Timer1Timer()
{
    // Only changed states are set, so the timer causes no repainting.
    auto set = [](QAction* a, bool on) {
        if (a->isEnabled() != on)
            a->setEnabled(on);
    };
    const bool selected = ListView_Stations->selectedIndex() >= 0;
    const bool listed = ListView_Stations->itemCount() > 0;
    set(TB_Edit, selected);
    set(TB_Delete, selected);
    set(TB_Print, listed);
    set(TB_Save, listed);
}
