#pragma once
#include <QMainWindow>

class QAction;

// The main window. Its creation does the start-up work in a fixed order;
// its destruction saves the settings and closes the logbook.
class TForm_Kalvo : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm_Kalvo(QWidget* parent = nullptr);
    ~TForm_Kalvo() override;

    // True when start-up ended the program (the caller leaves at once).
    bool terminated() const { return FTerminated; }
    // True when the logbook was opened and brought up to date.
    bool databaseReady() const { return FDatabaseReady; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    bool OpenDatabase();
    bool UpgradeDatabase();
    void CreateMenu();

    void mHelpClick();
    void mCloseClick();

    bool FTerminated = false;
    bool FDatabaseReady = false;
    bool FReactivating = false;
};
