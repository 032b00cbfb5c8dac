#include "pdf/metafile/MetafileToPDF.h"

#include <algorithm>
#include <cmath>

#include "emf/EmfReader.h"
#include "pdf/document/EPDFError.h"
#include "pdf/document/TPDFDocument.h"

namespace cvp::pdf {

namespace {

// The largest page side viewers accept.
constexpr double kMaxPagePoints = 14400;

bool Empty(const emf::RectL& r) {
    return r.right < r.left || r.bottom < r.top;
}

}  // namespace

TMetafilePageFit FitMetafilePage(const emf::EmfHeader& h) {
    TMetafilePageFit fit;
    // Millimetres per device pixel; a device without a size is a 96 pixel-per-inch one.
    double mmX = 25.4 / 96, mmY = 25.4 / 96;
    if (h.device.cx > 0 && h.millimeters.cx > 0)
        mmX = double(h.millimeters.cx) / h.device.cx;
    if (h.device.cy > 0 && h.millimeters.cy > 0)
        mmY = double(h.millimeters.cy) / h.device.cy;
    fit.PointsPerPixelX = mmX * 72 / 25.4;
    fit.PointsPerPixelY = mmY * 72 / 25.4;

    fit.Area = h.bounds;
    if (Empty(fit.Area) && !Empty(h.frame)) {
        // The frame is in hundredths of a millimetre.
        auto px = [](double hundredths, double mm) { return std::floor(hundredths / 100 / mm); };
        fit.Area = {int32_t(std::clamp(px(h.frame.left, mmX), -1e9, 1e9)),
                    int32_t(std::clamp(px(h.frame.top, mmY), -1e9, 1e9)),
                    int32_t(std::clamp(px(h.frame.right, mmX), -1e9, 1e9)),
                    int32_t(std::clamp(px(h.frame.bottom, mmY), -1e9, 1e9))};
    }
    if (Empty(fit.Area))
        fit.Area = {0, 0, 0, 0};

    double pixelsX = double(fit.Area.right) - fit.Area.left + 1;
    double pixelsY = double(fit.Area.bottom) - fit.Area.top + 1;
    double w = pixelsX * fit.PointsPerPixelX, ht = pixelsY * fit.PointsPerPixelY;
    // A drawing too large for a page is shown smaller, keeping its shape.
    double shrink = std::min({1.0, kMaxPagePoints / w, kMaxPagePoints / ht});
    fit.WidthPoints = std::max(1, int(std::nearbyint(w * shrink)));
    fit.HeightPoints = std::max(1, int(std::nearbyint(ht * shrink)));
    // Pages have whole-point sizes: the drawing fills the page exactly.
    fit.PointsPerPixelX = fit.WidthPoints / pixelsX;
    fit.PointsPerPixelY = fit.HeightPoints / pixelsY;
    return fit;
}

TPDFPlayReport ConvertMetafileToPDF(std::span<const uint8_t> emf, const std::string& pdfPath,
                                    const std::string& title) {
    emf::EmfReader reader(emf);
    if (!reader.HeaderOk())
        throw EPDFError("Not a readable enhanced metafile: " +
                        (reader.Error() ? reader.Error()->message : std::string("no header")));
    TMetafilePageFit fit = FitMetafilePage(reader.Header());

    TPDFDocument doc;
    doc.DocumentInfo().Creator = "Corvane Preview";
    doc.DocumentInfo().Title = title;
    doc.DocumentInfo().Author.clear();
    doc.DocumentInfo().Subject.clear();
    doc.DocumentInfo().Keywords.clear();
    doc.SetResolution(144);
    doc.SetFileName(pdfPath);
    doc.BeginDoc();
    TPDFPage& page = doc.Page(0);
    page.SetWidth(fit.WidthPoints);
    page.SetHeight(fit.HeightPoints);
    // One device pixel of the metafile becomes scale x 72 / (reference
    // pixels per inch) points.
    const TPDFReferenceDevice& ref = doc.EMFOptions().ReferenceDevice;
    double sx = fit.PointsPerPixelX * ref.PixelsPerInchX / 72;
    double sy = fit.PointsPerPixelY * ref.PixelsPerInchY / 72;
    TPDFPlayReport report;
    try {
        report = page.PlayMetafileArea(emf, fit.Area, sx, sy, 0, 0);
    } catch (...) {
        doc.Abort();
        throw;
    }
    doc.EndDoc();
    return report;
}

}  // namespace cvp::pdf
