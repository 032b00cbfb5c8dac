// Reads any bytes as a report and decodes every line with the conventions
// on, with carriage control in the first column and raw. Every style run must
// lie inside its line's text, in order and apart, and measuring the lengths
// alone must give the lengths of the decoded lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "document/DocumentReader.h"
#include "document/ReportLines.h"

using namespace cvp::document;

namespace {

void CheckRuns(const StyledLine& line) {
    size_t end = 0;
    for (const auto& run : line.runs) {
        if (run.length == 0 || run.start < end || run.start + run.length > line.text.size() ||
            run.style.Plain())
            std::abort();
        end = run.start + run.length;
    }
}

std::vector<size_t> Read(const DocumentLines& lines, const ReadingSettings& settings,
                         bool lengthsOnly) {
    ReportLineReader reader(lines, settings);
    if (lengthsOnly)
        reader.LengthsOnly();
    std::vector<size_t> lengths;
    ReportLine line;
    size_t source = 0;
    while (reader.Next(line)) {
        if (line.source < source || line.source >= lines.Count() || line.blankLinesBefore < 0)
            std::abort();
        source = line.source + 1;
        if (!lengthsOnly || !line.line.text.empty()) {
            if (line.length != line.line.text.size())
                std::abort();
            CheckRuns(line.line);
        }
        lengths.push_back(line.length);
    }
    return lengths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DocumentParser parser("auto");
    parser.Feed(bytes);
    const DocumentLines lines = parser.Finish();
    LooksLikeCarriageControl(lines);

    ReadingSettings conventions;
    ReadingSettings asa;
    asa.asa = true;
    ReadingSettings raw;
    raw.conventions = LineConventions::Raw();
    raw.keepBlankPages = true;
    for (const ReadingSettings& settings : {conventions, asa, raw}) {
        if (Read(lines, settings, false) != Read(lines, settings, true))
            std::abort();
        for (size_t i = 0; i < lines.Count(); ++i)
            BlankLine(lines.Line(i), lines.Encoding(), settings);
    }
    return 0;
}
