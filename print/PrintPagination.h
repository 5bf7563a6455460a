#pragma once
#include "PrintCompose.h"

#include <QDeadlineTimer>
#include <QPainter>
#include <QPicture>
#include <QSize>

#include <array>
#include <memory>
#include <vector>

// The height of a grid cell as GridCellHeight measures it, without laying
// out texts that surely fit one line: the overview's cells are short, and
// laying out ten cells of a million rows takes minutes. A text fits when it
// has only characters of the font's Latin range and the sum of their
// advances, with room to spare for kerning, stays inside the width; its
// height is then the height of any one line. Everything else is laid out.
class TGridCellMeasure {
public:
    // `painter` draws with the grid's cell font.
    explicit TGridCellMeasure(QPainter& painter);
    int Height(int width, const QString& text, bool wrap);

private:
    static constexpr int kCheapChars = 0x250; // Basic Latin to Latin Extended-B
    QPainter& FPainter;
    std::array<float, kCheapChars> FAdvance{}; // -1: laid out
    float FRoom = 0;                           // kept free for kerning
    int FOneLine[2] = {-1, -1};                // by wrap
    int FEmpty[2] = {-1, -1};
};

// Where the pages of a document start, found without drawing them: per
// page the `next` row its composition begins with. Pages break exactly where
// composing them breaks. Runs in slices, so that a window can show the
// first pages while the rest are counted.
class TPagination {
public:
    TPagination(const TPrintDocument& document, const QSize& paper);
    ~TPagination();
    TPagination(const TPagination&) = delete;
    TPagination& operator=(const TPagination&) = delete;

    // Finds further pages until the deadline; true when all are known.
    bool Run(const QDeadlineTimer& deadline);
    bool Complete() const { return FComplete; }
    const std::vector<int>& Starts() const { return FStarts; }

private:
    int GridPageEnd(int page, int first);
    int ListPageEnd(int page, int first) const;

    const TPrintDocument& FDoc;
    QSize FPaper;
    QPicture FScratch; // the device the measuring painter works on, as composing does
    QPainter FPainter;
    std::vector<int> FStarts;
    bool FComplete = false;
    // The grid form's layout, the same on every page.
    QList<TGridPrintedColumn> FPrinted;
    int FLineHeight = 0;
    int FPitch = 0;
    std::unique_ptr<TGridCellMeasure> FMeasure;
};
