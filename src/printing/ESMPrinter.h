#pragma once
#include <stdexcept>
#include <string>

namespace cvp::printing {

// Every failure of the printer layer; the page printer's errors derive from it.
class ESMPrinter : public std::runtime_error {
public:
    explicit ESMPrinter(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace cvp::printing
