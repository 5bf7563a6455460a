/*
 * Runs a ribbon tab strip: it keeps one tab widget per item of its tab collection, matched by ID,
 * and shows the page of the active tab below the strip. The collection's notifications create and
 * delete tabs; LayoutTabs then copies caption, symbol, font and colours into each visible tab and
 * lines them up. Clicks, keys and shortcuts all end in SetTabIndex, which may be vetoed, switches
 * tabs and pages and raises OnChange. The strip's font and colour objects are the masters; a
 * change in either flows to the tabs through LayoutTabs.
 */
#include "TKVXRibbonTabsControl.h"

#include "TKVXRibbonTab.h"
#include "TKVXRibbonTabPanel.h"

#include <QApplication>
#include <QPainter>
#include <QShortcut>

namespace {
constexpr int StripHeight = 25;
constexpr int BaseLineY = 24;
constexpr int FirstTabX = 5;
constexpr int TabGap = 2;
// Both states end on the same row: 1 + 24 and 3 + 22 are both 25, so the last row is BaseLineY.
// The active tab covers the base line there, an inactive one draws it again.
constexpr int ActiveTop = 1;
constexpr int InactiveTop = 3;
constexpr int ActiveHeight = 24;
constexpr int InactiveHeight = 22;
} // namespace

TKVXRibbonTabsControl::TKVXRibbonTabsControl(QWidget* parent)
    : QWidget(parent)
    , m_menuTabs(new TTabCollection(this))
    , m_menuFont(new TKVXRibbonFont(this))
    , m_tabColors(new TKVXRibbonTabsColors(this))
{
    resize(400, StripHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_menuTabs, &TTabCollection::OnNotifyChange, this, &TKVXRibbonTabsControl::CollectionChanged);
    connect(m_menuFont, &TKVXRibbonFont::OnChangeFont, this, &TKVXRibbonTabsControl::LayoutTabs);
    connect(m_tabColors, &TKVXRibbonTabsColors::OnChangeColors, this, &TKVXRibbonTabsControl::ColorsChanged);
    auto* next = new QShortcut(this);
    next->setKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    connect(next, &QShortcut::activated, this, [this] { StepTab(1); });
    auto* previous = new QShortcut(this);
    previous->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
    connect(previous, &QShortcut::activated, this, [this] { StepTab(-1); });
}

TKVXRibbonTabsControl::~TKVXRibbonTabsControl()
{
    // Child objects are destroyed in the base destructors, when the members of this class are
    // gone; no notification may arrive here or start a layout by then.
    m_destroying = true;
    disconnect(m_menuTabs, nullptr, this, nullptr);
}

void TKVXRibbonTabsControl::SetMenuTabs(const TTabCollection& tabs)
{
    m_menuTabs->Assign(tabs);
}

TKVXRibbonTab* TKVXRibbonTabsControl::Tab(int index) const
{
    const TTabCollectionItem* item = m_menuTabs->Items(index);
    return item ? TabOfID(item->ID()) : nullptr;
}

TKVXRibbonTab* TKVXRibbonTabsControl::TabOfID(int id) const
{
    for (TKVXRibbonTab* tab : m_tabs) {
        if (tab->ID() == id)
            return tab;
    }
    return nullptr;
}

void TKVXRibbonTabsControl::CollectionChanged(TTabCollectionItem* item, TCollectionNotification kind)
{
    if (kind == cnAdded) {
        auto* tab = new TKVXRibbonTab(this);
        tab->SetID(item->ID());
        connect(tab, &TKVXRibbonTab::MouseDown, this, &TKVXRibbonTabsControl::TabMouseDown);
        connect(tab, &TKVXRibbonTab::StepRequested, this, &TKVXRibbonTabsControl::TabStep);
        tab->lower();
        tab->show();
        m_tabs.append(tab);
        connect(item, &TTabCollectionItem::OnTabItemChange, this, &TKVXRibbonTabsControl::LayoutTabs);
        connect(item, &TTabCollectionItem::OnTabPanelChange, this, &TKVXRibbonTabsControl::PlacePanel);
        LayoutTabs();
    } else if (kind == cnDeleting) {
        disconnect(item, nullptr, this, nullptr);
        if (TKVXRibbonTab* tab = TabOfID(item->ID())) {
            m_tabs.removeOne(tab);
            delete tab;
        }
        // With its tab gone the item is skipped by LayoutTabs, so the rest closes up even if the
        // collection still lists it.
        LayoutTabs();
    }
}

