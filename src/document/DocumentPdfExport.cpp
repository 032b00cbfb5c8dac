/*
 * Turns recorded pages into a PDF. Both entry points go through WritePages, which fetches each
 * page by number from 1 to the count, adds its bytes with one geometry to a DocumentPdfWriter,
 * reports progress after each page, then finishes the file and returns the writer's report.
 * ExportPagesToPDF builds the geometry from its arguments, while ExportDocumentToPDF reads it from
 * the page printer once, so every page of a file shares it.
 */
#include "document/DocumentPdfExport.h"

#include "document/DocumentPdfWriter.h"

namespace cvp::document {

// Fixed for the whole of a layout.
PdfPageGeometry PageGeometryOf(const cvp::pageprinter::TPagePrinter& pagePrinter) {
    PdfPageGeometry geometry;
    geometry.dpiX = pagePrinter.DpiX();
    geometry.dpiY = pagePrinter.DpiY();
    geometry.landscape =
        pagePrinter.Orientation() == cvp::printing::TPrinterOrientation::poLandscape;
    return geometry;
}

namespace {

template <typename PageAt>
cvp::pdf::TPDFPlayReport WritePages(int count, const PageAt& pageAt,
                                    const PdfPageGeometry& geometry, const std::string& pdfPath,
                                    const PdfExportSettings& settings,
                                    const PdfExportProgress& progress) {
    DocumentPdfWriter writer(pdfPath, settings);
    for (int i = 1; i <= count; ++i) {
        // Pages are asked for in order, one at a time, and each recording is used only while its
        // page is added.
        auto recording = pageAt(i);
        writer.AddPage(recording->bytes, geometry);
        if (progress)
            progress(i, count);
    }
    // Reached even with a count of 0, so an empty layout still gets a finished file.
    writer.Finish(geometry);
    return writer.Report();
}

}  // namespace

cvp::pdf::TPDFPlayReport ExportPagesToPDF(const cvp::pageprinter::TPageList& pages, bool landscape,
                                          int dpiX, int dpiY, const std::string& pdfPath,
                                          const PdfExportSettings& settings,
                                          const PdfExportProgress& progress) {
    return WritePages(
        pages.Count(), [&pages](int i) { return pages.Page(i); },
        PdfPageGeometry{dpiX, dpiY, landscape}, pdfPath, settings, progress);
}

cvp::pdf::TPDFPlayReport ExportDocumentToPDF(cvp::pageprinter::TPagePrinter& pagePrinter,
                                             const std::string& pdfPath,
                                             const PdfExportSettings& settings,
                                             const PdfExportProgress& progress) {
    return WritePages(
        pagePrinter.PageCount(), [&pagePrinter](int i) { return pagePrinter.PageGraphic(i); },
        PageGeometryOf(pagePrinter), pdfPath, settings, progress);
}

}  // namespace cvp::document
