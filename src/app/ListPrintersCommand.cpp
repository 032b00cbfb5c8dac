#include <cstdio>
#include <string>

#include "app/Commands.h"
#include "printing/TSMPrinter.h"

namespace cvp::app {

namespace {

double Points(int pixels, int dpi) {
    return pixels * 72.0 / dpi;
}

// "    sides: one-sided, two-sided-long-edge (default one-sided)" for each
// option the job options name, then the queue's other options for -o.
void PrintChoices(const cvp::printing::TQueueProfile& profile) {
    static const char* const kNamed[] = {"sides",         "media-source",     "media-type",
                                         "print-quality", "print-color-mode", "job-hold-until"};
    for (const char* name : kNamed) {
        const cvp::printing::TOptionChoices* option = profile.Find(name);
        if (!option || option->values.empty())
            continue;
        std::string line = std::string("    ") + name + ":";
        const char* separator = " ";
        for (const cvp::printing::TChoice& choice : option->values) {
            line += separator + choice.value;
            if (choice.label != choice.value)
                line += " (" + choice.label + ")";
            separator = ", ";
        }
        std::string byDefault = profile.Default(name);
        if (!byDefault.empty())
            line += " [default " + byDefault + "]";
        std::puts(line.c_str());
    }
    std::string others;
    for (const cvp::printing::TOptionChoices& option : profile.options) {
        bool named = false;
        for (const char* name : kNamed)
            named = named || option.name == name;
        if (!named && !cvp::printing::ProgramDecides(option.name))
            others += (others.empty() ? "" : ", ") + option.name;
    }
    if (!others.empty())
        std::puts(("    -o: " + others).c_str());
}

}  // namespace

// One line per printer in the print system's order, the default marked "* ":
//   * Office_A4: 595.0 x 842.0 pt, 600 x 600 dpi, offsets 150, 300 px
int RunListPrinters(const CliOptions&) {
    using namespace cvp::printing;
    TSMPrinter& printer = GlobalPrinter();
    const TPrinterList& list = printer.PrinterList();
    if (list.empty()) {
        std::puts("no printers");
        return 0;
    }
    int defaultIndex = -1;
    try {
        printer.SelectDefault();
        defaultIndex = printer.SelectedIndex();
    } catch (const ESMPrinter&) {
    }
    // The list may grow while printers are selected; only the enumerated ones are shown.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        std::string name = printer.PrinterList()[i].first;
        std::string line = (static_cast<int>(i) == defaultIndex ? "* " : "  ") + name + ": ";
        printer.SwitchPrinter(static_cast<int>(i));
        try {
            const TDeviceCaps& caps = printer.InfoHandle();
            char text[160];
            std::snprintf(text, sizeof text, "%.1f x %.1f pt, %d x %d dpi, offsets %d, %d px",
                          Points(caps.physicalWidth, caps.logPixelsX),
                          Points(caps.physicalHeight, caps.logPixelsY), caps.logPixelsX,
                          caps.logPixelsY, caps.physicalOffsetX, caps.physicalOffsetY);
            line += text;
            if (printer.Orientation() == TPrinterOrientation::poLandscape) {
                line += ", landscape";
            }
        } catch (const ESMPrinter& e) {
            line += std::string("page unknown (") + e.what() + ")";
        }
        std::puts(line.c_str());
        if (std::optional<TQueueProfile> profile = printer.CurrentProfile())
            PrintChoices(*profile);
    }
    return 0;
}

}  // namespace cvp::app
