#include "document/DocumentMeasure.h"

#include <algorithm>

#include "document/TextDecoding.h"

namespace cvp::document {

DocumentMeasure MeasureDocument(const DocumentLines& lines, int maxLines,
                                const ReadingSettings& reading) {
    DocumentMeasure m;
    long long run = 0, longest = 0;
    int page = 1;
    // A form-feed page's first line is not in its run, but it is on the page.
    long long firstLineUncounted = 0;
    ReportLineReader reader(lines, reading);
    reader.LengthsOnly();
    ReportLine line;
    size_t written = 0;
    while (reader.Next(line)) {
        if (line.newPage) {
            m.linesBetweenBreaks.push_back(written);
            written = 0;
        }
        written += 1 + static_cast<size_t>(line.blankLinesBefore);
        std::string_view bytes = lines.Line(line.source);
        const size_t formFeeds =
            bytes.find('\f') == std::string_view::npos
                ? 0
                : static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\f'));
        const size_t length = line.length + formFeeds;
        if (length > m.widestLength) {
            m.widestLength = length;
            m.widestIndex = line.source;
            // A form feed is measured as the font draws it, as it always was;
            // a plain line came without its text.
            const bool cameWithoutText =
                line.line.text.size() != line.length || (formFeeds > 0 && line.length == 0);
            if (cameWithoutText && !reading.asa)
                DecodeLineInto(bytes, lines.Encoding(), m.widestText);
            else
                m.widestText = line.line.text;
        }
        if (line.newPage) {
            if (run > longest) {
                longest = run;
                m.longestPage = page;
                m.longestPageLines = static_cast<int>(run + firstLineUncounted);
            }
            run = 0;
            ++page;
            firstLineUncounted = reading.asa ? 0 : 1;
            // Carriage control's page starts with its own line; a form-feed
            // page's first line has never been counted.
            if (reading.asa)
                run += 1 + line.blankLinesBefore;
        } else {
            run += 1 + line.blankLinesBefore;
        }
    }
    if (reader.EndedAtPageBreak() && run > longest) {
        longest = run;
        m.longestPage = page;
        m.longestPageLines = static_cast<int>(run + firstLineUncounted);
    }
    m.linesBetweenBreaks.push_back(written);
    // Lines after the last page break belong to no finished page.
    m.linesPerPage = static_cast<int>(std::min<long long>(longest, std::max(maxLines, 0)));
    if (!reading.asa)
        m.looksLikeAsa = LooksLikeCarriageControl(lines);
    return m;
}

}  // namespace cvp::document
