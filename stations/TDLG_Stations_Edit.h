#pragma once
#include "Settings.h"

#include <QDialog>

class Logbook;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TVistaQuadButton;
class TVistaQuadCheckBox;

// "Neue Station" / "Station bearbeiten": one row of the table Stations.
// Loads the station when made; "Speichern" checks the station name and the
// channel, writes the row (a new station gets the next "ST" identifier) and
// closes with OK only when the write succeeded.
class TDLG_Stations_Edit : public QDialog {
    Q_OBJECT
public:
    TDLG_Stations_Edit(Logbook& logbook, const Settings& settings, const QString& stationsId,
                       QWidget* parent = nullptr);

    // The station's identifier; after saving a new station, the new one.
    QString GetStationsID() const { return FStationsID; }

private:
    Logbook& m_logbook;
    void CreateFields();
    // The fields' key filters and their Tab order.
    void ArrangeFields();
    void CreateButtons();

    void LoadStation();
    bool CheckStationInput();
    bool SaveStation();

    void Button_SaveClick();
    void Button_CancelClick();
    void Button_HelpClick();
    void Button_KoordinatenClick();
    void Button_FrequenzClick();

    const Settings& m_settings;
    QString FStationsID;
    // Bemerkungen as read and as the memo gave it back after loading, so
    // that untouched text keeps its own line ends.
    QString FMemoLoaded;
    QString FMemoShown;

    QLineEdit* Edit_Station = nullptr;
    QLineEdit* Edit_Operator = nullptr;
    QLineEdit* Edit_QTH = nullptr;
    QLineEdit* Edit_Kanal = nullptr;
    TVistaQuadButton* Button_Frequenz = nullptr;
    QLineEdit* Edit_Frequenz = nullptr;
    TVistaQuadCheckBox* CheckBox_Aktiv = nullptr;
    QLineEdit* Edit_Funkgeraet = nullptr;
    QLineEdit* Edit_Mikrofon = nullptr;
    QLineEdit* Edit_Antenne = nullptr;
    QLineEdit* Edit_Power = nullptr;
    QLabel* Label_RST = nullptr;
    QLineEdit* Edit_RST = nullptr;
    QLineEdit* Edit_Position = nullptr;
    QLineEdit* Edit_NN = nullptr;
    QLineEdit* Edit_Koordinaten_Breite = nullptr;
    QLineEdit* Edit_Koordinaten_Laenge = nullptr;
    QPlainTextEdit* Memo_Bemerkungen = nullptr;
};
