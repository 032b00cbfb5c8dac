// Feeds arbitrary bytes through the report parser, the measure and the
// line decoder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "document/DocumentMeasure.h"
#include "document/DocumentReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace cvp::document;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (LoneCr loneCr : {LoneCr::InsideLfLines, LoneCr::EndsLine}) {
        DocumentParser parser("auto", loneCr);
        // Split feeds exercise line ends and UTF-8 sequences across pieces.
        size_t half = size / 2;
        parser.Feed(bytes.substr(0, half));
        parser.Feed(bytes.substr(half));
        DocumentLines lines = parser.Finish();
        MeasureDocument(lines, 200);
        std::u32string decoded;
        for (size_t i = 0; i < lines.Count(); ++i) {
            DecodeLineInto(lines.Line(i), lines.Encoding(), decoded);
            DecodeLineInto(lines.Line(i), TextEncoding::Utf8, decoded);
            EncodeText(decoded, TextEncoding::Windows1252);
        }
    }
    return 0;
}
