/*
 * Edits one contact of the logbook, or a new one when the id is empty. The constructor builds the
 * widgets and lets LoadQSO fill them; a failure waits in FLoaded until exec() reports it.
 * DialogValues gathers the fields into one ContactValues, which Button_SaveClick writes after its
 * checks and Button_PrintClick prints as it stands. Flag index, card file names, row ids and the
 * stored time are kept in members beside the widgets and must stay in step with them. Transmitter
 * means the counter station here and Receiver the own station.
 */
#include "TDLG_QSO.h"

#include "TFlagFrame.h"
#include "TQSLCardBox.h"

#include "Channels.h"
#include "Clock.h"
#include "Countries.h"
#include "Database.h"
#include "Flags.h"
#include "Help.h"
#include "Ids.h"
#include "KVXKeyFilter.h"
#include "KVXLook.h"
#include "KVXTextStart.h"
#include "Messages.h"
#include "Pictures.h"
#include "QSORecord.h"
#include "QSOSheet.h"
#include "Settings.h"
#include "TKVXDateEdit.h"
#include "TKVXRibbonTabPanel.h"
#include "TKVXRibbonTabsControl.h"
#include "TKVXTimeEdit.h"
#include "TPanel_Station.h"
#include "TVistaQuadButton.h"
#include "TVistaQuadCheckBox.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <limits>

namespace {
// The card page holds the card's way below the pictures: the pages and
// the dialog are that much taller.
constexpr int kCardStateHeight = 64;
// The extra height goes into three sizes that belong together: 561 + 64 = 625 for the window, 305
// + 64 = 369 for the tab strip and 280 + 64 = 344 for a page. The pages start 25 pixels below the
// top of the strip, and 25 + 344 fills its 369 exactly.
constexpr QSize kClientSize(481, 561 + kCardStateHeight);
constexpr QSize kCardBox(200, 240);
// The tab strip and its three pages of equal size.
constexpr QRect kTabsRect(8, 200, 465, 305 + kCardStateHeight);
constexpr int kPageHeight = 280 + kCardStateHeight;

QLineEdit* edit(QWidget* parent, const char* name, const QRect& r)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // The default limit of QLineEdit, 32767 characters, would cut a longer text on display, and
    // the next save would write the shortened text back.
    e->setMaxLength(std::numeric_limits<int>::max()); // stored texts have no length limit
    e->setGeometry(r);
    return e;
}

TVistaQuadCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, const QString& hint, QPoint at)
{
    auto* box = new TVistaQuadCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->SetStyle(TVistaQuadCheckBox::sFLATBLUE);
    box->SetCheckSymbol(TVistaQuadCheckBox::sCross);
    box->SetRoundEdge(false);
    box->SetHighLight(false);
    box->SetAutosize(true);
    box->SetColor(KVXLook::WindowColor());
    box->setFont(KVXLook::Font(13));
    box->SetCaption(caption);
    box->setToolTip(hint);
    box->move(at);
    return box;
}
} // namespace

TDLG_QSO::TDLG_QSO(Logbook& logbook, Settings& settings, const Locations& locations, const QString& qsoId,
                   QWidget* parent)
    : QDialog(parent)
    , m_logbook(logbook)
    , m_settings(settings)
    , m_locations(locations)
    , FQSOID(qsoId)
{
    setObjectName(QStringLiteral("DLG_QSO"));
    KVXLook::SetupDialog(this, QStringLiteral("Verbindung (QSO)"), kClientSize);
    // The order counts: CreateTabs connects CheckBox_QSL, which the upper part creates, and
    // InstallKeyFilters looks for fields inside the station panels. The slot for a tab change uses
    // Button_MyStation, so the buttons must exist before SetTabIndex is called below.
    CreateUpperPart();
    CreateTabs();
    CreateButtons();
    InstallKeyFilters();

    setWindowTitle(FQSOID.isEmpty() ? QStringLiteral("Neue Verbindung (QSO)")
                                    : QStringLiteral("Verbindung (QSO) bearbeiten"));
    SetFlagIndex(0);
    TabsControl_QSO->SetTabIndex(0);
    // Read once, so that date and time belong to the same moment; two readings around midnight
    // could pair the old date with the new time.
    const QDateTime now = Now();
    DatePicker_Datum->setDate(now.date());
    TimePicker_Zeit->setTime(now.time());
    Panel_Transmitter->SetReportLabel(m_settings.values().SetupOptions.OnlyRS);
    Panel_Receiver->SetReportLabel(m_settings.values().SetupOptions.OnlyRS);
    FTransmitterID.clear();
    FReceiverID.clear();
    FQSLFrontFile.clear();
    FQSLBackFile.clear();
    // A constructor cannot return a failure, so the result is kept for exec().
    FLoaded = LoadQSO();
}

