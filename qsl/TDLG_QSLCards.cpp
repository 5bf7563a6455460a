/*
 * Lists contacts by the state of their QSL cards, one tab per kind of list, and changes that state
 * for the selected rows. A new tab, filter value or card state leads to LoadList, which reads the
 * logbook with the values from Filter and rebuilds the rows. The marking buttons go through
 * Change, which writes to the logbook and puts an undo entry on FUndo. Each row carries its
 * contact's id in a data role of the date column; selection, editor and changes depend on it. The
 * constructor creates the widgets before the first load, because LoadList reads the filters and
 * sets the list, the counts and a button.
 */
#include "TDLG_QSLCards.h"

#include "TDLG_QSLDateRoute.h"

#include "Clock.h"
#include "Countries.h"
#include "Domain.h"
#include "Help.h"
#include "KVXLook.h"
#include "Messages.h"
#include "QSOList.h"
#include "TDLG_QSO.h"
#include "TVistaQuadButton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr QSize kClientSize(1000, 640);

// The values index kColumnTitles as well as the list's columns, so a new column needs its title at
// the same position.
enum Column { cDatum, cZeit, cStation, cLand, cKanal, cMode, cStatus, cGesendet, cWeg, cTage, cErhalten, cVia };
const char* const kColumnTitles[] = {"Datum",  "Zeit",     "Station", "Land", "Kanal",    "Mode",
                                     "Status", "Gesendet", "Weg",     "Tage", "Erhalten", "Via"};

// The periods of the overview's filter that name a range, and all.
const Period kPeriods[] = {Period::All,         Period::ThisMonth, Period::LastMonth, Period::ThisQuarter,
                           Period::LastQuarter, Period::ThisYear,  Period::LastYear};

// Sorts numbers and dates by their value, not their text.
class Item : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The keys in Qt::UserRole are texts built by sortKey and numberKey so that text order equals
    // value order. If either row has no key in the sorted column, the base class compares the
    // shown texts.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int col = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(col, Qt::UserRole), b = other.data(col, Qt::UserRole);
        if (a.isValid() && b.isValid())
            return a.toString() < b.toString();
        return QTreeWidgetItem::operator<(other);
    }
};

// ISO dates put the year first, so 2023-12-31 sorts before 2024-02-10 as plain text. An invalid
// date gives an empty key, which comes before the dates in ascending order.
QString sortKey(const QDate& date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// Pads to ten digits, enough for the largest int: 9 becomes 0000000009 and sorts before
// 0000000010, while the bare text 10 would sort before 9. Meant for numbers from 0 up; LoadList
// passes no others.
QString numberKey(int n)
{
    return QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
}
} // namespace

