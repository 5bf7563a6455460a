#pragma once
#include "Settings.h"

#include <QIcon>
#include <QPoint>
#include <QWidget>
#include <array>

class QAction;
class QFrame;
class QLabel;
class QScrollArea;
class TKVXMenuDesigner;
class TKVXSnapLine;
class TKVXToolBar;

// The reference library on the right of the main window (Panel_Library):
// six tables stored as pictures (resources 2 to 7), chosen with the tool bar
// below them and scrolled by dragging the picture. The snap line at its left
// edge folds the panel to a thin strip. The picture shown last is kept in
// the setting LibraryIndex, which the settings file remembers.
class TPanel_Library : public QWidget {
    Q_OBJECT
public:
    static constexpr int FirstImage = 2; // phonetic alphabet
    static constexpr int LastImage = 7;  // microphone pin-outs
    static constexpr int ImageCount = LastImage - FirstImage + 1;

    TPanel_Library(Settings& settings, TKVXMenuDesigner* designer, QWidget* parent = nullptr);

    // Shows picture n from its top, centred, and marks its button; a number
    // outside 2 to 7 shows picture 2. The setting LibraryIndex becomes n.
    void ShowLibraryImage(int n);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBar(TKVXMenuDesigner* designer);
    void TB_Library_AlphabetClick();
    void TB_Library_ChannelsClick();
    void TB_Library_FrequencyClick();
    void TB_Library_QGroupsClick();
    void TB_Library_RSTClick();
    void TB_Library_PinsClick();
    void Image_LibraryMouseDown(const QPoint& screenPos);
    void Image_LibraryMouseMove(const QPoint& screenPos, Qt::MouseButtons buttons);
    void Image_LibraryMouseUp();
    // The content is as wide as the view, so nothing scrolls sideways.
    void FitContent();

    Settings& m_settings;
    QLabel* Label_Library_Title;
    TKVXSnapLine* SnapLine_Library;
    QFrame* Shape_Report;
    QScrollArea* ScrollBox_Library;
    QWidget* ScrollBox_Content;
    QLabel* Image_Library;
    QFrame* Shape_Library_Line;
    TKVXToolBar* KVXToolBar_Library = nullptr;
    std::array<QAction*, ImageCount> FButtons{};
    // Per button, image 0: its picture is not shown; image 1: it is shown.
    std::array<std::array<QIcon, 2>, ImageCount> ImageList_TB_Library;
    // Where the mouse was last seen during a drag, in screen coordinates;
    // x is negative while no drag is under way.
    QPoint FLastDown{-1, -1};
    bool FDragging = false;
};
