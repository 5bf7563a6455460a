/*
 * Reads an ADIF or CSV file, shows a preview of its records and takes them into the logbook.
 * OpenFile loads the file into FImport; ShowPreview then starts a job whose progress and result
 * PollPreview fetches by timer and passes to the PreviewModel. A change to the times, character
 * set, separator or column mapping ends the running job and starts a new preview.
 * Button_ImportClick runs the import itself in the GUI thread and processes events from its
 * progress callback, so FRunning, FCancelRequested and FClosing carry cancel and close requests to
 * it. Any preview job has to be stopped before FImport is changed or run.
 */
#include "TDLG_Import.h"

#include "TDLG_ImportSummary.h"

#include "FileDialogs.h"
#include "Help.h"
#include "KVXLook.h"
#include "Locations.h"
#include "Logbook.h"
#include "Messages.h"
#include "Settings.h"
#include "TVistaQuadButton.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
constexpr QSize kClientSize(780, 640);
constexpr int kMargin = 10;
constexpr int kTitleHeight = 32;

// The values index kColumns and are the model's column numbers. From ColDatum on they must also
// keep the order of ImportPreviewRows::Text, because data() converts between the two by
// subtraction.
enum PreviewColumn { ColNumber, ColState, ColDatum, ColZeit, ColStation, ColKanal, ColFrequenz, ColReason };
struct ColumnLayout {
    const char* title;
    int width;
    Qt::Alignment align;
};
// One entry per PreviewColumn, in the same order; the number of entries is also the model's column
// count. Adding a column means changing both.
const ColumnLayout kColumns[] = {
    {"Nr", 50, Qt::AlignRight},         {"Status", 78, Qt::AlignLeft},   {"Datum", 76, Qt::AlignHCenter},
    {"Zeit", 50, Qt::AlignHCenter},     {"Station", 110, Qt::AlignLeft}, {"Kanal", 50, Qt::AlignHCenter},
    {"Frequenz", 66, Qt::AlignHCenter}, {"Hinweis", 270, Qt::AlignLeft},
};

// How often a running preview's progress is looked at.
constexpr int kPreviewPollMs = 40;

// The separators of the choice, in its order.
const QChar kSeparators[] = {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')};

QRadioButton* radio(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return b;
}

// Plain text keeps captions and counts from being read as markup. An ampersand in the text works
// as a shortcut only if a buddy is given, which then receives the focus.
QLabel* label(QWidget* parent, const char* name, const QString& text, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// The items are added before any caller connects currentIndexChanged. Adding the first item
// already moves the index from -1 to 0, which would otherwise run a change handler during
// construction.
QComboBox* combo(QWidget* parent, const char* name, const QString& accessible, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setAccessibleName(accessible);
    c->addItems(items);
    return c;
}
} // namespace

// The preview's lines as the list shows them: only the lines in view are
// turned into text.
class TDLG_Import::PreviewModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The rows are replaced as a whole inside a model reset, so the view drops its old indexes and
    // selection instead of keeping ones that point past the new end.
    void setRows(ImportPreviewRows rows)
    {
        beginResetModel();
        FRows = std::move(rows);
        endResetModel();
    }
    // The reference shows the model's current rows; the next setRows() changes what it refers to.
    const ImportPreviewRows& rows() const { return FRows; }

    // A flat table: a valid parent is a cell and has no children. Qt counts rows as int, so a
    // larger list is cut off at INT_MAX for the view.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(qMin<qsizetype>(FRows.size(), INT_MAX));
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(std::size(kColumns));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromUtf8(kColumns[section].title);
        // Headings are left-aligned throughout, whatever alignment kColumns gives for the cells
        // below them.
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return {};
    }
    // Called by the view for the cells it paints, so text is made on demand and nothing is cached
    // here.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const qsizetype row = index.row();
        const int col = index.column();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // Only the reason column has a tooltip, with the same text as the cell, since a long
            // reason may not fit its width.
            if (role == Qt::ToolTipRole && col != ColReason)
                return {};
            if (col == ColNumber)
                return QString::number(FRows.number(row));
            if (col == ColState)
                return ImportStateText(FRows.state(row));
            // The columns after the state map to the stored texts by their distance from ColDatum:
            // ColDatum (2) gives text 0, ColStation (4) gives 2 and ColReason (7) gives 5.
            return FRows.text(row, ImportPreviewRows::Text(col - ColDatum));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(kColumns[col].align | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            // Colours only the state and the reason of a line that is not new: red for faulty
            // ones, a brown-orange for the rest. Other cells return nothing and keep the view's
            // own colour.
            if ((col == ColState || col == ColReason) && FRows.state(row) != ImportState::New)
                return QBrush(FRows.state(row) == ImportState::Faulty ? QColor(176, 0, 0) : QColor(160, 96, 0));
            return {};
        default:
            return {};
        }
    }