void TKVXRibbonTabsControl::FitPanel(QWidget* panel)
{
    // A 400 x 225 control gives the page 400 x 200 at y 25; below 25 px height the page gets 0,
    // not a negative size.
    panel->setGeometry(0, StripHeight, width(), qMax(0, height() - StripHeight));
}

void TKVXRibbonTabsControl::PlacePanel(int id, QWidget* panel)
{
    Q_UNUSED(id)
    if (!panel)
        return;
    // The panel lies below the strip, inside this control.
    if (panel->parentWidget() != this)
        panel->setParent(this);
    FitPanel(panel);
    if (auto* tabPanel = qobject_cast<TKVXRibbonTabPanel*>(panel))
        tabPanel->SetFrameColor(m_tabColors->TabFrameActive());
    const TKVXRibbonTab* tab = TabOfID(id);
    // setParent hides a widget, so visibility is set last, and only the active tab's page is
    // shown.
    panel->setVisible(tab && tab->Active());
}

void TKVXRibbonTabsControl::ColorsChanged()
{
    // Pages framed by the strip follow its colours.
    for (int i = 0; i < m_menuTabs->Count(); ++i) {
        if (auto* panel = qobject_cast<TKVXRibbonTabPanel*>(m_menuTabs->Items(i)->TabPanel()))
            panel->SetFrameColor(m_tabColors->TabFrameActive());
    }
    LayoutTabs();
    update();
}

void TKVXRibbonTabsControl::LayoutTabs()
{
    if (m_destroying)
        return;
    int x = FirstTabX;
    for (int i = 0; i < m_menuTabs->Count(); ++i) {
        const TTabCollectionItem* item = m_menuTabs->Items(i);
        TKVXRibbonTab* tab = TabOfID(item->ID());
        if (!tab)
            continue;
        tab->setVisible(item->ShowTab());
        if (!item->ShowTab())
            continue;
        tab->move(x, tab->Active() ? ActiveTop : InactiveTop);
        tab->BeginUpdate();
        m_tabColors->AssignTo(*tab->Colors());
        m_menuFont->AssignTo(*tab->MenuFont());
        tab->SetCaption(item->Caption());
        tab->SetActiveBold(m_activeBold);
        // Images go by item index, hidden items counted; an item past the end of the list loses
        // its symbol.
        tab->SetSymbol(i < m_images.size() ? m_images.at(i) : QImage());
        tab->EndUpdate();
        // With a first tab 60 px wide the second starts at 5 + 60 + 2 = 67; hidden tabs were
        // skipped and leave no gap.
        x += tab->TabWidth() + TabGap;
    }
}

int TKVXRibbonTabsControl::TabIndex() const
{
    for (const TKVXRibbonTab* tab : m_tabs) {
        if (tab->Active()) {
            const TTabCollectionItem* item = m_menuTabs->FindItemID(tab->ID());
            return item ? item->Index() : -1;
        }
    }
    return -1;
}

// An index that matches no tab, such as -1, deactivates every tab and hides their pages, and
// OnChange still follows.
void TKVXRibbonTabsControl::SetTabIndex(int index)
{
    bool allowed = true;
    emit OnBeforeChange(this, index, allowed);
    if (!allowed)
        return;
    for (int i = 0; i < m_tabs.size(); ++i) {
        TKVXRibbonTab* tab = m_tabs.at(i);
        const bool active = i == index;
        tab->SetActive(active);
        if (active) {
            tab->raise();
            // SetActive resizes with the old height, so the new one must be set after it.
            tab->resize(tab->width(), ActiveHeight);
        } else {
            tab->resize(tab->width(), InactiveHeight);
            tab->lower();
        }
        tab->move(tab->x(), active ? ActiveTop : InactiveTop);
        const TTabCollectionItem* item = m_menuTabs->FindItemID(tab->ID());
        QWidget* panel = item ? item->TabPanel() : nullptr;
        if (!panel)
            continue;
        panel->setVisible(active);
        if (active) {
            // resizeEvent fits only the shown page, so one that was hidden meanwhile gets its size
            // now.
            FitPanel(panel);
            panel->raise();
        }
    }
    emit OnChange(this);
}