// Refuses to open after a failed load, since saving the half-filled fields could overwrite the
// stored contact. The caller gets Rejected, the same as after "Abbrechen". The check sits only
// here, so showing the dialog by another way than exec() would skip it.
int TDLG_QSO::exec()
{
    if (!FLoaded) {
        ShowError(FLoaded.message());
        return Rejected;
    }
    return QDialog::exec();
}

void TDLG_QSO::CreateUpperPart()
{
    using KVXLook::AddLabel;
    // Each label is its field's buddy: screen readers name the field by it.
    QLabel* labelDatum = AddLabel(this, "Label_Datum", QStringLiteral("Datum:"), 16, 12);
    DatePicker_Datum = new TKVXDateEdit(this);
    DatePicker_Datum->setObjectName(QStringLiteral("DatePicker_Datum"));
    DatePicker_Datum->setAccessibleName(QStringLiteral("Datum"));
    DatePicker_Datum->setGeometry(84, 12, 104, 22);
    labelDatum->setBuddy(DatePicker_Datum);
    QLabel* labelZeit = AddLabel(this, "Label_Zeit", QStringLiteral("Zeit:"), 204, 12);
    TimePicker_Zeit = new TKVXTimeEdit(this);
    TimePicker_Zeit->setObjectName(QStringLiteral("TimePicker_Zeit"));
    TimePicker_Zeit->setAccessibleName(QStringLiteral("Zeit"));
    TimePicker_Zeit->setGeometry(250, 12, 70, 22);

    labelZeit->setBuddy(TimePicker_Zeit);
    QLabel* labelDauer = AddLabel(this, "Label_Dauer", QStringLiteral("Dauer:"), 16, 42);
    Edit_Dauer = edit(this, "Edit_Dauer", QRect(84, 42, 60, 22));
    labelDauer->setBuddy(Edit_Dauer);
    Edit_Dauer->setAccessibleName(QStringLiteral("Dauer in Minuten"));
    AddLabel(this, "Label_Dauer_Unit", QStringLiteral("Min."), 150, 42);
    QLabel* labelKanal = AddLabel(this, "Label_Kanal", QStringLiteral("Kanal:"), 204, 42);
    Edit_Kanal = edit(this, "Edit_Kanal", QRect(250, 42, 42, 22));
    labelKanal->setBuddy(Edit_Kanal);
    Edit_Kanal->setToolTip(QStringLiteral("CB-Kanäle 1 bis 80"));
    Button_Frequenz = KVXLook::FlatButton(this, "Button_Frequenz", QStringLiteral("f"), QRect(296, 42, 24, 22),
                                          QStringLiteral("Frequenz einfügen"));
    QFont bold = KVXLook::Font(13);
    bold.setBold(true);
    Button_Frequenz->setFont(bold);

    QLabel* labelFrequenz = AddLabel(this, "Label_Frequenz", QStringLiteral("Frequenz:"), 16, 72);
    Edit_Frequenz = edit(this, "Edit_Frequenz", QRect(84, 72, 60, 22));
    labelFrequenz->setBuddy(Edit_Frequenz);
    Edit_Frequenz->setAccessibleName(QStringLiteral("Frequenz in MHz"));
    AddLabel(this, "Label_Frequenz_Unit", QStringLiteral("MHz"), 150, 72);
    QLabel* labelMode = AddLabel(this, "Label_Mode", QStringLiteral("Mode:"), 204, 72);
    ComboBox_Mode = new QComboBox(this);
    ComboBox_Mode->setObjectName(QStringLiteral("ComboBox_Mode"));
    ComboBox_Mode->addItems(ModeList());
    ComboBox_Mode->setToolTip(QStringLiteral("Betriebsart"));
    ComboBox_Mode->setGeometry(250, 72, 70, 22);
    labelMode->setBuddy(ComboBox_Mode);

    CheckBox_DX = checkBox(this, "CheckBox_DX", QStringLiteral("DX"), QStringLiteral("Weit entfernte Funkstation"),
                           QPoint(84, 104));
    CheckBox_QSL = checkBox(this, "CheckBox_QSL", QStringLiteral("QSL"), QStringLiteral("Bestätigung durch QSL-Karte"),
                            QPoint(150, 104));

    Image_Flag = new TFlagFrame(this);
    Image_Flag->move(388, 12);
    connect(Image_Flag, &TFlagFrame::clicked, this, &TDLG_QSO::Image_FlagClick);

    QLabel* labelBemerkung = AddLabel(this, "Label_Bemerkung", QStringLiteral("Bemerkung:"), 16, 130);
    Memo_Bemerkung = new QPlainTextEdit(this);
    Memo_Bemerkung->setObjectName(QStringLiteral("Memo_Bemerkung"));
    // Tab moves on to the next field instead of putting a tab character into the remark.
    Memo_Bemerkung->setTabChangesFocus(true);
    Memo_Bemerkung->setGeometry(92, 130, 373, 58);
    labelBemerkung->setBuddy(Memo_Bemerkung);
    // The flag ends the first row: Tab reaches it after the time.
    setTabOrder(TimePicker_Zeit, Image_Flag);
    setTabOrder(Image_Flag, Edit_Dauer);
}