private:
    ImportPreviewRows FRows;
};

// The Create methods fill the member pointers, so each must run before the layout code that uses
// its widgets. The tab order comes last because it needs all of them.
TDLG_Import::TDLG_Import(Logbook& logbook, Settings& settings, QWidget* AOwner)
    : QDialog(AOwner)
    , m_logbook(logbook)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("DLG_Import"));
    KVXLook::SetupDialog(this, QStringLiteral("Verbindungen importieren"), kClientSize);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    QLabel* title =
        KVXLook::AddTitleBand(this, QStringLiteral("Verbindungen aus einer ADIF- oder CSV-Datei übernehmen"),
                              kClientSize.width(), kTitleHeight);
    title->setFixedHeight(kTitleHeight);
    title->setIndent(kMargin);
    root->addWidget(title);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("Panel_Body"));
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    root->addWidget(body, 1);

    CreateFileRow(body);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(Label_File);
    fileRow->addWidget(Edit_File, 1);
    fileRow->addWidget(Button_File);
    v->addLayout(fileRow);

    auto* timesRow = new QHBoxLayout;
    timesRow->addWidget(Label_Times, 1);
    timesRow->addWidget(RadioButton_UTC);
    timesRow->addWidget(RadioButton_Local);
    v->addLayout(timesRow);
    v->addWidget(Panel_AdifEncoding);

    v->addWidget(CreateCsvBox());

    CreatePreviewList(body);
    v->addWidget(ListView_Preview, 1);
    Label_Counts = label(body, "Label_Counts", QStringLiteral("Keine Datei gewählt."));
    v->addWidget(Label_Counts);

    v->addWidget(CreateOptions());

    ProgressBar_Import = new QProgressBar(body);
    ProgressBar_Import->setObjectName(QStringLiteral("ProgressBar_Import"));
    ProgressBar_Import->setAccessibleName(QStringLiteral("Fortschritt des Imports"));
    // The scale is thousandths, used by both the preview and the import, so the bar never has to
    // be adapted to a file's size.
    ProgressBar_Import->setRange(0, 1000);
    ProgressBar_Import->setValue(0);
    ProgressBar_Import->setTextVisible(false);
    ProgressBar_Import->setFixedHeight(14);
    v->addWidget(ProgressBar_Import);

    CreateButtons(body);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_Help);
    buttons->addStretch(1);
    buttons->addWidget(Button_Import);
    buttons->addWidget(Button_Cancel);
    v->addLayout(buttons);

    // Tab follows the eye: file, times, CSV settings, list, options, buttons.
    QWidget* order[] = {Button_File,
                        RadioButton_UTC,
                        RadioButton_Local,
                        ComboBox_AdifEncoding,
                        ComboBox_Separator,
                        ComboBox_Encoding,
                        Table_Mapping,
                        ListView_Preview,
                        RadioButton_SkipDuplicates,
                        RadioButton_ImportDuplicates,
                        RadioButton_TakeQslState,
                        RadioButton_OwnHome,
                        RadioButton_OwnEmpty,
                        Button_Import,
                        Button_Cancel,
                        Button_Help};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Brings all controls into the idle state; the import button stays disabled until a file has
    // been opened.
    SetRunning(false);
    Button_File->setFocus();
}

// The job was built from FImport and the logbook, so it is ended here, before the members are
// destroyed and while the child widgets that StopPreview writes to still exist.
TDLG_Import::~TDLG_Import()
{
    StopPreview();
}

