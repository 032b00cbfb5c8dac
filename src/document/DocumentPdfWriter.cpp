#include "document/DocumentPdfWriter.h"

namespace cvp::document {

namespace {

// The drawing starts 15 points (30 units at 144 per inch) from the left and
// top edges of each page.
constexpr int kResolution = 144;
constexpr double kOffset = 30;

cvp::pdf::TPDFPageOrientation OrientationOf(const PdfPageGeometry& geometry) {
    return geometry.landscape ? cvp::pdf::poPageLandscape : cvp::pdf::poPagePortrait;
}

}  // namespace

DocumentPdfWriter::DocumentPdfWriter(const std::string& pdfPath, const PdfExportSettings& settings)
    : zoom_(settings.zoomPercent / 100.0) {
    auto& info = doc_.DocumentInfo();
    info.Author.clear();
    info.Keywords.clear();
    info.Subject.clear();
    info.Creator = "Corvane Preview";
    info.Title = settings.title;
    doc_.SetCompression(cvp::pdf::ctFlate);
    doc_.SetResolution(kResolution);
    doc_.SetPageMode(cvp::pdf::pmUseThumbs);
    doc_.SetPageLayout(cvp::pdf::plSinglePage);
    doc_.SetAutoLaunch(false);
    doc_.SetAutoCreateURL(true);
    doc_.SetCompactPages(settings.compactPages);
    doc_.SetFileName(pdfPath);
    doc_.BeginDoc();
}

DocumentPdfWriter::~DocumentPdfWriter() {
    Abort();
}

void DocumentPdfWriter::AddPage(std::span<const uint8_t> emf, const PdfPageGeometry& geometry) {
    // The first page exists from the start; each later one is begun here,
    // so the document never holds an empty page after the last.
    if (pages_ > 0)
        doc_.NewPage();
    ++pages_;
    // A printer pixel is drawn as one pixel of the converter's reference
    // device times the scale, so the scale carries printer and reference
    // resolutions: at zoom 100 the page comes out at its printed size.
    const auto& ref = doc_.EMFOptions().ReferenceDevice;
    const double kx = zoom_ * ref.PixelsPerInchX / geometry.dpiX;
    const double ky = zoom_ * ref.PixelsPerInchY / geometry.dpiY;
    cvp::pdf::TPDFPage& page = doc_.Page(doc_.PageCount() - 1);
    page.SetOrientation(OrientationOf(geometry));
    cvp::pdf::AddPlayReport(report_, page.PlayMetafile(emf, kx, ky, kOffset, kOffset));
}

void DocumentPdfWriter::Finish(const PdfPageGeometry& geometry) {
    if (pages_ == 0)
        doc_.Page(0).SetOrientation(OrientationOf(geometry));
    doc_.EndDoc();
}

void DocumentPdfWriter::Abort() noexcept {
    if (doc_.Generating())
        doc_.Abort();
}

}  // namespace cvp::document
