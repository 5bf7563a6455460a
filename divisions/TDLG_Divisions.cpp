/*
 * Dialog that lists the DX divisions with their worked and confirmed contacts, narrows the list by
 * a filter, and opens, prints or saves what is listed. LoadDivisions reads the counts into
 * FCounts; a change of the filter only rebuilds the rows from there, without another query. A row
 * carries its division number, and SelectedCount uses it to get from the selected row back to its
 * entry in FCounts. Printing and CSV take the list view itself, so they follow the filter, while
 * the totals are computed over all of FCounts.
 */
#include "TDLG_Divisions.h"

#include "TDLG_ContactList.h"

#include "Csv.h"
#include "Database.h"
#include "Divisions.h"
#include "FileDialogs.h"
#include "Help.h"
#include "KVXCsvExport.h"
#include "KVXListPrint.h"
#include "KVXLook.h"
#include "Locations.h"
#include "Messages.h"
#include "TKVXDsgListView.h"
#include "TKVXMenuDesigner.h"
#include "TKVXToolBar.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QScreen>

#include <QFileInfo>
#include <QLabel>
#include <algorithm>

namespace {
// The design size. The height stays; FitNameColumn may widen the dialog for long names.
constexpr QSize kClientSize(689, 552);
constexpr int kTitleHeight = 32;
constexpr int kFilterBarHeight = 40;
constexpr int kTotalsHeight = 26;
constexpr int kToolBarHeight = 44;
constexpr int kMargin = 8;
constexpr int kTimerInterval = 300; // ms
constexpr int kNamePadding = 16;    // the list's text indent on both sides and a little air

// Column 0 carries the running numbers drawn by the list (and written by
// the CSV writer); the division's own number is column 1. The running
// numbers are shown only while a filter leaves gaps, where they count the
// divisions listed; over all divisions they would repeat "Nr".
enum DivisionColumn { ColIndex, ColNumber, ColName, ColWorked, ColConfirmed, ColFirst, ColLast };
struct ColumnLayout {
    const char* title;
    int width;
    Qt::Alignment align;
};
// In the order of DivisionColumn, because CreateList uses the position here as the column index
// and FitNameColumn looks up kColumns[ColName]. The widths add up to 652 in a list of 689 - 2 * 8
// = 673 pixels; FitNameColumn widens column and list by the same amount, so the 21 spare pixels
// remain.
const ColumnLayout kColumns[] = {
    {"", 30, Qt::AlignLeft},
    {"Nr", 36, Qt::AlignRight},
    {"Division", 190, Qt::AlignLeft}, // at least; widened to the longest name
    {"Verbindungen", 92, Qt::AlignHCenter},
    {"Bestätigt", 68, Qt::AlignHCenter},
    {"Erste Verbindung", 118, Qt::AlignHCenter},
    {"Letzte Verbindung", 118, Qt::AlignHCenter},
};
// Holds the division number on column 0 of a row, so that it need not be read back from the text
// of a cell.
constexpr int kNumberRole = Qt::UserRole;

const QString kTitleLine = QStringLiteral("DX-Divisionen");

// Zero gives an empty cell. Code that needs the number takes it from FCounts, not from the list's
// text.
QString countText(int n)
{
    return n > 0 ? QString::number(n) : QString();
}
} // namespace

TDLG_Divisions::TDLG_Divisions(Logbook& logbook, const Settings& settings, QWidget* parent)
    : QDialog(parent)
    , m_logbook(logbook)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("DLG_Divisions"));
    KVXLook::SetupDialog(this, QStringLiteral("DX-Divisionen"), kClientSize);
    CreateTitleAndFilter();
    CreateList();
    CreateToolBar();

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(kTimerInterval);
    connect(&Timer1, &QTimer::timeout, this, &TDLG_Divisions::Timer1Timer);

    // From here on the order matters: the name column is measured in the font of the finished
    // list, and LoadDivisions reads the filter box and fills the list, so the widgets have to
    // exist by now.
    FitNameColumn();
    LoadDivisions();
    // Called once by hand, so the buttons have their right state at once and not only after the
    // first interval.
    Timer1Timer();
    Timer1.start();
}

