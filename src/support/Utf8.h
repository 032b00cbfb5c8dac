#pragma once
// UTF-8 encoding of code points; surrogates and values beyond U+10FFFF
// become U+FFFD.

#include <string>

namespace cvp::support {

void AppendUtf8(std::string& out, char32_t c);

}  // namespace cvp::support
