#pragma once
// The message of the printer error a call raises, or "(no error)".

#include <string>

#include "printing/ESMPrinter.h"

namespace cvp::printing::testing {

template <typename F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const ESMPrinter& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace cvp::printing::testing
