// Feeds arbitrary page lists through the page-list reader: the first two
// bytes give the page count, the rest is the typed text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pageprinter/PageRange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace cvp::pageprinter;
    if (size < 2)
        return 0;
    const int pageCount = (data[0] << 8 | data[1]) & 0x0fff;
    std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    std::vector<std::string> list;
    const int n = ParsePageRange(text, pageCount, list);
    // No range grows past the page after the last one.
    size_t fields = 1;
    for (char c : text)
        fields += c == ',';
    if (n != static_cast<int>(list.size()) || list.size() > fields * (size_t(pageCount) + 2))
        std::abort();
    for (const std::string& entry : list)
        if (!ParsePageNumber(entry))
            std::abort();
    PageListInRange(list, pageCount);
    return 0;
}
