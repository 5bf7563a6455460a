#pragma once
#include "Result.h"

#include <QString>

class TPreviewPages;

// The name a PDF is written under: ".pdf" is appended unless the name
// already ends in ".pdf" in any case (so "x.txt" becomes "x.txt.pdf").
QString PdfFileName(const QString& chosen);

// Writes every page, in order, as one PDF page of the pages' paper size;
// texts stay texts and lines stay lines. The document information is left empty.
Result SavePagesAsPdf(const TPreviewPages& pages, const QString& fileName);
