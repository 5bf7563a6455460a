/*
 * Builds the button row shared by the station dialogs, wiring each button to an action supplied by
 * the caller, and opens the coordinates page in the browser, with an error message if that fails.
 */
#include "StationButtons.h"

#include "KVXLook.h"
#include "Messages.h"
#include "TKVXLinkLabel.h"
#include "TVistaQuadButton.h"

#include <QRect>

void AddStationButtons(QWidget* dialog, int clientHeight, const StationButtonActions& actions)
{
    // 30 is the button height and 14 the gap below it: a client height of 409 gives y = 365, and
    // the buttons end at 395.
    const int y = clientHeight - 14 - 30;
    auto add = [dialog](const char* name, const QString& caption, const QRect& rect,
                        const std::function<void()>& action, const QString& hint = QString()) {
        TVistaQuadButton* button = KVXLook::FlatButton(dialog, name, caption, rect, hint);
        // The dialog is the context object, so the connection ends with it and an action cannot
        // run after the dialog is gone.
        QObject::connect(button, &TVistaQuadButton::clicked, dialog, action);
        return button;
    };
    KVXLook::AddHelpKey(
        add("Button_Help", QStringLiteral("?"), QRect(16, y, 32, 30), actions.help, QStringLiteral("Hilfe")));
    add("Button_Koordinaten", QStringLiteral("Koordinaten "), QRect(56, y, 120, 30), actions.koordinaten,
        QStringLiteral("Koordinaten in Google Maps finden"))
        ->SetPicIdle(KVXLook::MapPinIcon(16, Qt::white));
    // Alt+S and Enter in a field save; Enter in the address stays a line break.
    add("Button_Save", QStringLiteral("&Speichern"), QRect(289, y, 84, 30), actions.save)->SetDefault(true);
    add("Button_Cancel", QStringLiteral("Abbrechen"), QRect(381, y, 84, 30), actions.cancel)->SetCancel(true);
}

void openCoordinatesPage(const QString& address)
{
    if (!OpenLink(address))
        ShowError(NoBrowserText(address));
}
