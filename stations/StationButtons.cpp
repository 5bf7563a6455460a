#include "StationButtons.h"

#include "KVXLook.h"
#include "Messages.h"
#include "Settings.h"
#include "TKVXLinkLabel.h"
#include "TVistaQuadButton.h"

#include <QRect>

TStationButtons AddStationButtons(QWidget* dialog, int clientHeight)
{
    const int y = clientHeight - 14 - 30;
    TStationButtons b{};
    b.help =
        KVXLook::FlatButton(dialog, "Button_Help", QStringLiteral("?"), QRect(16, y, 32, 30), QStringLiteral("Hilfe"));
    b.koordinaten = KVXLook::FlatButton(dialog, "Button_Koordinaten", QStringLiteral("Koordinaten "),
                                        QRect(56, y, 120, 30), QStringLiteral("Koordinaten in Google Maps finden"));
    b.koordinaten->SetPicIdle(KVXLook::MapPinIcon(16, Qt::white));
    b.save = KVXLook::FlatButton(dialog, "Button_Save", QStringLiteral("Speichern"), QRect(289, y, 84, 30));
    b.cancel = KVXLook::FlatButton(dialog, "Button_Cancel", QStringLiteral("Abbrechen"), QRect(381, y, 84, 30));
    b.cancel->SetCancel(true);
    return b;
}

void OpenCoordinatesPage()
{
    if (!OpenLink(CoordinatesUrl))
        ShowError(NoBrowserText(CoordinatesUrl));
}
