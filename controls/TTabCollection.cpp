/*
 * Keeps an ordered list of tab items and reports what is added or removed, while each item signals
 * changes to its own caption, visibility and panel. Positions shift when an item goes, but ids
 * come from a counter that only rises, so an id is not used again after Delete or Clear.
 */
#include "TTabCollection.h"

TTabCollectionItem::TTabCollectionItem(TTabCollection* collection, int id)
    : QObject(collection)
    , m_collection(collection)
    , m_id(id)
{
}

int TTabCollectionItem::Index() const
{
    return m_collection->IndexOf(this);
}

void TTabCollectionItem::SetCaption(const QString& caption)
{
    m_caption = caption;
    emit OnTabItemChange(m_id);
}

void TTabCollectionItem::SetShowTab(bool show)
{
    m_showTab = show;
    emit OnTabItemChange(m_id);
}

void TTabCollectionItem::SetTabPanel(QWidget* panel)
{
    m_panel = panel;
    emit OnTabPanelChange(m_id, panel);
}

TTabCollection::TTabCollection(QObject* parent)
    : QObject(parent)
{
}

TTabCollection::~TTabCollection()
{
    // The owner may already be half destroyed: remove quietly.
    blockSignals(true);
    Clear();
}

TTabCollectionItem* TTabCollection::Items(int index) const
{
    return index >= 0 && index < Count() ? m_items.at(index) : nullptr;
}

TTabCollectionItem* TTabCollection::FindItemID(int id) const
{
    for (TTabCollectionItem* item : m_items) {
        if (item->ID() == id)
            return item;
    }
    return nullptr;
}

int TTabCollection::IndexOf(const TTabCollectionItem* item) const
{
    return int(m_items.indexOf(const_cast<TTabCollectionItem*>(item)));
}

// The caption is numbered before the append, so the first item in an empty collection is "Tab 0".
TTabCollectionItem* TTabCollection::Add()
{
    auto* item = new TTabCollectionItem(this, m_nextId++);
    item->m_caption = QStringLiteral("Tab %1").arg(Count());
    m_items.append(item);
    emit OnNotifyChange(item, cnAdded);
    return item;
}

void TTabCollection::Delete(int index)
{
    TTabCollectionItem* item = Items(index);
    if (!item)
        return;
    // Sent while the item is still listed, so receivers can read its data and Index().
    emit OnNotifyChange(item, cnDeleting);
    m_items.removeAt(index);
    delete item;
}

void TTabCollection::Clear()
{
    // Removing from the end leaves the positions of the remaining items unchanged.
    while (!m_items.isEmpty())
        Delete(Count() - 1);
}

void TTabCollection::Assign(const TTabCollection& other)
{
    // Clear() would otherwise empty the source as well.
    if (&other == this)
        return;
    Clear();
    for (const TTabCollectionItem* source : other.m_items) {
        // Copies get new ids and share the source's panel widgets.
        TTabCollectionItem* item = Add();
        item->SetCaption(source->Caption());
        item->SetShowTab(source->ShowTab());
        item->SetTabPanel(source->TabPanel());
    }
}
