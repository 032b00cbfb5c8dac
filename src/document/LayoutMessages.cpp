// What a layout pass tells the user, in the same words in the status bar and
// on standard error.

#include <string>
#include <vector>

#include "document/DocumentLayout.h"

namespace cvp::document {
namespace {

// For example, Count(1, "line runs", "lines run") gives "1 line runs", and Count(3, ...) gives "3
// lines run".
std::string Count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::vector<std::string> LayoutMessages(const LayoutReport& report,
                                        const LayoutSettings& settings) {
    std::vector<std::string> messages;
    // A set fitCause means the font was shrunk. When wrapping is already on, only the smallest
    // size is left to suggest.
    if (report.fitCause) {
        std::string help = settings.wrapLongLines
                               ? "a smallest size (--min-size)"
                               : "Wrap (--wrap) with a smallest size (--min-size)";
        // A cause starting with "page " gets the same help whatever the wrap setting.
        if (report.fitCause->rfind("page ", 0) == 0)
            help = "a smallest size (--min-size) or fewer lines a page (--max-lines)";
        messages.push_back("the font was fitted to " + std::to_string(report.fittedSize) +
                           " points: " + *report.fitCause + "; " + help +
                           " would keep it readable");
    }
    if (!report.cutLines.empty())
        messages.push_back(Count(report.cutLines.size(), "line runs", "lines run") +
                           " past the right margin and " +
                           (report.cutLines.size() == 1 ? "was" : "were") +
                           " cut; Long lines: Wrap (--wrap) keeps them whole");
    // Unknown controls are only counted while reading with carriage control, so this message comes
    // only in that mode.
    if (settings.reading.asa && report.unknownControls > 0)
        messages.push_back(Count(report.unknownControls, "line has", "lines have") +
                           " no carriage control in column 1 and " +
                           (report.unknownControls == 1 ? "was" : "were") +
                           " read as single spacing");
    if (report.looksLikeAsa)
        messages.push_back(
            "the report looks like a listing with carriage control in column 1; "
            "First column is carriage control (--asa) reads it so");
    // The messages come in a fixed order: fitting, cut lines, unknown controls, then the
    // carriage-control hint. The list is empty when there is nothing to tell.
    return messages;
}

}  // namespace cvp::document
