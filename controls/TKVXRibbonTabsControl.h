#pragma once
#include "TKVXRibbonFont.h"
#include "TKVXRibbonTabsColors.h"
#include "TTabCollection.h"

#include <QImage>
#include <QList>
#include <QWidget>

class TKVXRibbonTab;

// A strip of ribbon-style tabs, 25 px high, with the active item's panel
// (when items name panels) shown below it. Ctrl+Tab and Ctrl+PgDown select
// the next tab wherever the focus is in the window, Ctrl+Shift+Tab and
// Ctrl+PgUp the previous one (both wrap around).
class TKVXRibbonTabsControl : public QWidget {
    Q_OBJECT
public:
    explicit TKVXRibbonTabsControl(QWidget* parent = nullptr);
    ~TKVXRibbonTabsControl() override;

    TTabCollection* MenuTabs() const { return m_menuTabs; }
    void SetMenuTabs(const TTabCollection& tabs);
    int TabCount() const { return m_menuTabs->Count(); }

    // Collection index of the first active tab, -1 when none is active.
    int TabIndex() const;
    // Selects the tab of that index; -1 deactivates every tab.
    void SetTabIndex(int index);

    // Symbols of the tabs by index (the top-left pixel is transparent).
    QList<QImage> Images() const { return m_images; }
    void SetImages(const QList<QImage>& images);
    bool ActiveBold() const { return m_activeBold; }
    void SetActiveBold(bool bold);
    TKVXRibbonStyle TabsStyle() const { return m_tabsStyle; }
    void SetTabsStyle(TKVXRibbonStyle style);
    void SetFontStyle(TKVXRibbonFontStyle style);
    TKVXRibbonFont* MenuFont() const { return m_menuFont; }
    TKVXRibbonTabsColors* TabColors() const { return m_tabColors; }

    // The tab control of a collection index (nullptr when none).
    TKVXRibbonTab* Tab(int index) const;
    // Selects the tab `step` places on among the shown ones, wrapping around.
    void StepTab(int step);

    // The strip: background and the base line at y = 24.
    static void Paint(QPainter& painter, const QRect& rect, const TKVXRibbonTabsColors& colors);

signals:
    // Before a selection; clearing allowed refuses it. Connect directly.
    void OnBeforeChange(QObject* sender, int newIndex, bool& allowed);
    void OnChange(QObject* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CollectionChanged(TTabCollectionItem* item, TCollectionNotification kind);
    void PlacePanel(int id, QWidget* panel);
    void FitPanel(QWidget* panel);
    void LayoutTabs();
    void ColorsChanged();
    TKVXRibbonTab* TabOfID(int id) const;
    void TabMouseDown(TKVXRibbonTab* tab);
    void TabStep(TKVXRibbonTab* tab, int step);

    QList<TKVXRibbonTab*> m_tabs;
    TTabCollection* m_menuTabs;
    TKVXRibbonFont* m_menuFont;
    TKVXRibbonTabsColors* m_tabColors;
    QList<QImage> m_images;
    bool m_activeBold = false;
    TKVXRibbonStyle m_tabsStyle = rsSilver;
    bool m_destroying = false;
};
