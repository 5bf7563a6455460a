/*
 * Shows one linked card picture in a fixed frame and lets the user choose, view or unlink it from
 * a context menu. The path and the scaled image are the shared state: SetFileName and the menu's
 * choose and remove handlers set both and then call LinkChanged, which updates the menu items and
 * asks for a repaint. Painting works from the cached image and does not read the file, while
 * viewing goes back to the file on disk. FileNameChanged is emitted for changes made from the
 * menu, not by SetFileName, so an owner can set the link without being called back.
 */
#include "TQSLCardBox.h"

#include "FileDialogs.h"
#include "Locations.h"
#include "Messages.h"
#include "Pictures.h"
#include "TDLG_Viewer.h"
#include "TKVXMenuDesigner.h"
#include "TKVXPopupMenu.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QPainter>

namespace {

struct TSideTexts {
    const char* label;
    const char* titleWord;
    const char* objectName;
    const char* subject; // in messages about the picture file
};

// The order matters: sideTexts takes index 0 for the front and index 1 for the back.
constexpr TSideTexts kSides[] = {
    {"Vorderseite:", "QSL-Vorderseite", "Image_QSL_Front", "Die QSL-Vorderseite"},
    {"Rückseite:", "QSL-Rückseite", "Image_QSL_Back", "Die QSL-Rückseite"},
};

const TSideTexts& sideTexts(TQSLCardBox::TSide side)
{
    // The enum values are 1 and 2, so they cannot serve as the index themselves. A value other
    // than Back gives the front texts, which keeps the index within the table.
    return kSides[side == TQSLCardBox::Back ? 1 : 0];
}

constexpr unsigned kFrameColor = 11579053;
constexpr unsigned kBoxColor = 16777215;

bool fileExists(const QString& fileName)
{
    // isFile is false for a folder, so a path that names a folder counts as a missing file.
    return !fileName.isEmpty() && QFileInfo(fileName).isFile();
}

QString subject(TQSLCardBox::TSide side)
{
    return QString::fromUtf8(sideTexts(side).subject);
}

// Reads a card picture at the box's size.
Result loadCardPicture(const QString& fileName, TQSLCardBox::TSide side, QImage& picture)
{
    QImage image;
    Result result = LoadImageFileToFit(fileName, image, TQSLCardBox::PictureRect.width(),
                                       TQSLCardBox::PictureRect.height(), subject(side));
    // The caller's picture is replaced only after a successful load; on failure it keeps what it
    // held before.
    if (result)
        picture = image;
    return result;
}

} // namespace

// The designer and the menu are children of the box, so Qt deletes them with it and the destructor
// has nothing to do. The closing call to PopupMenu_QSLPopup gives the items their enabled state
// before the menu has opened for the first time.
TQSLCardBox::TQSLCardBox(TSide side, QWidget* parent)
    : QWidget(parent)
    , FSide(side)
    , FOwnDesigner(new TKVXMenuDesigner(this))
    , FPopupMenu(new TKVXPopupMenu(this))
{
    setObjectName(QLatin1String(sideTexts(side).objectName));
    setFixedSize(FrameSize);

    FOwnDesigner->SetMenuDesign(mdMODERN);
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu_QSL"));
    QFont menuFont;
    menuFont.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Roboto")});
    menuFont.setPixelSize(13);
    FPopupMenu->SetMenuFont(menuFont);
    FPopupMenu->SetMenuDesigner(FOwnDesigner);

    auto icon = [](int index) {
        // Drawn at 100 % and 200 %, each sharp.
        QIcon i(QPixmap::fromImage(MenuIcon(index, 1)));
        i.addPixmap(QPixmap::fromImage(MenuIcon(index, 2)));
        return i;
    };
    PM_QSL_Change = FPopupMenu->addAction(icon(0), QStringLiteral("&QSL-Karte wählen"));
    PM_QSL_Change->setObjectName(QStringLiteral("PM_QSL_Change"));
    PM_QSL_View = FPopupMenu->addAction(icon(1), QStringLiteral("Im &Viewer betrachten"));
    PM_QSL_View->setObjectName(QStringLiteral("PM_QSL_View"));
    FPopupMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    PM_QSL_Remove = FPopupMenu->addAction(icon(2), QStringLiteral("Verknüpfung &entfernen"));
    PM_QSL_Remove->setObjectName(QStringLiteral("PM_QSL_Remove"));

    connect(FPopupMenu, &QMenu::aboutToShow, this, &TQSLCardBox::PopupMenu_QSLPopup);
    connect(PM_QSL_Change, &QAction::triggered, this, &TQSLCardBox::PM_QSL_ChangeClick);
    connect(PM_QSL_View, &QAction::triggered, this, &TQSLCardBox::PM_QSL_ViewClick);
    connect(PM_QSL_Remove, &QAction::triggered, this, &TQSLCardBox::PM_QSL_RemoveClick);
    PopupMenu_QSLPopup();
}