void TDLG_Import::CreatePreviewList(QWidget* parent)
{
    // A list of a million lines: the model turns only the lines in view
    // into text, and every line is as high as the first.
    FPreviewModel = new PreviewModel(this);
    ListView_Preview = new QTreeView(parent);
    ListView_Preview->setObjectName(QStringLiteral("ListView_Preview"));
    ListView_Preview->setAccessibleName(QStringLiteral("Vorschau der Datensätze"));
    // The model must be set before the column widths below, because the header has no sections to
    // size without it.
    ListView_Preview->setModel(FPreviewModel);
    ListView_Preview->setRootIsDecorated(false);
    ListView_Preview->setItemsExpandable(false);
    ListView_Preview->setUniformRowHeights(true);
    ListView_Preview->setAlternatingRowColors(true);
    ListView_Preview->setAllColumnsShowFocus(true);
    ListView_Preview->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView_Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The last column fills the remaining space, so its width in kColumns is only a starting
    // value.
    ListView_Preview->header()->setStretchLastSection(true);
    for (int col = 0; col < int(std::size(kColumns)); ++col)
        ListView_Preview->setColumnWidth(col, kColumns[col].width);
    FPreviewTimer = new QTimer(this);
    FPreviewTimer->setInterval(kPreviewPollMs);
    connect(FPreviewTimer, &QTimer::timeout, this, &TDLG_Import::PollPreview);
}

void TDLG_Import::CreateFileRow(QWidget* parent)
{
    Edit_File = new QLineEdit(parent);
    Edit_File->setObjectName(QStringLiteral("Edit_File"));
    Edit_File->setAccessibleName(QStringLiteral("Datei"));
    Edit_File->setReadOnly(true);
    // Can be clicked, for instance to copy the path, but is left out of the tab sequence.
    Edit_File->setFocusPolicy(Qt::ClickFocus);
    Label_File = label(parent, "Label_File", QStringLiteral("Datei:"), Edit_File);
    Button_File = KVXLook::FlatButton(parent, "Button_File", QStringLiteral("&Datei wählen…"), QRect(0, 0, 120, 28),
                                      QStringLiteral("ADIF- oder CSV-Datei wählen"));
    Button_File->setFixedSize(120, 28);
    Button_File->setAccessibleName(QStringLiteral("Datei wählen"));
    connect(Button_File, &TVistaQuadButton::clicked, this, &TDLG_Import::Button_FileClick);

    Label_Times = label(parent, "Label_Times",
                        QStringLiteral("ADIF-Dateien enthalten die Zeiten in UTC, Kalvo speichert Ihre Ortszeit."));
    RadioButton_UTC = radio(parent, "RadioButton_UTC", QStringLiteral("Zeiten sind &UTC"));
    RadioButton_Local = radio(parent, "RadioButton_Local", QStringLiteral("&Ortszeit"));
    // Checked before the signal is connected, so building the dialog does not call TimesChange.
    RadioButton_UTC->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(RadioButton_UTC);
    group->addButton(RadioButton_Local);
    // Only one of the two buttons is connected. Switching in either direction toggles this one, so
    // a change is reported once and not twice.
    connect(RadioButton_UTC, &QRadioButton::toggled, this, &TDLG_Import::TimesChange);

    // ADI files hold bytes; each value is read as UTF-8 when it is that, or
    // the user names the file's code page.
    Panel_AdifEncoding = new QWidget(parent);
    Panel_AdifEncoding->setObjectName(QStringLiteral("Panel_AdifEncoding"));
    auto* h = new QHBoxLayout(Panel_AdifEncoding);
    h->setContentsMargins(0, 0, 0, 0);
    ComboBox_AdifEncoding = combo(Panel_AdifEncoding, "ComboBox_AdifEncoding", QStringLiteral("Zeichensatz der Datei"),
                                  {QStringLiteral("Automatisch (UTF-8, sonst Windows-1252)"), QStringLiteral("UTF-8"),
                                   QStringLiteral("Windows-1252")});
    h->addWidget(
        label(Panel_AdifEncoding, "Label_AdifEncoding", QStringLiteral("Zeichen&satz:"), ComboBox_AdifEncoding));
    h->addWidget(ComboBox_AdifEncoding);
    h->addStretch(1);
    // Hidden until OpenFile finds that the file is an ADI file.
    Panel_AdifEncoding->setVisible(false);
    connect(ComboBox_AdifEncoding, &QComboBox::currentIndexChanged, this, &TDLG_Import::ComboBox_AdifEncodingChange);
}

