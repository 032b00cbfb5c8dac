#include "pdf/TPDFImages.h"

#include "pdf/EPDFError.h"
#include "pdf/PDFFormat.h"

namespace cvp::pdf {

TPDFImage& TPDFImages::Add(int width, int height, bool gray, std::string_view samples) {
    if (width <= 0 || height <= 0 ||
        samples.size() != size_t(width) * size_t(height) * (gray ? 1u : 3u))
        throw EPDFError("Out of range");
    auto image = std::make_unique<TPDFImage>(*engine_, width, height, gray);
    TPDFEngine& e = *engine_;
    e.StartObject(image->ObjectNumber());
    e.PutLine("/Type /XObject");
    e.PutLine("/Subtype /Image");
    e.PutLine("/Width " + IntToStr(width));
    e.PutLine("/Height " + IntToStr(height));
    e.PutLine(gray ? "/ColorSpace /DeviceGray" : "/ColorSpace /DeviceRGB");
    e.PutLine("/BitsPerComponent 8");
    e.WriteContentStream(samples, false);
    images_.push_back(std::move(image));
    return *images_.back();
}

}  // namespace cvp::pdf
