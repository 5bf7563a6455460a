#pragma once
#include "ContactImport.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class TVistaQuadButton;

// The summary after an import: how many contacts were imported, skipped as
// duplicates and faulty, the faulty records with their reasons ("Liste
// speichern…" writes them as a text file) and the fields not taken.
class TDLG_ImportSummary : public QDialog {
    Q_OBJECT
public:
    TDLG_ImportSummary(const ImportSummary& summary, const QString& fileName, QWidget* AOwner);

private:
    void Button_SaveListClick();

    ImportSummary FSummary;
    QString FFileName;
    QLabel* Label_Summary = nullptr;
    QPlainTextEdit* Memo_Faults = nullptr;
    TVistaQuadButton* Button_SaveList = nullptr;
    TVistaQuadButton* Button_Close = nullptr;
};