QGroupBox* TDLG_Import::CreateCsvBox()
{
    GroupBox_Csv = new QGroupBox(QStringLiteral("CSV-Datei"), this);
    GroupBox_Csv->setObjectName(QStringLiteral("GroupBox_Csv"));
    auto* h = new QHBoxLayout(GroupBox_Csv);
    auto* left = new QVBoxLayout;
    ComboBox_Separator = combo(GroupBox_Csv, "ComboBox_Separator", QStringLiteral("Trennzeichen"),
                               {QStringLiteral("Semikolon ;"), QStringLiteral("Komma ,"), QStringLiteral("Tabulator")});
    ComboBox_Encoding = combo(GroupBox_Csv, "ComboBox_Encoding", QStringLiteral("Zeichensatz"),
                              {QStringLiteral("UTF-8"), QStringLiteral("Windows-1252")});
    left->addWidget(label(GroupBox_Csv, "Label_Separator", QStringLiteral("&Trennzeichen:"), ComboBox_Separator));
    left->addWidget(ComboBox_Separator);
    left->addWidget(label(GroupBox_Csv, "Label_Encoding", QStringLiteral("&Zeichensatz:"), ComboBox_Encoding));
    left->addWidget(ComboBox_Encoding);
    left->addStretch(1);
    h->addLayout(left);

    Table_Mapping = new QTableWidget(0, 2, GroupBox_Csv);
    Table_Mapping->setObjectName(QStringLiteral("Table_Mapping"));
    Table_Mapping->setAccessibleName(QStringLiteral("Zuordnung der Spalten"));
    Table_Mapping->setHorizontalHeaderLabels({QStringLiteral("Spalte der Datei"), QStringLiteral("Kalvo-Feld")});
    Table_Mapping->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Table_Mapping->verticalHeader()->setVisible(false);
    // The left column holds captions only; the right one is changed through the combo boxes that
    // LoadMapping puts into its cells.
    Table_Mapping->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table_Mapping->setFixedHeight(130);
    h->addWidget(Table_Mapping, 1);
    GroupBox_Csv->setVisible(false);

    connect(ComboBox_Separator, &QComboBox::currentIndexChanged, this, &TDLG_Import::ComboBox_SeparatorChange);
    connect(ComboBox_Encoding, &QComboBox::currentIndexChanged, this, &TDLG_Import::ComboBox_EncodingChange);
    return GroupBox_Csv;
}

QWidget* TDLG_Import::CreateOptions()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("Panel_Options"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);

    auto* duplicates = new QGroupBox(QStringLiteral("Doppelte Verbindungen"), row);
    duplicates->setObjectName(QStringLiteral("GroupBox_Duplicates"));
    auto* dv = new QVBoxLayout(duplicates);
    // The three choices need no button group: radio buttons with the same parent exclude one
    // another. At most one of the two flags derived from them in Options() is therefore true, and
    // with neither set duplicates are skipped.
    RadioButton_SkipDuplicates = radio(duplicates, "RadioButton_SkipDuplicates", QStringLiteral("ü&berspringen"));
    RadioButton_ImportDuplicates =
        radio(duplicates, "RadioButton_ImportDuplicates", QStringLiteral("trotzdem &importieren"));
    RadioButton_SkipDuplicates->setChecked(true);
    dv->addWidget(RadioButton_SkipDuplicates);
    dv->addWidget(RadioButton_ImportDuplicates);
    // A card-return list: the duplicates bring their card state along.
    RadioButton_TakeQslState = radio(duplicates, "RadioButton_TakeQslState", QStringLiteral("&QSL-Status übernehmen"));
    dv->addWidget(RadioButton_TakeQslState);
    h->addWidget(duplicates, 1);

    auto* own = new QGroupBox(QStringLiteral("Eigene Station bei Verbindungen ohne Angaben"), row);
    own->setObjectName(QStringLiteral("GroupBox_OwnStation"));
    auto* ov = new QVBoxLayout(own);
    RadioButton_OwnHome = radio(own, "RadioButton_OwnHome", QStringLiteral("aus „&Meine Station“ übernehmen"));
    RadioButton_OwnEmpty = radio(own, "RadioButton_OwnEmpty", QStringLiteral("&leer lassen"));
    RadioButton_OwnHome->setChecked(true);
    ov->addWidget(RadioButton_OwnHome);
    ov->addWidget(RadioButton_OwnEmpty);
    h->addWidget(own, 1);
    return row;
}

