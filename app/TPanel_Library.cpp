/*
 * Builds a foldable side panel that shows one of six pictures in a scroll area, with a title above
 * it and a tool bar below. A tool bar click runs a small handler that passes its fixed picture
 * number to ShowLibraryImage, which swaps the picture, the button icons and the stored setting
 * together. The constructor shows no picture itself; that takes a first call of ShowLibraryImage.
 * Resizing and dragging reach the panel through eventFilter, since the strip, the viewport and the
 * picture label are separate widgets.
 */
#include "TPanel_Library.h"

#include "KVXAccessible.h"
#include "KVXLook.h"
#include "LibrarySymbols.h"
#include "Pictures.h"
#include "Settings.h"
#include "TKVXSnapLine.h"
#include "TKVXToolBar.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPanelWidth = 420;
constexpr int kButtonWidth = 45;
constexpr int kScrollStep = 51;

// The buttons in picture order: the first one shows picture 2.
struct LibraryButton {
    const char* name;
    const char* caption;
    const char* hint;
    void (TPanel_Library::*click)();
};

QFrame* Line(QWidget* parent, const char* name, const QColor& color)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::NoFrame);
    // A plain child widget does not paint its palette's Window colour unless this is on, and the
    // line would not be seen.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, color);
    line->setPalette(pal);
    return line;
}

} // namespace

TPanel_Library::TPanel_Library(Settings& settings, TKVXMenuDesigner* designer, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("Panel_Library"));
    setFixedWidth(kPanelWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    SnapLine_Library = new TKVXSnapLine(this);
    SnapLine_Library->setObjectName(QStringLiteral("SnapLine_Library"));
    SnapLine_Library->SetCaption(QStringLiteral("Bibliothek"));
    SnapLine_Library->SetSnapStyle(slModern);
    SnapLine_Library->SetShowRightLine(true);
    SnapLine_Library->SetSnappedHint(QStringLiteral("Bibliothek einblenden"));
    SnapLine_Library->SetUnSnappedHint(QStringLiteral("Ausblenden"));
    row->addWidget(SnapLine_Library);
    // The border towards the overview, drawn over the strip's first column
    // so that it stays when the panel is folded.
    Shape_Report = Line(SnapLine_Library, "Shape_Report", QColor(0xAD, 0xAE, 0xB0));
    // The line lies on top of the strip; clicks on that column still have to reach the strip
    // below.
    Shape_Report->setAttribute(Qt::WA_TransparentForMouseEvents);
    // From here on strip events may arrive while ScrollBox_Library is not yet set. eventFilter
    // therefore has to test for the strip first and return before it touches the scroll box.
    SnapLine_Library->installEventFilter(this);

    // Folded, the panel is as wide as the strip; the column is cut off.
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("Panel_Library_Content"));
    // An explicit minimum replaces the one the inner layout would demand, which lets the row
    // squeeze the column below the width of its contents.
    column->setMinimumWidth(1);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    row->addWidget(column, 1);

    Label_Library_Title = new QLabel(QStringLiteral("   Bibliothek"), column);
    Label_Library_Title->setObjectName(QStringLiteral("Label_Library_Title"));
    Label_Library_Title->setFixedHeight(24);
    Label_Library_Title->setFont(KVXLook::Font(16));
    Label_Library_Title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label_Library_Title->setAutoFillBackground(true);
    QPalette titlePal = Label_Library_Title->palette();
    titlePal.setColor(QPalette::Window, KVXLook::TitleColor());
    titlePal.setColor(QPalette::WindowText, Qt::white);
    Label_Library_Title->setPalette(titlePal);
    v->addWidget(Label_Library_Title);

    ScrollBox_Library = new QScrollArea(column);
    ScrollBox_Library->setObjectName(QStringLiteral("ScrollBox_Library"));
    KVXAccessible::SetRole(ScrollBox_Library, QAccessible::Pane);
    ScrollBox_Library->setAccessibleName(QStringLiteral("Bibliothek"));
    ScrollBox_Library->setFrameShape(QFrame::NoFrame);
    ScrollBox_Library->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox_Library->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ScrollBox_Library->verticalScrollBar()->setSingleStep(kScrollStep);
    ScrollBox_Library->verticalScrollBar()->setTracking(true);
    ScrollBox_Library->setWidgetResizable(false);
    QPalette white = ScrollBox_Library->palette();
    white.setColor(QPalette::Window, Qt::white);
    ScrollBox_Library->setPalette(white);
    ScrollBox_Library->viewport()->setAutoFillBackground(true);
    ScrollBox_Library->viewport()->setPalette(white);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // deletes it.
    ScrollBox_Content = new QWidget;
    ScrollBox_Content->setObjectName(QStringLiteral("ScrollBox_Library_Content"));
    ScrollBox_Content->setAutoFillBackground(true);
    ScrollBox_Content->setPalette(white);
    Image_Library = new QLabel(ScrollBox_Content);
    Image_Library->setObjectName(QStringLiteral("Image_Library"));
    Image_Library->installEventFilter(this);
    ScrollBox_Library->setWidget(ScrollBox_Content);
    ScrollBox_Library->viewport()->installEventFilter(this);
    v->addWidget(ScrollBox_Library, 1);

    Shape_Library_Line = Line(column, "Shape_Library_Line", QColor(0xDA, 0xDA, 0xDA));
    Shape_Library_Line->setFixedHeight(1);
    v->addWidget(Shape_Library_Line);
    CreateToolBar(designer);
    v->addWidget(KVXToolBar_Library);
}

