#pragma once
#include "TListViewColors.h"

#include <QCollator>
#include <QHeaderView>
#include <QTreeWidget>

// Comparison of ColumnSort.
enum class TSortStyle { sAlphaNum, sNumeric, sDateTime };

// One column as the painting sees it (in display order).
struct TListViewColumn {
    int logical = 0; // column number: 0 is the caption, s + 1 sub-item s
    int width = 0;
    Qt::Alignment align = Qt::AlignLeft;
    QString title;
};

// The settings that row and header painting share.
struct TListViewLook {
    const TListViewColors* colors = nullptr;
    QFont font;
    bool fixedCols = false;
    bool headerFrame = true;
    bool centerCaption = false;
    bool indexDraw = false;
    bool selBold = true;
    bool drawMods = true;
    bool checkedOn = false;
};

// One row as the painting sees it.
struct TListViewRowState {
    int index = 0;
    bool selected = false;
    bool focused = false; // the list holds the input focus
    bool enabled = true;
    bool checked = false; // the item's check box is ticked
    QStringList texts;    // the caption, then the sub-items
};

// The designer list view: a report-style list whose rows and column header
// are drawn in the designer look (gradient header with frame lines,
// alternate rows, selection colours by focus, row numbers in the first
// column, a header-like first column, dark red checked items), grid lines,
// a row hint listing the row's values under their column titles and a 1-px
// frame in BorderColor.
//
// Items are QTreeWidgetItems without children: the caption is column 0,
// sub-item s is column s + 1. Accessors follow Qt naming
// (indexDraw()/setIndexDraw()); the operations keep their designer names.
class TKVXDsgListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TKVXDsgListView(QWidget* parent = nullptr);
    ~TKVXDsgListView() override;

    // Painting shared by the widget, the gallery and the pixel tests.
    static void PaintRow(QPainter& painter, const QRect& rowRect, const TListViewLook& look,
                         const QList<TListViewColumn>& columns, const TListViewRowState& state);
    static void PaintHeader(QPainter& painter, const QRect& headerRect, const TListViewLook& look,
                            const QList<TListViewColumn>& columns);
    // Negative, zero or positive, as ColumnSort orders two texts.
    static int CompareTexts(TSortStyle style, const QString& a, const QString& b);
    // The hint of a row: "Title: text" entries on lines of their own, each
    // text cut as HintValue cuts it.
    static QString RowHint(const QStringList& titles, const QStringList& texts, bool indexDraw);

    QColor borderColor() const { return FBorderColor; }
    void setBorderColor(const QColor& color);
    bool selBold() const { return FSelBold; }
    void setSelBold(bool on) { FSelBold = on; }
    bool drawMods() const { return FDrawMods; }
    void setDrawMods(bool on) { FDrawMods = on; }
    bool indexDraw() const { return FIndexDraw; }
    void setIndexDraw(bool on);
    bool fixedCols() const { return FFixedCols; }
    void setFixedCols(bool on);
    bool checkedOn() const { return FCheckedOn; }
    void setCheckedOn(bool on);
    bool headerFrame() const { return FHeaderFrame; }
    void setHeaderFrame(bool on);
    bool centerCaption() const { return FCenterCaption; }
    void setCenterCaption(bool on) { FCenterCaption = on; }
    bool gridLines() const { return FGridLines; }
    void setGridLines(bool on);
    TSortStyle sortStyle() const { return FSortStyle; }
    void setSortStyle(TSortStyle style) { FSortStyle = style; }
    // Writing a column number sorts the items by it (-1: nothing); reading
    // always gives -1.
    int columnSort() const { return -1; }
    void setColumnSort(int column);
    TListViewColors* listViewColors() const { return FListViewColors; }
    TDSGStyle listViewStyle() const { return FListViewStyle; }
    void setListViewStyle(TDSGStyle style);
    int rowHeight() const { return FRowHeight; }
    bool isFocused() const { return FFocused; }

    // Column set-up: title, width and alignment of one column.
    void setColumn(int column, const QString& title, int width, Qt::Alignment align = Qt::AlignLeft);
    Qt::Alignment columnAlignment(int column) const;

    // Items.
    int itemCount() const { return topLevelItemCount(); }
    QTreeWidgetItem* item(int index) const { return topLevelItem(index); }
    // A new item at the end: the caption, then the sub-items.
    QTreeWidgetItem* AddItem(const QString& caption, const QStringList& subItems = {});
    QString caption(int index) const;
    QString subItem(int index, int sub) const;
    void setSubItem(int index, int sub, const QString& text);
    int selectedIndex() const; // -1: none
    void selectIndex(int index);
    // A greyed item is drawn in the disabled text colour but stays
    // selectable (entries that no longer count).
    void setItemGreyed(int index, bool greyed);
    bool itemGreyed(int index) const;

    // The first item whose sub-item `sub` contains `text` (upper case
    // compared), or -1; non-matching items before it lose their selection.
    // With autoSelect the found item is selected and scrolled into view.
    int FindSubItem(int sub, const QString& text, bool autoSelect);

    // The columns in display order and the look, as the painting gets them.
    QList<TListViewColumn> displayColumns() const;
    TListViewLook look() const;
    // The hint shown for the row under the mouse.
    QString currentHint() const { return FHint; }

signals:
    void keyDown(int key, Qt::KeyboardModifiers modifiers);    // before the list's own handling
    void mouseDown(Qt::MouseButton button, const QPoint& pos); // after selecting; viewport coordinates
    void dblClick();                                           // on an item

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Item data of column 0 that marks a greyed item; owners keep their own
    // data in Qt::UserRole.
    static constexpr int kGreyedRole = Qt::UserRole + 256;
    static int compareTexts(TSortStyle style, const QString& a, const QString& b, const QCollator& collator);
    void setFocusedFlag(bool on);
    void repaintAll();
    void updateHint(const QPoint& viewportPos);

    QColor FBorderColor;
    bool FSelBold = true;
    bool FFocused = false;
    bool FDrawMods = true;
    bool FIndexDraw = false;
    bool FFixedCols = false;
    bool FCheckedOn = false;
    bool FHeaderFrame = true;
    bool FCenterCaption = false;
    bool FGridLines = true;
    TSortStyle FSortStyle = TSortStyle::sAlphaNum;
    TListViewColors* FListViewColors = nullptr;
    TDSGStyle FListViewStyle = TDSGStyle::dsStandard;
    int FRowHeight = 20;
    QString FHint;
};

// The column header of the designer list view, drawn by the list view's
// PaintHeader.
class TKVXDsgListViewHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TKVXDsgListViewHeader(TKVXDsgListView* listView);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TKVXDsgListView* FListView;
};
