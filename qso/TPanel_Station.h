#pragma once
#include "LoggedContacts.h"
#include "QSORecord.h"
#include "TKVXRibbonTabPanel.h"

class Logbook;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TKVXLinkLabel;

// One station page of the QSO editor: the counter station ("Transmitter")
// or the own station ("Receiver"). Both hold the same controls, named with
// their prefix (Edit_Transmitter_Station, Edit_Receiver_Station, ...).
class TPanel_Station : public TKVXRibbonTabPanel {
    Q_OBJECT
public:
    // Only a page with `workedBeforeLine` keeps the band for that line.
    TPanel_Station(Logbook& logbook, const QString& prefix, bool workedBeforeLine, QWidget* parent = nullptr);

    // The values as shown; every text exactly as loaded unless edited, the
    // address with the line ends it was loaded with.
    StationValues Values() const;
    void SetValues(const StationValues& values);
    QString StationName() const;
    QString Country() const;
    // "R/S:" / "Radio/Signal" or "R/S/T:" / "Radio/Signal/Tone".
    void SetReportLabel(bool onlyRS);

    // Shows, under the station field and following its text, how often that
    // call was worked before, when last and on which channel, and its DX
    // division; the contact `excludeQsoId` (the one being edited) does not
    // count. Only on a page made with the line. A click lists those contacts and offers to take operator, QTH,
    // country and locator from the newest.
    void ShowWorkedBefore(const QString& excludeQsoId);

private:
    Logbook& m_logbook;
    void UpdateWorkedBefore();
    void Label_WorkedBeforeClick();

    QLineEdit* Edit_Station;
    QLineEdit* Edit_Operator;
    QLineEdit* Edit_QTH;
    QComboBox* ComboBox_Land;
    QLineEdit* Edit_Position;
    QLineEdit* Edit_Funkgeraet;
    QLineEdit* Edit_Mikrofon;
    QLineEdit* Edit_Antenne;
    QLineEdit* Edit_RST;
    QLineEdit* Edit_Power;
    QPlainTextEdit* Memo_Adresse;
    QLabel* Label_RST;
    TKVXLinkLabel* Label_WorkedBefore = nullptr;
    bool FWorkedBand = false;
    QString FWorkedExclude;
    WorkedSummary FWorked;
    MultiLineText FAdresse;
};
