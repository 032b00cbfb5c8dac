// Arguments separated by NUL bytes go through the command-line parser; any
// outcome but a usage error or a parsed result is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    try {
        cvp::app::ParseCommandLine(args);
    } catch (const cvp::app::UsageError&) {
    }
    return 0;
}
