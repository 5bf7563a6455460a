#pragma once
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

// The filter bar above the overview (Panel_Filter), 41 px high: labels and
// fields in one row from the left. Every drop-down list is as wide as its
// current item needs and opens at least as wide as its longest item; the
// search field takes what is left, up to its design width. Where the row is
// too narrow for the labels they give way, the search labels first: the
// search field then shows "Suche nach" in grey while it is empty, and each
// list names itself in its hint.
//
//   auto* bar = new TPanel_Filter(this);
//   bar->AddField(labelSuche, Edit_Search, 0);      // level at which it gives way
//   bar->AddField(labelNach, ComboBox_Search, 0, QStringLiteral("Suche nach"));
//   bar->AddField(labelZeitraum, ComboBox_Zeitraum, 1, QStringLiteral("Zeitraum"));
//   bar->SetSearchField(Edit_Search, QStringLiteral("Suche nach"));
class TPanel_Filter : public QWidget {
    Q_OBJECT
public:
    static constexpr int BarHeight = 41;
    static constexpr int SearchWidth = 124; // the search field's design width

    explicit TPanel_Filter(QWidget* parent = nullptr);
    ~TPanel_Filter() override;

    // Appends a label and its field; `level` orders the giving way (0 first).
    // A list shows `hint` while its label is hidden.
    void AddField(QLabel* label, QWidget* field, int level, const QString& hint = QString());
    // The field (added before) that takes the remaining width, with its text
    // while the labels before it are hidden.
    void SetSearchField(QLineEdit* edit, const QString& placeholder);

    // How many label levels are hidden at the current width (0: all shown).
    int HiddenLevels() const { return FHiddenLevels; }
    // The width a drop-down list needs to show its current item in full.
    static int ComboWidthFor(const QComboBox* box);

    // Places every label and field for the current width.
    void Arrange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TFilterItem; // a label with its field, level and hint
    int FieldWidth(const TFilterItem& item) const;
    // The room after a field: more before a label than before a field.
    int GapAfter(size_t index, int hidden) const;
    // The search field's width with `hidden` levels of labels hidden.
    int SearchWidthWith(int hidden) const;

    std::vector<TFilterItem> FItems;
    QString FPlaceholder;
    int FHiddenLevels = 0;
};
