/*
 * Shows one station record in a form and writes it back once the input passes a check. The
 * constructor builds the fields, then the buttons, then copies a StationRecord into the fields;
 * saving copies the fields into a fresh record and hands it to the free function SaveStation. The
 * identifier carries the state: empty means a new station, and a successful save replaces it with
 * the one that came back. The remarks go through two remembered texts so that their line ends can
 * be kept. The layout is fixed and computed from the constants at the top.
 */
#include "TDLG_Stations_Edit.h"

#include "Channels.h"
#include "Database.h"
#include "Help.h"
#include "KVXKeyFilter.h"
#include "KVXLook.h"
#include "KVXTextStart.h"
#include "LineEnds.h"
#include "Messages.h"
#include "Settings.h"
#include "StationButtons.h"
#include "StationRecord.h"
#include "TVistaQuadButton.h"
#include "TVistaQuadCheckBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <limits>

namespace {
// The margins match on both sides: the right column ends at 340 + 125 = 465, 16 short of 481, and
// the left labels start at 16.
constexpr QSize kClientSize(481, 433);
// Two columns of labelled rows; QTH and the remarks run across the dialog.
constexpr int kLeftLabel = 16, kLeftEdit = 112, kLeftWidth = 120;
constexpr int kRightLabel = 248, kRightEdit = 340, kRightWidth = 125;
// A step of 28 with fields 22 high leaves 6 pixels between rows.
constexpr int kFirstRow = 16, kRowStep = 28, kRowHeight = 22;
constexpr int kShortWidth = 60;

// Top edge of a row, counted from 0: row 0 lies at 16, row 3 at 16 + 3 * 28 = 100.
int rowY(int row)
{
    return kFirstRow + row * kRowStep;
}

// Nothing typed or loaded is cut short.
QLineEdit* lineEdit(QWidget* parent, const char* name, const QRect& r)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // A QLineEdit holds 32767 characters by default and would cut a longer text, which the next
    // save would then store shortened.
    e->setMaxLength(std::numeric_limits<int>::max());
    e->setGeometry(r);
    return e;
}

// "Aktiv", checked: a new station is in use.
TVistaQuadCheckBox* activeCheckBox(QWidget* parent)
{
    auto* box = new TVistaQuadCheckBox(parent);
    box->setObjectName(QStringLiteral("CheckBox_Aktiv"));
    box->SetStyle(TVistaQuadCheckBox::sFLATBLUE);
    box->SetCheckSymbol(TVistaQuadCheckBox::sCross);
    box->SetRoundEdge(false);
    box->SetHighLight(false);
    box->SetAutosize(true);
    box->SetColor(KVXLook::WindowColor());
    box->setFont(KVXLook::Font(13));
    box->SetCaption(QStringLiteral("Aktiv"));
    box->setToolTip(QStringLiteral("Aktive Station"));
    // Only the starting state: LoadStation sets the box again from the record's Aktiv.
    box->SetChecked(true);
    return box;
}
} // namespace

// An empty stationsId asks for a new station. Logbook and settings are kept as references, so both
// must outlive the dialog.
TDLG_Stations_Edit::TDLG_Stations_Edit(Logbook& logbook, const Settings& settings, const QString& stationsId,
                                       QWidget* parent)
    : QDialog(parent)
    , m_logbook(logbook)
    , m_settings(settings)
    , FStationsID(stationsId)
{
    setObjectName(QStringLiteral("DLG_Stations_Edit"));
    KVXLook::SetupDialog(this,
                         FStationsID.isEmpty() ? QStringLiteral("Neue Station") : QStringLiteral("Station bearbeiten"),
                         kClientSize);
    // The order matters: CreateButtons connects Button_Frequenz, which CreateFields makes, and
    // LoadStation writes into the finished fields.
    CreateFields();
    CreateButtons();
    LoadStation();
}