void TDLG_QSO::CreateTabs()
{
    TabsControl_QSO = new TKVXRibbonTabsControl(this);
    TabsControl_QSO->setObjectName(QStringLiteral("TabsControl_QSO"));
    TabsControl_QSO->SetTabsStyle(rsFlatGray);
    TabsControl_QSO->SetFontStyle(rfsDefault);
    TabsControl_QSO->MenuFont()->SetName(QStringLiteral("Arial"));
    TabsControl_QSO->MenuFont()->SetSize(10);
    TabsControl_QSO->SetActiveBold(true);
    TabsControl_QSO->setGeometry(kTabsRect);
    // The order of the captions fixes the indices that TabsControl_QSOChange compares: 0 for the
    // counter station, 1 for the own station, 2 for the card.
    for (const QString& caption :
         {QStringLiteral("&Gegenstation"), QStringLiteral("&Eigene Station"), QStringLiteral("QS&L-Karte")})
        TabsControl_QSO->MenuTabs()->Add()->SetCaption(caption);

    // The pages lie on top of each other below the strip; the change event
    // shows the one of the selected tab.
    Panel_Transmitter = new TPanel_Station(m_logbook, QStringLiteral("Transmitter"), true, TabsControl_QSO);
    Panel_Receiver = new TPanel_Station(m_logbook, QStringLiteral("Receiver"), false, TabsControl_QSO);
    Panel_QSL = new TKVXRibbonTabPanel(TabsControl_QSO);
    Panel_QSL->setObjectName(QStringLiteral("Panel_QSL"));
    Panel_QSL->SetColor(KVXLook::WindowColor());
    // The casts give the braced list a single element type; with the panels' own pointer types
    // mixed in, the loop would not compile.
    for (TKVXRibbonTabPanel* page : {static_cast<TKVXRibbonTabPanel*>(Panel_Transmitter),
                                     static_cast<TKVXRibbonTabPanel*>(Panel_Receiver), Panel_QSL}) {
        page->SetFrameColor(TabsControl_QSO->TabColors()->TabFrameActive());
        page->setGeometry(0, 25, kTabsRect.width(), kPageHeight);
    }
    const int gap = 30;
    // Centres the two boxes, each counted as 202 pixels wide: (465 - 2 * 202 - 30) / 2 = 15 after
    // integer division. The back then starts at 15 + 202 + 30 = 247 and ends at 449, which leaves
    // 16 pixels on the right.
    const int left = (kTabsRect.width() - 2 * (kCardBox.width() + 2) - gap) / 2;
    Image_QSL_Front = CreateCardBox(TQSLCardBox::Front, left);
    Image_QSL_Back = CreateCardBox(TQSLCardBox::Back, left + kCardBox.width() + 2 + gap);
    CreateCardState();
    // Connected after the three pages are made, because the slot shows or hides all of them.
    connect(TabsControl_QSO, &TKVXRibbonTabsControl::OnChange, this, &TDLG_QSO::TabsControl_QSOChange);
}

// Creates the label and the picture box of one side at the given x. The side comes as an int and
// must be Front or Back: the name and the file field chosen below treat every value other than
// Front as the back.
TQSLCardBox* TDLG_QSO::CreateCardBox(int side, int x)
{
    const auto s = TQSLCardBox::TSide(side);
    const char* name = s == TQSLCardBox::Front ? "Front" : "Back";
    KVXLook::AddLabel(Panel_QSL, (QByteArray("Label_QSL_") + name).constData(), TQSLCardBox::LabelText(s), x, 6);
    auto* box = new TQSLCardBox(s, Panel_QSL);
    box->setCardsFolder(m_locations.QSLCardsDir);
    box->move(x, 30);
    // The box gets functions instead of texts, so a name or country typed later on the counter
    // station's page is what it sees when it asks.
    box->SetStationSource([this] { return Panel_Transmitter->StationName(); },
                          [this] { return Panel_Transmitter->Country(); });
    // The card menu changes the link; the field follows it.
    connect(box, &TQSLCardBox::FileNameChanged, this, [this, s](const QString& fileName) {
        (s == TQSLCardBox::Front ? FQSLFrontFile : FQSLBackFile) = fileName;
    });
    return box;
}

