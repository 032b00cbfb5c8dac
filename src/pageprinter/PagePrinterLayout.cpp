// The layout: lines into pages, page breaks, wrapping and cutting, and the
// page recordings.

#include <algorithm>
#include <ctime>
#include <limits>

#include "pageprinter/TPagePrinter.h"
#include "pageprinter/TextUtil.h"

namespace cvp::pageprinter {

namespace {
// Pen colour passed to every `SelectPen` call in `DrawLine`, so table rules and page borders are
// always drawn in this one colour.
constexpr uint32_t kBlack = 0;

// Sums in 64 bits and clamps to half the int range, so a clamped result can be fed into another
// `AddClamped` or plain addition without overflowing; for example, max/2 + 10 stays at max/2.
int AddClamped(int a, int b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min() / 2,
                                                std::numeric_limits<int>::max() / 2));
}
}  // namespace

void TPagePrinter::BeginDoc() {
    // Per-layout state is reset before the first page starts, because `StartPage` below writes the
    // header and footer through the same position, cut and caps fields.
    RefreshMetrics();
    // Every page of a layout shows the moment it began, however late a
    // page is recorded.
    layoutTime_ = std::time(nullptr);
    printing_ = true;
    inHeaderFooter_ = false;
    cutLines_ = 0;
    lastLineCut_ = false;
    // The caps are queried while marked invalid and are marked valid only once the query has
    // returned.
    layoutCapsValid_ = false;
    layoutCaps_ = QueryCaps();
    layoutCapsValid_ = true;
    if (printToFile_) {
        RefreshFontResolution();
        textFile_.Open(filename_, textFileEncoding_);
        textFileMode_ = true;
    } else {
        // Empties the page list and opens the recording for page 1, which `CloseCanvas` will store
        // when the next page or `EndDoc` closes it.
        ClearPages(true);
    }
    RefreshFontResolution();
    pageNumber_ = 1;
    StartPage();
}

void TPagePrinter::EndDoc() {
    printing_ = false;
    layoutCapsValid_ = false;
    // Text-file layouts keep no page recordings, so only the file is closed and the view is left
    // alone.
    if (textFileMode_) {
        textFileMode_ = false;
        textFile_.Close();
        return;
    }
    // Closing stores the last page's recording. The canvas opened after it has `recordingPage_` 0
    // and is never stored, so later drawing cannot change a finished page.
    CloseCanvas();
    NewPageCanvas();
    GoToPage(1);
    UpdateScrollRanges();
    Invalidate();
}

void TPagePrinter::AbandonDoc() {
    // A layout onto pages keeps what was recorded so far and ends like a finished one; only a
    // layout into a text file is thrown away.
    if (!textFileMode_ && !printToFile_) {
        EndDoc();
        return;
    }
    printing_ = false;
    layoutCapsValid_ = false;
    textFileMode_ = false;
    textFile_.Discard();
}

void TPagePrinter::Clear() {
    RequireIdle("Can't clear contents while printing");
    ClearPages(false);
    UpdateScrollRanges();
    Invalidate();
}

