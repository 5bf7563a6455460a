#pragma once
#include "QslCard.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

// Asks once for the date and the route of a bulk change of the QSL window
// ("Als gesendet markieren", "Als erhalten markieren"): today and the route
// last chosen are offered.
class TDLG_QSLDateRoute : public QDialog {
    Q_OBJECT
public:
    TDLG_QSLDateRoute(const QString& title, const QDate& date, QslRoute route, QWidget* parent = nullptr);

    QDate Date() const;
    QslRoute Route() const;

private:
    void Button_OKClick();

    QLineEdit* Edit_Datum;
    QComboBox* ComboBox_Weg;
};
