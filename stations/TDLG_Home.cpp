/*
 * Builds a fixed-size dialog for one station record and carries its values between the input
 * fields and the logbook. The constructor creates the band, the fields and the buttons first and
 * loads the record last, because loading writes straight into the widgets. The outcome of loading
 * is kept in FLoaded until exec, which refuses to open the dialog after a failure. Saving reads
 * the same widgets back into a HomeValues and closes the dialog only when the logbook has accepted
 * it. The address takes a detour through FAdresse in both directions, which must see the loaded
 * text before it can prepare the text to store.
 */
#include "TDLG_Home.h"

#include "Countries.h"
#include "Database.h"
#include "Help.h"
#include "KVXKeyFilter.h"
#include "KVXLook.h"
#include "KVXTextStart.h"
#include "Messages.h"
#include "Pictures.h"
#include "QSORecord.h"
#include "StationButtons.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>

#include <limits>

namespace {
constexpr QSize kClientSize(481, 409);
constexpr int kTopHeight = 44;
// Two columns of labelled rows, then the address across the dialog.
constexpr int kLeftLabel = 16, kLeftEdit = 112, kLeftWidth = 120;
// The right column ends at 340 + 125 = 465, which leaves the same 16 px to the dialog's edge at
// 481 as the labels have on the left.
constexpr int kRightLabel = 248, kRightEdit = 340, kRightWidth = 125;
// Rows count from 0, so row 5, the last one, lies at 60 + 5 * 28 = 200.
constexpr int kFirstRow = 60, kRowStep = 28;

} // namespace

QImage TDLG_Home::HomeImage()
{
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    // The ground must be cleared because a new QImage holds undefined pixels. White lines on it
    // show up only on a dark or coloured surface such as the top band.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 2);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Roof, walls and door.
    p.drawPolyline(QPolygonF({QPointF(2, 12), QPointF(12, 3), QPointF(22, 12)}));
    p.drawPolyline(QPolygonF({QPointF(5, 10), QPointF(5, 21), QPointF(19, 21), QPointF(19, 10)}));
    p.drawPolyline(QPolygonF({QPointF(10, 21), QPointF(10, 15), QPointF(14, 15), QPointF(14, 21)}));
    return image;
}

TDLG_Home::TDLG_Home(Logbook& logbook, const Settings& settings, QWidget* parent)
    : QDialog(parent)
    , m_logbook(logbook)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("DLG_Home"));
    KVXLook::SetupDialog(this, QStringLiteral("Meine Station"), kClientSize);
    CreateTopBand();
    CreateFields();
    CreateButtons();
    FormCreate();
}

