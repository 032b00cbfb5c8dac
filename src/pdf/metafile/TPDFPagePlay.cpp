// A metafile drawn onto a page through a form XObject, or straight into
// the page's content as that form would draw it.
#include <algorithm>
#include <cmath>

#include "pdf/document/TPDFPage.h"
#include "pdf/document/TPDFPages.h"
#include "pdf/metafile/TEMWParser.h"

namespace cvp::pdf {

namespace {

// The form of a metafile with its placement on the page in its matrix.
std::unique_ptr<TPDFForm> Convert(const TPDFPage& page, std::span<const uint8_t> emf,
                                  const emf::RectL* area, double sx, double sy, double ox,
                                  double oy, TPDFPlayReport& report) {
    TPDFEMFParseOptions& options = page.Owner().EMFOptions();
    std::unique_ptr<TPDFForm> form = page.NewForm();
    TEMWParser parser(*form, &page.Owner().Images(), options);
    TPDFFonts& fonts = page.Owner().Fonts();
    parser.SetFontGetter([&fonts](const std::string& face, int style, bool twoByte) -> TPDFFont& {
        return fonts.GetFont(face, style, twoByte);
    });
    parser.LoadMetafile(emf);
    // A given area takes the place of the one the metafile itself gives.
    if (area)
        parser.SetDeviceArea(*area);

    // An oversized metafile is converted at a reduced size, and the form's
    // matrix enlarges it again; the reduction scales coordinates exactly.
    const emf::RectL& a = parser.DeviceArea();
    // The area's bounds are inclusive: left 0 and right 99 give a width of 100.
    double w = double(a.right) - a.left + 1, h = double(a.bottom) - a.top + 1;
    const TPDFReferenceDevice& ref = options.ReferenceDevice;
    double s = 1;
    if (options.Redraw && ref.IsScreen && ref.WidthPx > 0 && ref.HeightPx > 0 &&
        (w > ref.WidthPx || h > ref.HeightPx))
        s = std::min(ref.WidthPx / w, ref.HeightPx / h);
    parser.SetReduction(s);

    // The report is cleared before any return, so a metafile without size reports Drawn as false.
    report = TPDFPlayReport{};
    int width = 0, height = 0;
    parser.GetSize(width, height);
    // A zero width or height gives no form and nothing is drawn.
    if (width == 0 || height == 0)
        return nullptr;
    double d2p = page.D2P();
    // Absolute values give a positive form size even for a negative extent.
    form->SetSize(int(std::nearbyint(std::abs(width) / d2p)),
                  int(std::nearbyint(std::abs(height) / d2p)));
    parser.Execute();

    double pageHeight = page.Height() * d2p, formHeight = form->Height() * d2p;
    // Dividing by s undoes the reduction (s 0.5 with sx 1 gives a scale of 2); the y offset turns
    // the top-based placement into the page's bottom-up coordinates.
    form->SetMatrix(sx / s, 0, 0, sy / s, ox / d2p, (pageHeight - sy * formHeight / s - oy) / d2p);
    report.Drawn = true;
    report.Damage = parser.Damage();
    report.FailedRecords = parser.FailedRecords();
    report.FailedKinds = parser.FailedKinds();
    return form;
}

TPDFPlayReport Play(TPDFPage& page, std::span<const uint8_t> emf, const emf::RectL* area, double sx,
                    double sy, double ox, double oy) {
    TPDFPlayReport report;
    std::unique_ptr<TPDFForm> form = Convert(page, emf, area, sx, sy, ox, oy, report);
    if (!form)
        return report;
    // Any open text object is ended first, since a form cannot be drawn inside one.
    page.EndText();
    // Compact pages copy the form's content into the page under its matrix instead of adding an
    // XObject.
    if (page.Owner().CompactPages)
        page.DrawInline(*form, form->Matrix);
    else
        page.DrawForm(page.AddForm(std::move(form)));
    return report;
}

}  // namespace

TPDFPlayReport TPDFPage::PlayMetafile(std::span<const uint8_t> emf, double scaleX, double scaleY,
                                      double left, double top) {
    // No area: the metafile's own area is used.
    return Play(*this, emf, nullptr, scaleX, scaleY, left, top);
}

TPDFPlayReport TPDFPage::PlayMetafileArea(std::span<const uint8_t> emf, const emf::RectL& area,
                                          double scaleX, double scaleY, double left, double top) {
    return Play(*this, emf, &area, scaleX, scaleY, left, top);
}

std::unique_ptr<TPDFForm> TPDFPage::MetafileForm(std::span<const uint8_t> emf, double scaleX,
                                                 double scaleY, double left, double top,
                                                 TPDFPlayReport& report) {
    // The form is returned unplaced, with its matrix set for this page; the caller draws it.
    return Convert(*this, emf, nullptr, scaleX, scaleY, left, top, report);
}

}  // namespace cvp::pdf
