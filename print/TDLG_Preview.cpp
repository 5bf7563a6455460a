/*
 * Shows a document's pages large and as thumbnails before they are printed or saved as a PDF. Each
 * constructor builds the window, fills FDoc and calls Start, in that order, since Start composes
 * from FDoc into the finished widgets. Both views share FPages. Pages are counted in short slices
 * from the event loop; FBusy stays set meanwhile and keeps printing shut until FinishPagination
 * clears it. Printing and saving both run through RunWithProgress, and the destructor stores the
 * window's placement.
 */
#include "TDLG_Preview.h"

#include "Pictures.h"
#include "TKVXSnapLine.h"

#include "FileDialogs.h"
#include "Help.h"
#include "IniFile.h"
#include "KVXAccessible.h"
#include "KVXLook.h"
#include "Locations.h"
#include "Logging.h"
#include "Messages.h"
#include "PdfExport.h"
#include "Pictures.h"
#include "PreviewIcons.h"
#include "PreviewPlacement.h"
#include "Printers.h"
#include "Settings.h"
#include "TDLG_Printer.h"
#include "TKVXDsgStringGrid.h"
#include "TKVXMenuDesigner.h"
#include "TKVXToolBar.h"
#include "TPrintPreview.h"
#include "TThumbnailPreview.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const unsigned kBackColor = 15790320;
const unsigned kLineColor = 14342874;
const unsigned kFontColor = 2236962;
constexpr int kThumbsWidth = 150;
// How long the window counts pages before it shows, and then per slice.
constexpr int kFirstCountMs = 150;
constexpr int kCountSliceMs = 40;

// A tool button that shows its checked state as pressed.
class TPreviewToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    // Starts from the button's usual style option and only adds the sunken flag, so that icon and
    // hover stay as the style draws them.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        if (isChecked())
            option.state |= QStyle::State_Sunken;
        p.drawComplexControl(QStyle::CC_ToolButton, option);
    }
};

QWidget* Filled(QWidget* parent, const char* name, unsigned color)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    // A plain child widget shows its parent's background unless it fills itself, so the palette
    // colour below would not appear without this.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, TColor(color));
    w->setPalette(pal);
    return w;
}
} // namespace

