#include "app/LayoutJob.h"

#include "app/Commands.h"

#include <unistd.h>

#include <csignal>

#include <cstdio>

#include "document/DocumentLayout.h"
#include "document/DocumentMeasure.h"
#include "document/DocumentReader.h"
#include "document/Transcoder.h"
#include "pageprinter/TextUtil.h"
#include "printing/TSMPrinter.h"

namespace cvp::app {
namespace {

using cvp::pageprinter::TPagePrinter;
using cvp::printing::TPrinterOrientation;
using cvp::printing::TSMPrinter;

constexpr int kDefaultMaxLines = 200;

TSMPrinter* ChoosePrinter(const CliOptions& options, const LayoutContext& context) {
    if (options.noPrinter)
        return nullptr;
    TSMPrinter& printer = context.printer ? *context.printer : cvp::printing::GlobalPrinter();
    if (options.printer) {
        const auto& list = printer.PrinterList();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].first == *options.printer || list[i].second.Device == *options.printer) {
                printer.SwitchPrinter(static_cast<int>(i));
                return &printer;
            }
        }
        throw EFileError(*options.printer, "no such printer");
    }
    return &printer;
}

// A print job that comes out in black and white, by choice or by the
// queue's default.
bool PrintsInMonochrome(const CliOptions& options, TSMPrinter* printer) {
    if (options.action != Action::Print)
        return false;
    if (!options.job.colorMode.empty())
        return options.job.colorMode == "monochrome";
    if (!options.toFile.empty() || printer == nullptr)
        return false;
    try {
        if (auto profile = printer->CurrentProfile())
            return profile->Default("print-color-mode") == "monochrome";
    } catch (const std::exception&) {
        // a queue that does not answer prints as it likes
    }
    return false;
}

cvp::pageprinter::TPageDecoration DecorationOf(const CliOptions& options, TSMPrinter* printer) {
    using namespace cvp::pageprinter;
    TPageDecoration decoration;
    if (options.headerPreset)
        ApplyPreset(decoration, *options.headerPreset);
    else if (options.pageNumbers)
        ApplyPreset(decoration, THeaderPreset::hpPage);
    if (options.header)
        decoration.header = ParseHeaderLine(Utf8ToU32(*options.header));
    if (options.footer)
        decoration.footer = ParseHeaderLine(Utf8ToU32(*options.footer));
    if (options.headerBold)
        decoration.boldHeader = true;
    if (options.firstLineNumber) {
        decoration.firstLineNumber = *options.firstLineNumber;
        decoration.lineNumbers = options.lineNumberStep == 5 ? TLineNumbering::lnEveryFifth
                                                             : TLineNumbering::lnEveryLine;
    }
    decoration.barLines = options.barLines;
    decoration.barColour = options.barColour.value_or(TBarColour::bcGreen);
    if (decoration.barLines > 0 && decoration.barColour == TBarColour::bcGreen &&
        PrintsInMonochrome(options, printer))
        decoration.barColour = TBarColour::bcGrey;
    return decoration;
}

// The main window's page printer settings.
void ApplyWindowSettings(TPagePrinter& pp, const CliOptions& options, TSMPrinter* printer) {
    auto font = pp.Font();
    font.name = options.font.value_or("Courier New");
    font.size = options.size.value_or(10);
    pp.SetFont(font);
    pp.SetWordWrap(false);
    pp.SetPageBorderOffset(0.05);
    const std::vector<double> margins =
        options.margins.value_or(std::vector<double>{0.5, 0.5, 0.5, 0.5});
    pp.SetMarginTop(margins[0]);
    pp.SetMarginBottom(margins[1]);
    pp.SetMarginLeft(margins[2]);
    pp.SetMarginRight(margins[3]);
    cvp::pageprinter::TPageBorders borders;
    for (char c : options.borders) {
        if (c == 't')
            borders.Include(cvp::pageprinter::TPageBorder::pbTop);
        if (c == 'b')
            borders.Include(cvp::pageprinter::TPageBorder::pbBottom);
        if (c == 'l')
            borders.Include(cvp::pageprinter::TPageBorder::pbLeft);
        if (c == 'r')
            borders.Include(cvp::pageprinter::TPageBorder::pbRight);
    }
    pp.SetPageBorders(borders);
    // Without decoration the page printer is left as the window leaves it.
    if (const auto decoration = DecorationOf(options, printer);
        decoration != cvp::pageprinter::TPageDecoration{})
        pp.SetDecoration(decoration);
    if (options.landscape && options.size)
        pp.SetOrientation(*options.landscape ? TPrinterOrientation::poLandscape
                                             : TPrinterOrientation::poPortrait);
}

}  // namespace

std::string DocumentTitle(const CliOptions& options) {
    if (options.title)
        return *options.title;
    return options.input == "-" ? "stdin" : options.input;
}

