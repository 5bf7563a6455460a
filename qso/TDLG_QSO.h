#pragma once
#include "Locations.h"
#include "QSORecord.h"
#include "Result.h"
#include "Settings.h"

#include <QDialog>
#include <QImage>

class Logbook;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TKVXDateEdit;
class TKVXRibbonTabPanel;
class TKVXRibbonTabsControl;
class TFlagFrame;
class TKVXTimeEdit;
class TPanel_Station;
class TQSLCardBox;
class TVistaQuadButton;
class TVistaQuadCheckBox;

// The QSO editor: one contact with its QSO, Transmitter (counter station),
// Receiver (own station) and Cards rows. An empty identifier makes a new
// contact. Nothing reaches the database before "Speichern"; the dialog then
// writes the four rows in one transaction and ends with Accepted. A contact
// that cannot be read is not shown: exec() shows why and returns Rejected.
class TDLG_QSO : public QDialog {
    Q_OBJECT
public:
    TDLG_QSO(Logbook& logbook, Settings& settings, const Locations& locations, const QString& qsoId,
             QWidget* parent = nullptr);

    // The stored contact's identifier; after "OK" also that of a new one.
    QString GetQSOID() const { return FQSOID; }

    int exec() override;

private:
    Logbook& m_logbook;
    void CreateUpperPart();
    void CreateTabs();
    void CreateButtons();
    void InstallKeyFilters();
    TQSLCardBox* CreateCardBox(int side, int x);
    void CreateCardState();
    void ShowCardState(const QslState& state);
    QslState CardState() const;
    void CheckBox_QSLToggled(bool checked);
    // Shows one card picture; an unreadable file is reported and leaves the
    // box empty with its path kept.
    void ShowCard(const QString& path, TQSLCardBox* box);
    void SetFlagIndex(int index);
    void Image_FlagClick();

    Result LoadQSO();
    Result LoadTransmitter();
    Result LoadReceiver();
    Result LoadCards();
    // What "Speichern" writes.
    ContactValues DialogValues() const;

    // Key filters; a null character drops the key.
    void Edit_FrequenzKeyPress(QObject* Sender, QChar& Key);
    void Edit_KanalKeyPress(QObject* Sender, QChar& Key);
    void Edit_Transmitter_RSTKeyPress(QObject* Sender, QChar& Key);
    bool CheckInput();

    void Button_FrequenzClick();
    void TabsControl_QSOChange(QObject* Sender);
    void Button_MyStationClick();
    void Button_SaveClick();
    void Button_PrintClick();
    void Button_CancelClick();
    void Button_HelpClick();

    TKVXDateEdit* DatePicker_Datum;
    TKVXTimeEdit* TimePicker_Zeit;
    QLineEdit* Edit_Dauer;
    QLineEdit* Edit_Kanal;
    TVistaQuadButton* Button_Frequenz;
    QLineEdit* Edit_Frequenz;
    QComboBox* ComboBox_Mode;
    TVistaQuadCheckBox* CheckBox_DX;
    TVistaQuadCheckBox* CheckBox_QSL;
    TFlagFrame* Image_Flag; // the picture on its frame Shape_Flag
    QPlainTextEdit* Memo_Bemerkung;
    TKVXRibbonTabsControl* TabsControl_QSO;
    TPanel_Station* Panel_Transmitter;
    TPanel_Station* Panel_Receiver;
    TKVXRibbonTabPanel* Panel_QSL;
    TQSLCardBox* Image_QSL_Front;
    TQSLCardBox* Image_QSL_Back;
    QComboBox* ComboBox_QSL_Gesendet;
    QLineEdit* Edit_QSL_GesendetAm;
    QComboBox* ComboBox_QSL_GesendetVia;
    QLineEdit* Edit_QSL_Manager;
    QLineEdit* Edit_QSL_ErhaltenAm;
    QComboBox* ComboBox_QSL_ErhaltenVia;
    TVistaQuadButton* Button_Help;
    TVistaQuadButton* Button_MyStation;
    TVistaQuadButton* Button_Print;
    TVistaQuadButton* Button_Save;
    TVistaQuadButton* Button_Cancel;

    Settings& m_settings; // read for the report labels; the printed sheet stores the printer choice
    const Locations& m_locations;
    QString FQSOID;
    QString FTransmitterID;
    QString FReceiverID;
    QString FQSLFrontFile;
    QString FQSLBackFile;
    int FFlagIndex = 0;
    QString FStoredZeit;      // the loaded time text (seconds kept while unchanged)
    MultiLineText FBemerkung; // the remark with its loaded line ends
    Result FLoaded = Result::Ok();
    QDate FConfirmedDatum; // a doubtful date the user chose to save
};
