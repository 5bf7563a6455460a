#pragma once
#include "TKVXDsgStringGrid.h"

#include <QDateTime>
#include <QTimer>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class TKVXMenuDesigner;
class TKVXToolBar;

// The overview panel of the main window (Panel_QSO): the title, the filter
// bar, the grid of contacts and the tool bar below it. The list reloads on
// every keystroke in the search field and on every choice in the filter bar.
class TPanel_QSO : public QWidget {
    Q_OBJECT
public:
    explicit TPanel_QSO(TKVXMenuDesigner* designer, QWidget* parent = nullptr);

    // Column layout, titles, alignments and row height of the grid.
    void SetupGrid();
    // Applies the display options (DrawMods, OnlyRS title, flag and remark columns).
    void ApplyOptions();
    void SetRSTitle(bool onlyRS);

    void LoadQSOList();
    void ClearQSOList();
    QString GetSelectedQSOID() const;
    int FindQSORow(const QString& qsoId) const;
    void SelectQSO(const QString& qsoId);

    // Sets the filter controls without reloading (start-up restores them).
    void RestoreFilter(int search, int zeitraum, int sort);
    bool FChangeLocked = false;

    // Paints one overview cell over the grid's own drawing.
    void StringGrid_QSOsDrawCell(QPainter& painter, int col, int row, const QRect& rect,
                                 TGridDrawState state);
    // Keeps the enabled states in step with the grid.
    void Timer1Timer();

    TKVXDsgStringGrid* grid() const { return StringGrid_QSOs; }
    QLineEdit* searchEdit() const { return Edit_Search; }
    QComboBox* searchBox() const { return ComboBox_Search; }
    QComboBox* zeitraumBox() const { return ComboBox_Zeitraum; }
    QComboBox* sortBox() const { return ComboBox_Sort; }
    QString title() const;

    QAction* TB_QSO_New = nullptr;
    QAction* TB_QSO_Edit = nullptr;
    QAction* TB_QSO_Delete = nullptr;
    QAction* TB_QSO_Print = nullptr;
    QAction* TB_QSO_Save = nullptr;
    QAction* Edit_SearchClear = nullptr;

signals:
    void editRequested();
    void deleteRequested();

private:
    QWidget* CreateFilterBar();
    void CreateToolBar(TKVXMenuDesigner* designer);
    void FilterChanged();
    void Edit_SearchRightButtonClick();
    void StringGrid_QSOsKeyDown(int key, Qt::KeyboardModifiers modifiers);

    QLabel* Label_QSOs_Title;
    QLineEdit* Edit_Search;
    QComboBox* ComboBox_Search;
    QComboBox* ComboBox_Zeitraum;
    QComboBox* ComboBox_Sort;
    TKVXDsgStringGrid* StringGrid_QSOs;
    TKVXToolBar* KVXToolBar_QSOs = nullptr;
    QTimer Timer1;
};

