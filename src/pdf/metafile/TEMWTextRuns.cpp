#include "pdf/metafile/TEMWTextRuns.h"

#include <charconv>
#include <cmath>

#include "pdf/document/PDFFormat.h"

namespace cvp::pdf {

std::vector<TTextRun> BuildTextRuns(std::span<const TTextChar> chars,
                                    const TTextFontAdvance& fontAdvance, double tolerance) {
    std::vector<TTextRun> runs;
    size_t i = 0;
    while (i < chars.size()) {
        TTextRun run;
        run.TwoByte = chars[i].TwoByte;
        double f = 0, g = 0;
        bool broken = false;
        while (i < chars.size() && chars[i].TwoByte == run.TwoByte) {
            const TTextChar& ch = chars[i++];
            double d = fontAdvance(ch.TwoByte, ch.Code);
            size_t before = run.Codes.size();
            run.Codes.push_back(ch.Code);
            // A hair of slack so that a difference of exactly the tolerance matches.
            if (std::fabs(d - ch.Advance) <= tolerance + 1e-9) {
                f += d;
                g += ch.Advance;
                continue;
            }
            // The mismatching character closes the string; the next one
            // starts where the recording puts it.
            if (before > 0)
                run.CharSpacing = (g - f) / double(before);
            g += ch.Advance;
            broken = true;
            break;
        }
        if (!broken)
            run.CharSpacing = (g - f) / double(run.Codes.size());
        run.Advance = g;
        runs.push_back(std::move(run));
    }
    return runs;
}

double TTextMoveRounding::Next(double advance) {
    double want = advance + carry_;
    std::string text = FormatNumber(want);
    double written = 0;
    std::from_chars(text.data(), text.data() + text.size(), written);
    carry_ = want - written;
    return written;
}

}  // namespace cvp::pdf