void TDLG_Import::CreateButtons(QWidget* parent)
{
    Button_Help =
        KVXLook::FlatButton(parent, "Button_Help", QStringLiteral("?"), QRect(0, 0, 32, 30), QStringLiteral("Hilfe"));
    Button_Help->setFixedSize(32, 30);
    Button_Help->setAccessibleName(QStringLiteral("Hilfe"));
    Button_Import = KVXLook::FlatButton(parent, "Button_Import", QStringLiteral("Importieren"), QRect(0, 0, 110, 30),
                                        QStringLiteral("Die Verbindungen ins Logbuch übernehmen"));
    Button_Import->setFixedSize(110, 30);
    Button_Import->setAccessibleName(QStringLiteral("Importieren"));
    Button_Import->SetDefault(true);
    Button_Cancel = KVXLook::FlatButton(parent, "Button_Cancel", QStringLiteral("Abbrechen"), QRect(0, 0, 100, 30));
    Button_Cancel->setFixedSize(100, 30);
    Button_Cancel->setAccessibleName(QStringLiteral("Abbrechen"));
    Button_Cancel->SetCancel(true);
    connect(Button_Help, &TVistaQuadButton::clicked, this, &TDLG_Import::Button_HelpClick);
    KVXLook::AddHelpKey(Button_Help);
    connect(Button_Import, &TVistaQuadButton::clicked, this, &TDLG_Import::Button_ImportClick);
    connect(Button_Cancel, &TVistaQuadButton::clicked, this, &TDLG_Import::Button_CancelClick);
}

// Collects the choices from the widgets each time it is called, once for every preview and again
// for the import. What is selected at the moment of the import is therefore what counts there.
ImportOptions TDLG_Import::Options() const
{
    ImportOptions o;
    o.times.utc = RadioButton_UTC->isChecked();
    o.importDuplicates = RadioButton_ImportDuplicates->isChecked();
    o.takeQslState = RadioButton_TakeQslState->isChecked();
    o.ownStation = RadioButton_OwnHome->isChecked() ? OwnStationSource::Home : OwnStationSource::None;
    // Same order as the items of ComboBox_AdifEncoding. The index is limited to 0 to 2, so a combo
    // box without a selection (-1) falls back to the automatic choice.
    const AdifEncoding encodings[] = {AdifEncoding::PerValue, AdifEncoding::Utf8, AdifEncoding::Windows1252};
    o.encoding = encodings[qBound(0, ComboBox_AdifEncoding->currentIndex(), 2)];
    return o;
}

void TDLG_Import::OpenFile(const QString& fileName)
{
    // The running job must end before FImport is given another file.
    StopPreview();
    if (const Result r = FImport.open(fileName); !r) {
        ShowError(r.message());
        return;
    }
    // Set only after a successful open; it lets ShowPreview start a job and SetRunning enable the
    // import button.
    FOpened = true;
    m_settings.set(&SettingValues::LastExchangeFolder, QFileInfo(fileName).absolutePath());
    Edit_File->setText(QDir::toNativeSeparators(fileName));
    // A folder's name is text, never markup.
    Edit_File->setToolTip(QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(Edit_File->text().toHtmlEscaped()));
    GroupBox_Csv->setVisible(FImport.isCsv());
    Panel_AdifEncoding->setVisible(FImport.isAdi());
    if (FImport.isCsv()) {
        // Kalvo's own file holds Kalvo's times; spreadsheets mostly the user's.
        RadioButton_Local->setChecked(true);
        // Has to follow open(), since separator, encoding and columns are taken from the file just
        // loaded. If the radio button above did change, TimesChange has already started a preview;
        // ShowPreview below replaces it.
        LoadMapping();
    }
    ShowPreview();
}

