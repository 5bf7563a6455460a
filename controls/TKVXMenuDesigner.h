#pragma once
#include "KVXMenuSchemes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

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

    void SetSilverColors() { ApplyScheme(mdSILVER); }
    void SetSandColors() { ApplyScheme(mdSAND); }
    void SetFlatColors() { ApplyScheme(mdFLAT); }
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

// A menu's or tool bar's registration with a designer: set() registers and
// calls `changed` once, every change of the designer calls it again, and
// setting another designer or destroying the link unregisters.
class TMenuDesignerLink {
public:
    explicit TMenuDesignerLink(std::function<void()> changed);
    ~TMenuDesignerLink();
    TMenuDesignerLink(const TMenuDesignerLink&) = delete;
    TMenuDesignerLink& operator=(const TMenuDesignerLink&) = delete;

    void set(TKVXMenuDesigner* designer);
    TKVXMenuDesigner* designer() const { return FDesigner; }

private:
    TEventChange FEventChange;
    QPointer<TKVXMenuDesigner> FDesigner;
    std::function<void()> FChanged;
};
