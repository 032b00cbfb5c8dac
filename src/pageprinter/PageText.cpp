#include "pageprinter/PageText.h"

#include <algorithm>
#include <map>

#include "emf/EmfReader.h"

namespace cvp::pageprinter {
namespace {

using namespace cvp::emf;

struct TextRun {
    int32_t x = 0;
    TPageTextLine chars;
};

// Our recordings give every character its advance; a record without them
// shares its bounds out evenly.
TextRun RunOf(const EmrExtTextOut& rec) {
    TextRun run;
    const std::u16string text = rec.text.Utf16();
    const size_t n = text.size();
    const bool pdy = (rec.text.options & ETO_PDY) != 0;
    const size_t step = pdy ? 2 : 1;
    const bool haveDx = rec.text.dx.size() >= n * step;
    const int64_t width = int64_t(rec.bounds.right) - rec.bounds.left + 1;
    int64_t pen = rec.text.reference.x;
    run.x = rec.text.reference.x;
    run.chars.text = text;
    run.chars.left.reserve(n);
    run.chars.right.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const int64_t advance =
            haveDx ? rec.text.dx[i * step] : std::max<int64_t>(1, width / int64_t(n));
        const int64_t a = std::min(pen, pen + advance);
        const int64_t b = std::max(pen, pen + advance);
        run.chars.left.push_back(int32_t(std::clamp<int64_t>(a, INT32_MIN, INT32_MAX)));
        run.chars.right.push_back(int32_t(std::clamp<int64_t>(b, INT32_MIN, INT32_MAX)));
        pen += advance;
    }
    run.chars.top = rec.text.reference.y;
    const int64_t bottom = std::max<int64_t>(rec.bounds.bottom, rec.text.reference.y) + 1;
    run.chars.bottom = int32_t(std::min<int64_t>(bottom, INT32_MAX));
    return run;
}

void Append(TPageTextLine& line, const TPageTextLine& piece) {
    line.text += piece.text;
    line.left.insert(line.left.end(), piece.left.begin(), piece.left.end());
    line.right.insert(line.right.end(), piece.right.begin(), piece.right.end());
    line.top = std::min(line.top, piece.top);
    line.bottom = std::max(line.bottom, piece.bottom);
}

}  // namespace

std::vector<TPageTextLine> ReadPageText(std::span<const uint8_t> emf) {
    std::map<int32_t, std::vector<TextRun>> byHeight;
    EmfReader reader(emf);
    if (!reader.HeaderOk())
        return {};
    EmfRecord record;
    while (reader.Next(record)) {
        if (record.type != EMR_EXTTEXTOUTW && record.type != EMR_EXTTEXTOUTA)
            continue;
        auto rec = ParseExtTextOut(record);
        if (!rec || rec->text.chars == 0 || (rec->text.options & ETO_GLYPH_INDEX) != 0)
            continue;
        byHeight[rec->text.reference.y].push_back(RunOf(*rec));
    }
    std::vector<TPageTextLine> lines;
    lines.reserve(byHeight.size());
    for (auto& [y, runs] : byHeight) {
        std::stable_sort(runs.begin(), runs.end(),
                         [](const TextRun& a, const TextRun& b) { return a.x < b.x; });
        TPageTextLine line;
        line.top = runs.front().chars.top;
        line.bottom = runs.front().chars.bottom;
        for (const TextRun& run : runs) {
            if (!line.text.empty() && run.chars.left.front() > line.right.back()) {
                line.text.push_back(u' ');
                line.left.push_back(line.right.back());
                line.right.push_back(run.chars.left.front());
            }
            Append(line, run.chars);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace cvp::pageprinter