// Brings the CSV box in line with the importer's current settings and builds one row with a combo
// box per column of the file. It runs again after a new separator or character set, because both
// can change the number or the names of the columns.
void TDLG_Import::LoadMapping()
{
    // Setting the two boxes here only reflects what the importer already uses. Unblocked, their
    // handlers would write the settings back and call this method again.
    const QSignalBlocker blockSeparator(ComboBox_Separator);
    const QSignalBlocker blockEncoding(ComboBox_Encoding);
    CsvImport& csv = FImport.csv();
    // Selects the entry for the importer's separator; one that is not among the three leaves the
    // selection as it was.
    for (int i = 0; i < int(std::size(kSeparators)); ++i)
        if (kSeparators[i] == csv.separator())
            ComboBox_Separator->setCurrentIndex(i);
    ComboBox_Encoding->setCurrentIndex(csv.encoding() == CsvEncoding::Utf8 ? 0 : 1);

    const QStringList header = csv.header();
    const QList<CsvColumn> mapping = csv.mapping();
    Table_Mapping->setRowCount(csv.columnCount());
    // The boxes of the previous mapping are replaced below, so their pointers must not stay in the
    // list that MappingChange reads.
    FMappingBoxes.clear();
    QStringList items;
    // The items must be in the order of the CsvColumn values, because the index of an item is
    // converted to the enum and back without a table.
    for (const char* item : kCsvColumnItems)
        items << QString::fromUtf8(item);
    for (int row = 0; row < csv.columnCount(); ++row) {
        // A column without a heading, or beyond the end of the header, is named by its position
        // counted from 1: row 2 becomes "Spalte 3".
        const QString caption =
            header.value(row).isEmpty() ? QStringLiteral("Spalte %1").arg(row + 1) : header.value(row);
        auto* item = new QTableWidgetItem(caption);
        Table_Mapping->setItem(row, 0, item);
        QComboBox* box = combo(Table_Mapping, "", QStringLiteral("Kalvo-Feld für %1").arg(caption), items);
        box->setObjectName(QStringLiteral("ComboBox_Mapping_%1").arg(row));
        // Set before the signal is connected, so filling the table does not start a preview for
        // every row. A column without a mapping gets CsvColumn::None.
        box->setCurrentIndex(ToIndex(mapping.value(row, CsvColumn::None)));
        // The overview's own file has a fixed mapping.
        box->setEnabled(!csv.isOverview());
        Table_Mapping->setCellWidget(row, 1, box);
        connect(box, &QComboBox::currentIndexChanged, this, &TDLG_Import::MappingChange);
        FMappingBoxes << box;
    }
}

// The single way to start a preview. It ends an earlier job, empties the list so that no outdated
// states remain visible, and does nothing more as long as no file is open.
void TDLG_Import::ShowPreview()
{
    StopPreview();
    FPreviewModel->setRows({});
    if (!FOpened)
        return;
    SetRunning(false);
    // Also replaces the "abgebrochen" text that StopPreview leaves when it has just ended an
    // earlier job.
    Label_Counts->setText(QStringLiteral("Die Datei wird gelesen…"));
    ProgressBar_Import->setValue(0);
    FPreview = std::make_unique<ImportPreviewJob>(FImport, m_logbook, Options());
    FPreviewTimer->start();
    // A first look right away, so that a job that is already done does not wait for the first
    // timer tick.
    PollPreview();
}