// Without a list nothing is composed: the window opens empty and Start only settles the print
// button. A text block given as `lines` is copied; a null pointer leaves the form without one,
// which hasLines tells apart from an empty block.
TDLG_Preview::TDLG_Preview(Settings& settings, const Locations& locations, const TListPrintSource* listView,
                           const QString& title, const QStringList* lines, QPageLayout::Orientation orientation,
                           QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_iniFileName(locations.IniFileName)
{
    CreateWindow();
    FDoc.form = TPrintDocument::ListView;
    FDoc.title = title;
    FDoc.hasLines = lines != nullptr;
    if (lines)
        FDoc.lines = *lines;
    if (listView)
        FDoc.list = *listView;
    FDoc.orientation = orientation;
    FDoc.drawPagesCount = true;
    Start(listView != nullptr);
}

// Text form in portrait without a page footer; the job's name may differ from the title shown in
// the window.
TDLG_Preview::TDLG_Preview(Settings& settings, const Locations& locations, const QString& title,
                           const QStringList& lines, const QString& docName, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_iniFileName(locations.IniFileName)
{
    CreateWindow();
    FDoc.form = TPrintDocument::Text;
    FDoc.title = title;
    FDoc.docName = docName;
    FDoc.lines = lines;
    FDoc.orientation = QPageLayout::Portrait;
    FDoc.drawPagesCount = false;
    Start(true);
}

TDLG_Preview::TDLG_Preview(Settings& settings, const Locations& locations, const TPrintDocument& document,
                           QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_iniFileName(locations.IniFileName)
{
    CreateWindow();
    FDoc = document;
    Start(true);
}

TDLG_Preview::TDLG_Preview(Settings& settings, const Locations& locations, const TKVXDsgStringGrid* stringGrid,
                           const QString& title, QPageLayout::Orientation orientation, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_iniFileName(locations.IniFileName)
{
    CreateWindow();
    FDoc.form = TPrintDocument::Grid;
    FDoc.title = title;
    // The source reads its cells from the grid each time pages are counted or composed, so the
    // grid must live and keep its contents as long as this window.
    if (stringGrid)
        FDoc.grid = GridPrintSource(*stringGrid);
    FDoc.orientation = orientation;
    FDoc.drawPagesCount = true;
    Start(stringGrid != nullptr);
}

TDLG_Preview::~TDLG_Preview()
{
    // Done in the destructor, so the placement is stored however the window was closed.
    WritePlacement();
}

// The order counts: the menu designer exists before the toolbar takes it, the minimum size before
// ReadPlacement limits the stored size by it, and the panels with their widgets before the printer
// status and the zoom mode are set on them.
void TDLG_Preview::CreateWindow()
{
    setObjectName(QStringLiteral("DLG_Preview"));
    setWindowTitle(QStringLiteral("Druckvorschau"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setMinimumSize(500, 500);
    setFont(KVXLook::Font(13));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, TColor(kBackColor));
    pal.setColor(QPalette::WindowText, TColor(kFontColor));
    setPalette(pal);

    KVXMenuDesigner1 = new TKVXMenuDesigner(this);
    KVXMenuDesigner1->setObjectName(QStringLiteral("KVXMenuDesigner1"));
    KVXMenuDesigner1->SetMenuDesign(mdMODERN);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateToolBar();
    layout->addWidget(ToolBar_Seite);
    CreatePanels();
    layout->addWidget(Panel_Back, 1);
    layout->addWidget(Panel_Status);
    ReadPlacement();
    SetPrinterStatus();
    PrintPreview->SetZoomMode(TPrintPreview::zmWholePage);
    // The mode was set in code, without a click, so the matching button is marked here as well.
    ShowPressed(TB_PageWhole);
}

void TDLG_Preview::CreateToolBar()
{
    ToolBar_Seite = new TKVXToolBar(this);
    ToolBar_Seite->setObjectName(QStringLiteral("ToolBar_Seite"));
    ToolBar_Seite->SetMenuDesigner(KVXMenuDesigner1);
    ToolBar_Seite->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar_Seite->setIconSize(QSize(24, 24));
    // Makes one action and its button. The action carries name, hint, state and signal and the
    // button follows it, so disabling TB_Print, for instance, greys its button.
    auto add = [this](const char* name, PreviewIcon icon, const QString& caption, const QString& hint, bool checkable,
                      void (TDLG_Preview::*handler)()) {
        auto* action = new QAction(QIcon(QPixmap::fromImage(PreviewIconImage(icon))), caption, this);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        action->setCheckable(checkable);
        auto* button = new TPreviewToolButton(ToolBar_Seite);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(24, 24));
        button->setFixedSize(31, 32);
        button->setAutoRaise(true);
        ToolBar_Seite->addWidget(button);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    TB_PageWidth = add("TB_PageWidth", PreviewIcon::Breite, QStringLiteral("Breite"),
                       QStringLiteral("An Fensterbreite anpassen"), true, &TDLG_Preview::TB_PageWidthClick);
    TB_PageHeight = add("TB_PageHeight", PreviewIcon::Hoehe, QStringLiteral("Höhe"),
                        QStringLiteral("An Fensterhöhe anpassen"), true, &TDLG_Preview::TB_PageHeightClick);
    TB_PageWhole = add("TB_PageWhole", PreviewIcon::Fenstergroesse, QStringLiteral("Fenstergröße"),
                       QStringLiteral("An Fenstergröße anpassen"), true, &TDLG_Preview::TB_PageWholeClick);
    TB_ZoomOrg = add("TB_ZoomOrg", PreviewIcon::KeineAnpassung, QStringLiteral("Keine Anpassung"),
                     QStringLiteral("Keine Anpassung"), true, &TDLG_Preview::TB_ZoomOrgClick);
    ToolBar_Seite->addSeparator();
    TB_ZoomIn = add("TB_ZoomIn", PreviewIcon::Verkleinern, QStringLiteral("Verkleinern"), QStringLiteral("Verkleinern"),
                    false, &TDLG_Preview::TB_ZoomInClick);
    TB_ZoomOut = add("TB_ZoomOut", PreviewIcon::Vergroessern, QStringLiteral("Vergrößern"),
                     QStringLiteral("Vergrößern"), false, &TDLG_Preview::TB_ZoomOutClick);
    ToolBar_Seite->addSeparator();
    TB_Print = add("TB_Print", PreviewIcon::Drucken, QStringLiteral("Drucken"), QStringLiteral("Drucken"), false,
                   &TDLG_Preview::TB_PrintClick);
    ToolBar_Seite->addSeparator();
    TB_Save = add("TB_Save", PreviewIcon::Speichern, QStringLiteral("Speichern"),
                  QStringLiteral("Als PDF-Datei speichern"), false, &TDLG_Preview::TB_SaveClick);
    ToolBar_Seite->addSeparator();
    TB_Help = add("TB_Help", PreviewIcon::Hilfe, QStringLiteral("Hilfe"), QStringLiteral("Hilfe"), false,
                  &TDLG_Preview::TB_HelpClick);
    TB_Help->setShortcut(Qt::Key_F1);
    ToolBar_Seite->addSeparator();
    TB_Close = add("TB_Close", PreviewIcon::Schliessen, QStringLiteral("Schließen"),
                   QStringLiteral("Druckvorschau schließen"), false, &TDLG_Preview::TB_CloseClick);
    // The buttons' own triggers are the handlers; checking is done by ShowPressed.
    for (QAction* a : {TB_PageWidth, TB_PageHeight, TB_PageWhole, TB_ZoomOrg})
        connect(a, &QAction::triggered, this, [this, a] { ShowPressed(a); });
}

void TDLG_Preview::CreatePanels()
{
    Panel_Back = Filled(this, "Panel_Back", kBackColor);
    auto* back = new QHBoxLayout(Panel_Back);
    back->setContentsMargins(0, 0, 0, 0);
    back->setSpacing(0);

    Panel_Thumbs = Filled(Panel_Back, "Panel_Thumbs", kBackColor);
    Panel_Thumbs->setFixedWidth(kThumbsWidth);
    auto* thumbs = new QHBoxLayout(Panel_Thumbs);
    thumbs->setContentsMargins(0, 0, 0, 0);
    thumbs->setSpacing(0);
    ThumbnailPreview = new TThumbnailPreview(Panel_Thumbs);
    ThumbnailPreview->setObjectName(QStringLiteral("ThumbnailPreview"));
    KVXAccessible::SetRole(ThumbnailPreview, QAccessible::Graphic);
    ThumbnailPreview->setAccessibleName(QStringLiteral("Seitenübersicht"));
    // Both views get the address of the same page store and have to be told separately when its
    // contents change.
    ThumbnailPreview->SetPages(&FPages);
    ThumbnailPreview->setMinimumWidth(0);
    thumbs->addWidget(ThumbnailPreview, 1);
    // Folded, the panel is as wide as the strip at its right edge.
    SnapLine_Themen = new TKVXSnapLine(Panel_Thumbs);
    SnapLine_Themen->setObjectName(QStringLiteral("SnapLine_Themen"));
    SnapLine_Themen->SetAlignSnap(TKVXSnapLine::alRight);
    SnapLine_Themen->SetSnapStyle(slModern);
    SnapLine_Themen->SetCaption(QStringLiteral("Seiten"));
    SnapLine_Themen->SetShowCaption(false);
    TSnapLineColors* colors = SnapLine_Themen->SnapColors();
    colors->SetStartColor(TColor(15790320));
    colors->SetEndColor(TColor(15790320));
    colors->SetCaptionBackColor(TColor(15790320));
    colors->SetHoverStartColor(TColor(14342874));
    colors->SetHoverEndColor(TColor(14342874));
    colors->SetArrowColor(TColor(2236962));
    colors->SetArrowHoverColor(TColor(2236962));
    colors->SetFontColor(TColor(2236962));
    colors->SetLineColor(TColor(14342874));
    SnapLine_Themen->SetShowBottomLine(true);
    SnapLine_Themen->SetUnSnappedHint(QStringLiteral("Thumbnails ausblenden"));
    SnapLine_Themen->SetSnappedHint(QStringLiteral("Thumbnails einblenden"));
    // The strip places itself at the panel's right edge, beside the thumbnails.
    thumbs->setContentsMargins(0, 0, SnapLine_Themen->Thickness(), 0);
    // Folding hides the thumbnails only; the strip stays in the panel to unfold them again.
    connect(SnapLine_Themen, &TKVXSnapLine::OnChange, this,
            [this] { ThumbnailPreview->setVisible(!SnapLine_Themen->IsSnapped()); });
    back->addWidget(Panel_Thumbs);
    auto* divider = Filled(Panel_Back, "Panel_Thumbs_Line", kLineColor);
    divider->setFixedWidth(1);
    back->addWidget(divider);

    PrintPreview = new TPrintPreview(Panel_Back);
    PrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    KVXAccessible::SetRole(PrintPreview, QAccessible::Graphic);
    PrintPreview->setAccessibleName(QStringLiteral("Seitenansicht"));
    PrintPreview->SetPages(&FPages);
    back->addWidget(PrintPreview, 1);

    Panel_Status = Filled(this, "Panel_Status", kBackColor);
    Panel_Status->setFixedHeight(21);
    auto* status = new QHBoxLayout(Panel_Status);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(0);
    Label_Status_Printer = new QLabel(QStringLiteral(" Drucker "), Panel_Status);
    Label_Status_Printer->setObjectName(QStringLiteral("Label_Status_Printer"));
    Label_Status_Printer->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label_Status_Printer->setTextFormat(Qt::PlainText); // the printer's name as the system gives it
    auto* line = Filled(Panel_Status, "Panel_Status_Line", kLineColor);
    line->setFixedWidth(1);
    Label_Status_Info = new QLabel(QStringLiteral(" Information"), Panel_Status);
    Label_Status_Info->setObjectName(QStringLiteral("Label_Status_Info"));
    Label_Status_Info->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label_Status_Info->setTextFormat(Qt::PlainText); // the title may quote a stored value
    status->addWidget(Label_Status_Printer);
    status->addWidget(line);
    status->addWidget(Label_Status_Info, 1);

    // The two views follow each other: a clicked thumbnail moves the large view, and a page change
    // in the large view moves the thumbnails to that page.
    connect(ThumbnailPreview, &TThumbnailPreview::pageClicked, PrintPreview, &TPrintPreview::SetCurrentPage);
    connect(PrintPreview, &TPrintPreview::currentPageChanged, ThumbnailPreview, &TThumbnailPreview::SetCurrentPage);
}

void TDLG_Preview::ReadPlacement()
{
    IniFile ini(m_iniFileName);
    ini.load();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    const PreviewPlacement p = ReadPreviewPlacement(ini, size);
    move(p.left, p.top);
    // A stored size below the minimum is raised: a width of 300 becomes 500.
    resize(qMax(p.width, minimumWidth()), qMax(p.height, minimumHeight()));
    if (p.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TDLG_Preview::WritePlacement()
{
    if (m_iniFileName.isEmpty())
        return;
    IniFile ini(m_iniFileName);
    // Read again just before writing, so that the file's other entries go back as they are now,
    // not as they were when the window opened.
    ini.load();
    PreviewPlacement p;
    p.maximized = windowState() & Qt::WindowMaximized;
    p.left = pos().x();
    p.top = pos().y();
    p.width = width();
    p.height = height();
    WritePreviewPlacement(ini, p);
    ini.save();
}

void TDLG_Preview::SetPrinterStatus()
{
    // With no printer the status reads "[Unbekannt]", since index -1 lies outside every list, and
    // a message appears; the preview goes on all the same.
    if (!PrinterInstalled()) {
        Label_Status_Printer->setText(PrinterStatusText(-1));
        ShowNoPrinterMessage();
        return;
    }
    Label_Status_Printer->setText(PrinterStatusText(m_settings.values().PrinterIndex));
    // An index outside the list leaves the printer object as it was, while the label says
    // "[Unbekannt]".
    SetCurrentPrinter(m_settings.values().PrinterIndex);
}

void TDLG_Preview::Start(bool composed)
{
    if (!composed) {
        UpdatePrintButton();
        return;
    }
    Label_Status_Info->setText(FDoc.title);
    KalvoPrinter().setDocName(DocName());
    // Lets pending paints through before the counting takes the thread, but no clicks or keys,
    // which could reach a window that has no pages yet.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ComposePreview();
}

void TDLG_Preview::ComposePreview()
{
    // Until every page is counted, nothing can be printed.
    FBusy = true;
    TB_Print->setEnabled(false);
    // The paper comes from the shared printer object, so SetPrinterStatus, called in CreateWindow,
    // has to choose the printer before this.
    FPages.SetDocument(FDoc, DocumentPaper(KalvoPrinter(), FDoc));
    // Up to 150 ms are spent at once, so that a short document is complete before the window
    // shows; a long one goes on in slices.
    FPages.Paginate(kFirstCountMs);
    PrintPreview->PagesChanged();
    ThumbnailPreview->PagesChanged();
    Label_Status_Info->setText(QLatin1Char(' ') + FDoc.title + QLatin1Char(' '));
    // A zero timer fires from the event loop, so painting and input get their turn between two
    // slices. Bound to this object, it lapses when the window is destroyed.
    if (FPages.Paginated())
        FinishPagination();
    else
        QTimer::singleShot(0, this, &TDLG_Preview::PaginateMore);
}

void TDLG_Preview::PaginateMore()
{
    // A timer can still be pending when saving has already counted the rest through
    // FinishPagination; its call then ends here.
    if (FPages.Paginated())
        return;
    FPages.Paginate(kCountSliceMs);
    // Only the number of pages has grown and those found before keep their start rows, so just the
    // thumbnails are told.
    ThumbnailPreview->PageCountChanged();
    if (FPages.Paginated())
        FinishPagination();
    else
        QTimer::singleShot(0, this, &TDLG_Preview::PaginateMore);
}

void TDLG_Preview::FinishPagination()
{
    // Pages are still open here only when saving calls, which does not wait for the timers: the
    // rest is counted in one go under the wait cursor. The slices call this method when the count
    // is done and skip this part.
    if (!FPages.Paginated()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        FPages.Paginate(-1);
        QGuiApplication::restoreOverrideCursor();
        ThumbnailPreview->PageCountChanged();
    }
    FBusy = false;
    UpdatePrintButton();
}

// Runs a job over pages with a window-modal progress dialog. `run` gets a callback to call for
// each page, which returns false once the user has cancelled, and a flag by which the job reports
// that it stopped. The callback refers to locals of this method, so `run` must not keep it after
// returning. A stop is only logged here; the result goes back to the caller unchanged.
Result TDLG_Preview::RunWithProgress(const QString& caption, const QString& step,
                                     const std::function<Result(const TPageProgress&, bool&)>& run)
{
    QProgressDialog progress(this);
    progress.setObjectName(QStringLiteral("ProgressDialog_Pages"));
    progress.setWindowTitle(caption);
    progress.setCancelButtonText(QStringLiteral("Abbrechen"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // With these two left on, the dialog would reset and hide itself once the value reaches the
    // maximum; so it stays until this method returns.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    int reached = 0;
    const TPageProgress onPage = [&progress, &step, &reached](int page, int count) {
        reached = page;
        if (progress.maximum() != count)
            progress.setMaximum(count);
        // Pages count from 0 and the bar shows the finished ones: index 4 of 10 pages reads "Seite
        // 5 von 10" with the bar at 4.
        progress.setLabelText(step.arg(page + 1).arg(count));
        progress.setValue(page); // lets "Abbrechen" through
        return !progress.wasCanceled();
    };
    bool stopped = false;
    Result result = run(onPage, stopped);
    if (stopped)
        qCInfo(lcPrint) << caption << "stopped at page" << reached + 1 << "of" << progress.maximum();
    return result;
}

void TDLG_Preview::UpdatePrintButton()
{
    // Takes all three: counting or printing is over, a printer is installed, and there is at least
    // one page.
    const bool wanted = !FBusy && PrinterInstalled() && FPages.PageCount() > 0;
    if (TB_Print->isEnabled() != wanted)
        TB_Print->setEnabled(wanted);
}

// Keeps at most one of the four fit buttons pressed. A click on the pressed one has just unchecked
// it, and setting it again here keeps it down; null releases all four, for a zoom that fits none
// of them. setChecked emits no triggered signal, so no handler runs again.
void TDLG_Preview::ShowPressed(QAction* action)
{
    for (QAction* a : {TB_PageWidth, TB_PageHeight, TB_PageWhole, TB_ZoomOrg})
        a->setChecked(a == action);
}

void TDLG_Preview::TB_PageWidthClick()
{
    PrintPreview->SetZoomMode(TPrintPreview::zmPageWidth);
}

void TDLG_Preview::TB_PageHeightClick()
{
    PrintPreview->SetZoomMode(TPrintPreview::zmPageHeight);
}

void TDLG_Preview::TB_PageWholeClick()
{
    PrintPreview->SetZoomMode(TPrintPreview::zmWholePage);
}

void TDLG_Preview::TB_ZoomOrgClick()
{
    PrintPreview->SetZoom(100);
}

void TDLG_Preview::TB_ZoomInClick()
{
    // One step smaller, as the caption "Verkleinern" says. A zoom set in steps follows no window
    // dimension, so no fit button stays pressed.
    PrintPreview->SetZoom(PrintPreview->Zoom() - PrintPreview->ZoomStep());
    ShowPressed(nullptr);
}

void TDLG_Preview::TB_ZoomOutClick()
{
    PrintPreview->SetZoom(PrintPreview->Zoom() + PrintPreview->ZoomStep());
    ShowPressed(nullptr);
}

void TDLG_Preview::TB_PrintClick()
{
    if (FBusy)
        return;
    {
        TDLG_Printer dialog(m_settings, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // The index is read from the settings only now, after the printer dialog that works on them.
    // When it lies outside the list, nothing is printed.
    if (!SetCurrentPrinter(m_settings.values().PrinterIndex))
        return;
    QPrinter& printer = KalvoPrinter();
    printer.setDocName(DocName());
    // The printer's setup may have chosen other paper: the pages are then
    // counted again for it, the preview stays as it is.
    TPreviewPages other;
    const TPreviewPages* pages = &FPages;
    const QSize paper = DocumentPaper(printer, FDoc);
    // Compared in page units: pages counted for 21000 x 29700 do not suit a printer now set to
    // 14800 x 21000, as the breaks depend on the height and the grid's columns on the width.
    if (paper != FPages.Paper()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        other.SetDocument(FDoc, paper);
        other.Paginate(-1);
        QGuiApplication::restoreOverrideCursor();
        pages = &other;
    }
    // The progress dialog handles events while the pages print, so a second print and the close
    // button are shut off until the run is over.
    FBusy = true;
    TB_Print->setEnabled(false);
    TB_Close->setEnabled(false);
    qCInfo(lcPrint) << "printing" << FDoc.title << "on" << printer.printerName() << "pages" << pages->PageCount();
    const Result result = RunWithProgress(QStringLiteral("Drucken"), QStringLiteral("Seite %1 von %2 wird gedruckt…"),
                                          [pages, &printer](const TPageProgress& progress, bool& stopped) {
                                              return PrintPages(*pages, printer, progress, stopped);
                                          });
    FBusy = false;
    TB_Close->setEnabled(true);
    UpdatePrintButton();
    if (!result)
        ShowError(result.message());
}

void TDLG_Preview::TB_SaveClick()
{
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("Speichern unter...");
    request.filters = QStringLiteral("PDF - Portable Document Format|*.pdf");
    request.directory = GetDocumentsDir();
    request.fileName = FDoc.title;
    const QString chosen = RunFileDialog(this, request);
    if (chosen.isEmpty())
        return;
    // The name is settled first, so that the question about overwriting concerns the very file
    // that is written.
    const QString fileName = PdfFileName(chosen);
    if (QFileInfo::exists(fileName) &&
        ShowConfirmation(QStringLiteral("Die Datei „%1“ existiert bereits! Überschreiben?").arg(fileName),
                         MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // Saving is possible while pages are still being counted; the rest is counted now, so that the
    // PDF holds every page. The print button is brought up to date by this as well.
    FinishPagination();
    const Result result =
        RunWithProgress(QStringLiteral("Speichern"), QStringLiteral("Seite %1 von %2 wird gespeichert…"),
                        [this, &fileName](const TPageProgress& progress, bool& stopped) {
                            return SavePagesAsPdf(FPages, fileName, progress, stopped);
                        });
    qCInfo(lcPrint) << "PDF" << fileName << (result ? "done" : "failed");
    if (!result)
        ShowError(result.message());
}

void TDLG_Preview::TB_HelpClick()
{
    ShowHelpContext(HelpPreview);
}

void TDLG_Preview::TB_CloseClick()
{
    reject();
}
