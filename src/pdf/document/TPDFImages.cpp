/*
 * Writes each image XObject as soon as it is added. Add streams the raw 8-bit samples through the
 * engine, which compresses them only when its compression is on. AddCompressed always
 * flate-compresses, and it can first write a gray soft-mask object that the image refers to
 * through /SMask. The images, and separately the masks, are kept only for their object numbers.
 */
#include "pdf/document/TPDFImages.h"

#include "pdf/document/EPDFError.h"
#include "pdf/document/PDFFormat.h"
#include "pdf/document/TPDFCompressionStream.h"

namespace cvp::pdf {

TPDFImage& TPDFImages::Add(int width, int height, bool gray, std::string_view samples) {
    // The sample count must equal width × height × channels; for example, a 4 × 2 RGB image needs
    // 24 bytes and a gray one needs 8.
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
    // The image joins the list only after its object is fully written, so a failure while writing
    // leaves it out.
    images_.push_back(std::move(image));
    return *images_.back();
}

void TPDFImages::WriteImage(TPDFImage& image, const char* colorSpace, std::string_view compressed,
                            TPDFImage* mask) {
    TPDFEngine& e = *engine_;
    e.StartObject(image.ObjectNumber());
    e.PutLine("/Type /XObject");
    e.PutLine("/Subtype /Image");
    e.PutLine("/Width " + IntToStr(image.Width()));
    e.PutLine("/Height " + IntToStr(image.Height()));
    e.PutLine(colorSpace);
    e.PutLine("/BitsPerComponent 8");
    if (mask)
        e.PutLine("/SMask " + mask->Reference());
    e.PutLine("/Length " + IntToStr(static_cast<int64_t>(compressed.size())));
    e.PutLine("/Filter /FlateDecode");
    e.StartStream();
    e.PutData(compressed);
    e.EndStream();
}

TPDFImage& TPDFImages::AddCompressed(int width, int height, bool gray, std::string_view samples,
                                     std::string_view alpha) {
    size_t pixels = size_t(width) * size_t(height);
    if (width <= 0 || height <= 0 || samples.size() != pixels * (gray ? 1u : 3u) ||
        (!alpha.empty() && alpha.size() != pixels))
        throw EPDFError("Out of range");
    // Everything that can fail is done before an object is begun, so that a
    // failure never leaves half an object in the file.
    std::string data = FlateCompress(samples);
    std::string maskData = alpha.empty() ? std::string() : FlateCompress(alpha);
    TPDFImage* mask = nullptr;
    // The mask is written first and takes its number before the image, so its reference exists for
    // the image's /SMask line; keeping it in masks_ leaves it out of Count and Image.
    if (!alpha.empty()) {
        masks_.push_back(std::make_unique<TPDFImage>(*engine_, width, height, true));
        mask = masks_.back().get();
        WriteImage(*mask, "/ColorSpace /DeviceGray", maskData, nullptr);
    }
    images_.push_back(std::make_unique<TPDFImage>(*engine_, width, height, gray));
    TPDFImage& image = *images_.back();
    WriteImage(image, gray ? "/ColorSpace /DeviceGray" : "/ColorSpace /DeviceRGB", data, mask);
    return image;
}

}  // namespace cvp::pdf
