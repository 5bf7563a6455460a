#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class TTabCollection;

// One tab of a ribbon tab strip: caption, shown or not, optional page panel.
class TTabCollectionItem : public QObject {
    Q_OBJECT
public:
    // Fixed for the item's life, unique within its collection.
    int ID() const { return m_id; }
    // Position in the collection.
    int Index() const;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool ShowTab() const { return m_showTab; }
    void SetShowTab(bool show);
    QWidget* TabPanel() const { return m_panel; }
    void SetTabPanel(QWidget* panel);

signals:
    void OnTabItemChange(int id);
    void OnTabPanelChange(int id, QWidget* panel);

private:
    friend class TTabCollection;
    TTabCollectionItem(TTabCollection* collection, int id);

    TTabCollection* m_collection;
    int m_id;
    QString m_caption;
    bool m_showTab = true;
    QPointer<QWidget> m_panel;
};

enum TCollectionNotification { cnAdded, cnDeleting };

// The owned list of tab items; reports every addition and removal.
class TTabCollection : public QObject {
    Q_OBJECT
public:
    explicit TTabCollection(QObject* parent = nullptr);
    ~TTabCollection() override;

    int Count() const { return int(m_items.size()); }
    TTabCollectionItem* Items(int index) const;
    TTabCollectionItem* FindItemID(int id) const;
    int IndexOf(const TTabCollectionItem* item) const;

    // A new item with the caption "Tab <index>".
    TTabCollectionItem* Add();
    void Delete(int index);
    void Clear();
    // Makes this collection a copy of another (captions, shown flags, panels).
    void Assign(const TTabCollection& other);

signals:
    void OnNotifyChange(TTabCollectionItem* item, TCollectionNotification kind);

private:
    QList<TTabCollectionItem*> m_items;
    int m_nextId = 0;
};