void TKVXRibbonTabsControl::TabMouseDown(TKVXRibbonTab* tab)
{
    const TTabCollectionItem* item = m_menuTabs->FindItemID(tab->ID());
    if (item)
        SetTabIndex(item->Index());
}

void TKVXRibbonTabsControl::StepTab(int step)
{
    QList<int> shown;
    for (int i = 0; i < m_menuTabs->Count(); ++i)
        if (m_menuTabs->Items(i)->ShowTab())
            shown.append(i);
    if (shown.isEmpty())
        return;
    // Position among the shown tabs, -1 when the active one is hidden or there is none. With shown
    // {0, 2, 3} and tab 3 active, +1 gives (3 % 3 + 3) % 3 = 0, the first tab; from the first, -1
    // gives (-1 % 3 + 3) % 3 = 2, the last. At -1 either single step picks the first.
    const qsizetype at = shown.indexOf(TabIndex());
    qsizetype to = 0;
    if (step == -2)
        to = 0;
    else if (step == 2)
        to = shown.size() - 1;
    else
        to = ((at < 0 ? 0 : at + step) % shown.size() + shown.size()) % shown.size();
    // The focus follows when it was on a tab, so that the arrows go on.
    const bool focusOnTab = qobject_cast<TKVXRibbonTab*>(QApplication::focusWidget()) &&
                            QApplication::focusWidget()->parentWidget() == this;
    SetTabIndex(shown.at(to));
    // The index is read again, as a veto leaves the former tab active.
    if (TKVXRibbonTab* tab = Tab(TabIndex()); tab && focusOnTab)
        tab->setFocus(Qt::TabFocusReason);
}

void TKVXRibbonTabsControl::TabStep(TKVXRibbonTab* tab, int step)
{
    Q_UNUSED(tab)
    StepTab(step);
}

void TKVXRibbonTabsControl::SetImages(const QList<QImage>& images)
{
    if (images == m_images)
        return;
    m_images = images;
    LayoutTabs();
}

void TKVXRibbonTabsControl::SetActiveBold(bool bold)
{
    m_activeBold = bold;
    for (TKVXRibbonTab* tab : m_tabs)
        tab->SetActiveBold(bold);
}

void TKVXRibbonTabsControl::SetTabsStyle(TKVXRibbonStyle style)
{
    m_tabsStyle = style;
    // The signal raised here runs ColorsChanged, which recolours framed pages and tabs.
    m_tabColors->SetTabsColors(style);
}

void TKVXRibbonTabsControl::SetFontStyle(TKVXRibbonFontStyle style)
{
    m_menuFont->SetFontStyle(style);
}

void TKVXRibbonTabsControl::Paint(QPainter& painter, const QRect& rect, const TKVXRibbonTabsColors& colors)
{
    painter.save();
    // The widget is marked opaque, so the whole area must be filled, also the part below the
    // strip.
    painter.fillRect(rect, colors.TabBackColor());
    painter.setPen(colors.TabFrameActive());
    painter.drawLine(rect.left(), rect.top() + BaseLineY, rect.right(), rect.top() + BaseLineY);
    painter.restore();
}

void TKVXRibbonTabsControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter, rect(), *m_tabColors);
}

void TKVXRibbonTabsControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps the shown page under the strip when the control grows or shrinks.
    const TTabCollectionItem* item = m_menuTabs->Items(TabIndex());
    if (item && item->TabPanel())
        FitPanel(item->TabPanel());
}
