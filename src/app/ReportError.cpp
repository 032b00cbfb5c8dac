/*
 * Formats a failure as one "cvpreview:"-prefixed line on stderr and turns exceptions into a reason
 * to show.
 */
#include <cstdio>
#include <new>

#include "app/Commands.h"

namespace cvp::app {

int ReportError(const std::string& subject, const std::string& reason) {
    std::string line = "cvpreview: ";
    if (!subject.empty())
        line += subject + ": ";
    line += reason;
    // A newline or carriage return in the reason would split the message, so each becomes a space
    // and every failure stays on one line.
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
}

std::string FailureReason(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr)
        return "out of memory";
    return e.what();
}

}  // namespace cvp::app
