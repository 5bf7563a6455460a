#pragma once
#include "Result.h"

#include "TPreviewPages.h"

#include <QString>

// The name a PDF is written under: ".pdf" is appended unless the name
// already ends in ".pdf" in any case (so "x.txt" becomes "x.txt.pdf").
QString PdfFileName(const QString& chosen);

// Writes every page, in order, as one PDF page of the pages' paper size;
// texts stay texts and lines stay lines. The document information is left
// empty. The pages go into a temporary file beside `fileName`, which takes
// its name only when every page is written: a stop (`progress` answers
// false; `stopped` is set) or a failure leaves a file of that name as it was.
Result SavePagesAsPdf(const TPreviewPages& pages, const QString& fileName, const TPageProgress& progress,
                      bool& stopped);