TQSLCardBox::~TQSLCardBox() = default;

QString TQSLCardBox::LabelText(TSide side)
{
    return QString::fromUtf8(sideTexts(side).label);
}

QString TQSLCardBox::TitleWord(TSide side)
{
    return QString::fromUtf8(sideTexts(side).titleWord);
}

// The path is stored and the old picture dropped before loading, so a failed load cannot leave the
// previous card on show under the new path. An empty or missing file name skips the load and
// returns Ok.
Result TQSLCardBox::SetFileName(const QString& fileName)
{
    FFileName = fileName;
    FPicture = QImage();
    Result result = Result::Ok();
    if (fileExists(fileName))
        result = loadCardPicture(fileName, FSide, FPicture);
    LinkChanged();
    return result;
}

bool TQSLCardBox::FileExists() const
{
    return fileExists(FFileName);
}

// The functions are called anew for each title, so it follows the current input. Whatever they
// capture must still exist when the viewer is opened.
void TQSLCardBox::SetStationSource(std::function<QString()> station, std::function<QString()> land)
{
    FStation = std::move(station);
    FLand = std::move(land);
}

QString TQSLCardBox::ViewerTitle() const
{
    // A source that is not set counts as empty text. With "Adler 1" and "Italien" the front gives
    // "QSL-Vorderseite (Adler 1 / Italien)", without sources "QSL-Vorderseite ( / )".
    const QString station = FStation ? FStation() : QString();
    const QString land = FLand ? FLand() : QString();
    return TitleWord(FSide) + QStringLiteral(" (") + station + QStringLiteral(" / ") + land + QLatin1Char(')');
}

void TQSLCardBox::SetMenuDesigner(TKVXMenuDesigner* designer)
{
    // The box's own designer lives as long as the box, so nullptr can switch back to it at any
    // time. A designer passed in is not taken over as a child here.
    FPopupMenu->SetMenuDesigner(designer ? designer : FOwnDesigner);
}

QImage TQSLCardBox::MenuIcon(int index, int scale)
{
    QImage image(16 * scale, 16 * scale, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter counts in units of the 16 x 16 icon at either scale. At
    // scale 2 the image has 32 x 32 pixels and the point (14, 13) lands at pixel (28, 26).
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    switch (index) {
    case 0: { // a yellow folder
        const QColor edge(0xB0, 0x80, 0x10);
        p.setPen(edge);
        p.setBrush(QColor(0xE8, 0xB0, 0x20));
        p.drawPolygon(
            QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(7, 4), QPoint(14, 4), QPoint(14, 13), QPoint(1, 13)}));
        p.setBrush(QColor(0xFF, 0xD8, 0x40));
        p.drawRect(1, 6, 13, 7);
        break;
    }
    case 1: // a window with a green title bar
        p.setPen(QColor(0x50, 0x50, 0x50));
        p.setBrush(Qt::white);
        p.drawRect(1, 2, 13, 11);
        p.fillRect(2, 3, 12, 3, QColor(0x2E, 0xA0, 0x3C));
        break;
    case 2: { // a red cross
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xD8, 0x20, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    }
    // An unknown index leaves the image fully transparent.
    default:
        break;
    }
    // Ends the drawing while the image still exists and before it is handed to the caller.
    p.end();
    return image;
}