void TDLG_Divisions::CreateTitleAndFilter()
{
    Label_Title = KVXLook::AddTitleBand(this, QStringLiteral(" Gearbeitete und bestätigte DX-Divisionen"),
                                        kClientSize.width(), kTitleHeight);

    // Centres the 22 pixel high box in the filter bar: 32 + (40 - 22) / 2 = 41.
    const int y = kTitleHeight + (kFilterBarHeight - 22) / 2;
    Label_Filter = KVXLook::AddLabel(this, "Label_Filter", QStringLiteral("Anzeigen:"), kMargin, y);
    ComboBox_Filter = new QComboBox(this);
    ComboBox_Filter->setObjectName(QStringLiteral("ComboBox_Filter"));
    ComboBox_Filter->setEditable(false);
    Label_Filter->setBuddy(ComboBox_Filter);
    // The box is filled before its signal is connected. The first item added makes the current
    // index jump from -1 to 0, which would otherwise call ShowDivisions while the list does not
    // exist yet.
    for (const DivisionFilterInfo& f : kDivisionFilters)
        ComboBox_Filter->addItem(QString::fromUtf8(f.caption));
    ComboBox_Filter->setGeometry(Label_Filter->geometry().right() + 8, y, 120, 22);
    connect(ComboBox_Filter, &QComboBox::currentIndexChanged, this, &TDLG_Divisions::ComboBox_FilterChange);
}

