/*
 * Lays out the filter bar by hand, setting the geometry of each label and field without a Qt
 * layout. The fields are registered first in display order, then one of them is named as the
 * search field. Arrange measures the candidate layouts from the current width, fonts and list
 * texts, picks one and places the items. It runs on every resize and whenever a registered list
 * changes its current index. Measuring and placing share the same width and gap helpers, so a
 * change to one has to be made in both.
 */
#include "TPanel_Filter.h"

#include "KVXLook.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace {
constexpr int kLeft = 6;
constexpr int kRight = 6;
constexpr int kTop = 9;
constexpr int kFieldHeight = 23;
constexpr int kLabelGap = 4;  // label to its field
constexpr int kSearchGap = 6; // search field to the next label
constexpr int kFieldGap = 10; // a list to the next label
constexpr int kNarrowGap = 6; // fields next to each other without labels
// The search field's least width once labels give way: one level less a
// usable field, then one to reach the lists with.
constexpr int kSearchFewerLabels = 70;
constexpr int kSearchLeast = 40;

int labelWidth(const QLabel* label)
{
    return label->fontMetrics().horizontalAdvance(label->text()) + 2;
}
} // namespace

// A label is shown while its level is at least the number of hidden levels: with one level hidden,
// level 0 is gone and level 1 stays.
struct TPanel_Filter::TFilterItem {
    QLabel* label;
    QWidget* field;
    int level;
    QString hint;
    bool search = false; // takes the remaining width
};

TPanel_Filter::TPanel_Filter(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_Filter"));
    setFixedHeight(BarHeight);
    setMinimumWidth(0);
}

// Defined here because destroying the vector needs the complete TFilterItem.
TPanel_Filter::~TPanel_Filter() = default;

void TPanel_Filter::AddField(QLabel* label, QWidget* field, int level, const QString& hint)
{
    FItems.push_back({label, field, level, hint, false});
    // A list is as wide as its current text, so a new choice shifts the fields after it.
    if (auto* box = qobject_cast<QComboBox*>(field)) {
        KVXLook::FitPopupWidth(box);
        connect(box, &QComboBox::currentIndexChanged, this, &TPanel_Filter::Arrange);
    }
}

// Stores the index the next added field will get, so it needs a field before it (0 means no break)
// and one after it, which FirstLabelWidth reads.
void TPanel_Filter::AddRowBreak()
{
    FRowBreak = FItems.size();
}

// Matches by pointer among the fields added so far, so it has to follow AddField.
void TPanel_Filter::SetSearchField(QLineEdit* edit, const QString& placeholder)
{
    for (TFilterItem& item : FItems)
        item.search = item.field == edit;
    FPlaceholder = placeholder;
}

// Asks the style for the size around the current text only, not around the longest item.
int TPanel_Filter::ComboWidthFor(const QComboBox* box)
{
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    opt.currentText = box->currentText();
    const QFontMetrics fm = box->fontMetrics();
    const QSize text(fm.horizontalAdvance(opt.currentText), fm.height());
    return box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, box).width();
}

int TPanel_Filter::FieldWidth(const TFilterItem& item) const
{
    if (auto* box = qobject_cast<QComboBox*>(item.field))
        return ComboWidthFor(box);
    // Fields that are not lists count as 0, which leaves the search field's share open for
    // SearchWidthWith.
    return 0;
}

// Returns a half-open index range; the second row is empty unless wrapped.
std::pair<size_t, size_t> TPanel_Filter::RowItems(int row, bool wrapped) const
{
    if (!wrapped || FRowBreak == 0)
        return row == 0 ? std::make_pair(size_t(0), FItems.size()) : std::make_pair(size_t(0), size_t(0));
    return row == 0 ? std::make_pair(size_t(0), FRowBreak) : std::make_pair(FRowBreak, FItems.size());
}

int TPanel_Filter::GapAfter(size_t index, size_t end, int hidden) const
{
    if (FItems[index].search)
        return kSearchGap;
    const bool nextLabel = index + 1 < end && FItems[index + 1].level >= hidden;
    return nextLabel ? kFieldGap : kNarrowGap;
}

int TPanel_Filter::FirstLabelWidth(size_t index, bool wrapped) const
{
    int width = labelWidth(FItems[index].label);
    if (wrapped && (index == 0 || index == FRowBreak))
        width = std::max(labelWidth(FItems[0].label), labelWidth(FItems[FRowBreak].label));
    return width;
}

