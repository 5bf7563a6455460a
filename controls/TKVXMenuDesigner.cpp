/*
 * Holds a menu colour scheme and tells registered clients when it changes. Every setter ends in
 * Notify, which raises OnChange on each client and then on the designer itself. A
 * TMenuDesignerLink is the client side: it registers its FEventChange and turns the signal into a
 * plain callback.
 */
#include "TKVXMenuDesigner.h"

TKVXMenuDesigner::TKVXMenuDesigner(QObject* parent)
    : QObject(parent)
    , FMenuColors(MenuSchemeColors(mdBLUE))
{
}

void TKVXMenuDesigner::SetMenuDesign(TMenuDesign design)
{
    FMenuDesign = design;
    ApplyScheme(design);
}

void TKVXMenuDesigner::SetMenuColors(const TMenuColors& colors)
{
    FMenuColors = colors;
    Notify();
}

void TKVXMenuDesigner::ApplyScheme(TMenuDesign design)
{
    FMenuColors = MenuSchemeColors(design);
    Notify();
}

void TKVXMenuDesigner::AddChangeEvent(TEventChange* client)
{
    // Registering twice has no effect, so a client is told once per change.
    if (client && !FClients.contains(client))
        FClients.append(client);
}

void TKVXMenuDesigner::DeleteChangeEvent(TEventChange* client)
{
    FClients.removeAll(client);
}

void TKVXMenuDesigner::Notify()
{
    // A client may unregister while being told; walk a copy.
    const QList<TEventChange*> clients = FClients;
    // The check against the live list skips clients removed by an earlier one during this walk.
    for (TEventChange* c : clients)
        if (FClients.contains(c))
            emit c->OnChange(this);
    emit OnChange(this);
}

TMenuDesignerLink::TMenuDesignerLink(std::function<void()> changed)
    : FChanged(std::move(changed))
{
    QObject::connect(&FEventChange, &TEventChange::OnChange, [this] {
        if (FDesigner && FChanged)
            FChanged();
    });
}

TMenuDesignerLink::~TMenuDesignerLink()
{
    if (FDesigner)
        FDesigner->DeleteChangeEvent(&FEventChange);
}

void TMenuDesignerLink::set(TKVXMenuDesigner* designer)
{
    // Leaves the old designer first, so that its changes no longer reach this link.
    if (FDesigner)
        FDesigner->DeleteChangeEvent(&FEventChange);
    FDesigner = designer;
    if (designer) {
        designer->AddChangeEvent(&FEventChange);
        // Called at once so that the owner takes over the present colours without waiting for a
        // change.
        if (FChanged)
            FChanged();
    }
}
