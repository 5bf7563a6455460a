#pragma once
#include <QDialog>
#include <QPixmap>

class QLabel;
class QLineEdit;
class QTimer;
class TImageButton;
class TKVXDsgListBox;
class TVistaQuadButton;

// "Landesliste": the numbered DX divisions of the built-in list. Typing into
// the search field selects the first line that contains the text (only the
// letters a to z count as upper and lower case); nothing is stored.
//
//   TDLG_Prefix dlg(this);
//   dlg.exec();
class TDLG_Prefix : public QDialog {
    Q_OBJECT
public:
    explicit TDLG_Prefix(QWidget* AOwner);

    // The clear button's pictures: 0 normal, 1 under the mouse, 2 pressed, 3 disabled.
    static QPixmap ClearPicture(int state);

private:
    void CreateControls();
    void FormCreate();
    void Edit_SearchChange();
    void Button_ClearClick();
    void Button_HelpClick();
    void Button_OKClick();
    void Timer1Timer();

    QLabel* Label_Title = nullptr;
    TKVXDsgListBox* ListBox_Prefix = nullptr;
    QLabel* Label_EditSearch = nullptr;
    QLineEdit* Edit_Search = nullptr;
    TImageButton* Button_Clear = nullptr;
    TVistaQuadButton* Button_Help = nullptr;
    TVistaQuadButton* Button_OK = nullptr;
    QTimer* Timer1 = nullptr;
};
