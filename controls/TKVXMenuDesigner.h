#pragma once
#include "KVXMenuSchemes.h"

#include <QList>
#include <QObject>

// The object by which a menu or tool bar registers with a designer: the
// designer raises OnChange whenever its colours change.
class TEventChange : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void OnChange(QObject* sender);
};

// Holds one colour scheme for menus and tool bars and tells every registered
// client when it changes. A form keeps one designer (KVXMenuDesigner1), usually
// SetMenuDesign(mdMODERN), and hands it to its menus and tool bars with
// SetMenuDesigner(&designer); they then recolour themselves on every change.
class TKVXMenuDesigner : public QObject {
    Q_OBJECT
public:
    explicit TKVXMenuDesigner(QObject* parent = nullptr); // mdBLUE

    TMenuDesign MenuDesign() const { return FMenuDesign; }
    void SetMenuDesign(TMenuDesign design); // stores it and applies its scheme

    const TMenuColors& MenuColors() const { return FMenuColors; }
    void SetMenuColors(const TMenuColors& colors); // copies all 28, then notifies

    void SetBlueColors() { ApplyScheme(mdBLUE); }
    void SetSilverColors() { ApplyScheme(mdSILVER); }
    void SetSandColors() { ApplyScheme(mdSAND); }
    void SetFlatColors() { ApplyScheme(mdFLAT); }
    void SetModernColors() { ApplyScheme(mdMODERN); }
    void SetOfficeColors() { ApplyScheme(mdOFFICE); }
    void SetWindows10Colors() { ApplyScheme(mdWINDOWS10); }

    // Clients in registration order; a null client is ignored.
    void AddChangeEvent(TEventChange* client);
    void DeleteChangeEvent(TEventChange* client);
    int ClientCount() const { return int(FClients.size()); }

signals:
    // Raised after every registered client was told.
    void OnChange(QObject* sender);

private:
    void ApplyScheme(TMenuDesign design);
    void Notify();

    TMenuDesign FMenuDesign = mdBLUE;
    TMenuColors FMenuColors;
    QList<TEventChange*> FClients;
};
