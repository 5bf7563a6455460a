/*
 * Builds the overview of radio contacts: a title with the count, a filter row, a self-drawn grid
 * and a tool bar. A change in the filter row goes through FilterChanged to LoadQSOList, which
 * refills the grid from the database unless FChangeLocked is set. Each loaded row carries a
 * TQSOData object in column 0, from which selection, search by ID and flag drawing get the record.
 * Editing and deleting are only announced by signals, and Timer1 polls the grid and the search
 * field to enable the buttons. The constructor leaves the list empty until LoadQSOList runs.
 */
#include "TPanel_QSO.h"

#include "Clock.h"
#include "Database.h"
#include "Flags.h"
#include "KVXLook.h"
#include "KalvoApplication.h"
#include "QSOList.h"
#include "Settings.h"
#include "TKVXToolBar.h"
#include "TQSOData.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>


namespace {
struct ColumnLayout {
    const char* title;
    int width;
    Qt::Alignment align;
};
// Other code names columns by number: SetRSTitle writes to 6, ApplyOptions sets the widths of 8
// and 9, and the flag is drawn in 8. Moving an entry means changing those as well.
const ColumnLayout kColumns[10] = {
    {"Nr", 30, Qt::AlignRight},
    {"Datum|Zeit", 80, Qt::AlignLeft},
    {"Kanal|Frequenz", 70, Qt::AlignHCenter},
    {"Mode|Dauer", 60, Qt::AlignHCenter},
    {"Station|Operator", 120, Qt::AlignLeft},
    {"QTH|Land", 180, Qt::AlignLeft},
    {"R/S/T (RX)|R/S/T (TX)", 80, Qt::AlignHCenter},
    {"DX|QSL", 50, Qt::AlignHCenter},
    {"Flagge", 40, Qt::AlignHCenter},
    {"Bemerkung", 180, Qt::AlignLeft},
};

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
                            {QIcon::Selected, QColor(0x16, 0x63, 0xA7)},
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
        // The painter has to let go of the pixmap before addPixmap takes it.
        p.end();
        icon.addPixmap(pm, s.mode);
    }
    return icon;
}

QComboBox* choiceBox(QWidget* parent, const char* name, const char* const* items, int count)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    box->setMaxVisibleItems(12);
    for (int i = 0; i < count; ++i)
        box->addItem(QString::fromUtf8(items[i]));
    return box;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
} // namespace

// The timer starts after all widgets exist, because its handler uses the grid, the buttons and the
// search field. ClearQSOList and the direct call of Timer1Timer then set the first state at once
// instead of after 300 ms.
TPanel_QSO::TPanel_QSO(TKVXMenuDesigner* designer, QWidget* parent) : QWidget(parent)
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
    layout->addWidget(Label_QSOs_Title);
    layout->addWidget(CreateFilterBar());

    StringGrid_QSOs = new TKVXDsgStringGrid(this);
    StringGrid_QSOs->setObjectName(QStringLiteral("StringGrid_QSOs"));
    layout->addWidget(StringGrid_QSOs, 1);
    CreateToolBar(designer);
    layout->addWidget(KVXToolBar_QSOs);

    SetupGrid();
    connect(StringGrid_QSOs, &TKVXDsgStringGrid::drawCell, this, &TPanel_QSO::StringGrid_QSOsDrawCell);
    connect(StringGrid_QSOs, &TKVXDsgStringGrid::keyDown, this, &TPanel_QSO::StringGrid_QSOsKeyDown);
    connect(StringGrid_QSOs, &TKVXDsgStringGrid::dblClick, this, &TPanel_QSO::editRequested);

    Timer1.setInterval(300);
    connect(&Timer1, &QTimer::timeout, this, &TPanel_QSO::Timer1Timer);
    Timer1.start();
    ClearQSOList();
    Timer1Timer();
}

