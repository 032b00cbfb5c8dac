#include "document/DocumentLayout.h"

#include <chrono>

#include "document/TextDecoding.h"
#include "support/FileChecks.h"

namespace cvp::document {
namespace {

using cvp::pageprinter::TPagePrinter;
using cvp::printing::TPrinterOrientation;

constexpr auto kEventInterval = std::chrono::milliseconds(25);
constexpr size_t kClockCheckLines = 8;
constexpr size_t kLandscapeAbove = 85;  // characters that still fit portrait

void ChooseOrientation(TPagePrinter& pp, const DocumentMeasure& measure,
                       const LayoutSettings& settings, const LayoutCallbacks& callbacks) {
    TPrinterOrientation wanted = settings.orientation.value_or(
        measure.widestLength > kLandscapeAbove ? TPrinterOrientation::poLandscape
                                               : TPrinterOrientation::poPortrait);
    pp.SetOrientation(wanted);
    try {
        if (pp.Orientation() != wanted && callbacks.notice)
            callbacks.notice("Error Changing Page Orientation");
    } catch (const std::exception&) {
        // a printer that cannot report its orientation keeps the pass going
    }
}

void FitFont(TPagePrinter& pp, const std::u32string& widest, const DocumentMeasure& measure,
             const LayoutSettings& settings) {
    auto font = pp.Font();
    font.size = settings.autoFontSize;
    pp.SetFont(font);
    auto shrink = [&](auto needed, long long available) {
        while (needed() > available && font.size > settings.minFontSize) {
            --font.size;
            pp.SetFont(font);
        }
    };
    const long long availableHeight = pp.UnitsToPixelsY(pp.TextAreaHeight());
    shrink([&] { return static_cast<long long>(pp.TextHeight()) * measure.linesPerPage; },
           availableHeight);
    const long long availableWidth = pp.UnitsToPixelsX(pp.TextAreaWidth());
    shrink([&] { return static_cast<long long>(pp.TextWidth(widest)); }, availableWidth);
}

void WriteLines(TPagePrinter& pp, const DocumentLines& lines, const LayoutCallbacks& callbacks) {
    using Clock = std::chrono::steady_clock;
    auto lastEvents = Clock::now();
    int lastPercent = -1;
    const size_t count = lines.Count();
    std::u32string text;
    std::string withoutFormFeeds;
    // A full page is followed by the next one at once, so the page a line
    // lands on is the one begun before it is written.
    int lastPage = 0;
    auto reportPage = [&](size_t line) {
        if (pp.PageNumber() == lastPage)
            return;
        lastPage = pp.PageNumber();
        if (callbacks.pageStarted)
            callbacks.pageStarted(lastPage, line);
    };
    for (size_t i = 0; i < count; ++i) {
        if (callbacks.progress) {
            int percent = static_cast<int>(i * 100 / count);
            if (percent != lastPercent) {
                lastPercent = percent;
                callbacks.progress(percent);
            }
        }
        if (callbacks.processEvents && i % kClockCheckLines == 0) {
            auto now = Clock::now();
            if (now - lastEvents >= kEventInterval) {
                callbacks.processEvents();
                lastEvents = Clock::now();
            }
        }
        std::string_view line = lines.Line(i);
        if (line.find('\f') != std::string_view::npos) {
            withoutFormFeeds.clear();
            for (char c : line)
                if (c != '\f')
                    withoutFormFeeds.push_back(c);
            pp.NewPage();
            DecodeLineInto(withoutFormFeeds, lines.Encoding(), text);
            reportPage(i);
            pp.WriteLine(text);
            if (callbacks.pageStatus)
                callbacks.pageStatus(pp.PageNumber());
        } else {
            DecodeLineInto(line, lines.Encoding(), text);
            reportPage(i);
            pp.WriteLine(text);
        }
    }
    if (callbacks.progress)
        callbacks.progress(0);
}

}  // namespace

std::vector<std::string> LayoutMessages(const LayoutReport&, const LayoutSettings&) {
    return {};
}

LayoutReport RenderDocument(TPagePrinter& pp, cvp::printing::TSMPrinter* printer,
                    const DocumentLines& lines, const DocumentMeasure& measure,
                    const LayoutSettings& settings, const std::string& documentPath,
                    const LayoutCallbacks& callbacks) {
    if (settings.textFile && !documentPath.empty() &&
        (*settings.textFile == documentPath ||
         cvp::support::SameFile(*settings.textFile, documentPath)))
        throw ELayoutError("the text output would overwrite the document itself");
    // A print-to-file setting left over from a print job must never turn the
    // layout into a text file written over the document.
    pp.SetPrintToFile(false);
    pp.AssignPrinter(printer);
    if (settings.textFile) {
        pp.SetFilename(*settings.textFile);
        pp.SetTextFileEncoding(lines.Encoding() == TextEncoding::Utf8
                                   ? cvp::pageprinter::TTextFileEncoding::teUtf8
                                   : cvp::pageprinter::TTextFileEncoding::teWindows1252);
        pp.SetPrintToFile(true);
    }
    if (settings.autoFit) {
        ChooseOrientation(pp, measure, settings, callbacks);
        // Fitted before the first page starts, so that its header and footer
        // get the same font as every other page's.
        std::u32string widest;
        if (measure.widestIndex < lines.Count())
            DecodeLineInto(lines.Line(measure.widestIndex), lines.Encoding(), widest);
        FitFont(pp, widest, measure, settings);
    }
    try {
        // Margins that meet or cross would put every line on a page of its own.
        if (pp.TextAreaWidth() <= 0 || pp.TextAreaHeight() <= 0)
            throw ELayoutError("the margins leave no room for text on the page");
        pp.BeginDoc();
        WriteLines(pp, lines, callbacks);
        pp.EndDoc();
    } catch (...) {
        // Leave no layout open behind a failure, or every later setting
        // would be refused as "while printing"; and no text file half written.
        try {
            pp.AbandonDoc();
        } catch (...) {
        }
        if (settings.textFile)
            pp.SetPrintToFile(false);
        throw;
    }
    if (settings.textFile)
        pp.SetPrintToFile(false);
    return {};
}

}  // namespace cvp::document
