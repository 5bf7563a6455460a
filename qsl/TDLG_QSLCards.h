#pragma once
#include "Locations.h"
#include "QslList.h"
#include "Settings.h"

#include <QDialog>

class Logbook;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabBar;
class QTreeWidget;
class TVistaQuadButton;

// "QSL-Karten": the cards to send, the ones sent and not yet answered (with
// the days waiting) and the ones received, filtered by period, route,
// country and station. Bulk changes act on the selected contacts, each in
// one transaction, and "Rückgängig" takes them back one by one until the
// window closes. A double click (or Enter) opens the contact in the editor.
class TDLG_QSLCards : public QDialog {
    Q_OBJECT
public:
    TDLG_QSLCards(Logbook& logbook, Settings& settings, const Locations& locations, QWidget* parent = nullptr);

    // Whether a contact was changed (the overview reloads then).
    bool Changed() const { return FChanged; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Logbook& m_logbook;
    void CreateFilters();
    void CreateList();
    void CreateButtons();

    QslFilter Filter() const;
    void LoadList();
    QStringList SelectedIds() const;
    void Change(QslChange change);

    void TabBar_PagesChange();
    void ListView_QSLDblClick();
    void Button_SentClick();
    void Button_ReceivedClick();
    void Button_QueueClick();
    void Button_ResetClick();
    void Button_UndoClick();
    void Button_HelpClick();

    Settings& m_settings;
    const Locations& m_locations;
    QLabel* Label_Counts;
    QTabBar* TabBar_Pages;
    QComboBox* ComboBox_Zeitraum;
    QComboBox* ComboBox_Weg;
    QComboBox* ComboBox_Land;
    QLineEdit* Edit_Station;
    QTreeWidget* ListView_QSL;
    TVistaQuadButton* Button_Sent;
    TVistaQuadButton* Button_Received;
    TVistaQuadButton* Button_Queue;
    TVistaQuadButton* Button_Reset;
    TVistaQuadButton* Button_Undo;
    TVistaQuadButton* Button_Help;
    TVistaQuadButton* Button_Close;

    QList<QslUndo> FUndo; // newest last
    QslRoute FLastRoute = QslRoute::Buero;
    bool FChanged = false;
};