// Runs on each timer tick: it shows the progress and, once the job has finished, takes over its
// result. Without a job it does nothing, so a late call is harmless.
void TDLG_Import::PollPreview()
{
    if (!FPreview)
        return;
    ProgressBar_Import->setValue(FPreview->permille());
    if (!FPreview->finished())
        return;
    FPreviewTimer->stop();
    // The finished job leaves FPreview before anything is shown. The error message below runs its
    // own event loop, during which FPreview must already read as "no preview", for example for the
    // cancel button.
    const std::unique_ptr<ImportPreviewJob> job = std::move(FPreview);
    ProgressBar_Import->setValue(0);
    // On failure the list stays empty, as ShowPreview left it, and the counts are cleared.
    if (!job->result()) {
        Label_Counts->setText(QString());
        ShowError(job->result().message());
        return;
    }
    // The rows move from the job into the model; the counts below are therefore read from the
    // model and no longer from the job.
    FPreviewModel->setRows(job->takeRows());
    const ImportPreviewRows& rows = FPreviewModel->rows();
    QString counted = QStringLiteral("%1 Datensätze: %2 neu, %3 doppelt, %4 fehlerhaft")
                          .arg(rows.size())
                          .arg(rows.count(ImportState::New))
                          .arg(rows.count(ImportState::Duplicate))
                          .arg(rows.count(ImportState::Faulty));
    if (rows.noted() > 0)
        counted += QStringLiteral("; %1 mit Hinweis").arg(rows.noted());
    Label_Counts->setText(counted);
}

// Does nothing without a job, so callers need not check, and the "abgebrochen" text appears only
// when reading was really interrupted. After a return there is no job left, and FImport may be
// changed.
void TDLG_Import::StopPreview()
{
    if (!FPreview)
        return;
    FPreviewTimer->stop();
    FPreview.reset(); // cancels and waits: a few records at most
    ProgressBar_Import->setValue(0);
    Label_Counts->setText(QStringLiteral("Das Lesen der Datei wurde abgebrochen."));
}

// Locks what could alter FImport or the options while an import is processing events. Disabling
// the encoding panel and the CSV box disables their children too. The cancel button is
// deliberately not in the list, as it must stay usable during the run.
void TDLG_Import::SetRunning(bool running)
{
    FRunning = running;
    for (QWidget* w : std::initializer_list<QWidget*>{Button_File, RadioButton_UTC, RadioButton_Local,
                                                      Panel_AdifEncoding, GroupBox_Csv, RadioButton_SkipDuplicates,
                                                      RadioButton_ImportDuplicates, RadioButton_TakeQslState,
                                                      RadioButton_OwnHome, RadioButton_OwnEmpty, Button_Help})
        w->setEnabled(!running);
    // The import button needs both an open file and no running import. A preview still being read
    // does not lock it, since Button_ImportClick stops that first.
    Button_Import->setEnabled(!running && FOpened);
}

void TDLG_Import::Button_FileClick()
{
    const QString dir = ExchangeStartFolder(m_settings.values().LastExchangeFolder);
    const QString fileName = ChooseImportFile(this, dir);
    if (!fileName.isEmpty())
        OpenFile(fileName);
}

void TDLG_Import::TimesChange()
{
    // The duplicate check compares Kalvo's times: the states change with them.
    if (RadioButton_UTC->isChecked() || RadioButton_Local->isChecked())
        ShowPreview();
}

// A new separator splits the lines differently: "A;B,C" gives the columns "A" and "B,C" with a
// semicolon, but "A;B" and "C" with a comma. The mapping table is therefore rebuilt before the
// preview starts again.
void TDLG_Import::ComboBox_SeparatorChange()
{
    StopPreview();
    // Read before use as an index into kSeparators, whose order matches the items; -1 means no
    // selection and is left out.
    const int i = ComboBox_Separator->currentIndex();
    if (!FImport.isCsv() || i < 0)
        return;
    FImport.csv().setSeparator(kSeparators[i]);
    LoadMapping();
    ShowPreview();
}

void TDLG_Import::ComboBox_EncodingChange()
{
    StopPreview();
    if (!FImport.isCsv())
        return;
    FImport.csv().setEncoding(ComboBox_Encoding->currentIndex() == 0 ? CsvEncoding::Utf8 : CsvEncoding::Windows1252);
    // The headings are shown again because their text can depend on the character set.
    LoadMapping();
    ShowPreview();
}

