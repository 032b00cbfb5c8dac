#pragma once
#include <string>
#include <system_error>

#include "printing/ESMPrinter.h"

namespace cvp::pageprinter {

// Settings changed while a layout is open, page number out of range.
class EPagePrinter : public cvp::printing::ESMPrinter {
public:
    explicit EPagePrinter(const std::string& message) : ESMPrinter(message) {}
};

// A print job cancelled by the user.
class ECancelPrinting : public EPagePrinter {
public:
    explicit ECancelPrinting(const std::string& message) : EPagePrinter(message) {}
};

// Failure to create or write the print-to-file text; carries the system's message.
class EInOutError : public std::system_error {
public:
    EInOutError(int error, const std::string& what)
        : std::system_error(error, std::generic_category(), what) {}
};

}  // namespace cvp::pageprinter