int TPanel_Filter::RowWidth(int row, bool wrapped, int hidden) const
{
    const auto [begin, end] = RowItems(row, wrapped);
    int used = kLeft + kRight;
    for (size_t i = begin; i < end; ++i) {
        const TFilterItem& item = FItems[i];
        if (item.level >= hidden)
            used += FirstLabelWidth(i, wrapped) + kLabelGap;
        used += FieldWidth(item);
        if (i + 1 < end)
            used += GapAfter(i, end, hidden);
    }
    return used;
}

// Measures the first row only, and goes negative when its lists and labels need more than the bar
// has.
int TPanel_Filter::SearchWidthWith(int hidden, bool wrapped) const
{
    return width() - RowWidth(0, wrapped, hidden);
}

int TPanel_Filter::SearchLeastWidth() const
{
    for (const TFilterItem& item : FItems) {
        if (!item.search)
            continue;
        // The size hint holds 17 "x" besides the frame, margins and the clear button.
        const QFontMetrics fm = item.field->fontMetrics();
        const int around = item.field->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
        return SearchChars * fm.averageCharWidth() + std::max(0, around);
    }
    return 0;
}

void TPanel_Filter::Arrange()
{
    int levels = 0;
    for (const TFilterItem& item : FItems)
        levels = std::max(levels, item.level + 1);
    // Every label in one row; else in two rows; else the fewest levels of
    // labels hidden that leave the search field a usable width.
    const int least = SearchLeastWidth();
    int hidden = 0;
    bool wrapped = false;
    if (SearchWidthWith(0, false) < least) {
        // The second row has no field that can shrink, so its full width is checked separately.
        if (FRowBreak > 0 && SearchWidthWith(0, true) >= least && RowWidth(1, true, 0) <= width()) {
            wrapped = true;
        } else {
            hidden = 1;
            // Stops with all levels hidden at the latest: if 55 px are left with one level hidden
            // and 80 px with two, two are hidden.
            while (hidden < levels && SearchWidthWith(hidden, false) < kSearchFewerLabels)
                ++hidden;
        }
    }
    // Must be set before the loop below, since RowCount reads it.
    FWrapped = wrapped;
    // Wrapped, the field may grow into the room of the row it has to itself.
    const int widest = std::max(least, wrapped ? 2 * SearchWidth : SearchWidth);
    // With a least width under 124, 300 px of room gives 124 in one row or 248 when wrapped, and a
    // negative room gives 40, so the row then runs past the right edge.
    const int searchWidth = std::clamp(SearchWidthWith(hidden, wrapped), kSearchLeast, widest);

    for (int row = 0; row < RowCount(); ++row) {
        const auto [begin, end] = RowItems(row, wrapped);
        const int y = kTop + row * RowPitch;
        int x = kLeft;
        for (size_t i = begin; i < end; ++i) {
            const TFilterItem& item = FItems[i];
            const bool labelShown = item.level >= hidden;
            item.label->setVisible(labelShown);
            if (labelShown) {
                item.label->setGeometry(x, y, labelWidth(item.label), kFieldHeight);
                // Advances by the shared column width, not the label's own, so the first fields of
                // both rows line up.
                x += FirstLabelWidth(i, wrapped) + kLabelGap;
            }
            // A list names itself in its hint while its label is hidden.
            if (!qobject_cast<QLineEdit*>(item.field))
                item.field->setToolTip(labelShown ? QString() : item.hint);
            const int w = item.search ? searchWidth : FieldWidth(item);
            item.field->setGeometry(x, y, w, kFieldHeight);
            x += w + (i + 1 < end ? GapAfter(i, end, hidden) : 0);
            // The cast holds because only the QLineEdit passed to SetSearchField gets this flag.
            if (item.search)
                static_cast<QLineEdit*>(item.field)->setPlaceholderText(labelShown ? QString() : FPlaceholder);
        }
    }
    const int height = BarHeight + (wrapped ? RowPitch : 0);
    // A height change brings another resize event and so another Arrange; the comparison ends
    // that, as the second pass finds the height already set.
    if (maximumHeight() != height)
        setFixedHeight(height);
}

void TPanel_Filter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}
