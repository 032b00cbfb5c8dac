// Feeds arbitrary stored history text through the lenient Base64 decoder and
// the line decipherer, as reopening a damaged history entry would.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "history/Base64.h"
#include "history/EHistory.h"
#include "history/HistoryPassPhrase.h"
#include "history/TSecStrList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace cvp::history;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        DecodeBase64Lenient(text);
    } catch (const EBase64Error&) {
    }
    TSecStrList list(DefaultHistoryPassPhrase());
    list.SetText(text);
    try {
        list.DecryptAll();
    } catch (const EBase64Error&) {
    }
    list.EncryptAll();
    return 0;
}
