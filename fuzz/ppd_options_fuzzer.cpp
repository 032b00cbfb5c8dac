// Feeds arbitrary driver files through the reader of their options: a
// print server hands them to us as they are.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "printing/PpdOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t lines = 1;
    for (char c : text)
        lines += c == '\n';
    size_t values = 0;
    auto options = cvp::printing::ParsePpdOptions(text);
    for (const auto& option : options) {
        if (option.name.empty() && option.values.empty() && !option.defaultValue.empty())
            std::abort();
        values += option.values.size();
    }
    // Each option and each choice takes a line of its own.
    if (options.size() + values > lines)
        std::abort();
    return 0;
}