TDLG_QSLCards::TDLG_QSLCards(Logbook& logbook, Settings& settings, const Locations& locations, QWidget* parent)
    : QDialog(parent)
    , m_logbook(logbook)
    , m_settings(settings)
    , m_locations(locations)
{
    setObjectName(QStringLiteral("DLG_QSLCards"));
    KVXLook::SetupDialog(this, QStringLiteral("QSL-Karten"), kClientSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    Label_Counts = new QLabel(this);
    Label_Counts->setObjectName(QStringLiteral("Label_Counts"));
    QFont bold = KVXLook::Font(15);
    bold.setBold(true);
    Label_Counts->setFont(bold);
    layout->addWidget(Label_Counts);
    TabBar_Pages = new QTabBar(this);
    TabBar_Pages->setObjectName(QStringLiteral("TabBar_Pages"));
    TabBar_Pages->setAccessibleName(QStringLiteral("Liste"));
    // Adding the first tab already raises currentChanged. The signal is therefore connected
    // further down, when the filters and the list that its slot uses exist. The tab's index is the
    // QslPage value, and LoadList casts it back.
    for (int i = 0; i < QslPageCount; ++i)
        TabBar_Pages->addTab(QslPageText(QslPage(i)));
    layout->addWidget(TabBar_Pages);
    CreateFilters();
    CreateList();
    CreateButtons();
    connect(TabBar_Pages, &QTabBar::currentChanged, this, &TDLG_QSLCards::TabBar_PagesChange);
    // Ctrl+Tab and Ctrl+PgDown go to the next page, as in the editor.
    // Ctrl+Tab never reaches a shortcut: the focused field takes it as a Tab.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    LoadList();
    ListView_QSL->setFocus();
}

bool TDLG_QSLCards::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_PageDown ||
             key->key() == Qt::Key_PageUp)) {
            const int step = key->key() == Qt::Key_Backtab || key->key() == Qt::Key_PageUp ? -1 : 1;
            // Adding QslPageCount keeps the left side of % from going negative, so the step wraps
            // at both ends: with three pages, going back from page 0 gives (0 - 1 + 3) % 3 = 2.
            // The index change then loads the list through TabBar_PagesChange.
            TabBar_Pages->setCurrentIndex((TabBar_Pages->currentIndex() + step + QslPageCount) % QslPageCount);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDLG_QSLCards::CreateFilters()
{
    auto* row = new QHBoxLayout;
    auto addLabel = [this, row](const char* name, const QString& text, QWidget* buddy) {
        QLabel* l = KVXLook::AddLabel(this, name, text, 0, 0);
        l->setBuddy(buddy);
        row->addWidget(l);
        row->addWidget(buddy);
    };
    ComboBox_Zeitraum = new QComboBox(this);
    ComboBox_Zeitraum->setObjectName(QStringLiteral("ComboBox_Zeitraum"));
    for (Period p : kPeriods)
        ComboBox_Zeitraum->addItem(ItemText(kPeriodItems, int(p)));
    addLabel("Label_Zeitraum", QStringLiteral("&Zeitraum:"), ComboBox_Zeitraum);
    ComboBox_Weg = new QComboBox(this);
    ComboBox_Weg->setObjectName(QStringLiteral("ComboBox_Weg"));
    QStringList routes = QslRouteTexts();
    // The first route text is replaced for the filter, so QslRouteTexts must not return an empty
    // list. The entry for all routes goes in front and shifts the routes by one, which Filter
    // takes back.
    routes[0] = QStringLiteral("ohne Angabe");
    ComboBox_Weg->addItem(QStringLiteral("alle Wege"));
    ComboBox_Weg->addItems(routes);
    addLabel("Label_Weg", QStringLiteral("&Weg:"), ComboBox_Weg);
    ComboBox_Land = new QComboBox(this);
    ComboBox_Land->setObjectName(QStringLiteral("ComboBox_Land"));
    ComboBox_Land->addItem(QStringLiteral("alle Länder"));
    // Blank names are left out. The others are added untrimmed, and Filter hands on exactly that
    // text.
    for (const QString& land : CountryList())
        if (!land.trimmed().isEmpty())
            ComboBox_Land->addItem(land);
    addLabel("Label_Land", QStringLiteral("&Land:"), ComboBox_Land);
    Edit_Station = new QLineEdit(this);
    Edit_Station->setObjectName(QStringLiteral("Edit_Station"));
    Edit_Station->setClearButtonEnabled(true);
    addLabel("Label_Station", QStringLiteral("S&tation:"), Edit_Station);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    // Connected after the boxes are filled: the first item added to an empty box changes its
    // index, which would call LoadList before the list exists.
    for (QComboBox* box : {ComboBox_Zeitraum, ComboBox_Weg, ComboBox_Land})
        connect(box, &QComboBox::currentIndexChanged, this, &TDLG_QSLCards::LoadList);
    connect(Edit_Station, &QLineEdit::textChanged, this, &TDLG_QSLCards::LoadList);
}

void TDLG_QSLCards::CreateList()
{
    ListView_QSL = new QTreeWidget(this);
    ListView_QSL->setObjectName(QStringLiteral("ListView_QSL"));
    ListView_QSL->setAccessibleName(QStringLiteral("Verbindungen"));
    ListView_QSL->setRootIsDecorated(false);
    ListView_QSL->setUniformRowHeights(true);
    ListView_QSL->setAlternatingRowColors(true);
    ListView_QSL->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView_QSL->setSortingEnabled(true);
    QStringList titles;
    for (const char* t : kColumnTitles)
        titles << QString::fromUtf8(t);
    ListView_QSL->setHeaderLabels(titles);
    ListView_QSL->sortByColumn(cDatum, Qt::AscendingOrder);
    ListView_QSL->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ListView_QSL->header()->setStretchLastSection(true);
    static_cast<QVBoxLayout*>(layout())->addWidget(ListView_QSL, 1);
    // itemActivated is raised by the Enter key as well as by a double click, so both open the
    // editor.
    connect(ListView_QSL, &QTreeWidget::itemActivated, this, &TDLG_QSLCards::ListView_QSLDblClick);
}

void TDLG_QSLCards::CreateButtons()
{
    auto* row = new QHBoxLayout;
    auto button = [this, row](const char* name, const QString& caption, int width, const QString& hint) {
        TVistaQuadButton* b = KVXLook::FlatButton(this, name, caption, QRect(0, 0, width, 30), hint);
        // The layout places the button and would also size it; the fixed size keeps the width
        // given here.
        b->setFixedSize(width, 30);
        row->addWidget(b);
        return b;
    };
    Button_Help = button("Button_Help", QStringLiteral("?"), 30, QStringLiteral("Hilfe"));
    Button_Sent = button("Button_Sent", QStringLiteral("Als &gesendet markieren"), 180,
                         QStringLiteral("Die gewählten Karten sind verschickt (Datum und Weg werden erfragt)"));
    Button_Received = button("Button_Received", QStringLiteral("Als &erhalten markieren"), 170,
                             QStringLiteral("Die Antwortkarten der gewählten Verbindungen sind da"));
    Button_Queue = button("Button_Queue", QStringLiteral("&Vormerken"), 100,
                          QStringLiteral("Für die gewählten Verbindungen eine Karte vormerken"));
    Button_Reset = button("Button_Reset", QStringLiteral("Auf „&nein“ setzen"), 130,
                          QStringLiteral("Keine Karte senden und nichts vormerken"));
    Button_Undo =
        button("Button_Undo", QStringLiteral("&Rückgängig"), 110, QStringLiteral("Die letzte Änderung zurücknehmen"));
    row->addStretch(1);
    Button_Close = button("Button_Close", QStringLiteral("Schließen"), 90, QString());
    Button_Close->SetCancel(true);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    // Stays disabled until Change has put an entry on FUndo.
    Button_Undo->setEnabled(false);
    connect(Button_Help, &TVistaQuadButton::clicked, this, &TDLG_QSLCards::Button_HelpClick);
    KVXLook::AddHelpKey(Button_Help);
    connect(Button_Sent, &TVistaQuadButton::clicked, this, &TDLG_QSLCards::Button_SentClick);
    connect(Button_Received, &TVistaQuadButton::clicked, this, &TDLG_QSLCards::Button_ReceivedClick);
    connect(Button_Queue, &TVistaQuadButton::clicked, this, &TDLG_QSLCards::Button_QueueClick);
    connect(Button_Reset, &TVistaQuadButton::clicked, this, &TDLG_QSLCards::Button_ResetClick);
    connect(Button_Undo, &TVistaQuadButton::clicked, this, &TDLG_QSLCards::Button_UndoClick);
    connect(Button_Close, &TVistaQuadButton::clicked, this, &QDialog::reject);
    // The Tab key follows this array, not the order of creation: the help button is created first
    // but comes last here. A new control has to be added by hand.
    QWidget* order[] = {TabBar_Pages, ComboBox_Zeitraum, ComboBox_Weg,    ComboBox_Land, Edit_Station,
                        ListView_QSL, Button_Sent,       Button_Received, Button_Queue,  Button_Reset,
                        Button_Undo,  Button_Close,      Button_Help};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Turns the controls into the filter for ReadQslList. A period without a range leaves both dates
// at their defaults, and the first country entry leaves the country at its default.
QslFilter TDLG_QSLCards::Filter() const
{
    QslFilter f;
    QDateTime first, last;
    // The box was filled from kPeriods in the same order, so its index picks the period. No
    // selection (-1) is raised to 0, which is Period::All.
    const Period period = kPeriods[qBound(0, ComboBox_Zeitraum->currentIndex(), int(std::size(kPeriods)) - 1)];
    if (GetPeriodRange(period, Now(), first, last)) {
        f.from = first.date();
        f.to = last.date();
    }
    // Entry 0 (all routes) becomes -1, entry 1 (no route given) becomes 0, and the following
    // routes keep their place in QslRouteTexts.
    f.route = ComboBox_Weg->currentIndex() - 1;
    if (ComboBox_Land->currentIndex() > 0)
        f.land = ComboBox_Land->currentText();
    f.station = Edit_Station->text();
    return f;
}

void TDLG_QSLCards::LoadList()
{
    const QslPage page = QslPage(TabBar_Pages->currentIndex());
    QList<QslRow> rows;
    QslCounts counts;
    // Both reads come before the first change to a widget, so a failure shows its message and
    // leaves the former rows and counts standing. The counts are read without the page or the
    // filter.
    Result r = ReadQslList(m_logbook, page, Filter(), Now().date(), rows);
    if (r)
        r = ReadQslCounts(m_logbook, counts);
    if (!r) {
        ShowError(r.message());
        return;
    }
    Label_Counts->setText(QslCountsText(counts));
    // clear() deletes the items, so the selection is remembered by contact id and set again on the
    // new items. A contact that the new list no longer holds drops out of the selection.
    const QStringList selected = SelectedIds();
    ListView_QSL->setUpdatesEnabled(false);
    // With sorting on, the list would be put in order again while it is being filled. Switching it
    // back on below sorts once, by the column and direction the user chose last.
    ListView_QSL->setSortingEnabled(false);
    ListView_QSL->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QslRow& row : rows) {
        auto* item = new Item;
        item->setData(cDatum, Qt::UserRole + 1, row.qsoId);
        item->setText(cDatum, QslDateText(row.datum));
        // The time text follows the date in the key, so contacts of one day are ordered by time.
        item->setData(cDatum, Qt::UserRole, sortKey(row.datum) + row.zeit);
        item->setText(cZeit, row.zeit);
        item->setText(cStation, row.station);
        item->setText(cLand, row.land.trimmed());
        item->setText(cKanal, row.kanal.isEmpty() ? row.frequenz : row.kanal);
        item->setText(cMode, row.mode);
        item->setText(cStatus, QslSentText(row.state.sent));
        item->setText(cGesendet, QslDateText(row.state.sentDate));
        item->setData(cGesendet, Qt::UserRole, sortKey(row.state.sentDate));
        // The page of received cards shows the route by which the reply came, the other pages the
        // route of the sent card.
        item->setText(cWeg, QslRouteText(page == QslPage::Received ? row.state.rcvdVia : row.state.sentVia));
        // A negative number means there is no waiting time to show: the cell stays empty and gets
        // no sort key.
        if (row.daysWaiting >= 0) {
            item->setText(cTage, QString::number(row.daysWaiting));
            item->setData(cTage, Qt::UserRole, numberKey(row.daysWaiting));
            item->setTextAlignment(cTage, Qt::AlignRight | Qt::AlignVCenter);
        }
        item->setText(cErhalten, QslDateText(row.state.rcvdDate));
        item->setData(cErhalten, Qt::UserRole, sortKey(row.state.rcvdDate));
        item->setText(cVia, row.state.manager);
        items << item;
    }
    ListView_QSL->addTopLevelItems(items);
    ListView_QSL->setColumnHidden(cTage, page != QslPage::Open);
    ListView_QSL->setColumnHidden(cErhalten, page != QslPage::Received);
    ListView_QSL->setSortingEnabled(true);
    for (QTreeWidgetItem* item : items)
        if (selected.contains(item->data(cDatum, Qt::UserRole + 1).toString()))
            item->setSelected(true);
    // Clearing the list also dropped the current row, which the keyboard and ListView_QSLDblClick
    // start from. This runs after sorting, so row 0 is the top one on screen. NoUpdate leaves the
    // restored selection alone; a plain setCurrentItem would replace it with this row.
    if (!items.isEmpty() && !ListView_QSL->currentItem())
        ListView_QSL->setCurrentItem(ListView_QSL->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    ListView_QSL->setUpdatesEnabled(true);
    Button_Received->setEnabled(page != QslPage::Received);
}

QStringList TDLG_QSLCards::SelectedIds() const
{
    QStringList ids;
    for (const QTreeWidgetItem* item : ListView_QSL->selectedItems())
        ids << item->data(cDatum, Qt::UserRole + 1).toString();
    return ids;
}

// Common path of the four marking buttons. Sent and Received ask for a date and a route first, and
// cancelling leaves everything as it was; Queue and Reset pass an invalid date and
// QslRoute::Keine. The ids are taken before the dialog opens, so the change applies to the rows
// selected at the click.
void TDLG_QSLCards::Change(QslChange change)
{
    const QStringList ids = SelectedIds();
    if (ids.isEmpty()) {
        ShowInformation(QStringLiteral("Bitte wählen Sie zuerst Verbindungen in der Liste."));
        return;
    }
    QDate date;
    QslRoute route = QslRoute::Keine;
    if (change == QslChange::Sent || change == QslChange::Received) {
        TDLG_QSLDateRoute ask(change == QslChange::Sent ? QStringLiteral("Als gesendet markieren")
                                                        : QStringLiteral("Als erhalten markieren"),
                              Now().date(), FLastRoute, this);
        if (ask.exec() != QDialog::Accepted)
            return;
        date = ask.Date();
        route = ask.Route();
        // Offered as the preset the next time the dialog asks, for sent and received cards alike.
        FLastRoute = route;
    }
    QslUndo undo;
    if (const Result r = ChangeQsl(m_logbook, ids, change, date, route, undo); !r) {
        ShowError(r.message());
        return;
    }
    // Reached only after a successful write, so FUndo holds no entry for a failed change. One
    // entry covers all contacts of this click, and one undo takes them back together.
    FUndo << undo;
    FChanged = true;
    Button_Undo->setEnabled(true);
    LoadList();
}

void TDLG_QSLCards::TabBar_PagesChange()
{
    // LoadList restores the selection by id. Without this, a contact that is also on the new page
    // would stay selected there, and the next button would change it.
    ListView_QSL->clearSelection();
    LoadList();
}

void TDLG_QSLCards::ListView_QSLDblClick()
{
    QTreeWidgetItem* item = ListView_QSL->currentItem();
    if (!item)
        return;
    // The id is copied out of the item before the editor opens. The item must not be used after
    // LoadList, which deletes it. An edit made here adds nothing to FUndo.
    TDLG_QSO editor(m_logbook, m_settings, m_locations, item->data(cDatum, Qt::UserRole + 1).toString(), this);
    if (editor.exec() == QDialog::Accepted) {
        FChanged = true;
        LoadList();
    }
}

void TDLG_QSLCards::Button_SentClick()
{
    Change(QslChange::Sent);
}

void TDLG_QSLCards::Button_ReceivedClick()
{
    Change(QslChange::Received);
}

void TDLG_QSLCards::Button_QueueClick()
{
    Change(QslChange::Queue);
}

void TDLG_QSLCards::Button_ResetClick()
{
    Change(QslChange::Reset);
}

void TDLG_QSLCards::Button_UndoClick()
{
    if (FUndo.isEmpty())
        return;
    // Changes are taken back in reverse order: after queueing and then marking as sent, the first
    // click undoes the marking and the second the queueing. If this fails, the entry stays on
    // FUndo and the button stays enabled, so the user can try again.
    if (const Result r = UndoQslChange(m_logbook, FUndo.last()); !r) {
        ShowError(r.message());
        return;
    }
    FUndo.removeLast();
    Button_Undo->setEnabled(!FUndo.isEmpty());
    LoadList();
}

void TDLG_QSLCards::Button_HelpClick()
{
    ShowHelpContext(HelpQSLCards);
}