// Places label and field in pairs by column (0 left, 1 right) and row. The object names must stay
// unique, because Label_RST is looked up by its name below.
void TDLG_Stations_Edit::CreateFields()
{
    // Builds one label with its field. A width of -1 takes the usual width of the column, 120 on
    // the left or 125 on the right.
    auto edit = [this](const char* name, const char* labelName, const QString& caption, int column, int row,
                       int width = -1) {
        const int y = rowY(row);
        // The label ends 4 pixels before its field: 112 - 16 - 4 = 92 wide on the left, 340 - 248
        // - 4 = 88 on the right.
        QLabel* label = KVXLook::AddLabel(this, labelName, caption, column == 0 ? kLeftLabel : kRightLabel, y,
                                          (column == 0 ? kLeftEdit - kLeftLabel : kRightEdit - kRightLabel) - 4);
        QLineEdit* e = lineEdit(this, name,
                                QRect(column == 0 ? kLeftEdit : kRightEdit, y,
                                      width > 0 ? width : (column == 0 ? kLeftWidth : kRightWidth), kRowHeight));
        label->setBuddy(e); // the label names the field for a screen reader
        return e;
    };
    // Puts a unit behind a field, which must already have its place. QRect's right() is the last
    // pixel inside, so + 7 leaves a gap of 6: Edit_Frequenz covers 112 to 181 and its unit starts
    // at 188.
    auto unit = [this](const char* name, const QString& text, const QLineEdit* after) {
        KVXLook::AddLabel(this, name, text, after->geometry().right() + 7, after->y());
    };

    Edit_Station = edit("Edit_Station", "Label_Station", QStringLiteral("Station:"), 0, 0);
    Edit_Operator = edit("Edit_Operator", "Label_Operator", QStringLiteral("Operator:"), 0, 1);
    Edit_Funkgeraet = edit("Edit_Funkgeraet", "Label_Funkgeraet", QStringLiteral("Funkgerät:"), 1, 0);
    Edit_Mikrofon = edit("Edit_Mikrofon", "Label_Mikrofon", QStringLiteral("Mikrofon:"), 1, 1);
    // Reaches from the left fields to the right edge of the right column: 340 + 125 - 112 = 353
    // wide.
    Edit_QTH = edit("Edit_QTH", "Label_QTH", QStringLiteral("QTH:"), 0, 2, kRightEdit + kRightWidth - kLeftEdit);

    Edit_Kanal = edit("Edit_Kanal", "Label_Kanal", QStringLiteral("Kanal:"), 0, 3, kShortWidth);
    Edit_Kanal->setToolTip(QStringLiteral("CB-Kanäle 1 bis 80"));
    // Sits in the space that the short channel field leaves in the left column: from 112 + 60 + 6
    // = 178, 24 wide.
    Button_Frequenz = KVXLook::FlatButton(this, "Button_Frequenz", QStringLiteral("f"),
                                          QRect(kLeftEdit + kShortWidth + 6, rowY(3), 24, kRowHeight),
                                          QStringLiteral("Frequenz einfügen"));
    QFont bold = KVXLook::Font(13);
    bold.setBold(true);
    Button_Frequenz->setFont(bold);
    Edit_Antenne = edit("Edit_Antenne", "Label_Antenne", QStringLiteral("Antenne:"), 1, 3);

    Edit_Frequenz = edit("Edit_Frequenz", "Label_Frequenz", QStringLiteral("Frequenz:"), 0, 4, kShortWidth + 10);
    unit("Label_Frequenz_Unit", QStringLiteral("MHz"), Edit_Frequenz);
    Edit_Power = edit("Edit_Power", "Label_Power", QStringLiteral("Leistung:"), 1, 4, kShortWidth);
    Edit_Power->setToolTip(QStringLiteral("Sendeleistung"));
    unit("Label_Power_Unit", QStringLiteral("Watt"), Edit_Power);

    Edit_RST = edit("Edit_RST", "Label_RST", QString(), 0, 5, kShortWidth);
    // The helper does not hand out the label, so it is fetched by the name given one line above;
    // both names must change together.
    Label_RST = findChild<QLabel*>(QStringLiteral("Label_RST"));
    // Read once while the dialog is built; the option changes the caption and the hint, not what
    // the field accepts or stores here.
    if (m_settings.values().SetupOptions.OnlyRS) {
        Label_RST->setText(QStringLiteral("R/S:"));
        Edit_RST->setToolTip(QStringLiteral("Radio/Signal"));
    } else {
        Label_RST->setText(QStringLiteral("R/S/T:"));
        Edit_RST->setToolTip(QStringLiteral("Radio/Signal/Tone"));
    }
    Edit_Position = edit("Edit_Position", "Label_Position", QStringLiteral("QTH-Locator:"), 1, 5);
    Edit_Position->setToolTip(QStringLiteral("Positionsangabe"));

    CheckBox_Aktiv = activeCheckBox(this);
    // Centres the box on the height of a row; this has to follow the autosizing and the caption,
    // which settle its height. A box 16 high would be moved down by (22 - 16) / 2 = 3.
    CheckBox_Aktiv->move(kLeftEdit, rowY(6) + (kRowHeight - CheckBox_Aktiv->height()) / 2);
    Edit_NN = edit("Edit_NN", "Label_NN", QStringLiteral("Höhe über NN:"), 1, 6, kShortWidth);
    Edit_NN->setAlignment(Qt::AlignRight);
    Edit_NN->setToolTip(QStringLiteral("Höhe über Normalnull (NN)"));
    unit("Label_NN_Unit", QStringLiteral("m"), Edit_NN);

    Edit_Koordinaten_Breite =
        edit("Edit_Koordinaten_Breite", "Label_Koordinaten_Breite", QStringLiteral("Breitengrad:"), 0, 7);
    Edit_Koordinaten_Breite->setToolTip(QStringLiteral("Koordinaten Breite"));
    Edit_Koordinaten_Laenge =
        edit("Edit_Koordinaten_Laenge", "Label_Koordinaten_Laenge", QStringLiteral("Längengrad:"), 1, 7);
    Edit_Koordinaten_Laenge->setToolTip(QStringLiteral("Koordinaten Länge"));

    const int memoTop = rowY(8) + 4;
    QLabel* labelBemerkungen =
        KVXLook::AddLabel(this, "Label_Bemerkungen", QStringLiteral("Bemerkungen:"), kLeftLabel, memoTop);
    Memo_Bemerkungen = new QPlainTextEdit(this);
    labelBemerkungen->setBuddy(Memo_Bemerkungen);
    Memo_Bemerkungen->setObjectName(QStringLiteral("Memo_Bemerkungen"));
    Memo_Bemerkungen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of putting a tab character into the remarks.
    Memo_Bemerkungen->setTabChangesFocus(true);
    // Keeps the bottom strip free for the buttons: 433 - 14 - 30 - 14 = 375. The memo starts at 16
    // + 8 * 28 + 4 = 244 and so is 131 high.
    const int memoBottom = kClientSize.height() - 14 - 30 - 14;
    Memo_Bemerkungen->setGeometry(kLeftEdit, memoTop, kRightEdit + kRightWidth - kLeftEdit, memoBottom - memoTop);
    // Must come last, since it uses the pointers of all the input fields made above.
    ArrangeFields();
}

