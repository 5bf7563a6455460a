#pragma once
#include "QSOList.h"

#include <QDialog>

class Logbook;
class Settings;
class QRadioButton;
class TVistaQuadButton;

// "Verbindungen exportieren": ADI or ADX, all contacts or those the
// overview lists (its filter and order), then the file; a message gives the
// count written.
class TDLG_Export : public QDialog {
    Q_OBJECT
public:
    // `listed` is the overview's statement of the contacts it shows.
    TDLG_Export(Logbook& logbook, Settings& settings, const QSOStatement& listed, QWidget* AOwner);

    // How long (ms) an export runs before its progress window shows.
    static int ProgressDelay;

private:
    void Button_ExportClick();

    Logbook& m_logbook;
    Settings& m_settings;
    QSOStatement FListed;
    QRadioButton* RadioButton_Adi = nullptr;
    QRadioButton* RadioButton_Adx = nullptr;
    QRadioButton* RadioButton_All = nullptr;
    QRadioButton* RadioButton_Listed = nullptr;
    TVistaQuadButton* Button_Export = nullptr;
    TVistaQuadButton* Button_Cancel = nullptr;
};
