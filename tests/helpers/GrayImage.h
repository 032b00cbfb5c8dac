#pragma once
// Pages rendered by pdftoppm: -gray into a binary PGM file, or in colour
// into a binary PPM file.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "helpers/RunProgram.h"

namespace cvp::test {

struct GrayImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, 0 black
};

struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows top to bottom, three bytes a pixel
    struct Pixel {
        int r, g, b;
    };
    Pixel At(int x, int y) const {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }
};

// The samples of a binary PNM file with the given magic ("P5", "P6"); false
// when the file is not a whole image of that kind.
inline bool ReadPnm(const std::string& path, const char* magic, int channels, int& width,
                    int& height, std::vector<uint8_t>& pixels) {
    const std::string data = ReadFile(path);
    size_t at = 2;
    auto number = [&] {
        while (at < data.size() && std::isspace(uint8_t(data[at])))
            ++at;
        const size_t start = at;
        while (at < data.size() && std::isdigit(uint8_t(data[at])))
            ++at;
        return std::atoi(data.substr(start, at - start).c_str());
    };
    if (data.compare(0, 2, magic) != 0)
        return false;
    width = number();
    height = number();
    number();  // maximum value
    ++at;      // the single whitespace before the samples
    const size_t size = size_t(width) * size_t(height) * size_t(channels);
    if (width <= 0 || height <= 0 || data.size() < at + size)
        return false;
    pixels.assign(data.begin() + long(at), data.begin() + long(at + size));
    return true;
}

// Empty when the file is not a whole binary PGM image.
inline GrayImage ReadPgm(const std::string& path) {
    GrayImage img;
    if (!ReadPnm(path, "P5", 1, img.width, img.height, img.pixels))
        return {};
    return img;
}

// Empty when the file is not a whole binary PPM image.
inline RgbImage ReadPpm(const std::string& path) {
    RgbImage img;
    if (!ReadPnm(path, "P6", 3, img.width, img.height, img.pixels))
        return {};
    return img;
}

}  // namespace cvp::test
