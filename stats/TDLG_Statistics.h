#pragma once
#include "QSOList.h"
#include "StatsPages.h"

#include <QDialog>

class Logbook;
class QCheckBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTabBar;
class QTableWidget;
class Settings;
class TKVXChart;
struct Locations;

// "Statistik": the logbook's results page by page, each a chart with its
// numbers beside it (contacts per month, openings by hour and month,
// channels, modes, countries, divisions, ODX), and a summary line under
// them. The overview's period and search apply when "Filter der Übersicht
// verwenden" is ticked. A page prints through the print preview, copies to
// the clipboard as a picture, saves as PNG or SVG, and its numbers as CSV.
class TDLG_Statistics : public QDialog {
    Q_OBJECT
public:
    // `overviewFilter` is the overview's filter bar as it is now.
    TDLG_Statistics(Logbook& logbook, Settings& settings, const Locations& locations, const QSOFilter& overviewFilter,
                    QWidget* parent = nullptr);

    // The page shown and its numbers.
    const StatsPage& CurrentPage() const { return m_page; }
    // The title lines printed and saved above a page: the scope and the summary.
    QStringList PageLines() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    // Tab order, commands and their keys.
    void ConnectControls();
    StatsScope Scope() const;
    StatsPageId CurrentPageId() const;
    void LoadPage();
    void LoadSummary();
    void ShowPage();
    // Gives the numbers the width they need, at most almost half the window.
    void FitTable();
    // The chart as printed and saved: larger than on screen, in a larger font.
    QImage PrintPicture() const;

    void TabBar_SeitenChange();
    void CheckBox_FilterClick();
    void CheckBox_NurDXClick();
    void Button_PrintClick();
    void Button_CopyClick();
    void Button_SaveImageClick();
    void Button_SaveCsvClick();

    Logbook& m_logbook;
    Settings& m_settings;
    const Locations& m_locations;
    QSOFilter m_overviewFilter;
    StatsPage m_page;
    QString m_summary;

    QTabBar* TabBar_Seiten = nullptr;
    QCheckBox* CheckBox_Filter = nullptr;
    QCheckBox* CheckBox_NurDX = nullptr;
    QSplitter* Splitter_Seite = nullptr;
    TKVXChart* Chart_Statistik = nullptr;
    QTableWidget* Table_Zahlen = nullptr;
    QLabel* Label_Hinweis = nullptr;
    QLabel* Label_Summary = nullptr;
    QPushButton* Button_Print = nullptr;
    QPushButton* Button_Copy = nullptr;
    QPushButton* Button_SaveImage = nullptr;
    QPushButton* Button_SaveCsv = nullptr;
    QPushButton* Button_Close = nullptr;
};
