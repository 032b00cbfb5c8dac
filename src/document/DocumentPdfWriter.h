#pragma once
// The PDF of a laid-out document, fed one recorded page at a time, so that
// pages can be converted while the layout is still making later ones.

#include <cstdint>
#include <span>
#include <string>

#include "document/DocumentPdfExport.h"
#include "pdf/document/TPDFDocument.h"

namespace cvp::document {

// What the export needs of the layout besides the pages themselves.
struct PdfPageGeometry {
    int dpiX = 300;
    int dpiY = 300;
    bool landscape = false;
};

PdfPageGeometry PageGeometryOf(const cvp::pageprinter::TPagePrinter& pagePrinter);

class DocumentPdfWriter {
public:
    // Begins the document at pdfPath.
    DocumentPdfWriter(const std::string& pdfPath, const PdfExportSettings& settings);
    // A document not finished is abandoned: no file is left behind.
    ~DocumentPdfWriter();
    DocumentPdfWriter(const DocumentPdfWriter&) = delete;
    DocumentPdfWriter& operator=(const DocumentPdfWriter&) = delete;

    // The next page; raises when its recording cannot be read, after which
    // only Abort is left.
    void AddPage(std::span<const uint8_t> emf, const PdfPageGeometry& geometry);
    int PageCount() const { return pages_; }
    // Writes the file; an empty document gets one blank page of that geometry.
    void Finish(const PdfPageGeometry& geometry);
    void Abort() noexcept;
    // What the pages added so far could not convert.
    const cvp::pdf::TPDFPlayReport& Report() const { return report_; }

private:
    cvp::pdf::TPDFDocument doc_;
    cvp::pdf::TPDFPlayReport report_;
    double zoom_;
    int pages_ = 0;
};

}  // namespace cvp::document