void TDLG_Import::ComboBox_AdifEncodingChange()
{
    ShowPreview();
}

// Rebuilds the whole mapping from the boxes, entry by entry in file column order. It must not call
// LoadMapping, which would replace the very combo box whose signal is being handled.
void TDLG_Import::MappingChange()
{
    StopPreview();
    QList<CsvColumn> mapping;
    for (QComboBox* box : std::as_const(FMappingBoxes))
        mapping << static_cast<CsvColumn>(qMax(0, box->currentIndex()));
    FImport.csv().setMapping(mapping);
    ShowPreview();
}

// Runs the import to its end inside this call. The callback processes events, so other handlers of
// the dialog can run in between; they only set flags, which are evaluated here once run() has
// returned.
void TDLG_Import::Button_ImportClick()
{
    if (!FOpened || FRunning)
        return;
    StopPreview();
    SetRunning(true);
    // Clears a request left from an earlier run, which would otherwise stop this one at its first
    // progress report.
    FCancelRequested = false;
    ProgressBar_Import->setValue(0);
    ImportSummary summary;
    const Result r = FImport.run(m_logbook, Options(), summary, [this](qint64 done, qint64 total) {
        // Scales to the bar's thousandths in 64 bits: 250 of 2000 gives 125. An unknown or empty
        // total shows 0 and avoids a division by zero.
        ProgressBar_Import->setValue(total > 0 ? int(done * 1000 / total) : 0);
        // Lets "Abbrechen" be pressed while the import runs.
        QApplication::processEvents();
        // Tested after the events, so a click handled in this very call already takes effect;
        // false asks the import to stop.
        return !FCancelRequested;
    });
    // Unlocks the dialog before any of the exits below, so that each of them finds the controls
    // usable again.
    SetRunning(false);
    ProgressBar_Import->setValue(0);
    if (FClosing) {
        // The window was closed (or the session ends): the import is rolled
        // back and nothing more is asked.
        QDialog::reject();
        return;
    }
    if (!r) {
        ShowError(r.message());
        return;
    }
    // A cancelled run arrives here as a result without error, so it has to be told apart by the
    // summary.
    if (summary.cancelled) {
        ShowInformation(QStringLiteral("Der Import wurde abgebrochen. Es wurde keine Verbindung übernommen."));
        return;
    }
    TDLG_ImportSummary dialog(summary, FImport.fileName(), this);
    dialog.exec();
    // The dialog closes only if something was imported. If nothing was, for example because all
    // records were duplicates and skipped, it stays open and the preview stopped at the start is
    // read again.
    if (summary.imported > 0)
        accept();
    else
        ShowPreview();
}

// Cancels in steps: a running import first, then a preview, and only with neither does the dialog
// close. During an import it just sets the flag, because run() is still on the call stack and
// stops at its next progress report.
void TDLG_Import::Button_CancelClick()
{
    if (FRunning) {
        FCancelRequested = true;
        return;
    }
    // The first "Abbrechen" stops reading the preview, the next one closes.
    if (FPreview) {
        StopPreview();
        return;
    }
    // Calls the base class directly; this class's own reject() leads back here and would recurse
    // without end.
    QDialog::reject();
}

void TDLG_Import::closeEvent(QCloseEvent* event)
{
    // Set before the import is asked to stop, so that Button_ImportClick closes the dialog after
    // run() returns instead of showing a message.
    FClosing = true;
    if (FRunning) {
        // The import rolls back and then closes the window.
        FCancelRequested = true;
        // The window must survive for now, since the import still running below on the call stack
        // uses its members.
        event->ignore();
        return;
    }
    StopPreview();
    // Closing the window skips the steps of the cancel button: a preview is ended and the dialog
    // rejected in one go.
    QDialog::reject();
    event->accept();
}

// Gives Escape the same steps as the cancel button, so it also stops a preview first and closes
// the dialog only on the next press.
void TDLG_Import::reject()
{
    // Escape while the import runs stops it; the dialog stays.
    Button_CancelClick();
}

void TDLG_Import::Button_HelpClick()
{
    ShowHelpContext(HelpExchange);
}
