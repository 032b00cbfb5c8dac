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

void ExportDocumentToPDF(cvp::pageprinter::TPagePrinter& pagePrinter, const std::string& pdfPath,
                         const PdfExportSettings& settings, const PdfExportProgress& progress) {
    DocumentPdfWriter writer(pdfPath, settings);
    const PdfPageGeometry geometry = PageGeometryOf(pagePrinter);
    const int count = pagePrinter.PageCount();
    for (int i = 1; i <= count; ++i) {
        auto recording = pagePrinter.PageGraphic(i);
        writer.AddPage(recording->bytes, geometry);
        if (progress)
            progress(i, count);
    }
    writer.Finish(geometry);
}

}  // namespace cvp::document
