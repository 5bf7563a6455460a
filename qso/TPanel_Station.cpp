/*
 * Builds one station page, moves its values between the controls and StationValues, and on a page
 * with the band runs the worked-before line. That line starts with ShowWorkedBefore(), which
 * creates the label and ties it to the station field; from then on each text change looks up a
 * summary into FWorked. A click on the line uses that summary only to decide whether there is
 * anything to list, reads the contacts afresh, and may copy fields of the newest one into the
 * page. SetValues() must precede Values() for the address to keep its loaded line ends.
 */
#include "TPanel_Station.h"

#include "TDLG_ContactList.h"

#include "Countries.h"
#include "Database.h"
#include "Divisions.h"
#include "KVXLook.h"
#include "KVXTextStart.h"
#include "Messages.h"
#include "PlainText.h"
#include "TKVXLinkLabel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <limits>

namespace {
// Two columns of labelled rows, then the address across the page.
constexpr int kLeftLabel = 12, kLeftEdit = 96, kLeftWidth = 130;
constexpr int kRightLabel = 240, kRightEdit = 336, kRightWidth = 117;
constexpr int kTop = 12, kRowStep = 28;
// Under the first row a band for the worked-before line; a page without
// the line (the own station) has no band, and its address grows by it.
constexpr int kWorkedBand = 20;
// Equals the right edge of the second column: 336 + 117 = 453. Change it together with kRightEdit
// and kRightWidth.
constexpr int kPageRight = 453;
constexpr int kAddressHeight = 92;
const QColor kWorkedColor(22, 99, 167);
const QColor kWorkedErrorColor(139, 0, 0);

int rowTop(int row, bool band)
{
    // Row 0 is at 12 on both kinds of page. Row 1 is at 12 + 28 = 40 without the band and at 60
    // with it, and all later rows move down by the same 20.
    return kTop + row * kRowStep + (row > 0 && band ? kWorkedBand : 0);
}
} // namespace

TPanel_Station::TPanel_Station(Logbook& logbook, const QString& prefix, bool workedBeforeLine, QWidget* parent)
    : TKVXRibbonTabPanel(parent)
    , m_logbook(logbook)
    , FWorkedBand(workedBeforeLine)
{
    const auto rowY = [band = FWorkedBand](int row) { return rowTop(row, band); };
    setObjectName(QStringLiteral("Panel_") + prefix);
    SetColor(KVXLook::WindowColor());
    auto name = [&prefix](const char* kind, const char* field) {
        return QLatin1String(kind) + QLatin1Char('_') + prefix + QLatin1Char('_') + QLatin1String(field);
    };
    auto label = [this, &name](const char* field, const QString& text, int x, int y) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name("Label", field));
        // The label ends 4 pixels before its field: 96 - 12 - 4 = 80 wide on the left, 336 - 240 -
        // 4 = 92 on the right. The column is recognised by x, so a label placed at any other x
        // gets the right column's end.
        l->setGeometry(x, y, (x == kLeftLabel ? kLeftEdit : kRightEdit) - x - 4, 22);
        return l;
    };
    auto edit = [this, &name, &label, &rowY](const char* field, const QString& caption, int column, int row,
                                             int width = -1) {
        // Column 0 is the left one. A negative width means the full width of the column.
        const int y = rowY(row);
        QLabel* l = label(field, caption, column == 0 ? kLeftLabel : kRightLabel, y);
        auto* e = new QLineEdit(this);
        l->setBuddy(e); // names the field for screen readers
        e->setObjectName(name("Edit", field));
        e->setMaxLength(std::numeric_limits<int>::max()); // stored texts have no length limit
        e->setGeometry(column == 0 ? kLeftEdit : kRightEdit, y,
                       width < 0 ? (column == 0 ? kLeftWidth : kRightWidth) : width, 22);
        return e;
    };

    Edit_Station = edit("Station", QStringLiteral("Station:"), 0, 0);
    Edit_Operator = edit("Operator", QStringLiteral("Operator:"), 0, 1);
    Edit_QTH = edit("QTH", QStringLiteral("QTH:"), 0, 2);
    QLabel* labelLand = label("Land", QStringLiteral("Land:"), kLeftLabel, rowY(3));
    ComboBox_Land = new QComboBox(this);
    ComboBox_Land->setObjectName(name("ComboBox", "Land"));
    ComboBox_Land->setEditable(true);
    ComboBox_Land->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    // Enter in the field would otherwise add a typed country to the list.
    ComboBox_Land->setInsertPolicy(QComboBox::NoInsert);
    ComboBox_Land->addItems(CountryList());
    ComboBox_Land->setMaxVisibleItems(12);
    KVXLook::FitPopupWidth(ComboBox_Land);
    // Filling an empty combo box selects its first entry, so the default country has to be set
    // after addItems().
    ComboBox_Land->setEditText(DefaultCountry());
    ComboBox_Land->setGeometry(kLeftEdit, rowY(3), kLeftWidth, 22);
    labelLand->setBuddy(ComboBox_Land);
    ComboBox_Land->lineEdit()->setAccessibleName(QStringLiteral("Land"));
    Edit_Position = edit("Position", QStringLiteral("QTH-Locator:"), 0, 4);
    Edit_Position->setToolTip(QStringLiteral("Positionsangabe"));

    Edit_Funkgeraet = edit("Funkgeraet", QStringLiteral("Funkgerät:"), 1, 0);
    Edit_Mikrofon = edit("Mikrofon", QStringLiteral("Mikrofon:"), 1, 1);
    Edit_Antenne = edit("Antenne", QStringLiteral("Antenne:"), 1, 2);
    Edit_RST = edit("RST", QStringLiteral("R/S:"), 1, 3);
    // edit() returns only the field, so its label is fetched by object name, for example
    // Label_Transmitter_RST. SetReportLabel() uses the pointer unchecked; the field name here must
    // stay the one given to edit().
    Label_RST = findChild<QLabel*>(name("Label", "RST"));
    Edit_Power = edit("Power", QStringLiteral("Sendeleistung:"), 1, 4, 60);
    auto* watt = new QLabel(QStringLiteral("Watt"), this);
    watt->setObjectName(name("Label", "Power_Unit"));
    watt->setGeometry(kRightEdit + 66, rowY(4), 40, 22);

    QLabel* labelAdresse = label("Adresse", QStringLiteral("Adresse:"), kLeftLabel, rowY(5) + 4);
    Memo_Adresse = new QPlainTextEdit(this);
    Memo_Adresse->setObjectName(name("Memo", "Adresse"));
    Memo_Adresse->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo_Adresse->setTabChangesFocus(true);
    labelAdresse->setBuddy(Memo_Adresse);
    // Both kinds of page end at the same height: with the band 172 + 4 + 92 = 268, without it 152
    // + 4 + 112 = 268.
    Memo_Adresse->setGeometry(kLeftEdit, rowY(5) + 4, kRightEdit + kRightWidth - kLeftEdit,
                              kAddressHeight + (FWorkedBand ? 0 : kWorkedBand));
}

