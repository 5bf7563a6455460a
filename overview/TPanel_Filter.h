#pragma once
#include <QWidget>

#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

// The filter bar above the overview (Panel_Filter): labels and fields from
// the left, in one row 41 px high. Every drop-down list is as wide as its
// current item needs and opens at least as wide as its longest item; the
// search field takes what is left, up to its design width. Where one row
// cannot hold every label with a search field of at least 12 average
// characters, the fields after the row break move to a second row, all
// labels still shown; the bar is then 32 px higher. Only where not even two
// rows hold them do the labels give way, the search labels first: the search
// field then shows "Suche nach" in grey while it is empty, and each list
// names itself in its hint.
//
//   auto* bar = new TPanel_Filter(this);
//   bar->AddField(labelSuche, Edit_Search, 0);      // level at which it gives way
//   bar->AddField(labelNach, ComboBox_Search, 0, QStringLiteral("Suche nach"));
//   bar->AddRowBreak();                              // the second row starts here
//   bar->AddField(labelZeitraum, ComboBox_Zeitraum, 1, QStringLiteral("Zeitraum"));
//   bar->SetSearchField(Edit_Search, QStringLiteral("Suche nach"));
class TPanel_Filter : public QWidget {
    Q_OBJECT
public:
    static constexpr int BarHeight = 41;    // one row
    static constexpr int RowPitch = 32;     // what a second row adds
    static constexpr int SearchWidth = 124; // the search field's design width
    static constexpr int SearchChars = 12;  // average characters the field shows at least with its labels

    explicit TPanel_Filter(QWidget* parent = nullptr);
    ~TPanel_Filter() override;

    // Appends a label and its field; `level` orders the giving way (0 first).
    // A list shows `hint` while its label is hidden.
    void AddField(QLabel* label, QWidget* field, int level, const QString& hint = QString());
    // The fields added after this go to the second row when the bar wraps.
    void AddRowBreak();
    // The field (added before) that takes the remaining width, with its text
    // while the labels before it are hidden.
    void SetSearchField(QLineEdit* edit, const QString& placeholder);

    // 1, or 2 while the bar wraps.
    int RowCount() const { return FWrapped ? 2 : 1; }
    // The width a drop-down list needs to show its current item in full.
    static int ComboWidthFor(const QComboBox* box);

    // Places every label and field for the current width.
    void Arrange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TFilterItem; // a label with its field, level and hint
    int FieldWidth(const TFilterItem& item) const;
    // The items of row `row` (0 or 1); one row holds all unless wrapped.
    std::pair<size_t, size_t> RowItems(int row, bool wrapped) const;
    // The room after a field: more before a label than before a field.
    int GapAfter(size_t index, size_t end, int hidden) const;
    // The width of the first label column: while wrapped, the first fields
    // of both rows stand one above the other.
    int FirstLabelWidth(size_t index, bool wrapped) const;
    // The width a row takes, its search field not counted.
    int RowWidth(int row, bool wrapped, int hidden) const;
    // The search field's width with `hidden` levels of labels hidden.
    int SearchWidthWith(int hidden, bool wrapped) const;
    // 12 average characters of text beside the clear button.
    int SearchLeastWidth() const;

    std::vector<TFilterItem> FItems;
    size_t FRowBreak = 0; // index of the second row's first item; 0: none
    QString FPlaceholder;
    bool FWrapped = false;
};