void TDLG_QSO::CreateCardState()
{
    using KVXLook::AddLabel;
    auto combo = [this](const char* name, const QStringList& items, const QRect& r, const QString& accessible) {
        auto* box = new QComboBox(Panel_QSL);
        box->setObjectName(QLatin1String(name));
        box->addItems(items);
        box->setGeometry(r);
        box->setAccessibleName(accessible);
        return box;
    };
    const QString dateHint = QStringLiteral("Datum als TT.MM.JJJJ; leer: kein Datum");
    // The two rows lie below the card boxes, which start at 30 and are about 240 high. The lower
    // row ends at 310 + 22 = 332, inside the page height of 344.
    const int y1 = 280, y2 = 310;
    QLabel* labelSent = AddLabel(Panel_QSL, "Label_QSL_Gesendet", QStringLiteral("Gesende&t:"), 15, y1 + 3);
    ComboBox_QSL_Gesendet =
        combo("ComboBox_QSL_Gesendet", QslSentTexts(), QRect(84, y1, 100, 22), QStringLiteral("QSL gesendet"));
    labelSent->setBuddy(ComboBox_QSL_Gesendet);
    QLabel* labelSentAm = AddLabel(Panel_QSL, "Label_QSL_GesendetAm", QStringLiteral("am"), 190, y1 + 3);
    Edit_QSL_GesendetAm = edit(Panel_QSL, "Edit_QSL_GesendetAm", QRect(212, y1, 80, 22));
    Edit_QSL_GesendetAm->setAccessibleName(QStringLiteral("QSL gesendet am"));
    Edit_QSL_GesendetAm->setToolTip(dateHint);
    labelSentAm->setBuddy(Edit_QSL_GesendetAm);
    QLabel* labelSentVia = AddLabel(Panel_QSL, "Label_QSL_GesendetVia", QStringLiteral("über"), 298, y1 + 3);
    ComboBox_QSL_GesendetVia = combo("ComboBox_QSL_GesendetVia", QslRouteTexts(), QRect(330, y1, 120, 22),
                                     QStringLiteral("QSL gesendet über"));
    labelSentVia->setBuddy(ComboBox_QSL_GesendetVia);

    QLabel* labelRcvd = AddLabel(Panel_QSL, "Label_QSL_ErhaltenAm", QStringLiteral("E&rhalten am:"), 15, y2 + 3);
    Edit_QSL_ErhaltenAm = edit(Panel_QSL, "Edit_QSL_ErhaltenAm", QRect(96, y2, 80, 22));
    Edit_QSL_ErhaltenAm->setAccessibleName(QStringLiteral("QSL erhalten am"));
    Edit_QSL_ErhaltenAm->setToolTip(dateHint);
    labelRcvd->setBuddy(Edit_QSL_ErhaltenAm);
    QLabel* labelRcvdVia = AddLabel(Panel_QSL, "Label_QSL_ErhaltenVia", QStringLiteral("über"), 182, y2 + 3);
    ComboBox_QSL_ErhaltenVia = combo("ComboBox_QSL_ErhaltenVia", QslRouteTexts(), QRect(212, y2, 100, 22),
                                     QStringLiteral("QSL erhalten über"));
    labelRcvdVia->setBuddy(ComboBox_QSL_ErhaltenVia);
    QLabel* labelManager = AddLabel(Panel_QSL, "Label_QSL_Manager", QStringLiteral("&Via:"), 320, y2 + 3);
    Edit_QSL_Manager = edit(Panel_QSL, "Edit_QSL_Manager", QRect(350, y2, 100, 22));
    Edit_QSL_Manager->setAccessibleName(QStringLiteral("QSL-Manager oder Adresse"));
    Edit_QSL_Manager->setToolTip(QStringLiteral("QSL-Manager oder Hinweis zur Adresse"));
    labelManager->setBuddy(Edit_QSL_Manager);

    QWidget* order[] = {ComboBox_QSL_Gesendet, Edit_QSL_GesendetAm,      ComboBox_QSL_GesendetVia,
                        Edit_QSL_ErhaltenAm,   ComboBox_QSL_ErhaltenVia, Edit_QSL_Manager};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    connect(CheckBox_QSL, &TVistaQuadCheckBox::toggled, this, &TDLG_QSO::CheckBox_QSLToggled);
}

