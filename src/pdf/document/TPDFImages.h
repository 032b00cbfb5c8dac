#pragma once
// Image XObjects. An image's data is complete when it is added, so it is
// written at once and only its number stays in memory.

#include <memory>
#include <string_view>
#include <vector>

#include "pdf/document/TPDFObject.h"

namespace cvp::pdf {

class TPDFImage : public TPDFObject {
public:
    TPDFImage(TPDFEngine& engine, int width, int height, bool gray)
        : TPDFObject(engine), width_(width), height_(height), gray_(gray) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Gray() const { return gray_; }

private:
    int width_, height_;
    bool gray_;
};

class TPDFImages {
public:
    explicit TPDFImages(TPDFEngine& engine) : engine_(&engine) {}

    // Writes an image of 8-bit samples, rows from the top: one byte per pixel
    // when gray, three (red, green, blue) otherwise. Raises "Out of range"
    // when the size and the data do not agree.
    TPDFImage& Add(int width, int height, bool gray, std::string_view samples);
    // The same, always flate-compressed, with an optional soft mask of one
    // 8-bit alpha sample per pixel (empty: opaque).
    TPDFImage& AddCompressed(int width, int height, bool gray, std::string_view samples,
                             std::string_view alpha = {});
    int Count() const { return static_cast<int>(images_.size()); }
    TPDFImage& Image(int index) { return *images_.at(static_cast<size_t>(index)); }
    void Clear() {
        images_.clear();
        masks_.clear();
    }

    int JPEGQuality = 80;

private:
    void WriteImage(TPDFImage& image, const char* colorSpace, std::string_view compressed,
                    TPDFImage* mask);

    TPDFEngine* engine_;
    std::vector<std::unique_ptr<TPDFImage>> images_;
    std::vector<std::unique_ptr<TPDFImage>> masks_;
};

}  // namespace cvp::pdf