QWidget* TPanel_QSO::CreateFilterBar()
{
    // Placed like a designed form: fixed positions from the left; what does
    // not fit a narrow window is cut off rather than squeezed.
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_Filter"));
    bar->setFixedHeight(41);
    bar->setMinimumWidth(0);
    bar->setFont(KVXLook::Font(13));
    const QFontMetrics fm(bar->font());
    int x = 8;
    // x is shared by all calls and moves on with each one. A first label whose text is 40 wide
    // starts at 8, is 42 wide and leaves 4 free, so the search field starts at 54 and, after 124
    // plus 6, the next label at 184.
    auto place = [&x](QWidget* w, int width, int gap) {
        w->setGeometry(x, 9, width, 23);
        x += width + gap;
    };
    auto text = [&](const char* name, const QString& caption) {
        QLabel* l = label(bar, name, caption);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        place(l, fm.horizontalAdvance(caption) + 2, 4);
    };

    text("Label_EditSearch", QStringLiteral("Suche:"));
    Edit_Search = new QLineEdit(bar);
    Edit_Search->setObjectName(QStringLiteral("Edit_Search"));
    Edit_SearchClear = Edit_Search->addAction(clearIcon(), QLineEdit::TrailingPosition);
    Edit_SearchClear->setObjectName(QStringLiteral("Edit_SearchRightButton"));
    place(Edit_Search, 124, 6);
    text("Label_Search", QStringLiteral("nach"));
    ComboBox_Search = choiceBox(bar, "ComboBox_Search", kSearchItems, 5);
    place(ComboBox_Search, 94, 14);
    text("Label_Zeitraum", QStringLiteral("Zeitraum:"));
    ComboBox_Zeitraum = choiceBox(bar, "ComboBox_Zeitraum", kZeitraumItems, 11);
    place(ComboBox_Zeitraum, 132, 14);
    text("Label_Sort", QStringLiteral("Sortieren:"));
    ComboBox_Sort = choiceBox(bar, "ComboBox_Sort", kSortItems, 5);
    place(ComboBox_Sort, 126, 0);
    // Runs before the signals are connected, since the constructor creates StringGrid_QSOs only
    // after this bar and nothing may load the list yet. Index 10 is the last of the 11 entries.
    RestoreFilter(0, 10, 0);

    // textChanged and currentIndexChanged also fire when code changes the value, which is why
    // RestoreFilter needs its lock. activated fires for a user's choice only, even if the same
    // entry is picked again, which reloads the list.
    connect(Edit_Search, &QLineEdit::textChanged, this, &TPanel_QSO::FilterChanged);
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
    auto add = [this](const char* name, const char* icon, const QString& caption, const QString& hint) {
        QAction* a = KVXToolBar_QSOs->AddButton(QIcon(QLatin1String(icon)), caption, hint);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    TB_QSO_New = add("TB_QSO_New", ":/icons/tb_new.png", QStringLiteral("   Neu   "),
                     QStringLiteral("Neue Verbindung (QSO)"));
    TB_QSO_Edit = add("TB_QSO_Edit", ":/icons/tb_edit.png", QStringLiteral("  Bearbeiten  "),
                      QStringLiteral("Verbindung (QSO) bearbeiten"));
    TB_QSO_Delete = add("TB_QSO_Delete", ":/icons/tb_delete.png", QStringLiteral("  Löschen  "),
                        QStringLiteral("Gewählte Verbindung entfernen"));
    KVXToolBar_QSOs->addSeparator();
    TB_QSO_Print = add("TB_QSO_Print", ":/icons/tb_print.png", QStringLiteral("  Drucken  "),
                       QStringLiteral("Übersicht drucken"));
    TB_QSO_Save = add("TB_QSO_Save", ":/icons/tb_save.png", QStringLiteral("  Speichern  "),
                      QStringLiteral("Übersicht speichern"));
}

void TPanel_QSO::SetupGrid()
{
    TKVXDsgStringGrid* g = StringGrid_QSOs;
    g->setFont(KVXLook::Font(13));
    g->setColCount(10);
    g->setRowCount(2);
    g->setFixedCols(1);
    g->setFixedRows(1);
    g->setDefaultRowHeight(34);
    g->setListViewStyle(TDSGStyle::dsWindows10);
    TListViewColors* c = g->listViewColors();
    c->setHeaderColors(QColor(0xF0, 0xF0, 0xF0));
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
    for (int col = 0; col < 10; ++col) {
        g->setColWidths(col, kColumns[col].width);
        g->setCells(col, 0, QString::fromUtf8(kColumns[col].title));
        if (kColumns[col].align == Qt::AlignRight)
            right << col;
        else if (kColumns[col].align == Qt::AlignHCenter)
            center << col;
    }
    g->SetAlignColsRight(right);
    g->SetAlignColsCenter(center);
}

void TPanel_QSO::SetRSTitle(bool onlyRS)
{
    StringGrid_QSOs->setCells(6, 0, onlyRS ? QStringLiteral("R/S (RX)|R/S (TX)")
                                           : QStringLiteral("R/S/T (RX)|R/S/T (TX)"));
}

// Apart from the row tint, this starts from what SetupGrid leaves, with full R/S/T titles and all
// ten widths, and only takes away from that where an option asks for it.
void TPanel_QSO::ApplyOptions()
{
    StringGrid_QSOs->setDrawMods(SetupOptions.DrawMods);
    if (SetupOptions.OnlyRS)
        SetRSTitle(true);
    if (!SetupOptions.ShowFlag)
        StringGrid_QSOs->setColWidths(8, -1);
    if (!SetupOptions.ShowComm)
        StringGrid_QSOs->setColWidths(9, -1);
}

void TPanel_QSO::RestoreFilter(int search, int zeitraum, int sort)
{
    // The former value is put back, not false, so a caller that holds the lock itself keeps it. No
    // reload follows; the caller has to ask for one.
    const bool locked = FChangeLocked;
    FChangeLocked = true;
    Edit_Search->clear();
    ComboBox_Search->setCurrentIndex(search);
    ComboBox_Zeitraum->setCurrentIndex(zeitraum);
    ComboBox_Sort->setCurrentIndex(sort);
    FChangeLocked = locked;
}

void TPanel_QSO::FilterChanged()
{
    if (!FChangeLocked)
        LoadQSOList();
}

void TPanel_QSO::Edit_SearchRightButtonClick()
{
    Edit_Search->clear(); // reloads through the text change
}

QString TPanel_QSO::title() const
{
    return Label_QSOs_Title->text();
}

void TPanel_QSO::ClearQSOList()
{
    StringGrid_QSOs->BeginUpdate();
    // One blank data row stays below the header. It carries no object, so GetSelectedQSOID returns
    // an empty ID for it and FindQSORow passes it over.
    StringGrid_QSOs->setRowCount(2);
    StringGrid_QSOs->setFixedRows(1);
    for (int col = 0; col < StringGrid_QSOs->colCount(); ++col) {
        StringGrid_QSOs->setCells(col, 1, QString());
        StringGrid_QSOs->setObjects(col, 1, nullptr);
    }
    StringGrid_QSOs->EndUpdate();
    Label_QSOs_Title->setText(QStringLiteral(" Funkverbindungen (0)"));
}

void TPanel_QSO::LoadQSOList()
{
    ClearQSOList();
    LastSearch = ComboBox_Search->currentIndex();
    LastSort = ComboBox_Sort->currentIndex();
    LastZeitraum = ComboBox_Zeitraum->currentIndex();
    const QSOFilter filter{Edit_Search->text(), LastSearch, LastZeitraum, LastSort};
    const QSOStatement statement = BuildQSOListStatement(filter, Now());

    TKVXDsgStringGrid* g = StringGrid_QSOs;
    std::vector<QSOListRow> rows;
    QString error;
    {
        // busy lives to the end of this block, so it is gone and the grid's update is closed
        // before an error is reported below.
        BusyCursor busy;
        g->BeginUpdate();
        try {
            // Rows are collected first, so the grid can be sized once and a read that fails
            // halfway leaves no partial list: the catch empties rows.
            ReadQSOList(MainConnection(), statement, [&rows](QSOListRow& row) { rows.push_back(std::move(row)); });
        } catch (const DbError& e) {
            rows.clear();
            error = e.text();
        }
        const int n = int(rows.size());
        // Three records give four rows: the header 0 and the data rows 1 to 3. With no records
        // just the header is left, unlike after ClearQSOList, which keeps a blank row.
        g->setRowCount(n + 1);
        if (n > 0)
            g->setFixedRows(1);
        for (int r = 0; r < n; ++r) {
            QSOListRow& row = rows[size_t(r)];
            // Only cells is moved out of the row; id and flagge are still intact for the next
            // line. The grid receives the new TQSOData through a unique_ptr and so takes over its
            // ownership.
            g->setPackedRow(r + 1, std::move(row.cells));
            g->setObjects(0, r + 1, std::make_unique<TQSOData>(row.id, row.flagge));
        }
        // Row 0 is the header and stands for no selection, as GetSelectedQSOID and Timer1Timer
        // read it.
        g->setRow(n > 0 ? 1 : 0);
        g->EndUpdate();
    }
    if (!error.isEmpty()) {
        ClearQSOList();
        HandleUncaughtError(error);
        return;
    }
    if (SetupOptions.AutoWidth)
        g->FitColumnWidths(true, 400);
    Label_QSOs_Title->setText(QStringLiteral(" Funkverbindungen (%1)").arg(rows.size()));
}

QString TPanel_QSO::GetSelectedQSOID() const
{
    const int row = StringGrid_QSOs->row();
    if (row <= 0)
        return {};
    // dynamic_cast turns a missing object or one of another type into null, which ends up as an
    // empty ID.
    const auto* data = dynamic_cast<const TQSOData*>(StringGrid_QSOs->objects(0, row));
    return data ? data->QSOID : QString();
}

// Searches row by row from the top. 0 can mean not found because row 0 is the header and holds no
// record.
int TPanel_QSO::FindQSORow(const QString& qsoId) const
{
    if (StringGrid_QSOs->rowCount() < 2)
        return 0;
    for (int row = 1; row < StringGrid_QSOs->rowCount(); ++row) {
        const auto* data = dynamic_cast<const TQSOData*>(StringGrid_QSOs->objects(0, row));
        if (data && data->QSOID == qsoId)
            return row;
    }
    return 0;
}

void TPanel_QSO::SelectQSO(const QString& qsoId)
{
    // An ID that is not in the list, for example because the filter leaves it out, keeps the
    // current row as it is.
    const int row = FindQSORow(qsoId);
    if (row > 0)
        StringGrid_QSOs->setRow(row);
}

void TPanel_QSO::StringGrid_QSOsDrawCell(QPainter& p, int col, int row, const QRect& rect,
                                         TGridDrawState state)
{
    Q_UNUSED(state);
    TKVXDsgStringGrid* g = StringGrid_QSOs;
    QColor back = kBackground.row;
    // The current row wins over the alternate tint. Otherwise the even rows 2, 4, 6 and so on are
    // tinted if the option is on.
    if (row == g->row())
        back = g->isFocused() ? kBackground.focusedRow : kBackground.selectedRow;
    else if (row % 2 == 0 && g->drawMods())
        back = kBackground.alternateRow;
    // Font, pen and clip set below must not carry over into what is painted next with the same
    // painter.
    p.save();
    p.fillRect(rect, back);
    p.setFont(g->font());
    p.setPen(Qt::black);
    QRect r(rect.left() + 2, rect.top() + 1, rect.width() - 4, rect.height() - 3);
    // Cut at the text rectangle's sides and at the cell's bottom.
    p.setClipRect(QRect(r.left(), rect.top(), r.width(), rect.height()));
    const QString text = g->cellView(col, row).trimmed().toString();
    const Qt::Alignment align = g->GetColAlign(col) | Qt::AlignTop;
    const int bar = int(text.indexOf(QLatin1Char('|')));
    // Splits at the first bar: "Kanal|Frequenz" gives bar = 5, with Kanal on the first line and
    // Frequenz one lineStep lower. A second bar would be printed as part of the lower line. Text
    // without a bar wraps by words instead.
    if (bar >= 0) {
        p.drawText(r, int(align | Qt::TextSingleLine), text.left(bar));
        r.setTop(r.top() + g->lineStep());
        p.drawText(r, int(align | Qt::TextSingleLine), text.mid(bar + 1));
    } else {
        p.drawText(r, int(align | Qt::TextWordWrap), text);
    }
    if (col == 8 && SetupOptions.ShowFlag) {
        const auto* data = dynamic_cast<const TQSOData*>(g->objects(0, row));
        // The offsets centre a picture of 32 by 16 pixels: in a cell 40 wide and 34 high it starts
        // 4 from the left and 9 from the top. A Flagge of 0 or below draws nothing.
        if (data && data->Flagge > 0)
            p.drawImage(rect.left() + rect.width() / 2 - 16, rect.top() + rect.height() / 2 - 8,
                        FlagImage32(data->Flagge));
    }
    p.restore();
}

void TPanel_QSO::StringGrid_QSOsKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    // Return and the keypad's Enter count the same, with or without modifiers. The signals go out
    // even if no record is selected, so receivers have to allow for an empty ID.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        emit editRequested();
    else if (key == Qt::Key_Delete)
        emit deleteRequested();
}

// Polled rather than driven by signals, so a change of row, list or search text shows in the
// buttons within about 300 ms without a call from the code that made it.
void TPanel_QSO::Timer1Timer()
{
    // Only changed states are set, so the timer causes no repainting.
    auto set = [](QAction* a, bool on) {
        if (a->isEnabled() != on)
            a->setEnabled(on);
    };
    const bool selected = StringGrid_QSOs->row() > 0;
    const bool listed = StringGrid_QSOs->rowCount() > 1;
    set(TB_QSO_Edit, selected);
    set(TB_QSO_Delete, selected);
    set(TB_QSO_Print, listed);
    set(TB_QSO_Save, listed);
    set(Edit_SearchClear, !Edit_Search->text().isEmpty());
}