StationValues TPanel_Station::Values() const
{
    StationValues v;
    v.Station = Edit_Station->text();
    v.Operator = Edit_Operator->text();
    v.QTH = Edit_QTH->text();
    v.Land = ComboBox_Land->currentText();
    v.Position = Edit_Position->text();
    v.RST = Edit_RST->text();
    v.Funkgeraet = Edit_Funkgeraet->text();
    v.Mikrofon = Edit_Mikrofon->text();
    v.Antenne = Edit_Antenne->text();
    v.Power = Edit_Power->text();
    v.Adresse = FAdresse.ToStore(Memo_Adresse->toPlainText());
    return v;
}

void TPanel_Station::SetValues(const StationValues& v)
{
    // Once ShowWorkedBefore() has run, a changed station text starts the look-up at once, with the
    // contact excluded at that moment.
    Edit_Station->setText(v.Station);
    Edit_Operator->setText(v.Operator);
    Edit_QTH->setText(v.QTH);
    ComboBox_Land->setEditText(v.Land);
    Edit_Position->setText(v.Position);
    Edit_RST->setText(v.RST);
    Edit_Funkgeraet->setText(v.Funkgeraet);
    Edit_Mikrofon->setText(v.Mikrofon);
    Edit_Antenne->setText(v.Antenne);
    Edit_Power->setText(v.Power);
    Memo_Adresse->setPlainText(v.Adresse);
    // Must follow setPlainText(): Load() takes the stored text together with what the memo gives
    // back for it, and the two can differ in their line ends.
    FAdresse.Load(v.Adresse, Memo_Adresse->toPlainText());
    ShowTextStarts(this);
}

QString TPanel_Station::StationName() const
{
    return Edit_Station->text();
}

QString TPanel_Station::Country() const
{
    return ComboBox_Land->currentText();
}

void TPanel_Station::SetReportLabel(bool onlyRS)
{
    Label_RST->setText(onlyRS ? QStringLiteral("R/S:") : QStringLiteral("R/S/T:"));
    Edit_RST->setToolTip(onlyRS ? QStringLiteral("Radio/Signal") : QStringLiteral("Radio/Signal/Tone"));
}

