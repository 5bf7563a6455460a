#pragma once
#include "PrintCompose.h"
#include "Settings.h"
#include "TPreviewPages.h"

struct Locations;

#include <QDialog>

class QAction;
class QLabel;
class QToolButton;
class TKVXDsgStringGrid;
class TKVXMenuDesigner;
class TKVXToolBar;
class TPrintPreview;
class TThumbnailPreview;

// "Druckvorschau": counts the pages of a list, of the overview grid or of
// text lines while it opens (the rest in slices once the first ones show),
// composes a page when it is shown, shows them zoomable with a strip of
// thumbnails, prints them page by page onto the chosen printer and saves
// them as PDF, both under a progress window whose "Abbrechen" stops them.
// The grid form reads the grid's cells while it is open: the grid must not
// change meanwhile. The window's placement is kept in section PREVIEW.
//
//   TDLG_Preview preview(settings, locations, grid, QStringLiteral("Kalvo"), QPageLayout::Landscape, this);
//   preview.exec();
class TKVXSnapLine;

class TDLG_Preview : public QDialog {
    Q_OBJECT
public:
    // The printer choice is stored in `settings`; the window's placement in
    // the settings file of `locations`.
    //
    // List form: the list's rows as a table with page numbers; `lines`
    // (may be none) are printed under the title of the first page.
    TDLG_Preview(Settings& settings, const Locations& locations, const TListPrintSource* listView, const QString& title,
                 const QStringList* lines, QPageLayout::Orientation orientation, QWidget* parent = nullptr);
    // Text form: the lines on one portrait page without page number; the
    // job is called `docName` in the printer queue (the title when empty).
    TDLG_Preview(Settings& settings, const Locations& locations, const QString& title, const QStringList& lines,
                 const QString& docName = QString(), QWidget* parent = nullptr);
    // Grid form: the grid's rows with two-line cells and page numbers.
    TDLG_Preview(Settings& settings, const Locations& locations, const TKVXDsgStringGrid* stringGrid,
                 const QString& title, QPageLayout::Orientation orientation, QWidget* parent = nullptr);
    // Any composed document, e.g. the chart form: a picture with its table.
    TDLG_Preview(Settings& settings, const Locations& locations, const TPrintDocument& document,
                 QWidget* parent = nullptr);
    ~TDLG_Preview() override;

    // The pages: counted, composed when asked for.
    const TPreviewPages& Pages() const { return FPages; }
    // The name of the print job in the printer queue.
    QString DocName() const { return FDoc.docName.isEmpty() ? FDoc.title : FDoc.docName; }

private:
    void CreateWindow();
    void CreateToolBar();
    void CreatePanels();
    void ReadPlacement();
    void WritePlacement();
    void SetPrinterStatus();
    void Start(bool composed);
    void ComposePreview();
    void PaginateMore();
    void FinishPagination();
    Result RunWithProgress(const QString& caption, const QString& step,
                           const std::function<Result(const TPageProgress&, bool&)>& run);
    void UpdatePrintButton();
    void ShowPressed(QAction* action);

    void TB_PageWidthClick();
    void TB_PageHeightClick();
    void TB_PageWholeClick();
    void TB_ZoomOrgClick();
    void TB_ZoomInClick();
    void TB_ZoomOutClick();
    void TB_PrintClick();
    void TB_SaveClick();
    void TB_HelpClick();
    void TB_CloseClick();

    Settings& m_settings;
    QString m_iniFileName; // where the window's placement is kept
    TPrintDocument FDoc;
    TPreviewPages FPages;
    bool FBusy = false;

    TKVXMenuDesigner* KVXMenuDesigner1 = nullptr;
    TKVXToolBar* ToolBar_Seite = nullptr;
    QAction* TB_PageWidth = nullptr;
    QAction* TB_PageHeight = nullptr;
    QAction* TB_PageWhole = nullptr;
    QAction* TB_ZoomOrg = nullptr;
    QAction* TB_ZoomIn = nullptr;
    QAction* TB_ZoomOut = nullptr;
    QAction* TB_Print = nullptr;
    QAction* TB_Save = nullptr;
    QAction* TB_Help = nullptr;
    QAction* TB_Close = nullptr;
    QWidget* Panel_Back = nullptr;
    QWidget* Panel_Thumbs = nullptr;
    TKVXSnapLine* SnapLine_Themen = nullptr;
    TThumbnailPreview* ThumbnailPreview = nullptr;
    TPrintPreview* PrintPreview = nullptr;
    QWidget* Panel_Status = nullptr;
    QLabel* Label_Status_Printer = nullptr;
    QLabel* Label_Status_Info = nullptr;
};
