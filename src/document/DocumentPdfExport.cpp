#include "document/DocumentPdfExport.h"

#include "pdf/document/TPDFDocument.h"

namespace cvp::document {

namespace {

// The drawing starts 15 points (30 units at 144 per inch) from the left and
// top edges of each page.
constexpr int kResolution = 144;
constexpr double kOffset = 30;

}  // namespace

void ExportDocumentToPDF(cvp::pageprinter::TPagePrinter& pagePrinter, const std::string& pdfPath,
                         const PdfExportSettings& settings, const PdfExportProgress& progress) {
    using cvp::pdf::TPDFDocument;
    TPDFDocument doc;
    auto& info = doc.DocumentInfo();
    info.Author.clear();
    info.Keywords.clear();
    info.Subject.clear();
    info.Creator = "Corvane Preview";
    info.Title = settings.title;
    doc.SetCompression(cvp::pdf::ctFlate);
    doc.SetResolution(kResolution);
    doc.SetPageMode(cvp::pdf::pmUseThumbs);
    doc.SetPageLayout(cvp::pdf::plSinglePage);
    doc.SetAutoLaunch(false);
    doc.SetAutoCreateURL(true);
    doc.SetFileName(pdfPath);

    // A printer pixel is drawn as one pixel of the converter's reference
    // device times the scale, so the scale carries printer and reference
    // resolutions: at zoom 100 the page comes out at its printed size.
    const auto& ref = doc.EMFOptions().ReferenceDevice;
    const double zoom = settings.zoomPercent / 100.0;
    const double kx = zoom * ref.PixelsPerInchX / pagePrinter.DpiX();
    const double ky = zoom * ref.PixelsPerInchY / pagePrinter.DpiY();
    const bool landscape =
        pagePrinter.Orientation() == cvp::printing::TPrinterOrientation::poLandscape;

    doc.BeginDoc();
    try {
        for (int i = 1; i <= pagePrinter.PageCount(); ++i) {
            cvp::pdf::TPDFPage& page = doc.Page(doc.PageCount() - 1);
            page.SetOrientation(landscape ? cvp::pdf::poPageLandscape : cvp::pdf::poPagePortrait);
            auto recording = pagePrinter.PageGraphic(i);
            page.PlayMetafile(recording->bytes, kx, ky, kOffset, kOffset);
            if (progress)
                progress(i, pagePrinter.PageCount());
            if (i < pagePrinter.PageCount())
                doc.NewPage();
        }
        if (pagePrinter.PageCount() == 0)
            doc.Page(0).SetOrientation(landscape ? cvp::pdf::poPageLandscape
                                                 : cvp::pdf::poPagePortrait);
    } catch (...) {
        // A document cut short is not left behind looking complete.
        doc.Abort();
        throw;
    }
    doc.EndDoc();
}

}  // namespace cvp::document
