#include <cstdio>

#include "app/Commands.h"

namespace cvp::app {

int ReportError(const std::string& subject, const std::string& reason) {
    std::string line = "cvpreview: ";
    if (!subject.empty())
        line += subject + ": ";
    line += reason;
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
}

}  // namespace cvp::app
