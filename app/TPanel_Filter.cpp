/*
 * Lays out one row of label and field pairs by hand, without a Qt layout, when the bar is resized
 * or a list's entry changes. AddField fills FItems in left-to-right order, and SetSearchField then
 * marks one entry, so it has to come after the AddField call for that edit. Arrange tries growing
 * numbers of hidden label levels through SearchWidthWith until the search field has room, then
 * places everything from the left.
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
// The search field's least width while labels are shown: the full row of
// labels needs a field one can type in, one level less a usable one.
constexpr int kSearchWithLabels = 90;
constexpr int kSearchFewerLabels = 70;
constexpr int kSearchLeast = 40;

int labelWidth(const QLabel* label)
{
    return label->fontMetrics().horizontalAdvance(label->text()) + 2;
}
} // namespace

// Arrange places both widgets in the bar's coordinates, so they need the bar as their parent.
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

TPanel_Filter::~TPanel_Filter() = default;

void TPanel_Filter::AddField(QLabel* label, QWidget* field, int level, const QString& hint)
{
    FItems.push_back({label, field, level, hint, false});
    if (auto* box = qobject_cast<QComboBox*>(field)) {
        KVXLook::FitPopupWidth(box);
        // A different entry changes the width the list needs, and everything to its right has to
        // move.
        connect(box, &QComboBox::currentIndexChanged, this, &TPanel_Filter::Arrange);
    }
}

void TPanel_Filter::SetSearchField(QLineEdit* edit, const QString& placeholder)
{
    for (TFilterItem& item : FItems)
        item.search = item.field == edit;
    FPlaceholder = placeholder;
}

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
    // Any field that is not a combo box counts as 0; for the search field this makes
    // SearchWidthWith subtract just what the others take.
    return 0;
}

int TPanel_Filter::GapAfter(size_t index, int hidden) const
{
    if (FItems[index].search)
        return kSearchGap;
    // hidden = 1 hides the labels of level 0, so a list before a level 1 label keeps 10 pixels and
    // one before a level 0 label gets 6.
    const bool nextLabel = index + 1 < FItems.size() && FItems[index + 1].level >= hidden;
    return nextLabel ? kFieldGap : kNarrowGap;
}

int TPanel_Filter::SearchWidthWith(int hidden) const
{
    int used = kLeft + kRight;
    for (size_t i = 0; i < FItems.size(); ++i) {
        const TFilterItem& item = FItems[i];
        if (item.level >= hidden)
            used += labelWidth(item.label) + kLabelGap;
        used += FieldWidth(item);
        if (i + 1 < FItems.size())
            used += GapAfter(i, hidden);
    }
    return width() - used;
}

void TPanel_Filter::Arrange()
{
    int levels = 0;
    for (const TFilterItem& item : FItems)
        levels = std::max(levels, item.level + 1);
    // Hide the fewest levels of labels that leave the search field its least width.
    int hidden = 0;
    // Example with two levels: 60 pixels are left with all labels shown, under 90, so hidden
    // becomes 1; if that leaves 85, it passes the lower bar of 70 and the loop ends. At hidden ==
    // levels no label is left to hide.
    while (hidden < levels && SearchWidthWith(hidden) < (hidden == 0 ? kSearchWithLabels : kSearchFewerLabels))
        ++hidden;
    FHiddenLevels = hidden;
    // The space left can be negative in a very narrow bar; the field still gets 40 pixels and the
    // row runs past the right edge.
    const int searchWidth = std::clamp(SearchWidthWith(hidden), kSearchLeast, SearchWidth);

    int x = kLeft;
    for (size_t i = 0; i < FItems.size(); ++i) {
        const TFilterItem& item = FItems[i];
        const bool labelShown = item.level >= hidden;
        item.label->setVisible(labelShown);
        if (labelShown) {
            item.label->setGeometry(x, kTop, labelWidth(item.label), kFieldHeight);
            x += labelWidth(item.label) + kLabelGap;
        }
        // A list names itself in its hint while its label is hidden.
        if (!qobject_cast<QLineEdit*>(item.field))
            item.field->setToolTip(labelShown ? QString() : item.hint);
        const int w = item.search ? searchWidth : FieldWidth(item);
        item.field->setGeometry(x, kTop, w, kFieldHeight);
        x += w + GapAfter(i, hidden);
        // The cast relies on SetSearchField, which marks an entry only if its field is the given
        // line edit.
        if (item.search)
            static_cast<QLineEdit*>(item.field)->setPlaceholderText(labelShown ? QString() : FPlaceholder);
    }
}

void TPanel_Filter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}