// Puts the stored state of the card into the fields; CardState reads it back. The enum values are
// used as list indices, so they must match the order of QslSentTexts() and QslRouteTexts(). A date
// that is not valid is shown as an empty field.
void TDLG_QSO::ShowCardState(const QslState& state)
{
    ComboBox_QSL_Gesendet->setCurrentIndex(int(state.sent));
    Edit_QSL_GesendetAm->setText(state.sentDate.isValid() ? QslDateText(state.sentDate) : QString());
    ComboBox_QSL_GesendetVia->setCurrentIndex(int(state.sentVia));
    Edit_QSL_Manager->setText(state.manager);
    Edit_QSL_ErhaltenAm->setText(state.rcvdDate.isValid() ? QslDateText(state.rcvdDate) : QString());
    ComboBox_QSL_ErhaltenVia->setCurrentIndex(int(state.rcvdVia));
}

// Reads the card fields without checking them. Text that is no date comes out as an invalid QDate,
// which alone does not tell a slip from a field left empty; CheckInput looks at the text itself
// for that before a save.
QslState TDLG_QSO::CardState() const
{
    QslState s;
    s.sent = QslSentFromIndex(ComboBox_QSL_Gesendet->currentIndex());
    s.sentDate = ParseUserDate(Edit_QSL_GesendetAm->text());
    s.sentVia = QslRouteFromIndex(ComboBox_QSL_GesendetVia->currentIndex());
    s.manager = Edit_QSL_Manager->text().trimmed();
    s.rcvdDate = ParseUserDate(Edit_QSL_ErhaltenAm->text());
    s.rcvdVia = QslRouteFromIndex(ComboBox_QSL_ErhaltenVia->currentIndex());
    return s;
}

void TDLG_QSO::CheckBox_QSLToggled(bool checked)
{
    // A card that just came is received today; taking the mark away takes
    // its date and route with it.
    if (checked) {
        // A date already in the field wins: with 03.05.2024 entered first, setting the mark leaves
        // it alone.
        if (Edit_QSL_ErhaltenAm->text().trimmed().isEmpty())
            Edit_QSL_ErhaltenAm->setText(QslDateText(Now().date()));
    } else {
        // Only the receipt is cleared; the sending side and the manager stay. Setting the mark
        // again brings today's date, not the one removed here.
        Edit_QSL_ErhaltenAm->clear();
        ComboBox_QSL_ErhaltenVia->setCurrentIndex(0);
    }
}

void TDLG_QSO::CreateButtons()
{
    // 625 - 12 - 30 = 583, which is 14 pixels below the end of the tabs at 200 + 369 = 569. The
    // row runs from x = 12 to 389 + 80 = 469 and so keeps a margin of 12 on both sides of the 481
    // pixels.
    const int y = kClientSize.height() - 12 - 30;
    Button_Help =
        KVXLook::FlatButton(this, "Button_Help", QStringLiteral("?"), QRect(12, y, 30, 30), QStringLiteral("Hilfe"));
    Button_MyStation =
        KVXLook::FlatButton(this, "Button_MyStation", QStringLiteral("Stationsdaten übernehmen"), QRect(48, y, 170, 30),
                            QStringLiteral("Angaben zur eigenen Station einfügen"));
    Button_MyStation->SetDefault(true);
    Button_Print = KVXLook::FlatButton(this, "Button_Print", QStringLiteral("&Drucken"), QRect(225, y, 72, 30));
    Button_Save = KVXLook::FlatButton(this, "Button_Save", QStringLiteral("&Speichern"), QRect(303, y, 80, 30));
    Button_Cancel = KVXLook::FlatButton(this, "Button_Cancel", QStringLiteral("Abbrechen"), QRect(389, y, 80, 30));
    Button_Cancel->SetCancel(true);
    connect(Button_Frequenz, &TVistaQuadButton::clicked, this, &TDLG_QSO::Button_FrequenzClick);
    connect(Button_Help, &TVistaQuadButton::clicked, this, &TDLG_QSO::Button_HelpClick);
    KVXLook::AddHelpKey(Button_Help);
    connect(Button_Print, &TVistaQuadButton::clicked, this, &TDLG_QSO::Button_PrintClick);
    connect(Button_MyStation, &TVistaQuadButton::clicked, this, &TDLG_QSO::Button_MyStationClick);
    connect(Button_Save, &TVistaQuadButton::clicked, this, &TDLG_QSO::Button_SaveClick);
    connect(Button_Cancel, &TVistaQuadButton::clicked, this, &TDLG_QSO::Button_CancelClick);
}