void TPanel_Library::CreateToolBar(TKVXMenuDesigner* designer)
{
    // The order is binding: entry i gets the icons of picture FirstImage + i and becomes
    // FButtons[i], while its handler names the number outright. Entry 3 stands for picture 5, the
    // number TB_Library_QGroupsClick passes on. A new picture needs LastImage, an entry and a
    // handler to change together.
    static const LibraryButton kButtons[ImageCount] = {
        {"TB_Library_Alphabet", "   ABC   ", "Alphabet (International)", &TPanel_Library::TB_Library_AlphabetClick},
        {"TB_Library_Channels", "   CH   ", "Kanäle und Frequenzen", &TPanel_Library::TB_Library_ChannelsClick},
        {"TB_Library_Frequency", "  Freq  ", "Frequenzen Amateurfunk/Freenet/PMR",
         &TPanel_Library::TB_Library_FrequencyClick},
        {"TB_Library_QGroups", "    Q    ", "Q-Gruppen", &TPanel_Library::TB_Library_QGroupsClick},
        {"TB_Library_RST", "  RST  ", "RST-System", &TPanel_Library::TB_Library_RSTClick},
        {"TB_Library_Pins", "  MIC  ", "Steckerbelegung Mikrofone", &TPanel_Library::TB_Library_PinsClick},
    };
    KVXToolBar_Library = new TKVXToolBar(this);
    KVXToolBar_Library->setObjectName(QStringLiteral("KVXToolBar_Library"));
    KVXToolBar_Library->SetMenuDesigner(designer);
    KVXToolBar_Library->setFixedHeight(44);
    KVXToolBar_Library->SetShowBottomLine(false);
    // The button of the picture shown stays pressed.
    KVXToolBar_Library->SetShowChecked(true);
    for (int i = 0; i < ImageCount; ++i) {
        const LibraryButton& b = kButtons[i];
        for (int shown = 0; shown < 2; ++shown)
            ImageList_TB_Library[i][shown] = LibrarySymbolIcon(FirstImage + i, shown == 1);
        QAction* a = KVXToolBar_Library->AddButton(ImageList_TB_Library[i][0], QString::fromUtf8(b.caption),
                                                   QString::fromUtf8(b.hint));
        a->setObjectName(QLatin1String(b.name));
        a->setCheckable(true);
        KVXToolBar_Library->Button(a)->setFixedWidth(kButtonWidth);
        // triggered comes from a click and not from setChecked, so marking the buttons in
        // ShowLibraryImage does not call it again. A click on the button already pressed first
        // unchecks its action; the handler then checks it again.
        connect(a, &QAction::triggered, this, b.click);
        FButtons[i] = a;
    }
}

void TPanel_Library::TB_Library_AlphabetClick()
{
    ShowLibraryImage(2);
}

void TPanel_Library::TB_Library_ChannelsClick()
{
    ShowLibraryImage(3);
}

void TPanel_Library::TB_Library_FrequencyClick()
{
    ShowLibraryImage(4);
}

void TPanel_Library::TB_Library_QGroupsClick()
{
    ShowLibraryImage(5);
}

void TPanel_Library::TB_Library_RSTClick()
{
    ShowLibraryImage(6);
}

