#pragma once
#include "QSORecord.h"
#include "Result.h"
#include "Settings.h"

#include <QDialog>

class Logbook;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// "Meine Station": the single own-station record "HM000001". Loads it when
// made; "Speichern" inserts the row the first time and updates it later.
// Every text is loaded and written unchanged.
class TDLG_Home : public QDialog {
    Q_OBJECT
public:
    TDLG_Home(Logbook& logbook, const Settings& settings, QWidget* parent = nullptr);

    // Shows the dialog modally; when the record could not be read, shows why
    // instead and returns Rejected (a save would overwrite it with defaults).
    int exec() override;

    // The white house outline of the top band, 24 x 24 on a transparent ground.
    static QImage HomeImage();

private:
    Logbook& m_logbook;
    void FormCreate();
    void CreateTopBand();
    void CreateFields();
    void CreateButtons();
    Result LoadHome();
    Result SaveHome();

    void Button_SaveClick();
    void Button_CancelClick();
    void Button_HelpClick();
    void Button_KoordinatenClick();

    const Settings& m_settings;
    QWidget* Panel_Top;
    QLabel* Image_Home;
    QLabel* Label_Title;
    QLineEdit* Edit_Station;
    QLineEdit* Edit_Operator;
    QLineEdit* Edit_QTH;
    QComboBox* ComboBox_Land;
    QLineEdit* Edit_Position;
    QLineEdit* Edit_NN;
    QLineEdit* Edit_Koordinaten_Breite;
    QLineEdit* Edit_Koordinaten_Laenge;
    QLineEdit* Edit_Funkgeraet;
    QLineEdit* Edit_Mikrofon;
    QLineEdit* Edit_Antenne;
    QLineEdit* Edit_Power;
    QPlainTextEdit* Memo_Adresse;

    MultiLineText FAdresse; // the address with its loaded line ends
    Result FLoaded = Result::Ok();
};