// The filters receive the typed character by reference and act on that field alone; checking the
// input as a whole is left to CheckStationInput.
void TDLG_Stations_Edit::ArrangeFields()
{
    InstallKeyPress(Edit_Kanal, [](QObject*, QChar& key) { DigitKeyPress(key); });
    InstallKeyPress(Edit_Power, [](QObject*, QChar& key) { DigitKeyPress(key); });
    InstallKeyPress(Edit_Frequenz, [](QObject*, QChar& key) { FrequencyKeyPress(key); });
    InstallKeyPress(Edit_RST, [](QObject*, QChar& key) { ReportKeyPress(key); });

    // Down the left column, then the right one, then the remarks.
    const QList<QWidget*> order = {Edit_Station,
                                   Edit_Operator,
                                   Edit_QTH,
                                   Edit_Kanal,
                                   Button_Frequenz,
                                   Edit_Frequenz,
                                   Edit_RST,
                                   CheckBox_Aktiv,
                                   Edit_Koordinaten_Breite,
                                   Edit_Funkgeraet,
                                   Edit_Mikrofon,
                                   Edit_Antenne,
                                   Edit_Power,
                                   Edit_Position,
                                   Edit_NN,
                                   Edit_Koordinaten_Laenge,
                                   Memo_Bemerkungen};
    // Links each control to the one before it, so a new field needs only its place in the list.
    // Starting at 1 keeps order[i - 1] inside it.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TDLG_Stations_Edit::CreateButtons()
{
    // The handlers are matched by position alone: help, coordinates, save, cancel. Swapping two
    // would still compile, as they have the same form.
    AddStationButtons(this, kClientSize.height(),
                      {[this] { Button_HelpClick(); }, [this] { Button_KoordinatenClick(); },
                       [this] { Button_SaveClick(); }, [this] { Button_CancelClick(); }});
    connect(Button_Frequenz, &TVistaQuadButton::clicked, this, &TDLG_Stations_Edit::Button_FrequenzClick);
}

// Fills the form from a record, for a new station as well; there the fields show whatever the
// record holds after the call with an empty identifier.
void TDLG_Stations_Edit::LoadStation()
{
    StationRecord r;
    bool found = false;
    // The leading :: is needed, because the member of the same name would otherwise hide the free
    // function.
    const Result result = ::LoadStation(m_logbook, FStationsID, r, found);
    if (!result)
        ShowError(result.message());
    Edit_Station->setText(r.Station);
    Edit_Operator->setText(r.Operator);
    Edit_QTH->setText(r.QTH);
    Edit_Kanal->setText(r.Kanal);
    Edit_Frequenz->setText(r.Frequenz);
    CheckBox_Aktiv->SetChecked(r.Aktiv);
    Edit_Funkgeraet->setText(r.Funkgeraet);
    Edit_Mikrofon->setText(r.Mikrofon);
    Edit_Antenne->setText(r.Antenne);
    Edit_Power->setText(r.Power);
    Edit_RST->setText(r.RST);
    Edit_Position->setText(r.Position);
    Edit_NN->setText(r.NN);
    Edit_Koordinaten_Breite->setText(r.Breite);
    Edit_Koordinaten_Laenge->setText(r.Laenge);
    FMemoLoaded = r.Bemerkungen;
    Memo_Bemerkungen->setPlainText(EditorLineEnds(r.Bemerkungen));
    // Read back from the memo rather than taken from the record, because the editor may return a
    // text that differs from the one put in. Only against this form can an untouched memo be
    // recognised when saving.
    FMemoShown = Memo_Bemerkungen->toPlainText();
    // Runs after the last setText, which leaves the cursor at the end of a field's text.
    ShowTextStarts(this);
}

// Gathers the faults first, so that a missing station and a missing channel are reported together.
// The result decides in Button_SaveClick whether anything is written.
bool TDLG_Stations_Edit::CheckStationInput()
{
    QStringList faults;
    if (IsBlankInput(Edit_Station->text()))
        faults << QStringLiteral("Es wurde keine Station angegeben!");
    if (IsBlankInput(Edit_Kanal->text()))
        faults << QStringLiteral("Es wurde kein Kanal angegeben!");
    return ReportInputFaults(faults);
}

// Returns true only after a successful write; on failure the message is shown and the dialog keeps
// its input for another try.
bool TDLG_Stations_Edit::SaveStation()
{
    StationRecord r;
    r.Station = Edit_Station->text();
    r.Operator = Edit_Operator->text();
    r.QTH = Edit_QTH->text();
    r.Position = Edit_Position->text();
    r.NN = Edit_NN->text();
    r.Breite = Edit_Koordinaten_Breite->text();
    r.Laenge = Edit_Koordinaten_Laenge->text();
    r.RST = Edit_RST->text();
    r.Kanal = Edit_Kanal->text();
    r.Frequenz = Edit_Frequenz->text();
    r.Aktiv = CheckBox_Aktiv->Checked();
    r.Funkgeraet = Edit_Funkgeraet->text();
    r.Mikrofon = Edit_Mikrofon->text();
    r.Antenne = Edit_Antenne->text();
    r.Power = Edit_Power->text();
    // Needs both texts remembered by LoadStation besides the present one, to tell edited remarks
    // from untouched ones.
    r.Bemerkungen = StoredLineEnds(FMemoLoaded, FMemoShown, Memo_Bemerkungen->toPlainText());
    // The call works on a copy, so a failed write leaves FStationsID as it was and a new station
    // still counts as new on the next try.
    QString id = FStationsID;
    const Result result = ::SaveStation(m_logbook, id, r);
    if (!result) {
        ShowError(result.message());
        return false;
    }
    FStationsID = id;
    return true;
}

void TDLG_Stations_Edit::Button_SaveClick()
{
    if (!CheckStationInput())
        return;
    // The dialog closes with OK only here; after a fault or a failed write it stays open.
    if (SaveStation())
        accept();
}

void TDLG_Stations_Edit::Button_CancelClick()
{
    reject();
}

void TDLG_Stations_Edit::Button_HelpClick()
{
    ShowHelpContext(HelpStations);
}

void TDLG_Stations_Edit::Button_KoordinatenClick()
{
    openCoordinatesPage(m_settings.values().CoordinatesUrl);
}

void TDLG_Stations_Edit::Button_FrequenzClick()
{
    bool ok = false;
    // Blanks around the number are allowed. Empty or non-numeric text sets ok to false, and the
    // frequency field then keeps its content.
    const int channel = Edit_Kanal->text().trimmed().toInt(&ok);
    if (ok)
        Edit_Frequenz->setText(ChannelToFrequency(channel));
}
