#pragma once
#include "ContactImport.h"
#include "ImportPreview.h"

#include <QDialog>
#include <QList>
#include <memory>

class Logbook;
class Settings;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTableWidget;
class QTimer;
class QTreeView;
class TVistaQuadButton;

// "Verbindungen importieren": an ADIF or CSV file is chosen, its records
// are listed with their state (neu, doppelt, fehlerhaft and why), and the
// import writes them all in one transaction with a progress bar that
// "Abbrechen" stops (nothing is kept then). A summary follows; the dialog
// is accepted when contacts were imported, so that the overview reloads.
class TDLG_Import : public QDialog {
    Q_OBJECT
public:
    TDLG_Import(Logbook& logbook, Settings& settings, QWidget* AOwner);
    ~TDLG_Import() override;

    // Opens the file as if chosen in the file dialog (start with a file).
    void OpenFile(const QString& fileName);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateFileRow(QWidget* parent);
    QGroupBox* CreateCsvBox();
    QWidget* CreateOptions();
    void CreateButtons(QWidget* parent);

    ImportOptions Options() const;
    void LoadMapping();
    void CreatePreviewList(QWidget* parent);
    // The preview is read beside the window; the timer shows its progress
    // and takes its lines when it is done.
    void ShowPreview();
    void PollPreview();
    // Cancels a running preview and waits for it (the import must not
    // change while the preview reads it).
    void StopPreview();
    void SetRunning(bool running);

    void Button_FileClick();
    void TimesChange();
    void ComboBox_SeparatorChange();
    void ComboBox_EncodingChange();
    void ComboBox_AdifEncodingChange();
    void MappingChange();
    void Button_ImportClick();
    void Button_CancelClick();
    void Button_HelpClick();

    Logbook& m_logbook;
    Settings& m_settings;
    ContactImport FImport;
    bool FOpened = false;
    bool FRunning = false;
    bool FCancelRequested = false;
    bool FClosing = false;
    std::unique_ptr<ImportPreviewJob> FPreview; // after FImport: ends before it
    class PreviewModel;
    PreviewModel* FPreviewModel = nullptr;
    QTimer* FPreviewTimer = nullptr;

    QLabel* Label_File = nullptr;
    QLineEdit* Edit_File = nullptr;
    TVistaQuadButton* Button_File = nullptr;
    QLabel* Label_Times = nullptr;
    QRadioButton* RadioButton_UTC = nullptr;
    QRadioButton* RadioButton_Local = nullptr;
    QWidget* Panel_AdifEncoding = nullptr;
    QComboBox* ComboBox_AdifEncoding = nullptr;
    QGroupBox* GroupBox_Csv = nullptr;
    QComboBox* ComboBox_Separator = nullptr;
    QComboBox* ComboBox_Encoding = nullptr;
    QTableWidget* Table_Mapping = nullptr;
    QTreeView* ListView_Preview = nullptr;
    QLabel* Label_Counts = nullptr;
    QRadioButton* RadioButton_SkipDuplicates = nullptr;
    QRadioButton* RadioButton_ImportDuplicates = nullptr;
    QRadioButton* RadioButton_TakeQslState = nullptr;
    QRadioButton* RadioButton_OwnHome = nullptr;
    QRadioButton* RadioButton_OwnEmpty = nullptr;
    QProgressBar* ProgressBar_Import = nullptr;
    TVistaQuadButton* Button_Help = nullptr;
    TVistaQuadButton* Button_Import = nullptr;
    TVistaQuadButton* Button_Cancel = nullptr;
    QList<QComboBox*> FMappingBoxes;
};