namespace {

volatile std::sig_atomic_t stopReading = 0;

extern "C" void StopReading(int) {
    stopReading = 1;
}

// While standard input is read, Ctrl+C or SIGTERM ends the report there (a
// pipe that never ends, "tail -f"); afterwards they end the program again.
class StopReadingOnSignal {
public:
    StopReadingOnSignal() {
        struct sigaction action {};
        action.sa_handler = StopReading;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no restart: the waiting read returns
        ::sigaction(SIGINT, &action, &oldInt_);
        ::sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopReadingOnSignal() {
        ::sigaction(SIGINT, &oldInt_, nullptr);
        ::sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopReadingOnSignal(const StopReadingOnSignal&) = delete;
    StopReadingOnSignal& operator=(const StopReadingOnSignal&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

}  // namespace

LayoutJob RunLayout(const CliOptions& options, const std::string* textFile,
                    const std::function<void(TPagePrinter&)>& prepare,
                    const LayoutContext& context) {
    LayoutJob job;
    cvp::document::DocumentLines read;
    cvp::document::DocumentReadNotes notes;
    // Raw, a lone CR ends a line as it always did.
    const auto loneCr =
        options.raw ? cvp::document::LoneCr::EndsLine : cvp::document::LoneCr::InsideLfLines;
    try {
        if (options.input == "-") {
            stopReading = 0;
            StopReadingOnSignal stopOnSignal;
            read = cvp::document::ReadDocumentFile(options.input, options.encoding, &notes,
                                                   &stopReading,
                                                   cvp::document::DocumentFileKinds::Any, loneCr);
            if (stopReading != 0 && !options.quiet)
                std::fprintf(stderr, "cvpreview: -: reading stopped by a signal\n");
        } else {
            read = cvp::document::ReadDocumentFile(options.input, options.encoding, &notes, nullptr,
                                                   cvp::document::DocumentFileKinds::Any, loneCr);
        }
    } catch (const std::exception& e) {
        throw EFileError(options.input, FailureReason(e));
    }
    if (notes.replaced > 0 && !options.quiet)
        std::fprintf(stderr, "cvpreview: %s: %zu byte%s not %s text, shown as \"\xEF\xBF\xBD\"\n",
                     options.input.c_str(), notes.replaced, notes.replaced == 1 ? " is" : "s are",
                     notes.utf16 ? "UTF-16" : options.encoding.c_str());
    // A guess other than UTF-8 is told, so that a wrong one is noticed.
    if (cvp::document::IsAutoEncoding(options.encoding) && !notes.utf16 &&
        notes.encoding != "UTF-8" && !notes.encoding.empty() && !options.quiet)
        std::fprintf(stderr, "cvpreview: %s: read as %s\n", options.input.c_str(),
                     notes.encoding.c_str());
    // The text ends at a NUL as it always has, but the user learns what was left out.
    if (notes.nulOffset && !options.quiet)
        std::fprintf(stderr, "cvpreview: %s: warning: %s\n", options.input.c_str(),
                     cvp::document::NulCutNotice(*notes.nulOffset).c_str());
    job.lines = std::make_shared<const cvp::document::DocumentLines>(std::move(read));
    TSMPrinter* printer = ChoosePrinter(options, context);
    job.pagePrinter = std::make_unique<TPagePrinter>(printer);
    TPagePrinter& pp = *job.pagePrinter;
    ApplyWindowSettings(pp, options, printer);
    pp.SetTitle(DocumentTitle(options));
    if (prepare)
        prepare(pp);

    cvp::document::LayoutSettings settings;
    settings.autoFit = !options.size.has_value();
    if (options.minSize)
        settings.minFontSize = *options.minSize;
    settings.wrapLongLines = options.wrap;
    settings.reading.asa = options.asa;
    if (options.raw)
        settings.reading.conventions = cvp::document::LineConventions::Raw();
    settings.reading.keepBlankPages = options.keepBlankPages;
    if (options.landscape)
        settings.orientation =
            *options.landscape ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait;
    if (textFile)
        settings.textFile = *textFile;
    if (context.fewPages && !textFile)
        settings.recordAgainFrom = job.lines;
    auto measure = cvp::document::MeasureDocument(
        *job.lines, options.maxLines.value_or(kDefaultMaxLines), settings.reading);

    cvp::document::LayoutCallbacks callbacks;
    const bool showProgress = context.progress && !options.quiet && ::isatty(STDERR_FILENO);
    if (showProgress) {
        callbacks.progress = [](int percent) {
            std::fprintf(stderr, "\rLaying out: %3d%%", percent);
        };
    }
    callbacks.notice = [&](const std::string& message) {
        if (!options.quiet)
            std::fprintf(stderr, "cvpreview: %s\n", message.c_str());
    };
    try {
        job.report = cvp::document::RenderDocument(
            pp, printer, *job.lines, measure, settings,
            options.input == "-" ? std::string("stdin") : options.input, callbacks);
    } catch (const std::system_error& e) {
        throw EFileError(textFile ? *textFile : options.input, e.code().message());
    } catch (const cvp::document::ELayoutError& e) {
        throw EFileError(textFile ? *textFile : options.input, e.what());
    }
    if (showProgress)
        std::fprintf(stderr, "\r%20s\r", "");
    if (!options.quiet)
        for (const std::string& message : cvp::document::LayoutMessages(job.report, settings))
            std::fprintf(stderr, "cvpreview: %s: %s\n", options.input.c_str(), message.c_str());
    return job;
}

}  // namespace cvp::app
