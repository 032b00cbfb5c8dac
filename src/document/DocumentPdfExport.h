#pragma once
// Saves the laid-out document as PDF: one A4 page per recorded page.

#include <functional>
#include <string>

#include "pageprinter/TPageList.h"
#include "pageprinter/TPagePrinter.h"
#include "pdf/document/TPDFPage.h"

namespace cvp::document {

struct PdfExportSettings {
    // "PDF Zoom": 10 to 200; at 100 a page comes out at its printed size.
    int zoomPercent = 100;
    // The document's path, written as the PDF's title.
    std::string title;
    // Smaller pages (cvp::pdf::TPDFDocument::SetCompactPages); off, each page
    // draws its recording through a form XObject of its own.
    bool compactPages = true;
};

// Progress after each page: (pages written, page count).
using PdfExportProgress = std::function<void(int, int)>;

// Writes pdfPath; raises cvp::pdf::EPDFError (or another std::exception)
// with a one-line reason. A failed file is not left behind. Returns what the
// pages' recordings held that could not be converted.
cvp::pdf::TPDFPlayReport ExportDocumentToPDF(cvp::pageprinter::TPagePrinter& pagePrinter,
                                             const std::string& pdfPath,
                                             const PdfExportSettings& settings,
                                             const PdfExportProgress& progress = {});

// The same for recorded pages of the given geometry.
cvp::pdf::TPDFPlayReport ExportPagesToPDF(const cvp::pageprinter::TPageList& pages, bool landscape,
                                          int dpiX, int dpiY, const std::string& pdfPath,
                                          const PdfExportSettings& settings,
                                          const PdfExportProgress& progress = {});

}  // namespace cvp::document