void TPagePrinter::StartPage() {
    // The body starts below the header band; `OnNewPage` may still move the position before it is
    // saved.
    x_ = 0;
    y_ = BodyTopPx();
    lineNumber_ = 0;
    if (OnNewPage) {
        OnNewPage(*this);
    }
    // Saved after the handler runs, because `WriteHeader` and `WriteFooter` set `y_` to their own
    // bands and change font and table format.
    const int savedX = x_, savedY = y_, savedLine = lineNumber_;
    const std::u32string savedFormat = tableFormat_;
    const bool savedGrid = tableGrid_;
    const TFont savedFont = font_;
    const bool savedAutoHeader = autoHeaderFont_, savedAutoFooter = autoFooterFont_;
    tableGrid_ = false;
    autoHeaderFont_ = autoFooterFont_ = false;
    // While set, `NewLine` makes no page break and `WriteTableCells` ends without a new line, so
    // header and footer never start another page.
    inHeaderFooter_ = true;
    auto restore = [&] {
        inHeaderFooter_ = false;
        tableFormat_ = savedFormat;
        tableGrid_ = savedGrid;
        SetFont(savedFont);
        autoHeaderFont_ = savedAutoHeader;
        autoFooterFont_ = savedAutoFooter;
    };
    // `restore` runs on both paths, so a throwing header or footer cannot leave the body with the
    // header's font or table format.
    try {
        if (!header_.empty()) {
            WriteHeader();
        }
        if (!footer_.empty()) {
            WriteFooter();
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    x_ = savedX;
    y_ = savedY;
    lineNumber_ = savedLine;
    if (OnNewLine) {
        OnNewLine(*this);
    }
    DrawBars();
    DrawPageBorders();
}

int TPagePrinter::NewLine() {
    x_ = 0;
    y_ = AddClamped(y_, lineHeight_);
    // The break comes when the next line would not fit. With `lineHeight_` 50 and a bottom of
    // 1000, moving from y 900 to 950 gives 950 + 50 >= 1000, so a page starts. Text files are
    // never paginated here.
    if (!textFileMode_ && !inHeaderFooter_ && AddClamped(y_, lineHeight_) >= BodyBottomPx()) {
        NewPage();
    } else {
        if (textFileMode_) {
            textFile_.EndLine();
        }
        // On a page break the line count is not bumped: `StartPage` has already set it to 0 for
        // the new page.
        ++lineNumber_;
    }
    if (OnNewLine) {
        OnNewLine(*this);
    }
    return lineNumber_;
}

int TPagePrinter::NewPage() {
    if (textFileMode_) {
        // A text file marks the page with a form feed on a line of its own. Otherwise `AddPage`
        // stores the finished recording and opens the next one.
        textFile_.Write(U"\f");
        textFile_.EndLine();
    } else {
        AddPage();
    }
    // Incremented before `StartPage`, so the header and footer of the new page see its number.
    ++pageNumber_;
    StartPage();
    return pageNumber_;
}

int TPagePrinter::BlankWidth() const {
    return measurer_->Advance(U' ');
}

void TPagePrinter::WriteLine(std::u32string_view text) {
    static const TStyleRuns plain;
    WriteLine(text, plain);
}

void TPagePrinter::WriteLine(std::u32string_view text, const TStyleRuns& runs) {
    std::u32string expanded;
    TStyleRuns expandedRuns;
    const TStyleRuns* lineRuns = &runs;
    // Tabs are expanded before measuring, and the runs are remapped to the expanded offsets so
    // styles stay on the same characters.
    if (text.find(U'\t') != std::u32string_view::npos) {
        expanded = ExpandTabs(text, tabSize_);
        if (!runs.empty()) {
            expandedRuns = ExpandTabsInRuns(text, tabSize_, runs);
            lineRuns = &expandedRuns;
        }
        text = expanded;
    }
    const int available = BodyWidthPx();
    const int width = measurer_->Width(text);
    // A single character wider than the body is written as it is, neither wrapped nor cut.
    if (width > available && text.size() > 1) {
        x_ = 0;
        if (wordWrap_) {
            WriteWrapped(text, true, *lineRuns);
        } else {
            const std::u32string_view kept = FitToWidth(text, available);
            // The kept prefix fits, so this inner call draws it. That call clears `lastLineCut_`,
            // which is why the flags are set afterwards.
            WriteLine(kept, SliceRuns(*lineRuns, 0, kept.size()));
            // Header and footer lines are not counted as cut body lines.
            if (!inHeaderFooter_) {
                ++cutLines_;
                lastLineCut_ = true;
                lastLineKept_ = kept.size();
            }
        }
        return;
    }
    lastLineCut_ = false;
    // The page break comes first: it resets the position, and the alignment
    // must apply on the new page too.
    if (!textFileMode_ && AddClamped(y_, lineHeight_) >= BodyBottomPx()) {
        NewPage();
    }
    // `x_` is body-relative: with an available width of 1000 and a text width of 300, right
    // alignment gives 700 and centring gives 350.
    switch (alignment_) {
        case TAlignment::taLeftJustify:
            x_ = 0;
            break;
        case TAlignment::taRightJustify:
            x_ = available - width;
            break;
        case TAlignment::taCenter:
            x_ = (available - width) / 2;
            break;
    }
    if (textFileMode_) {
        WriteLineLabel(!text.empty());
        const int blank = BlankWidth();
        // In a text file the alignment offset becomes blanks of the space width, for example 350 /
        // 50 = 7 blanks.
        textFile_.Write(Spaces(blank > 0 ? x_ / blank : 0));
        textFile_.Write(text);
    } else if (lineRuns->empty()) {
        // `y_` is measured from the top margin and `x_` from the body's left edge, so both are
        // shifted to sheet coordinates.
        DrawBodyText(AddClamped(BodyLeftPx(), x_), AddClamped(TopMarginPx(), y_), text);
    } else {
        WriteLineLabel(true);
        DrawStyledText(AddClamped(BodyLeftPx(), x_), AddClamped(TopMarginPx(), y_), text,
                       *lineRuns);
    }
    NewLine();
}

void TPagePrinter::Write(std::u32string_view text) {
    std::u32string expanded;
    if (text.find(U'\t') != std::u32string_view::npos) {
        expanded = ExpandTabs(text, tabSize_);
        text = expanded;
    }
    // Unlike `WriteLine`, only the room left after `x_` counts, since the text continues the
    // current line.
    const int available = BodyWidthPx() - x_;
    const int width = measurer_->Width(text);
    if (width > available && text.size() > 1) {
        if (wordWrap_) {
            WriteWrapped(text, false, {});
        } else {
            Write(FitToWidth(text, available));
        }
        return;
    }
    if (!textFileMode_ && AddClamped(y_, lineHeight_) >= BodyBottomPx()) {
        NewPage();
    }
    if (textFileMode_) {
        // The file is already at the current position.
        textFile_.Write(text);
    } else {
        DrawText(AddClamped(BodyLeftPx(), x_), AddClamped(TopMarginPx(), y_), text);
    }
    // The line is not ended, so the next `Write` continues right after this text.
    x_ = AddClamped(x_, width);
}

void TPagePrinter::WriteWrapped(std::u32string_view text, bool lineMode, const TStyleRuns& runs) {
    // The pieces are copied: writing a piece may start a page, whose header
    // can change nothing of the text, but the view must not outlive it.
    std::u32string rest(text);
    const TStyleRuns restRuns(runs);
    size_t pos = 0;
    // In line mode each piece is written with `WriteLine`, which ends its own line and resets
    // `x_`. Otherwise pieces go through `Write`, with a `NewLine` only between pieces, so text
    // written afterwards continues the last piece's line.
    do {
        std::u32string_view remaining = std::u32string_view(rest).substr(pos);
        SplitResult split = SplitAtWidth(remaining, BodyWidthPx() - x_, lineMode);
        const size_t start = pos;
        pos += split.consumed;
        std::u32string piece(split.piece);
        if (lineMode) {
            if (restRuns.empty()) {
                WriteLine(piece);
            } else {
                // Runs are sliced at the piece's start in the whole text and cover only the piece,
                // so a blank dropped at the break carries no style.
                WriteLine(piece, SliceRuns(restRuns, start, piece.size()));
            }
        } else {
            Write(piece);
            if (pos < rest.size()) {
                NewLine();
            }
        }
    } while (pos < rest.size());
}

TPagePrinter::SplitResult TPagePrinter::SplitAtWidth(std::u32string_view rest, int width,
                                                     bool dropBlankAtBreak) const {
    std::u32string_view piece = FitToWidth(rest, width);
    size_t n = piece.size();
    // Nothing is adjusted when the whole rest fits.
    if (n < rest.size()) {
        // If the break falls on a blank or control character, the cut stays there. In drop mode
        // that character is also consumed, so the next line does not start with it. Example: "ab
        // cd" where "ab" fits gives the piece "ab" with 3 characters consumed.
        if (rest[n] < 33) {
            if (dropBlankAtBreak) {
                ++n;
            }
        } else {
            // Otherwise the break falls inside a word, so the piece is shortened back to its last
            // blank.
            piece = CutAtLastBlank(piece);
            n = piece.size();
        }
    }
    return {piece, n};
}

std::u32string_view TPagePrinter::FitToWidth(std::u32string_view text, int width) const {
    // The prefix is as many characters as the measurer says fit in `width`.
    return text.substr(0, measurer_->FitCount(text, width));
}

// --- recording ----------------------------------------------------------------

void TPagePrinter::ClearPages(bool withFirstPage) {
    // Closing first may store the open page into the list that is emptied next.
    CloseCanvas();
    pages_.Clear();
    pageNumber_ = 0;
    if (withFirstPage) {
        AddPage();
    } else {
        // Without a first page, drawing goes to a canvas that is never stored.
        NewPageCanvas();
    }
}

void TPagePrinter::AddPage() {
    // Opening the new canvas closes the previous one, which stores it under its page number.
    NewPageCanvas();
    ownsRecording_ = false;
    // The page is registered at the recorder's size. If the recorder could not be created, the
    // size comes from the paper metrics instead.
    if (recorder_) {
        recordingPage_ = pages_.Add(recorder_->Width(), recorder_->Height());
    } else {
        TPaperMetrics m = Metrics();
        recordingPage_ = pages_.Add(UnitsToPixels(m.pageWidth - m.offsetLeft, m.dpiX, unit_),
                                    UnitsToPixels(m.pageHeight - m.offsetTop, m.dpiY, unit_));
    }
}

void TPagePrinter::NewPageCanvas() {
    CloseCanvas();
    // Marked as owned here, so a canvas opened directly is never stored; `AddPage` clears the mark
    // afterwards.
    ownsRecording_ = true;
    recordingPage_ = 0;
    try {
        TPaperMetrics m = Metrics();
        cvp::emf::EmfReferenceDevice device;
        device.dpiX = m.dpiX;
        device.dpiY = m.dpiY;
        device.widthPx = UnitsToPixels(m.deviceWidth, m.dpiX, unit_);
        device.heightPx = UnitsToPixels(m.deviceHeight, m.dpiY, unit_);
        recorder_.emplace(device, UnitsToPixels(m.pageWidth - m.offsetLeft, m.dpiX, unit_),
                          UnitsToPixels(m.pageHeight - m.offsetTop, m.dpiY, unit_));
        recorder_->SetBkModeTransparent();
        recorder_->SetTextAlignTopLeft();
        // A new recording has no font or pen selected, so the caches are cleared and the first
        // text and line emit their selections.
        recorderFont_.reset();
        recorderPen_ = -1;
        RefreshFontResolution();
    } catch (const std::exception&) {
        // With no recorder, `DrawText`, `DrawLine` and the borders draw nothing.
        recorder_.reset();
    }
}

void TPagePrinter::CloseCanvas() {
    if (recorder_) {
        std::vector<uint8_t> bytes = recorder_->Finish();
        recorder_.reset();
        // Only a canvas that `AddPage` gave a page number is stored and reported.
        if (!ownsRecording_ && recordingPage_ > 0) {
            pages_.Store(recordingPage_, bytes);
            if (OnPageRecorded) {
                OnPageRecorded(recordingPage_, bytes);
            }
        }
        // Keeping the last page's buffer alive stops the heap from being
        // returned to the system and taken back again for every page.
        retiredPage_ = std::move(bytes);
    }
    recordingPage_ = 0;
}

std::shared_ptr<const TPageRecording> TPagePrinter::PageGraphic(int pageNumber) const {
    // The page still being recorded is not stored yet. A copy is finished instead, so the live
    // recording can go on.
    if (recorder_ && !ownsRecording_ && pageNumber == recordingPage_ &&
        !pages_.IsStored(pageNumber)) {
        cvp::emf::EmfRecorder snapshot = *recorder_;
        auto page = std::make_shared<TPageRecording>();
        page->widthPx = snapshot.Width();
        page->heightPx = snapshot.Height();
        page->bytes = snapshot.Finish();
        return page;
    }
    return pages_.Page(pageNumber);
}

void TPagePrinter::SelectRecorderFont(const TFont& wanted) {
    // The cache key includes the measurer, so a new measurer re-emits the font even when the font
    // itself is unchanged.
    if (recorderFont_ && recorderFont_->first == wanted && recorderFont_->second == measurer_) {
        return;
    }
    cvp::emf::EmfFont font;
    std::u32string name = Utf8ToU32(wanted.name);
    std::vector<int32_t> none;
    std::vector<int32_t> ignored;
    U32ToUtf16(name, none, font.faceName, ignored);
    font.emHeightPx = measurer_->EmPx();
    // Where the printer's pixels are not square the recording says how wide
    // the face is, for readers that do not know the device's aspect.
    if (measurer_->AdvanceEmPx() != measurer_->EmPx()) {
        font.averageWidthPx = measurer_->AverageWidth();
    }
    font.weight = wanted.bold ? 700 : 400;
    font.italic = wanted.italic;
    font.underline = wanted.underline;
    font.strikeOut = wanted.strikeOut;
    recorder_->SelectFont(font);
    // Text colour is emitted only on the first selection or when it changes.
    if (!recorderFont_ || recorderFont_->first.color != wanted.color) {
        recorder_->SetTextColor(wanted.color);
    }
    recorderFont_ = std::make_pair(wanted, measurer_);
}

void TPagePrinter::DrawText(int x, int y, std::u32string_view text) {
    if (!recorder_ || text.empty()) {
        return;
    }
    SelectRecorderFont(font_);
    // Each character is given the measurer's advance, so the recording places glyphs where the
    // layout measured them. The conversion to UTF-16 carries the advances across to the code
    // units.
    advances_.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        advances_[i] = measurer_->Advance(text[i]);
    }
    U32ToUtf16(text, advances_, units_, unitAdvances_);
    recorder_->TextOut(x, y, units_, unitAdvances_);
}

void TPagePrinter::DrawLine(int penWidth, int x1, int y1, int x2, int y2) {
    if (!recorder_) {
        return;
    }
    // A pen is selected only when its width differs from the last one used on this recording.
    if (recorderPen_ != penWidth) {
        recorder_->SelectPen(cvp::emf::EmfPenStyle::Solid, penWidth, kBlack);
        recorderPen_ = penWidth;
    }
    recorder_->MoveTo(x1, y1);
    recorder_->LineTo(x2, y2);
}

}  // namespace cvp::pageprinter