void TDLG_Divisions::CreateList()
{
    ListView_Divisions = new TKVXDsgListView(this);
    ListView_Divisions->setObjectName(QStringLiteral("ListView_Divisions"));
    ListView_Divisions->setAccessibleName(QStringLiteral("DX-Divisionen"));
    // The list takes what the bars leave: it starts at 32 + 40 = 72 and is 552 - 44 - 26 - 72 =
    // 410 pixels high.
    const int top = kTitleHeight + kFilterBarHeight;
    ListView_Divisions->setGeometry(kMargin, top, kClientSize.width() - 2 * kMargin,
                                    kClientSize.height() - kToolBarHeight - kTotalsHeight - top);
    KVXLook::SetDialogListLook(ListView_Divisions);
    ListView_Divisions->setHeaderFrame(true);
    for (int col = 0; col < int(std::size(kColumns)); ++col)
        ListView_Divisions->setColumn(col, QString::fromUtf8(kColumns[col].title), kColumns[col].width,
                                      kColumns[col].align);
    connect(ListView_Divisions, &TKVXDsgListView::dblClick, this, &TDLG_Divisions::ListView_DivisionsDblClick);
    connect(ListView_Divisions, &TKVXDsgListView::keyDown, this, &TDLG_Divisions::ListView_DivisionsKeyDown);

    Label_Totals = new QLabel(this);
    Label_Totals->setObjectName(QStringLiteral("Label_Totals"));
    // QRect::bottom() is the last row inside the rectangle, here 72 + 410 - 1 = 481, hence the +
    // 1. The totals then fill 482 to 508, where the tool bar begins.
    Label_Totals->setGeometry(kMargin, ListView_Divisions->geometry().bottom() + 1, kClientSize.width() - 2 * kMargin,
                              kTotalsHeight);
    QFont bold = KVXLook::Font(13);
    bold.setBold(true);
    Label_Totals->setFont(bold);
    Label_Totals->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TDLG_Divisions::CreateToolBar()
{
    KVXMenuDesigner1 = new TKVXMenuDesigner(this);
    KVXMenuDesigner1->setObjectName(QStringLiteral("KVXMenuDesigner1"));
    KVXMenuDesigner1->SetMenuDesign(mdMODERN);
    KVXToolBar_Divisions = new TKVXToolBar(this);
    KVXToolBar_Divisions->setObjectName(QStringLiteral("KVXToolBar_Divisions"));
    KVXToolBar_Divisions->SetMenuDesigner(KVXMenuDesigner1);
    KVXToolBar_Divisions->setGeometry(0, kClientSize.height() - kToolBarHeight, kClientSize.width(), kToolBarHeight);
    // Adds a button and connects it to its handler. The returned action is kept in a member,
    // through which Timer1Timer switches some of the buttons on and off.
    auto add = [this](const char* name, const char* icon, const QString& caption, const QString& hint,
                      void (TDLG_Divisions::*handler)()) {
        QAction* a = KVXToolBar_Divisions->AddButton(QIcon(QLatin1String(icon)), caption, hint);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    TB_Contacts =
        add("TB_Contacts", ":/icons/tb_edit.png", QStringLiteral("  Verbindungen  "),
            QStringLiteral("Verbindungen der gewählten Division anzeigen"), &TDLG_Divisions::TB_ContactsClick);
    KVXToolBar_Divisions->addSeparator();
    TB_Print = add("TB_Print", ":/icons/tb_print.png", QStringLiteral("  Drucken  "), QStringLiteral("Liste drucken"),
                   &TDLG_Divisions::TB_PrintClick);
    TB_Save = add("TB_Save", ":/icons/tb_save.png", QStringLiteral("  Speichern  "),
                  QStringLiteral("Liste als CSV-Datei speichern"), &TDLG_Divisions::TB_SaveClick);
    KVXToolBar_Divisions->addSeparator();
    TB_Help =
        add("TB_Help", ":/icons/tb_help.png", QStringLiteral("  Hilfe  "), QString(), &TDLG_Divisions::TB_HelpClick);
    TB_Help->setShortcut(Qt::Key_F1);
    KVXToolBar_Divisions->addSeparator();
    TB_Close = add("TB_Close", ":/icons/tb_close.png", QStringLiteral("  Schließen  "), QString(),
                   &TDLG_Divisions::TB_CloseClick);
}

// ---------------------------------------------------------------- the list

void TDLG_Divisions::FitNameColumn()
{
    // Every name, deleted ones with their note, fits in the list's own font;
    // the dialog grows by what the column needs beyond its design width.
    const QFontMetrics metrics(ListView_Divisions->font());
    int longest = 0;
    // Goes through the whole division list and not the rows shown, so the width holds for every
    // filter and need not be fitted again.
    for (const Division& d : DivisionList())
        longest = std::max(longest, metrics.horizontalAdvance(DivisionCaption(d)));
    // If the longest name takes 230 pixels, the column gets 246 and the dialog 689 + 246 - 190 =
    // 745. Names that fit into the design width leave it at 190, and the function ends at the
    // comparison below.
    const int nameWidth = std::max(kColumns[ColName].width, longest + kNamePadding);
    ListView_Divisions->header()->resizeSection(ColName, nameWidth);
    const int width = kClientSize.width() + nameWidth - kColumns[ColName].width;
    if (width == this->width())
        return;
    setFixedSize(width, kClientSize.height());
    // The widgets have fixed geometries and no layout, so each one that spans the dialog has to be
    // widened by hand.
    Label_Title->resize(width, Label_Title->height());
    ListView_Divisions->resize(width - 2 * kMargin, ListView_Divisions->height());
    Label_Totals->resize(width - 2 * kMargin, Label_Totals->height());
    KVXToolBar_Divisions->resize(width, KVXToolBar_Divisions->height());
    // Growing keeps the left edge in place, so the dialog is centred again on the free area of its
    // screen.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width / 2, kClientSize.height() / 2));
}

void TDLG_Divisions::LoadDivisions()
{
    // The lambda limits the life of the busy cursor to the query, so it is gone before an error
    // message opens.
    const Result result = [this] {
        BusyCursor busy;
        return CountDivisions(m_logbook, FCounts);
    }();
    // After a failure the counts are dropped, so no half-read numbers are listed, and FLoaded
    // keeps the totals line blank instead of showing zeros as if they had been counted.
    FLoaded = bool(result);
    if (!result) {
        FCounts.clear();
        ShowError(result.message());
    }
    ShowDivisions();
}

void TDLG_Divisions::ShowDivisions()
{
    const DivisionFilter filter = DivisionFilterAt(ComboBox_Filter->currentIndex());
    // No repainting while the rows are replaced; it is switched on again after the loop.
    ListView_Divisions->setUpdatesEnabled(false);
    ListView_Divisions->setColumnHidden(ColIndex, filter == DivisionFilter::All);
    ListView_Divisions->clear();
    for (const DivisionCount& count : FCounts) {
        if (!DivisionShown(count, filter))
            continue;
        // A number without an entry in the division list has no name to show and gets no row.
        const Division* d = FindDivision(count.number);
        if (!d)
            continue;
        // The first argument fills column 0, which has no text of its own; the list then fills
        // columns 1 to 6 and has to keep the order of DivisionColumn.
        QTreeWidgetItem* it = ListView_Divisions->AddItem(
            QString(), {QString::number(count.number), DivisionCaption(*d), countText(count.worked),
                        countText(count.confirmed), count.first, count.last});
        it->setData(ColIndex, kNumberRole, count.number);
        // The row just added is the last one, so its index is itemCount() - 1.
        if (d->deleted)
            ListView_Divisions->setItemGreyed(ListView_Divisions->itemCount() - 1, true);
    }
    ListView_Divisions->setUpdatesEnabled(true);
    // The totals cover all divisions, whatever the filter shows.
    Label_Totals->setText(FLoaded ? QLatin1Char(' ') + TotalsText(CountTotals(FCounts)) : QString());
}

// The selected division's counts, or null without a selection. The pointer leads into FCounts and
// holds only until that list is changed.
const DivisionCount* TDLG_Divisions::SelectedCount() const
{
    const int index = ListView_Divisions->selectedIndex();
    if (index < 0)
        return nullptr;
    // The row index will not do, since a filter leaves gaps: with divisions 1, 5 and 9 listed, the
    // second row is number 5 and its counts are FCounts[4]. This needs FCounts to hold division n
    // at index n - 1. A row without the number gives 0 and is caught by the range check.
    const int number = ListView_Divisions->item(index)->data(ColIndex, kNumberRole).toInt();
    if (number < 1 || number > FCounts.size())
        return nullptr;
    return &FCounts[number - 1];
}

// The filter's caption goes into the title, so a printed or saved list tells that it is only a
// part.
QString TDLG_Divisions::ListTitle() const
{
    const int index = ComboBox_Filter->currentIndex();
    if (DivisionFilterAt(index) == DivisionFilter::All)
        return kTitleLine;
    return kTitleLine + QStringLiteral(" (") + ComboBox_Filter->itemText(index) + QLatin1Char(')');
}

QStringList TDLG_Divisions::ListLines() const
{
    return {TotalsText(CountTotals(FCounts))};
}

// ---------------------------------------------------------------- events

void TDLG_Divisions::ComboBox_FilterChange()
{
    ShowDivisions();
}

void TDLG_Divisions::ListView_DivisionsDblClick()
{
    TB_ContactsClick();
}

void TDLG_Divisions::ListView_DivisionsKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        TB_ContactsClick();
}

void TDLG_Divisions::TB_ContactsClick()
{
    const DivisionCount* count = SelectedCount();
    // Double click and Return come here directly, whatever the state of the button, so the
    // condition of Timer1Timer is checked again.
    if (!count || count->worked == 0)
        return;
    QList<LoggedContact> contacts;
    const Result result = [&] {
        BusyCursor busy;
        return LoadDivisionContacts(m_logbook, *count, contacts);
    }();
    if (!result) {
        ShowError(result.message());
        return;
    }
    const Division* d = FindDivision(count->number);
    TDLG_ContactList list(this, QStringLiteral("Division %1 %2").arg(count->number).arg(d ? d->name : QString()),
                          contacts, false);
    list.exec();
}

void TDLG_Divisions::TB_PrintClick()
{
    PrintListView(this, ListView_Divisions, ListTitle(), ListLines());
}

void TDLG_Divisions::TB_SaveClick()
{
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("Daten exportieren...");
    request.filters = QStringLiteral("CSV-Format (*.csv)|*.csv");
    request.fileName = QStringLiteral("DX-Divisionen.csv");
    request.directory = GetDocumentsDir();
    QString fileName = RunFileDialog(this, request);
    // An empty name means that no file was chosen.
    if (fileName.isEmpty())
        return;
    // The extension has to be settled before the check for an existing file, so that the question
    // concerns the very name that is written.
    fileName = WithCsvExtension(fileName);
    if (QFileInfo::exists(fileName) &&
        ShowWarning(QStringLiteral("Es existiert bereits eine Datei unter diesem Namen! Soll diese Datei "
                                   "überschrieben werden?"),
                    MsgButtons::YesNo) != MsgResult::Yes)
        return;
    ExportListViewToCSV(fileName, csvEncoding(m_settings.values().SetupOptions), QStringList{ListTitle()} + ListLines(),
                        ListView_Divisions);
}

void TDLG_Divisions::TB_HelpClick()
{
    ShowHelpContext(HelpDivisions);
}

void TDLG_Divisions::TB_CloseClick()
{
    reject();
}

void TDLG_Divisions::Timer1Timer()
{
    // Only changed states are set, so the timer causes no repainting.
    auto set = [](QAction* a, bool on) {
        if (a->isEnabled() != on)
            a->setEnabled(on);
    };
    // The selection is polled, not signalled, so the buttons may follow it up to one interval (300
    // ms) late. Help and Close are not touched and stay usable with an empty list.
    const DivisionCount* selected = SelectedCount();
    const bool listed = ListView_Divisions->itemCount() > 0;
    set(TB_Contacts, selected && selected->worked > 0);
    set(TB_Print, listed && HasListViewPrinter());
    set(TB_Save, listed);
}
