#include <cstdio>
#include <string>

#include "app/Commands.h"
#include "app/LayoutJob.h"
#include "document/CutLineSearch.h"
#include "document/TextDecoding.h"
#include "pageprinter/PageSearch.h"
#include "support/Utf8.h"

namespace cvp::app {
namespace {

std::string ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        cvp::support::AppendUtf8(out, c);
    }
    return out;
}

}  // namespace

int RunFind(const CliOptions& options) {
    try {
        LayoutJob job = RunLayout(options);
        const cvp::pageprinter::TPageSearch search(
            cvp::document::DecodeLine(options.findText, cvp::document::TextEncoding::Utf8),
            {.matchCase = options.matchCase, .wholeWords = options.wholeWords});
        auto& pp = *job.pagePrinter;
        bool found = false;
        auto print = [&](const std::string& where, const std::u16string& text) {
            const std::string line = where + ": " + ToUtf8(text) + "\n";
            std::fwrite(line.data(), 1, line.size(), stdout);
            found = true;
        };
        // Both come in page order: each page's own matches, then those past
        // its right margin.
        const auto pastMargin = cvp::document::FindPastTheMargin(search, job.report.cutLines);
        auto past = pastMargin.begin();
        for (int n = 1; n <= pp.PageCount(); ++n) {
            for (const auto& match : search.FindInPage(n, pp.PageGraphic(n)->bytes))
                print("page " + std::to_string(n), match.lineText);
            for (; past != pastMargin.end() && past->page == n; ++past)
                print("page " + std::to_string(n) + ", past the right margin", past->lineText);
        }
        std::fflush(stdout);
        return found ? 0 : 1;
    } catch (const EFileError& e) {
        return ReportError(e.Path(), e.what());
    } catch (const std::exception& e) {
        return ReportError(options.input, FailureReason(e));
    }
}

}  // namespace cvp::app