// Attaches the filters for typed keys. The handlers get the key by reference and hand it to the
// shared rule for frequencies, digits or reports.
void TDLG_QSO::InstallKeyFilters()
{
    using namespace std::placeholders;
    InstallKeyPress(Edit_Frequenz, std::bind(&TDLG_QSO::Edit_FrequenzKeyPress, this, _1, _2));
    // The panels keep these fields to themselves, so they are found by object name. The names must
    // match those the panels give; findChild returns null for a name that does not exist.
    auto field = [](TPanel_Station* panel, const char* name) {
        return panel->findChild<QLineEdit*>(QLatin1String(name));
    };
    for (QLineEdit* e : {Edit_Kanal, Edit_Dauer, field(Panel_Transmitter, "Edit_Transmitter_Power"),
                         field(Panel_Receiver, "Edit_Receiver_Power")})
        InstallKeyPress(e, std::bind(&TDLG_QSO::Edit_KanalKeyPress, this, _1, _2));
    for (QLineEdit* e : {field(Panel_Transmitter, "Edit_Transmitter_RST"), field(Panel_Receiver, "Edit_Receiver_RST")})
        InstallKeyPress(e, std::bind(&TDLG_QSO::Edit_Transmitter_RSTKeyPress, this, _1, _2));
}

// Sets the member and the picture together from the same checked index. DialogValues reads only
// the member, so changing the picture alone would not be saved.
void TDLG_QSO::SetFlagIndex(int index)
{
    FFlagIndex = ValidFlagIndex(index);
    Image_Flag->SetFlagIndex(FFlagIndex);
}

// The picture has already changed when ChooseFlag returns true, and the member follows it. After a
// cancelled choice both keep the old flag.
void TDLG_QSO::Image_FlagClick()
{
    if (Image_Flag->ChooseFlag())
        FFlagIndex = Image_Flag->FlagIndex();
}

// Reports a picture that cannot be shown but returns no failure, so a missing card file does not
// keep the contact from opening.
void TDLG_QSO::ShowCard(const QString& path, TQSLCardBox* box)
{
    // The contact stays editable: the box stays empty, the path is kept.
    if (const Result result = box->SetFileName(path); !result)
        ShowError(result.message());
}

// Fills the whole dialog, with the contact's own row first, then both stations and the cards. The
// first failure ends it and is returned, which leaves the later fields as they were; exec() then
// does not open the dialog.
Result TDLG_QSO::LoadQSO()
{
    // A new contact has no rows to look for.
    QSOValues v = NewQSOValues(Now());
    // With an empty id the values for a new contact from above stay in place and take the same way
    // into the fields as loaded ones.
    if (!FQSOID.isEmpty())
        if (Result result = LoadQSOValues(m_logbook, FQSOID, Now(), v); !result)
            return result;
    DatePicker_Datum->setDate(v.datum);
    TimePicker_Zeit->setTime(v.zeit);
    // Has no field of its own: it is kept from here and handed back by DialogValues together with
    // the time shown.
    FStoredZeit = v.storedZeit;
    Edit_Dauer->setText(v.dauer);
    Edit_Kanal->setText(v.kanal);
    Edit_Frequenz->setText(v.frequenz);
    ComboBox_Mode->setCurrentIndex(ToIndex(v.mode));
    CheckBox_DX->SetChecked(v.dx);
    // Must come before ShowCardState. If setting the mark raises toggled, CheckBox_QSLToggled
    // enters today's date in the empty receipt field; ShowCardState then replaces it with the
    // stored date, or with nothing for a card marked as received without a date.
    CheckBox_QSL->SetChecked(v.qsl);
    SetFlagIndex(v.flagge);
    Memo_Bemerkung->setPlainText(v.bemerkung);
    ShowCardState(v.card);
    // QPlainTextEdit returns line breaks as plain newlines, so its text can differ from the stored
    // one although nobody typed. Both forms are handed over here, right after the memo was filled,
    // and DialogValues asks FBemerkung for the text to store.
    FBemerkung.Load(v.bemerkung, Memo_Bemerkung->toPlainText());
    for (Result (TDLG_QSO::*step)() : {&TDLG_QSO::LoadTransmitter, &TDLG_QSO::LoadReceiver, &TDLG_QSO::LoadCards})
        if (Result result = (this->*step)(); !result)
            return result;
    // Comes last, when the fields of all pages have their texts.
    ShowTextStarts(this);
    return Result::Ok();
}

