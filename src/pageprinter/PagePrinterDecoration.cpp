// The page's decoration: header and footer lines from the decoration, the
// line-number gutter and the bands behind the text, and the page count the
// header may show.

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "pageprinter/TPagePrinter.h"
#include "pageprinter/TextUtil.h"

namespace cvp::pageprinter {

void TPagePrinter::SetDecoration(const TPageDecoration& decoration) {
    decoration_ = decoration;
    SetFriendlyHeader(FriendlyText(decoration.header));
    SetFriendlyFooter(FriendlyText(decoration.footer));
    SetAutoHeaderFont(true);
    SetAutoFooterFont(true);
}

TFont TPagePrinter::DecoratedFont() const {
    TFont font = font_;
    if (decoration_.boldHeader)
        font.bold = true;
    return font;
}

bool TPagePrinter::UsesPageTotal() const {
    return header_.find(U"{$PAGES}") != std::u32string::npos ||
           footer_.find(U"{$PAGES}") != std::u32string::npos;
}

int TPagePrinter::LinesPerPage() const {
    if (printToFile_ || lineHeight_ <= 0)
        return std::numeric_limits<int>::max();
    // A line stays on the page while its bottom edge lies above the text
    // area's (NewLine).
    const int height = BodyBottomPx() - BodyTopPx();
    return height > 0 ? (height - 1) / lineHeight_ : 0;
}

int TPagePrinter::LinesFor(std::u32string_view text) const {
    if (!wordWrap_ || text.size() <= 1)
        return 1;
    std::u32string expanded;
    if (text.find(U'\t') != std::u32string_view::npos) {
        expanded = ExpandTabs(text, tabSize_);
        text = expanded;
    }
    // As WriteWrapped breaks it.
    const int available = BodyWidthPx();
    if (measurer_->Width(text) <= available)
        return 1;
    int lines = 0;
    size_t pos = 0;
    do {
        pos += SplitAtWidth(text.substr(pos), available, true).consumed;
        ++lines;
    } while (pos < text.size());
    return lines;
}

int TPagePrinter::GutterDigits() const {
    long long last = static_cast<long long>(decoration_.firstLineNumber) +
                     static_cast<long long>(std::max<size_t>(reportLines_, 1)) - 1;
    int digits = 1;
    while (last >= 10) {
        last /= 10;
        ++digits;
    }
    return digits;
}

int TPagePrinter::GutterWidthPx() const {
    if (decoration_.lineNumbers == TLineNumbering::lnOff)
        return 0;
    // The digits and a blank between them and the report's first column.
    return (GutterDigits() + 1) * measurer_->Advance(U'0');
}

void TPagePrinter::MarkReportLine(size_t index) {
    if (decoration_.lineNumbers == TLineNumbering::lnOff)
        return;
    const long long number =
        static_cast<long long>(decoration_.firstLineNumber) + static_cast<long long>(index);
    const bool shown = decoration_.lineNumbers == TLineNumbering::lnEveryLine || number % 5 == 0;
    pendingLabel_ = shown ? number : -1;
}

std::u32string TPagePrinter::LineLabel(long long number) const {
    const std::string digits = std::to_string(number);
    return std::u32string(digits.begin(), digits.end());
}

int TPagePrinter::LineLabelX(std::u32string_view label) const {
    // Right-aligned against the blank that parts it from the text.
    return LeftMarginPx() + GutterDigits() * measurer_->Advance(U'0') - measurer_->Width(label);
}

void TPagePrinter::WriteLineLabel(bool lineHasText) {
    if (decoration_.lineNumbers == TLineNumbering::lnOff)
        return;
    const long long number = std::exchange(pendingLabel_, -1);
    if (textFileMode_) {
        const int digits = GutterDigits();
        if (number >= 0) {
            const std::u32string label = LineLabel(number);
            textFile_.Write(Spaces(digits - static_cast<int>(label.size())) + label + U" ");
        } else if (lineHasText) {
            // The report's text keeps its column in the file too.
            textFile_.Write(Spaces(digits + 1));
        }
        return;
    }
    if (number >= 0) {
        const std::u32string label = LineLabel(number);
        DrawText(LineLabelX(label), TopMarginPx() + y_, label);
    }
}

void TPagePrinter::DrawBodyText(int x, int y, std::u32string_view text) {
    if (pendingLabel_ < 0 || !recorder_) {
        pendingLabel_ = -1;
        DrawText(x, y, text);
        return;
    }
    // One output for both costs the PDF one text object a line instead of
    // two; the blank between them reaches to where the text starts.
    const std::u32string label = LineLabel(std::exchange(pendingLabel_, -1));
    const int labelX = LineLabelX(label);
    std::u32string line = label;
    if (!text.empty()) {
        line.push_back(U' ');
        line.append(text);
    }
    SelectRecorderFont(font_);
    advances_.resize(line.size());
    for (size_t i = 0; i < line.size(); ++i)
        advances_[i] = measurer_->Advance(line[i]);
    if (!text.empty())
        advances_[label.size()] = x - labelX - measurer_->Width(label);
    U32ToUtf16(line, advances_, units_, unitAdvances_);
    recorder_->TextOut(labelX, y, units_, unitAdvances_);
}

void TPagePrinter::DrawBars() {
    const int band = decoration_.barLines;
    if (band <= 0 || !recorder_ || textFileMode_ || lineHeight_ <= 0)
        return;
    const int lines = LinesPerPage();
    const int left = LeftMarginPx(), top = TopMarginPx() + BodyTopPx();
    const int right = left + PrintableWidthPx(), bottom = TopMarginPx() + BodyBottomPx();
    // Each band covers its lines' cells, as a styled line's background does.
    std::vector<cvp::emf::EmfRecorder::Rect> bands;
    for (long long first = 0; first < lines; first += 2LL * band) {
        const long long last = std::min<long long>(first + band, lines);
        const long long y = top + first * lineHeight_;
        const long long end = std::min<long long>(top + last * lineHeight_, bottom);
        bands.push_back({left, static_cast<int>(y), right, static_cast<int>(end)});
    }
    recorder_->FillRects(bands, BarFill(decoration_.barColour));
}

}  // namespace cvp::pageprinter