void TPanel_Station::ShowWorkedBefore(const QString& excludeQsoId)
{
    if (!FWorkedBand)
        return;
    FWorkedExclude = excludeQsoId;
    // Created and connected only once; a later call just changes the excluded contact and
    // refreshes. A second connection would run the look-up twice for each change.
    if (!Label_WorkedBefore) {
        Label_WorkedBefore = new TKVXLinkLabel(this);
        Label_WorkedBefore->setObjectName(objectName().replace(QStringLiteral("Panel_"), QStringLiteral("Label_")) +
                                          QStringLiteral("_WorkedBefore"));
        Label_WorkedBefore->setFont(KVXLook::Font(12));
        // Sits between the first two rows: y is 12 + 23 = 35, one pixel below the station field,
        // and it ends at 52, before row 1 at 60.
        Label_WorkedBefore->setGeometry(kLeftEdit, rowTop(0, true) + 23, kPageRight - kLeftEdit, 17);
        Label_WorkedBefore->hide();
        // The look-up is one step in the call-key index, so it runs with
        // every keystroke (see the division bench).
        connect(Edit_Station, &QLineEdit::textChanged, this, &TPanel_Station::UpdateWorkedBefore);
        connect(Label_WorkedBefore, &TKVXLinkLabel::clicked, this, &TPanel_Station::Label_WorkedBeforeClick);
    }
    // The signal reports only later changes, so the text already in the field needs this direct
    // call.
    UpdateWorkedBefore();
}

void TPanel_Station::UpdateWorkedBefore()
{
    const QString call = Edit_Station->text();
    const Result result = LoadWorkedSummary(m_logbook, call, FWorkedExclude, FWorked);
    QString text;
    QString hint;
    QStringList shorter; // the same line in fewer words, for a narrow place
    if (!result) {
        // No message box while the operator types: the line says it.
        FWorked = WorkedSummary();
        text = result.message().section(QLatin1Char('\n'), 0, 0);
        hint = result.message();
        Label_WorkedBefore->SetFontColor(kWorkedErrorColor);
    } else {
        shorter = WorkedBeforeTexts(FWorked, call);
        // An empty list gives an empty text here, and the line is then hidden below.
        text = shorter.value(0);
        if (FWorked.count > 0)
            hint = text + QStringLiteral("\nKlicken zeigt die Verbindungen.");
        else
            hint = text;
        Label_WorkedBefore->SetFontColor(kWorkedColor);
    }
    // The first form that fits is shown; only when none does is it cut. The
    // tool tip and a screen reader keep the whole line.
    const QFontMetrics metrics = Label_WorkedBefore->fontMetrics();
    const int room = Label_WorkedBefore->width();
    // Starts with the last form, cut if needed; the loop replaces it with the first form that fits
    // in full.
    QString shown = metrics.elidedText(shorter.isEmpty() ? text : shorter.last(), Qt::ElideRight, room);
    for (const QString& form : std::as_const(shorter)) {
        if (metrics.horizontalAdvance(form) <= room) {
            shown = form;
            break;
        }
    }
    if (shorter.isEmpty())
        shown = metrics.elidedText(text, Qt::ElideRight, room);
    Label_WorkedBefore->setText(shown);
    Label_WorkedBefore->setAccessibleName(text);
    Label_WorkedBefore->setToolTip(PlainToolTip(hint));
    Label_WorkedBefore->setVisible(!text.isEmpty());
}

void TPanel_Station::Label_WorkedBeforeClick()
{
    if (FWorked.count <= 0)
        return;
    // The whole list is read only now; the line needs only the summary.
    const QString call = Edit_Station->text();
    QList<LoggedContact> contacts;
    if (const Result result = LoadWorkedBefore(m_logbook, call, FWorkedExclude, contacts); !result) {
        ShowError(result.message());
        return;
    }
    // The contacts are read again after the summary, so the list can be empty although the count
    // was not.
    if (contacts.isEmpty())
        return;
    TDLG_ContactList list(window(), QStringLiteral("Frühere Verbindungen mit ") + CallKey(call), contacts, true);
    if (list.exec() != QDialog::Accepted)
        return;
    // Only what the newest contact knows replaces what is typed.
    const LoggedContact& last = contacts.first();
    // An empty field in the newest contact leaves the page as it is: with no operator but a QTH
    // stored, only the QTH is replaced. Call, equipment, report and address are not touched.
    if (!last.Operator.isEmpty())
        Edit_Operator->setText(last.Operator);
    if (!last.QTH.isEmpty())
        Edit_QTH->setText(last.QTH);
    if (!last.Land.isEmpty())
        ComboBox_Land->setEditText(last.Land);
    if (!last.Position.isEmpty())
        Edit_Position->setText(last.Position);
    // Setting a text leaves the cursor at its end, which would scroll a long text so that its
    // start is hidden.
    for (QLineEdit* e : {Edit_Operator, Edit_QTH, ComboBox_Land->lineEdit(), Edit_Position})
        e->setCursorPosition(0);
}