void TDLG_Home::CreateTopBand()
{
    Panel_Top = new QWidget(this);
    Panel_Top->setObjectName(QStringLiteral("Panel_Top"));
    // Without this a plain child widget would not paint its own Window colour and the dialog's
    // ground would show through.
    Panel_Top->setAutoFillBackground(true);
    QPalette pal = Panel_Top->palette();
    pal.setColor(QPalette::Window, TColor(10969878));
    // The title label is a child of the panel and takes its white text from here.
    pal.setColor(QPalette::WindowText, Qt::white);
    Panel_Top->setPalette(pal);
    Panel_Top->setGeometry(0, 0, kClientSize.width(), kTopHeight);
    Image_Home = new QLabel(Panel_Top);
    Image_Home->setAccessibleName(QStringLiteral("Eigene Station"));
    Image_Home->setObjectName(QStringLiteral("Image_Home"));
    Image_Home->setPixmap(QPixmap::fromImage(HomeImage()));
    // Centred in the band: (44 - 24) / 2 = 10 px above and below the image.
    Image_Home->setGeometry(14, (kTopHeight - 24) / 2, 24, 24);
    Label_Title = new QLabel(QStringLiteral("Angaben zur eigenen Station"), Panel_Top);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setFont(KVXLook::Font(16));
    Label_Title->setGeometry(48, 0, 400, kTopHeight);
    Label_Title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TDLG_Home::CreateFields()
{
    // Creates one label and its edit field in the grid and returns the field. Column 0 is the left
    // one, any other value the right one, and a width of -1 means the column's usual width. Column
    // 1, row 2 puts the label at x 248 and the field at x 340, both at y 60 + 2 * 28 = 116, with a
    // width of 125. The label stops 4 px before the field.
    auto edit = [this](const char* name, const char* labelName, const QString& caption, int column, int row,
                       int width = -1) {
        const int y = kFirstRow + row * kRowStep;
        QLabel* label = KVXLook::AddLabel(this, labelName, caption, column == 0 ? kLeftLabel : kRightLabel, y,
                                          (column == 0 ? kLeftEdit - kLeftLabel : kRightEdit - kRightLabel) - 4);
        auto* e = new QLineEdit(this);
        // The label names the field for a screen reader.
        label->setBuddy(e);
        e->setObjectName(QLatin1String(name));
        // Qt's default limit of 32767 characters would cut a longer text on loading, and the next
        // save would write the shortened text back.
        e->setMaxLength(std::numeric_limits<int>::max()); // stored texts have no length limit
        e->setGeometry(column == 0 ? kLeftEdit : kRightEdit, y,
                       width > 0 ? width : (column == 0 ? kLeftWidth : kRightWidth), 22);
        return e;
    };
    Edit_Station = edit("Edit_Station", "Label_Station", QStringLiteral("Station:"), 0, 0);
    Edit_Operator = edit("Edit_Operator", "Label_Operator", QStringLiteral("Operator:"), 0, 1);
    Edit_QTH = edit("Edit_QTH", "Label_QTH", QStringLiteral("QTH:"), 0, 2);
    QLabel* labelLand =
        KVXLook::AddLabel(this, "Label_Land", QStringLiteral("Land:"), kLeftLabel, kFirstRow + 3 * kRowStep);
    ComboBox_Land = new QComboBox(this);
    labelLand->setBuddy(ComboBox_Land);
    ComboBox_Land->setAccessibleName(QStringLiteral("Land"));
    ComboBox_Land->setObjectName(QStringLiteral("ComboBox_Land"));
    // Must come before the calls on lineEdit(), which is null as long as the box is not editable.
    ComboBox_Land->setEditable(true);
    ComboBox_Land->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    ComboBox_Land->lineEdit()->setAccessibleName(QStringLiteral("Land"));
    // A typed country that is not in the list stays in the field as text and is not added to the
    // list by Enter.
    ComboBox_Land->setInsertPolicy(QComboBox::NoInsert);
    ComboBox_Land->addItems(CountryList());
    ComboBox_Land->setMaxVisibleItems(12);
    KVXLook::FitPopupWidth(ComboBox_Land);
    // Holds only until the record is loaded; LoadHome then puts the stored country in its place.
    ComboBox_Land->setEditText(DefaultCountry());
    ComboBox_Land->setGeometry(kLeftEdit, kFirstRow + 3 * kRowStep, kLeftWidth, 22);
    Edit_Position = edit("Edit_Position", "Label_Position", QStringLiteral("QTH-Locator:"), 0, 4);
    Edit_Position->setToolTip(QStringLiteral("Positionsangabe"));
    Edit_NN = edit("Edit_NN", "Label_NN", QStringLiteral("Höhe über NN:"), 0, 5, 60);
    Edit_NN->setToolTip(QStringLiteral("Höhe über Normalnull (NN)"));
    // The field before it is 60 px wide, so the unit follows after a gap of 6 px. The same holds
    // for the power field and its unit.
    KVXLook::AddLabel(this, "Label_NN_Unit", QStringLiteral("m"), kLeftEdit + 66, kFirstRow + 5 * kRowStep);

    Edit_Koordinaten_Breite =
        edit("Edit_Koordinaten_Breite", "Label_Koordinaten_Breite", QStringLiteral("Breitengrad:"), 1, 0);
    Edit_Koordinaten_Breite->setToolTip(QStringLiteral("Koordinaten Breite"));
    Edit_Koordinaten_Laenge =
        edit("Edit_Koordinaten_Laenge", "Label_Koordinaten_Laenge", QStringLiteral("Längengrad:"), 1, 1);
    Edit_Koordinaten_Laenge->setToolTip(QStringLiteral("Koordinaten Länge"));
    Edit_Funkgeraet = edit("Edit_Funkgeraet", "Label_Funkgeraet", QStringLiteral("Funkgerät:"), 1, 2);
    Edit_Mikrofon = edit("Edit_Mikrofon", "Label_Mikrofon", QStringLiteral("Mikrofon:"), 1, 3);
    Edit_Antenne = edit("Edit_Antenne", "Label_Antenne", QStringLiteral("Antenne:"), 1, 4);
    Edit_Power = edit("Edit_Power", "Label_Power", QStringLiteral("Leistung:"), 1, 5, 60);
    Edit_Power->setToolTip(QStringLiteral("Sendeleistung"));
    KVXLook::AddLabel(this, "Label_Power_Unit", QStringLiteral("Watt"), kRightEdit + 66, kFirstRow + 5 * kRowStep);
    // The key is passed by reference, so DigitKeyPress can alter it before the field gets it.
    // Texts set by LoadHome are not typed and do not take this way.
    InstallKeyPress(Edit_Power, [](QObject*, QChar& key) { DigitKeyPress(key); });

    // One row step below row 5 plus 4 px: 60 + 6 * 28 + 4 = 232. With its height of 106 the
    // address ends at 338, above the button row at 365.
    const int memoTop = kFirstRow + 6 * kRowStep + 4;
    QLabel* labelAdresse = KVXLook::AddLabel(this, "Label_Adresse", QStringLiteral("Adresse:"), kLeftLabel, memoTop);
    Memo_Adresse = new QPlainTextEdit(this);
    labelAdresse->setBuddy(Memo_Adresse);
    Memo_Adresse->setAccessibleName(QStringLiteral("Adresse"));
    Memo_Adresse->setObjectName(QStringLiteral("Memo_Adresse"));
    Memo_Adresse->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the address for the next control instead of inserting a tab character.
    Memo_Adresse->setTabChangesFocus(true);
    // The width of 340 + 125 - 112 = 353 makes the address end flush with the right column.
    Memo_Adresse->setGeometry(kLeftEdit, memoTop, kRightEdit + kRightWidth - kLeftEdit, 106);
}

void TDLG_Home::CreateButtons()
{
    // The actions are matched by position alone and share one type, so the compiler would not
    // notice two of them swapped. The order is help, coordinates, save, cancel.
    AddStationButtons(this, kClientSize.height(),
                      {[this] { Button_HelpClick(); }, [this] { Button_KoordinatenClick(); },
                       [this] { Button_SaveClick(); }, [this] { Button_CancelClick(); }});
}

void TDLG_Home::FormCreate()
{
    // A constructor cannot return a result, so it is kept here for exec to report.
    FLoaded = LoadHome();
}

int TDLG_Home::exec()
{
    if (!FLoaded) {
        ShowError(FLoaded.message());
        return Rejected;
    }
    return QDialog::exec();
}

Result TDLG_Home::LoadHome()
{
    HomeValues v;
    // Returns before any field is touched, so a failed load leaves the widgets as CreateFields
    // made them.
    if (Result result = LoadHomeValues(m_logbook, v); !result)
        return result;
    Edit_Station->setText(v.Station);
    Edit_Operator->setText(v.Operator);
    Edit_QTH->setText(v.QTH);
    ComboBox_Land->setEditText(v.Land);
    Edit_Position->setText(v.Position);
    Edit_NN->setText(v.NN);
    Edit_Koordinaten_Breite->setText(v.Breite);
    Edit_Koordinaten_Laenge->setText(v.Laenge);
    Edit_Funkgeraet->setText(v.Funkgeraet);
    Edit_Mikrofon->setText(v.Mikrofon);
    Edit_Antenne->setText(v.Antenne);
    Edit_Power->setText(v.Power);
    Memo_Adresse->setPlainText(v.Adresse);
    // Takes the stored text together with the text the widget returns for it, so it has to follow
    // setPlainText. The two may differ, since the widget returns its line ends as plain line
    // feeds.
    FAdresse.Load(v.Adresse, Memo_Adresse->toPlainText());
    // Comes after the last setText, because setText leaves the cursor at the end of the field.
    ShowTextStarts(this);
    return Result::Ok();
}

// Takes the texts just as they stand in the fields, with no trimming or checking, and must cover
// the same members that LoadHome fills.
Result TDLG_Home::SaveHome()
{
    HomeValues v;
    v.Station = Edit_Station->text();
    v.Operator = Edit_Operator->text();
    v.QTH = Edit_QTH->text();
    v.Land = ComboBox_Land->currentText();
    v.Position = Edit_Position->text();
    v.NN = Edit_NN->text();
    v.Breite = Edit_Koordinaten_Breite->text();
    v.Laenge = Edit_Koordinaten_Laenge->text();
    v.Funkgeraet = Edit_Funkgeraet->text();
    v.Mikrofon = Edit_Mikrofon->text();
    v.Antenne = Edit_Antenne->text();
    v.Power = Edit_Power->text();
    // Uses what FAdresse noted on loading, so that the widget's own line ends do not replace the
    // stored ones.
    v.Adresse = FAdresse.ToStore(Memo_Adresse->toPlainText());
    return SaveHomeValues(m_logbook, v);
}

void TDLG_Home::Button_SaveClick()
{
    // On failure the dialog stays open with what was typed.
    if (const Result result = SaveHome(); !result) {
        ShowError(result.message());
        return;
    }
    accept();
}

void TDLG_Home::Button_CancelClick()
{
    reject();
}

void TDLG_Home::Button_HelpClick()
{
    ShowHelpContext(HelpHome);
}

void TDLG_Home::Button_KoordinatenClick()
{
    openCoordinatesPage(m_settings.values().CoordinatesUrl);
}
