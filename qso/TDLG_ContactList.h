#pragma once
#include "LoggedContacts.h"

#include <QDialog>

class QLabel;
class TKVXDsgListView;
class TVistaQuadButton;

// A read-only list of logged contacts (date, time, channel, station,
// operator, QTH, country, QSL), as the worked-before line and the division
// tracker show them. With `offerTake` it offers to take the counter
// station's data of the newest contact: "Angaben übernehmen" ends the dialog
// with Accepted.
class TDLG_ContactList : public QDialog {
    Q_OBJECT
public:
    TDLG_ContactList(QWidget* AOwner, const QString& title, const QList<LoggedContact>& contacts, bool offerTake);

private:
    void Button_TakeClick();
    void Button_CloseClick();

    QLabel* Label_Title = nullptr;
    TKVXDsgListView* ListView_Contacts = nullptr;
    TVistaQuadButton* Button_Take = nullptr;
    TVistaQuadButton* Button_Close = nullptr;
};