void TPanel_Library::TB_Library_PinsClick()
{
    ShowLibraryImage(7);
}

void TPanel_Library::ShowLibraryImage(int n)
{
    Image_Library->clear();
    ScrollBox_Library->verticalScrollBar()->setValue(0);
    ScrollBox_Library->horizontalScrollBar()->setValue(0);
    // Done before n is used as an index or stored, so FButtons is read within 0 to 5 and the
    // setting gets a number from 2 to 7.
    if (n < FirstImage || n > LastImage)
        n = FirstImage;
    for (int i = 0; i < ImageCount; ++i) {
        const bool shown = FirstImage + i == n;
        FButtons[i]->setIcon(ImageList_TB_Library[i][shown ? 1 : 0]);
        FButtons[i]->setChecked(shown);
    }
    m_settings.set(&SettingValues::LibraryIndex, n);
    // Screen readers name the picture by its title, as its button does.
    Image_Library->setAccessibleName(FButtons[n - FirstImage]->toolTip());

    const QImage picture = LoadJPGResource(n);
    Image_Library->setPixmap(QPixmap::fromImage(picture));
    Image_Library->resize(picture.size());
    // Centred once, now; a later change of the panel's width leaves it in place.
    // Before the window is first shown the layout has not placed the box yet.
    if (!isVisible()) {
        // The outer layout goes first: it gives the column its width, which the inner layout then
        // passes on to the scroll box measured below.
        layout()->activate();
        ScrollBox_Library->parentWidget()->layout()->activate();
    }
    // A view 400 wide and a picture 300 wide give x = 50. A picture 500 wide gives -50, so equal
    // parts fall outside on both sides.
    Image_Library->move(ScrollBox_Library->width() / 2 - picture.width() / 2, 0);
    FitContent();
    ScrollBox_Library->verticalScrollBar()->setValue(0);
}

void TPanel_Library::FitContent()
{
    // Runs again on each viewport resize, for instance when the vertical scroll bar appears and
    // takes some width. Only the picture's height can make the area scroll.
    ScrollBox_Content->resize(ScrollBox_Library->viewport()->width(), Image_Library->height());
}

void TPanel_Library::Image_LibraryMouseDown(const QPoint& screenPos)
{
    // Screen coordinates are needed because the label itself moves while it scrolls; a position
    // relative to the label would shift with it.
    FLastDown = screenPos;
    FDragging = true;
}

void TPanel_Library::Image_LibraryMouseMove(const QPoint& screenPos, Qt::MouseButtons buttons)
{
    if (!(buttons & Qt::LeftButton) || !FDragging)
        return;
    // The picture follows the mouse; the scroll bars keep it within range.
    QScrollBar* vbar = ScrollBox_Library->verticalScrollBar();
    QScrollBar* hbar = ScrollBox_Library->horizontalScrollBar();
    // Moving up from y = 300 to 280 adds 20 to the value, so the picture goes up by the same 20
    // pixels.
    vbar->setValue(vbar->value() + FLastDown.y() - screenPos.y());
    hbar->setValue(hbar->value() + FLastDown.x() - screenPos.x());
    // Each move counts from the one before. At the end of the range the point still follows the
    // mouse, so turning back scrolls at once.
    FLastDown = screenPos;
}

void TPanel_Library::Image_LibraryMouseUp()
{
    FLastDown = QPoint(-1, -1);
    // This flag decides about a drag, not the sign of x: on a screen left of the main one real x
    // values are negative too.
    FDragging = false;
}

bool TPanel_Library::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SnapLine_Library) {
        if (event->type() == QEvent::Resize)
            Shape_Report->setGeometry(0, 0, 1, SnapLine_Library->height());
        // The base version returns false, so the strip still handles the event itself.
        return QWidget::eventFilter(watched, event);
    }
    if (watched == ScrollBox_Library->viewport()) {
        if (event->type() == QEvent::Resize)
            FitContent();
        return QWidget::eventFilter(watched, event);
    }
    if (watched != Image_Library)
        return QWidget::eventFilter(watched, event);
    // Only a mouse event may be taken for one: the picture also gets paint,
    // resize and focus events.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        Image_LibraryMouseDown(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        Image_LibraryMouseMove(mouse->globalPosition().toPoint(), mouse->buttons());
        return true;
    }
    case QEvent::MouseButtonRelease:
        Image_LibraryMouseUp();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
