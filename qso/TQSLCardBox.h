#pragma once
#include "Result.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QAction;
class TKVXMenuDesigner;
class TKVXPopupMenu;

// One QSL card picture of the QSO editor with its frame: a 200 x 240 box in a
// 202 x 242 frame showing the linked picture scaled and centred. It owns the
// link (the full path of the picture file; empty = no link), its context menu
// PopupMenu_QSL (choose, view, remove the link) and opens the viewer on a
// double click. Removing a link never touches the file.
//
//   Image_QSL_Front = new TQSLCardBox(TQSLCardBox::Front, Panel_QSL);
//   Image_QSL_Front->move(x, y);                       // 202 x 242
//   Image_QSL_Front->SetMenuDesigner(KVXMenuDesigner1);
//   Image_QSL_Front->SetStationSource(
//       [this] { return Edit_Transmitter_Station->text(); },
//       [this] { return ComboBox_Transmitter_Land->currentText(); });
//   if (Result r = Image_QSL_Front->SetFileName(FQSLFrontFile); !r)  // LoadCards
//       ShowError(r.message());
//   FQSLFrontFile = Image_QSL_Front->FileName();       // SaveCards
class TQSLCardBox : public QWidget {
    Q_OBJECT
public:
    enum TSide { Front = 1, Back = 2 }; // the box's tag

    static constexpr QSize FrameSize{202, 242};
    static constexpr QRect PictureRect{1, 1, 200, 240};

    explicit TQSLCardBox(TSide side, QWidget* parent = nullptr);
    ~TQSLCardBox() override;

    TSide Side() const { return FSide; }
    int Tag() const { return int(FSide); }
    // "Vorderseite:" / "Rückseite:" and "QSL-Vorderseite" / "QSL-Rückseite".
    static QString LabelText(TSide side);
    static QString TitleWord(TSide side);

    // The link. Setting it shows the picture when the file exists; a missing
    // file leaves the box empty and keeps the path. A file that is no
    // readable picture also keeps the path and leaves the box empty; the
    // result then names the file and the side of the card.
    QString FileName() const { return FFileName; }
    Result SetFileName(const QString& fileName);
    bool FileExists() const;
    // The scaled picture as shown; null while the box is empty.
    const QImage& Picture() const { return FPicture; }

    // The folder the picture choice opens in (the cards folder of the data).
    void setCardsFolder(const QString& folder) { m_cardsFolder = folder; }

    // Where the viewer's title takes the counter station's name and country.
    void SetStationSource(std::function<QString()> station, std::function<QString()> land);
    // "<title word> (<station> / <country>)".
    QString ViewerTitle() const;

    // Replaces the box's own modern-design menu designer (nullptr: back to it).
    void SetMenuDesigner(TKVXMenuDesigner* designer);

    static void Paint(QPainter& p, const QRect& rect, const QImage& picture);
    // The menu's 16 x 16 icons: 0 a yellow folder (choose), 1 a window with a
    // green title bar (view), 2 a red cross (remove the link); drawn at a
    // scale of 1 or 2 (200 % screens).
    static QImage MenuIcon(int index, int scale = 1);

signals:
    // The link was changed from the menu.
    void FileNameChanged(const QString& fileName);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Opens the viewer owned by owner when a file exists at fileName; a
    // missing file does nothing, an unreadable one shows why.
    void ShowCardInViewer(QWidget* owner, const QString& title, const QString& fileName) const;
    void PopupMenu_QSLPopup();
    void PM_QSL_ChangeClick();
    void PM_QSL_RemoveClick();
    void PM_QSL_ViewClick();
    void Image_QSLDblClick();
    void LinkChanged();

    QAction* PM_QSL_Change;
    QAction* PM_QSL_View;
    QAction* PM_QSL_Remove;

    TSide FSide;
    QString FFileName;
    QString m_cardsFolder;
    QImage FPicture;
    std::function<QString()> FStation;
    std::function<QString()> FLand;
    TKVXMenuDesigner* FOwnDesigner;
    TKVXPopupMenu* FPopupMenu;
};
