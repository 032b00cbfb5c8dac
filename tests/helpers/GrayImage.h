#pragma once
// A page rendered by pdftoppm -gray into a binary PGM file.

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

// Empty when the file is not a whole binary PGM image.
inline GrayImage ReadPgm(const std::string& path) {
    const std::string data = ReadFile(path);
    GrayImage img;
    size_t at = 0;
    auto number = [&] {
        while (at < data.size() && std::isspace(uint8_t(data[at])))
            ++at;
        const size_t start = at;
        while (at < data.size() && std::isdigit(uint8_t(data[at])))
            ++at;
        return std::atoi(data.substr(start, at - start).c_str());
    };
    if (data.compare(0, 2, "P5") != 0)
        return img;
    at = 2;
    img.width = number();
    img.height = number();
    number();  // maximum value
    ++at;      // the single whitespace before the samples
    if (img.width <= 0 || img.height <= 0 || data.size() < at + size_t(img.width) * img.height)
        return {};
    img.pixels.assign(data.begin() + long(at), data.begin() + long(at) + img.width * img.height);
    return img;
}

}  // namespace cvp::test
