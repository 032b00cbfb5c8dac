#pragma once
// MD5 (RFC 1321), for the file identifier alone: a digest of a file name is
// all a PDF asks of it, and loading OpenSSL for sixteen bytes took longer
// than a short report's whole layout.

#include <array>
#include <cstdint>
#include <string_view>

namespace cvp::pdf {

std::array<uint8_t, 16> Md5(std::string_view bytes);

}  // namespace cvp::pdf