// Loads the counter station. The row id is cleared first, so a new contact has none, and
// LoadStationValues receives it by reference for the later save.
Result TDLG_QSO::LoadTransmitter()
{
    StationValues v = NewStationValues();
    FTransmitterID.clear();
    if (!FQSOID.isEmpty())
        if (Result result = LoadStationValues(m_logbook, StationTable::Transmitter, FQSOID, FTransmitterID, v); !result)
            return result;
    // The panel gets the id of the contact being edited before the values; for a new contact it is
    // empty.
    Panel_Transmitter->ShowWorkedBefore(FQSOID);
    Panel_Transmitter->SetValues(v);
    return Result::Ok();
}

// The same for the own station, without the worked-before part, which concerns only the counter
// station.
Result TDLG_QSO::LoadReceiver()
{
    StationValues v = NewStationValues();
    FReceiverID.clear();
    if (!FQSOID.isEmpty())
        if (Result result = LoadStationValues(m_logbook, StationTable::Receiver, FQSOID, FReceiverID, v); !result)
            return result;
    Panel_Receiver->SetValues(v);
    return Result::Ok();
}

Result TDLG_QSO::LoadCards()
{
    QString front, back;
    if (!FQSOID.isEmpty())
        if (Result result = LoadCardPaths(m_logbook, FQSOID, front, back); !result)
            return result;
    // The members take the paths before the pictures are tried, so a file that cannot be shown
    // still keeps its link.
    FQSLFrontFile = front;
    FQSLBackFile = back;
    ShowCard(front, Image_QSL_Front);
    ShowCard(back, Image_QSL_Back);
    return Result::Ok();
}

// The single way from the fields to a contact, used for saving and for printing. It checks
// nothing, so a caller that needs complete input has to run CheckInput first. Flag, card files and
// stored time come from the members, not from widgets.
ContactValues TDLG_QSO::DialogValues() const
{
    ContactValues c;
    QSOValues& v = c.qso;
    v.datum = DatePicker_Datum->date();
    v.zeit = TimePicker_Zeit->time();
    v.storedZeit = FStoredZeit;
    v.dauer = Edit_Dauer->text();
    v.kanal = Edit_Kanal->text();
    v.frequenz = Edit_Frequenz->text();
    v.mode = ModeFromIndex(ComboBox_Mode->currentIndex());
    v.dx = CheckBox_DX->Checked();
    v.qsl = CheckBox_QSL->Checked();
    v.flagge = FFlagIndex;
    v.bemerkung = FBemerkung.ToStore(Memo_Bemerkung->toPlainText());
    v.card = CardState();
    c.transmitter = Panel_Transmitter->Values();
    c.receiver = Panel_Receiver->Values();
    c.front = FQSLFrontFile;
    c.back = FQSLBackFile;
    return c;
}

void TDLG_QSO::Edit_FrequenzKeyPress(QObject*, QChar& Key)
{
    FrequencyKeyPress(Key);
}

// Serves four fields in spite of its name: the channel, the duration and the power of both
// stations.
void TDLG_QSO::Edit_KanalKeyPress(QObject*, QChar& Key)
{
    DigitKeyPress(Key);
}

// Used for the report fields of both stations.
void TDLG_QSO::Edit_Transmitter_RSTKeyPress(QObject*, QChar& Key)
{
    ReportKeyPress(Key);
}

// Collects all faults before reporting, so the user sees them together instead of one for each
// attempt. The return value decides whether Button_SaveClick goes on.
bool TDLG_QSO::CheckInput()
{
    QStringList faults;
    // A frequency outside the channel plan (27.555, the usual calling
    // frequency above it) has no channel.
    const bool freeband = !IsBlankInput(Edit_Frequenz->text()) && ChannelOfFrequency(Edit_Frequenz->text()) == 0;
    // With 27.555 entered, an empty channel is accepted. With both fields empty freeband is false,
    // so the channel and the frequency are each reported as missing.
    if (IsBlankInput(Edit_Kanal->text()) && !freeband)
        faults << QStringLiteral("Es wurde kein Kanal angegeben!");
    if (IsBlankInput(Edit_Frequenz->text()))
        faults << QStringLiteral("Es wurde keine Frequenz angegeben!");
    if (ComboBox_Mode->currentIndex() < 0)
        faults << QStringLiteral("Es wurde kein Mode gewählt!");
    // An empty date is allowed; only text that cannot be parsed counts as a fault. The message
    // names the page, because the card page may be hidden at that moment.
    for (const QLineEdit* e : {Edit_QSL_GesendetAm, Edit_QSL_ErhaltenAm})
        if (!IsBlankInput(e->text()) && !ParseUserDate(e->text()).isValid())
            faults << QStringLiteral("Das Datum „%1“ auf der Seite „QSL-Karte“ ist ungültig!").arg(e->text().trimmed());
    return ReportInputFaults(faults);
}

