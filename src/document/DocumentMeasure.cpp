#include "document/DocumentMeasure.h"

#include <algorithm>

#include "document/TextDecoding.h"

namespace cvp::document {

DocumentMeasure MeasureDocument(const DocumentLines& lines, int maxLines) {
    DocumentMeasure m;
    long long run = 0, longest = 0;
    for (size_t i = 0; i < lines.Count(); ++i) {
        std::string_view line = lines.Line(i);
        size_t length = CharacterCount(line, lines.Encoding());
        if (length > m.widestLength) {
            m.widestLength = length;
            m.widestIndex = i;
        }
        // Lines after the last form feed belong to no finished page.
        if (line.find('\f') != std::string_view::npos) {
            longest = std::max(longest, run);
            run = 0;
        } else {
            ++run;
        }
    }
    m.linesPerPage = static_cast<int>(std::min<long long>(longest, std::max(maxLines, 0)));
    return m;
}

}  // namespace cvp::document
