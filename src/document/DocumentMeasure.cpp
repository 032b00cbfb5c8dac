#include "document/DocumentMeasure.h"

#include <algorithm>
#include <atomic>

#include "document/SideBySide.h"
#include "document/TextDecoding.h"

namespace cvp::document {
namespace {

// A long report is measured in stretches side by side.
constexpr size_t kStretchLines = 250'000;
constexpr size_t kMostStretches = 4;
std::atomic<size_t> forcedStretches{0};

// What one stretch of lines measures.
struct Stretch {
    size_t begin = 0;
    size_t end = 0;  // the first line of the next stretch
    size_t widestIndex = 0;
    size_t widestLength = 0;
    std::u32string widestText;
    // Lines written before each page break in the stretch, then after the last.
    std::vector<size_t> linesBetweenBreaks;
    bool reportEnded = false;  // the reader found the end of the report in it
    bool endedAtPageBreak = false;
    ReportLineReader::Mark endMark;
};

void MeasureStretch(const DocumentLines& lines, const ReadingSettings& reading,
                    ReportLineReader& reader, Stretch& s) {
    s.widestLength = 0;
    s.widestText.clear();
    s.linesBetweenBreaks.clear();
    ReportLine line;
    size_t written = 0;
    while (reader.NextLine() < s.end) {
        if (!reader.Next(line)) {
            s.reportEnded = true;
            break;
        }
        if (line.newPage) {
            s.linesBetweenBreaks.push_back(written);
            written = 0;
        }
        written += 1 + static_cast<size_t>(line.blankLinesBefore);
        std::string_view bytes = lines.Line(line.source);
        const size_t formFeeds =
            bytes.find('\f') == std::string_view::npos
                ? 0
                : static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\f'));
        const size_t length = line.length + formFeeds;
        if (length > s.widestLength) {
            s.widestLength = length;
            s.widestIndex = line.source;
            // A form feed is measured as the font draws it, as it always was;
            // a plain line came without its text.
            const bool cameWithoutText =
                line.line.text.size() != line.length || (formFeeds > 0 && line.length == 0);
            if (cameWithoutText && !reading.asa)
                DecodeLineInto(bytes, lines.Encoding(), s.widestText);
            else
                s.widestText = line.line.text;
        }
    }
    s.linesBetweenBreaks.push_back(written);
    s.endedAtPageBreak = reader.EndedAtPageBreak();
    s.endMark = reader.Position();
}

std::vector<Stretch> MeasureStretches(const DocumentLines& lines, const ReadingSettings& reading) {
    const size_t count =
        SideBySideParts(lines.Count(), kStretchLines, kMostStretches, forcedStretches.load());
    std::vector<Stretch> stretches(count);
    for (size_t k = 0; k < count; ++k) {
        stretches[k].begin = k * lines.Count() / count;
        stretches[k].end = (k + 1) * lines.Count() / count;
    }
    // Each later stretch is read as if the one before ended plainly there: a
    // line that reads on into the next, or a style left on, is caught below.
    RunSideBySide(stretches, [&](Stretch& s) {
        ReportLineReader reader(lines, reading);
        reader.LengthsOnly();
        if (s.begin > 0)
            reader.MoveTo({s.begin, true, {}});
        MeasureStretch(lines, reading, reader, s);
    });
    for (size_t k = 1; k < count; ++k) {
        const Stretch& before = stretches[k - 1];
        if (before.reportEnded) {
            stretches.resize(k);
            break;
        }
        const ReportLineReader::Mark& mark = before.endMark;
        if (mark.next != stretches[k].begin || !mark.emitted || !mark.escapes.AtDefault()) {
            // Read again from where the stretch before really ended.
            ReportLineReader reader(lines, reading);
            reader.LengthsOnly();
            reader.MoveTo(mark);
            stretches[k].reportEnded = false;
            MeasureStretch(lines, reading, reader, stretches[k]);
        }
    }
    return stretches;
}

}  // namespace

void SetMeasureStretches(size_t stretches) {
    forcedStretches.store(stretches);
}

DocumentMeasure MeasureDocument(const DocumentLines& lines, int maxLines,
                                const ReadingSettings& reading) {
    DocumentMeasure m;
    bool endedAtPageBreak = false;
    for (Stretch& s : MeasureStretches(lines, reading)) {
        if (m.linesBetweenBreaks.empty() || s.widestLength > m.widestLength) {
            m.widestLength = s.widestLength;
            m.widestIndex = s.widestIndex;
            m.widestText = std::move(s.widestText);
        }
        // The lines before a stretch's first break are on the page the
        // stretch before left open.
        if (!m.linesBetweenBreaks.empty()) {
            m.linesBetweenBreaks.back() += s.linesBetweenBreaks.front();
            m.linesBetweenBreaks.insert(m.linesBetweenBreaks.end(),
                                        s.linesBetweenBreaks.begin() + 1,
                                        s.linesBetweenBreaks.end());
        } else {
            m.linesBetweenBreaks = std::move(s.linesBetweenBreaks);
        }
        endedAtPageBreak = s.endedAtPageBreak;
    }
    // A form-feed page's first line is not in its run, but it is on the page;
    // carriage control's page starts with its own line. The lines after the
    // last page break belong to no finished page, unless a break ended the
    // report.
    long long longest = 0;
    const size_t pages = m.linesBetweenBreaks.size();
    for (size_t p = 0; p < pages; ++p) {
        if (p + 1 == pages && !endedAtPageBreak)
            break;
        const size_t written = m.linesBetweenBreaks[p];
        const long long run = static_cast<long long>(written) - (p > 0 && !reading.asa ? 1 : 0);
        if (run > longest) {
            longest = run;
            m.longestPage = static_cast<int>(p + 1);
            m.longestPageLines = static_cast<int>(written);
        }
    }
    m.linesPerPage = static_cast<int>(std::min<long long>(longest, std::max(maxLines, 0)));
    if (!reading.asa)
        m.looksLikeAsa = LooksLikeCarriageControl(lines);
    return m;
}

}  // namespace cvp::document
