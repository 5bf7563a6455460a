#pragma once
#include "TKVXDsgListBox.h"

#include <QDialog>

class QWidget;
class TVistaQuadButton;

// "Landesflagge wählen": the 62 flags with their names; the result is the
// index of the selected item, which is the flag index. The contact's current
// flag is not preselected.
//
//   TDLG_ChangeFlag dlg(this);
//   if (dlg.exec() == QDialog::Accepted)
//       FFlagIndex = dlg.GetFlagIndex();
class TDLG_ChangeFlag : public QDialog {
    Q_OBJECT
public:
    explicit TDLG_ChangeFlag(QWidget* parent = nullptr);

    // The selected item, which is the chosen flag index; -1 when none is.
    int GetFlagIndex() const;

    // The item drawing of the list: background and lines by selection and
    // focus, the small flag at x = 4 and the name at x = 40.
    static void DrawFlagItem(QPainter& p, int index, const QString& text, const QFont& font, const QRect& rect,
                             TListItemState state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Button_OKClick();
    void Button_CancelClick();
    void ListBox_FlagsDblClick();

    void FormCreate();
    void FillFlagList();
    void ListBox_FlagsDrawItem(QPainter& p, int index, const QRect& rect, TListItemState state);

    TKVXDsgListBox* ListBox_Flags;
    TVistaQuadButton* Button_OK;
    TVistaQuadButton* Button_Cancel;
    QFont FItemFont;
};