// Computes the frequency from the channel and replaces what the field held. Spaces around the
// number do not matter, so " 19 " counts as 19; an empty or non-numeric channel leaves the
// frequency untouched.
void TDLG_QSO::Button_FrequenzClick()
{
    bool ok = false;
    const int channel = Edit_Kanal->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    Edit_Frequenz->setText(ChannelToFrequency(channel));
}

void TDLG_QSO::TabsControl_QSOChange(QObject*)
{
    const int index = TabsControl_QSO->TabIndex();
    Panel_Transmitter->setVisible(index == 0);
    Panel_Receiver->setVisible(index == 1);
    Panel_QSL->setVisible(index == 2);
    // The button fills the page of the own station, so it is offered only while that page is
    // shown.
    Button_MyStation->setVisible(index == 1);
}

// Copies the stored data of the own station into the page after a confirmation, since fields
// already filled may be replaced. Only the fields change; the contact itself is written by
// "Speichern".
void TDLG_QSO::Button_MyStationClick()
{
    if (ShowConfirmation(QStringLiteral("Sollen die Angaben zur eigenen Station eingefügt werden?"),
                         MsgButtons::YesNo) != MsgResult::Yes)
        return;
    HomeValues home;
    bool found = false;
    if (const Result result = LoadHomeValues(m_logbook, home, &found); !result) {
        ShowError(result.message());
        return;
    }
    // Having no stored data is not a failure: the call succeeds with found still false, and the
    // user gets an information instead of an error.
    if (!found) {
        ShowInformation(QStringLiteral("Es wurden kein Angaben zur eigenen Station gefunden."));
        return;
    }
    // The report field keeps its text; height and coordinates are not used here.
    StationValues v = Panel_Receiver->Values();
    // Works on the values read from the panel just before, so whatever FillOwnStation does not set
    // goes back unchanged.
    FillOwnStation(v, home);
    Panel_Receiver->SetValues(v);
}

// Checks the input, asks about a doubtful date, writes the contact and closes. Every way out
// before accept() leaves the dialog open with the fields as they are.
void TDLG_QSO::Button_SaveClick()
{
    if (!CheckInput())
        return;
    // A date far off is more likely a slip of the keys: asked once per date.
    const QDate datum = DatePicker_Datum->date();
    // Only the last confirmed date is remembered. A second attempt after a failed save does not
    // ask again, but changing to another doubtful date does, and so does a later return to the
    // first one.
    if (datum != FConfirmedDatum) {
        if (const QString question = DoubtfulDateQuestion(datum); !question.isEmpty()) {
            if (ShowConfirmation(question, MsgButtons::YesNo) != MsgResult::Yes) {
                DatePicker_Datum->setFocus(Qt::OtherFocusReason);
                return;
            }
            FConfirmedDatum = datum;
        }
    }
    // The four rows are written whole or not at all; after a failure the
    // identifiers are those from before, so the next "Speichern" starts over.
    ContactIds ids{FQSOID, FTransmitterID, FReceiverID};
    // Works on the local copy of the ids; the members take them over only below, after success.
    if (const Result result = SaveContact(m_logbook, ids, DialogValues()); !result) {
        ShowError(result.message());
        return;
    }
    FQSOID = ids.qso;
    FTransmitterID = ids.transmitter;
    FReceiverID = ids.receiver;
    accept();
}

// Neither runs CheckInput nor writes to the logbook, so an incomplete contact can be printed and
// the dialog stays open.
void TDLG_QSO::Button_PrintClick()
{
    // What the fields show, saved or not.
    const ContactValues c = DialogValues();
    PrintQSOSheet(m_settings, m_locations, c.qso, c.transmitter, c.receiver, this);
}

// Closes without asking; changes not yet saved are dropped.
void TDLG_QSO::Button_CancelClick()
{
    reject();
}

void TDLG_QSO::Button_HelpClick()
{
    ShowHelpContext(HelpQSO);
}
