#pragma once
#include "Domain.h"
#include "QSOList.h"
#include "Settings.h"
#include "TKVXDsgStringGrid.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

class Logbook;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QSOListLoader;
class TKVXMenuDesigner;
class TKVXToolBar;

// The overview panel of the main window (Panel_QSO): the title, the filter
// bar, the grid of contacts and the tool bar below it. The list is read
// again off the window's thread once typing in the search field pauses, and
// at once on every choice in the filter bar; the last list stays on show,
// marked busy, until the new one is there.
class TPanel_QSO : public QWidget {
    Q_OBJECT
public:
    // While one is held, lists read in the background wait to be shown
    // (a print preview reads the grid's cells while it is open).
    class ReloadHold {
    public:
        explicit ReloadHold(TPanel_QSO* panel);
        ~ReloadHold();
        ReloadHold(const ReloadHold&) = delete;
        ReloadHold& operator=(const ReloadHold&) = delete;

    private:
        QPointer<TPanel_QSO> m_panel;
    };

    TPanel_QSO(Logbook& logbook, Settings& settings, TKVXMenuDesigner* designer, QWidget* parent = nullptr);

    // Applies the display options (DrawMods, OnlyRS title, flag and remark columns).
    void ApplyOptions();
    void SetRSTitle(bool onlyRS);
    void SetDrawMods(bool on);
    void ShowFlagColumn(bool show);
    void ShowRemarkColumn(bool show);
    // The widths of the columns the settings keep (1 to 9).
    std::array<int, StoredColumnCount> ColumnWidths() const;
    void SetColumnWidths(const std::array<int, StoredColumnCount>& widths);

    // Reads the list at once, on the window's thread: callers select a row
    // in it next. A read still running in the background is dropped.
    void LoadQSOList();
    // A read started by the filter bar is under way (or waits for typing to pause).
    bool IsLoading() const;
    [[nodiscard]] ReloadHold HoldReloads() { return ReloadHold(this); }
    // Writes the listed contacts as a CSV file (ExportGridToCSV), each value
    // of a two-line cell on its own line of the field.
    void ExportCsv(const QString& fileName);
    // No logbook could be opened: the grid shows only its title row, the
    // filter bar is disabled and the row commands stay off.
    void ShowNoLogbook();
    void ClearQSOList();
    // A view that only shows contacts hides the tool bar with its commands
    // (and their keys).
    void SetToolBarVisible(bool visible);
    QString GetSelectedQSOID() const;
    int FindQSORow(const QString& qsoId) const;
    void SelectQSO(const QString& qsoId);

    // Sets the filter controls without reloading (start-up restores them).
    void RestoreFilter(const QSOFilter& filter);
    QSOFilter CurrentFilter() const;
    QString title() const;
    // The statement of the listed contacts (filter and sort), for the export.
    const QSOStatement& Statement() const { return FStatement; }

signals:
    void newRequested();
    void editRequested();
    void deleteRequested();
    void printRequested();
    void saveRequested();

private:
    Logbook& m_logbook;
    void SetupGrid();
    QWidget* CreateFilterBar();
    void CreateToolBar(TKVXMenuDesigner* designer);
    void FilterChanged();
    void Edit_SearchChange();
    // Starts reading the list for the filter bar in the background.
    void StartReload();
    void ListRead(const std::shared_ptr<QSOListRows>& rows);
    void ListReadFailed(const QString& message);
    void ShowRows(QSOListRows& rows, const QSOStatement& statement);
    // The texts of FList go to the grid (inside the caller's BeginUpdate),
    // the first row current.
    void PutListIntoGrid();
    // Column widths (when fitted) and the "(n)" of the title for FList.
    void ShowListed();
    void ResetGrid();
    void SetBusy(bool busy);
    void ReleaseReloads();
    void Edit_SearchRightButtonClick();
    void StringGrid_QSOsKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Paints one overview cell over the grid's own drawing.
    void StringGrid_QSOsDrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state);
    // Keeps the enabled states in step with the grid.
    void Timer1Timer();

    // Read for the display options; the filter choices are stored on every reload.
    Settings& m_settings;
    QLabel* Label_QSOs_Title;
    QLabel* Label_QSOs_Busy = nullptr;
    QWidget* Panel_Filter = nullptr;
    QLineEdit* Edit_Search;
    QComboBox* ComboBox_Search;
    QComboBox* ComboBox_Zeitraum;
    QComboBox* ComboBox_Sort;
    TKVXDsgStringGrid* StringGrid_QSOs;
    TKVXToolBar* KVXToolBar_QSOs = nullptr;
    QAction* TB_QSO_New = nullptr;
    QAction* TB_QSO_Edit = nullptr;
    QAction* TB_QSO_Delete = nullptr;
    QAction* TB_QSO_Print = nullptr;
    QAction* TB_QSO_Save = nullptr;
    QAction* Edit_SearchClear = nullptr;
    QTimer Timer1;
    bool FChangeLocked = false;
    // Ids and flags of the listed rows (grid row - 1); their texts are in the grid.
    QSOListRows FList;
    QSOStatement FStatement; // the statement of the listed contacts
    bool FNoLogbook = false;
    QSOListLoader* m_loader = nullptr;
    QTimer m_searchDelay;         // restarted by every keystroke
    QSOStatement m_readStatement; // the statement of the background read
    int m_holds = 0;
    std::shared_ptr<QSOListRows> m_heldRows; // read while held, for m_readStatement
};
