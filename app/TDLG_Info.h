#pragma once
#include <QDialog>

class TVistaQuadButton;

// The about box "Information".
class TDLG_Info : public QDialog {
    Q_OBJECT
public:
    explicit TDLG_Info(QWidget* parent = nullptr);

    static QString MakerMail();    // the maker's mail address
    static QString MakerWebSite(); // the maker's web site
    static QString VersionText();  // "Version 1.4 (64-bit)"

private:
    TVistaQuadButton* Button_OK;
};
