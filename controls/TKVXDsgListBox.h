#pragma once
#include "TListColors.h"

#include <QListWidget>

#include <functional>

enum class TDsgAlign { daLeft, daCenter, daRight };

// State of an item as the item drawing receives it.
struct TListItemState {
    bool selected = false;
    bool focused = false; // the list holds the input focus
};

// The designer list box: fixed-height items drawn in the designer look
// (alternate colours, focus-dependent selection, bold selection, separator
// lines, alignment) and a 1-px frame in BorderColor. An owner can attach its
// own item drawing (setOnDrawItem), which replaces the control's.
// Accessors follow Qt naming (borderColor()/setBorderColor()).
class TKVXDsgListBox : public QListWidget {
    Q_OBJECT
public:
    using DrawItemHandler = std::function<void(QPainter& painter, int index, const QRect& rect, TListItemState state)>;

    explicit TKVXDsgListBox(QWidget* parent = nullptr);
    ~TKVXDsgListBox() override;

    QColor borderColor() const { return FBorderColor; }
    void setBorderColor(const QColor& color);
    bool selBold() const { return FSelBold; }
    void setSelBold(bool on) { FSelBold = on; }
    bool drawMods() const { return FDrawMods; }
    void setDrawMods(bool on) { FDrawMods = on; }
    bool showLines() const { return FShowLines; }
    void setShowLines(bool on) { FShowLines = on; }
    TDsgAlign alignment() const { return FAlign; }
    void setAlignment(TDsgAlign align);
    int itemHeight() const { return FItemHeight; }
    void setItemHeight(int height);
    TListColors* listColors() const { return FListColors; }
    TDSGStyle listStyle() const { return FListStyle; }
    void setListStyle(TDSGStyle style);
    bool isFocused() const { return FFocused; }

    // Replaces the control's own item drawing; an empty handler restores it.
    void setOnDrawItem(DrawItemHandler handler);
    // The control's own drawing of item index in rect.
    void DrawItem(QPainter& painter, int index, const QRect& rect, TListItemState state);
    // Runs the attached drawing (the owner's or the control's own).
    void paintItem(QPainter& painter, int index, const QRect& rect, TListItemState state);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void setFocusedFlag(bool on);

    QColor FBorderColor;
    bool FSelBold = true;
    bool FDrawMods = true;
    bool FShowLines = true;
    TDsgAlign FAlign = TDsgAlign::daLeft;
    bool FFocused = false;
    int FItemHeight = 20;
    TListColors* FListColors = nullptr;
    TDSGStyle FListStyle = TDSGStyle::dsStandard;
    DrawItemHandler FOnDrawItem;
    QFont FBoldFont;
};
