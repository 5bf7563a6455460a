/*
 * Builds a small form from a proposed date and route and hands back what the user left in its two
 * fields. The caller gives the proposals to the constructor, runs the dialog and reads Date() and
 * Route() once it was accepted. Button_OKClick lets it end that way only with a date that can be
 * parsed.
 */
#include "TDLG_QSLDateRoute.h"

#include "Ids.h"
#include "KVXLook.h"
#include "Messages.h"
#include "TVistaQuadButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

TDLG_QSLDateRoute::TDLG_QSLDateRoute(const QString& title, const QDate& date, QslRoute route, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DLG_QSLDateRoute"));
    KVXLook::SetupDialog(this, title, QSize(300, 118));
    QLabel* labelDatum = KVXLook::AddLabel(this, "Label_Datum", QStringLiteral("&Datum:"), 16, 15);
    Edit_Datum = new QLineEdit(QslDateText(date), this);
    Edit_Datum->setObjectName(QStringLiteral("Edit_Datum"));
    Edit_Datum->setGeometry(84, 12, 100, 22);
    Edit_Datum->setAccessibleName(QStringLiteral("Datum"));
    labelDatum->setBuddy(Edit_Datum);
    QLabel* labelWeg = KVXLook::AddLabel(this, "Label_Weg", QStringLiteral("&Weg:"), 16, 45);
    ComboBox_Weg = new QComboBox(this);
    ComboBox_Weg->setObjectName(QStringLiteral("ComboBox_Weg"));
    ComboBox_Weg->addItems(QslRouteTexts());
    // The enum value serves as the list index, so QslRoute and QslRouteTexts() must keep the same
    // order; Route() goes back through QslRouteFromIndex.
    ComboBox_Weg->setCurrentIndex(int(route));
    ComboBox_Weg->setGeometry(84, 42, 140, 22);
    ComboBox_Weg->setAccessibleName(QStringLiteral("Weg der Karte"));
    labelWeg->setBuddy(ComboBox_Weg);
    auto* ok = KVXLook::FlatButton(this, "Button_OK", QStringLiteral("OK"), QRect(120, 78, 80, 28));
    auto* cancel = KVXLook::FlatButton(this, "Button_Cancel", QStringLiteral("Abbrechen"), QRect(208, 78, 80, 28));
    ok->SetDefault(true);
    cancel->SetCancel(true);
    connect(ok, &TVistaQuadButton::clicked, this, &TDLG_QSLDateRoute::Button_OKClick);
    connect(cancel, &TVistaQuadButton::clicked, this, &QDialog::reject);
    setTabOrder(Edit_Datum, ComboBox_Weg);
    setTabOrder(ComboBox_Weg, ok);
    setTabOrder(ok, cancel);
    Edit_Datum->setFocus();
}

// Parsed anew from the text on each call, so a valid date is certain only after the dialog was
// accepted.
QDate TDLG_QSLDateRoute::Date() const
{
    return ParseUserDate(Edit_Datum->text());
}

QslRoute TDLG_QSLDateRoute::Route() const
{
    return QslRouteFromIndex(ComboBox_Weg->currentIndex());
}

void TDLG_QSLDateRoute::Button_OKClick()
{
    // A date that cannot be parsed keeps the dialog open, with the typed text left for correction.
    if (!Date().isValid()) {
        ShowError(QStringLiteral("Das Datum „%1“ ist ungültig!").arg(Edit_Datum->text().trimmed()));
        Edit_Datum->setFocus();
        return;
    }
    accept();
}
