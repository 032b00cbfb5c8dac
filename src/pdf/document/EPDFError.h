#pragma once
#include <stdexcept>
#include <string>

namespace cvp::pdf {

// Every failure of the PDF writer; its message is the text shown to the user.
class EPDFError : public std::runtime_error {
public:
    explicit EPDFError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace cvp::pdf