void TQSLCardBox::Paint(QPainter& p, const QRect& rect, const QImage& picture)
{
    p.fillRect(rect, TColor(kFrameColor));
    // Only the top left corner of rect moves the box; its size stays that of PictureRect. A rect
    // starting at (10, 20) puts the box at (11, 21), leaving the 1 px frame visible around it.
    const QRect box = PictureRect.translated(rect.topLeft());
    p.fillRect(box, TColor(kBoxColor));
    if (picture.isNull())
        return;
    p.save();
    // The clip keeps a picture larger than the box off the frame; save and restore give the
    // caller's painter its old clip back.
    p.setClipRect(box);
    // Half of the free space goes on each side. A 200 x 150 picture in the 200 x 240 box is drawn
    // at its left edge and (240 - 150) / 2 = 45 px below its top.
    p.drawImage(box.left() + (box.width() - picture.width()) / 2, box.top() + (box.height() - picture.height()) / 2,
                picture);
    p.restore();
}

void TQSLCardBox::ShowCardInViewer(QWidget* owner, const QString& title, const QString& fileName) const
{
    // Tested again at this moment because the file may have gone since the menu opened, and a
    // double click does not pass through the menu's check at all.
    if (!fileExists(fileName))
        return;
    TDLG_Viewer viewer(owner, title, fileName, subject(FSide));
    viewer.exec(); // an unreadable file shows why instead
}

void TQSLCardBox::PopupMenu_QSLPopup()
{
    // Asks the disk each time, so a file deleted or restored while the box is shown is noticed
    // when the menu next opens.
    const bool exists = FileExists();
    PM_QSL_Change->setEnabled(true);
    PM_QSL_View->setEnabled(exists);
    PM_QSL_Remove->setEnabled(exists);
}

void TQSLCardBox::LinkChanged()
{
    // The menu checks again when it opens; this keeps the items right for
    // callers that trigger them directly.
    PopupMenu_QSLPopup();
    update();
}

// Works on local variables until the new picture has loaded; link and image then change together.
// A cancelled dialog returns an empty name and changes nothing.
void TQSLCardBox::PM_QSL_ChangeClick()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Bild einfügen...");
    request.directory = m_cardsFolder;
    request.filters = QStringLiteral("BMP - Windows Bitmaps|*.bmp|"
                                     "JPG - JPG/JPEG Images|*.jpg;*.jpeg|"
                                     "PNG - Portable Network Graphics|*.png|"
                                     "Alle unterstützten Formate|*.bmp;*.jpeg;*.jpg;*.png");
    request.filterIndex = 4;
    request.picturePreview = true;
    const QString chosen = RunFileDialog(this, request);
    if (chosen.isEmpty())
        return;
    QImage picture;
    if (const Result result = loadCardPicture(chosen, FSide, picture); !result) {
        // The link and the box stay as they were.
        ShowError(result.message());
        return;
    }
    // The absolute path keeps the link independent of the program's current folder.
    FFileName = QFileInfo(chosen).absoluteFilePath();
    FPicture = picture;
    LinkChanged();
    // Emitted last, so a receiver that asks the box finds the new link and picture already in
    // place.
    emit FileNameChanged(FFileName);
}

void TQSLCardBox::PM_QSL_RemoveClick()
{
    FFileName.clear();
    FPicture = QImage();
    LinkChanged();
    // Sends an empty name, which tells the receiver that there is no link any more.
    emit FileNameChanged(FFileName);
}

void TQSLCardBox::PM_QSL_ViewClick()
{
    ShowCardInViewer(window(), ViewerTitle(), FFileName);
}

void TQSLCardBox::Image_QSLDblClick()
{
    ShowCardInViewer(window(), ViewerTitle(), FFileName);
}

void TQSLCardBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Paint(p, rect(), FPicture);
}

void TQSLCardBox::contextMenuEvent(QContextMenuEvent* event)
{
    // exec emits aboutToShow, which brings the items up to date, and returns once the menu has
    // closed. Accepting the event then keeps it from going on to the parent widget.
    FPopupMenu->exec(event->globalPos());
    event->accept();
}

void TQSLCardBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Image_QSLDblClick();
    QWidget::mouseDoubleClickEvent(event);
}
