#pragma once
#include <string>

namespace cvp::pdf {

// Opens the file with the desktop's default application (xdg-open) without
// waiting for it; every failure is ignored.
void OpenWithDefaultApplication(const std::string& path) noexcept;

}  // namespace cvp::pdf
