// Status texts, IPP state mapping and display-name parsing of the printer layer.

#include <string>

#include "printing/TSMPrinter.h"

namespace cvp::printing {

namespace {

constexpr uint32_t kReady = 0;
constexpr uint32_t kPaused = 1;
constexpr uint32_t kPaperJam = 8;
constexpr uint32_t kPaperOut = 16;
constexpr uint32_t kPaperProblem = 64;
constexpr uint32_t kOffLine = 128;
constexpr uint32_t kPrinting = 1024;
constexpr uint32_t kOutputBinFull = 2048;
constexpr uint32_t kNotAvailable = 4096;
constexpr uint32_t kTonerLow = 131072;
constexpr uint32_t kNoToner = 262144;
constexpr uint32_t kDoorOpen = 4194304;

// "media-jam-error" and "media-jam" name the same condition.
std::string BaseReason(const std::string& reason) {
    for (const char* suffix : {"-error", "-warning", "-report"}) {
        std::string s(suffix);
        if (reason.size() > s.size() &&
            reason.compare(reason.size() - s.size(), s.size(), s) == 0) {
            return reason.substr(0, reason.size() - s.size());
        }
    }
    return reason;
}

bool HasReason(const TPrinterState& state, std::initializer_list<const char*> names) {
    for (const std::string& reason : state.reasons) {
        std::string base = BaseReason(reason);
        for (const char* name : names) {
            if (base == name) {
                return true;
            }
        }
    }
    return false;
}

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

// One printer shows one status, so the most pressing condition wins:
//
//   condition (IPP printer-state-reasons, suffix ignored)   status word
//   door-open, cover-open, interlock-open                   Door Open
//   media-jam                                               Paper Jam
//   media-empty, media-needed                               Paper Out
//   input-tray-missing                                      Paper Problem
//   marker-supply-empty, toner-empty                        No Toner
//   offline                                                 Off Line
//   output-area-full                                        Output Bin Full
//   shutdown                                                Not Available
//   paused, moving-to-paused, or printer-state stopped (5)  Paused
//   printer-state processing (4)                            Printing
//   marker-supply-low, toner-low                            Toner Low
//   printer-state idle (3)                                  Ready
//   any other printer-state                                 Not Available
uint32_t StatusWordFromIpp(const TPrinterState& state) {
    struct Fault {
        const char* names[3];
        uint32_t word;
    };
    static const Fault kFaults[] = {
        {{"door-open", "cover-open", "interlock-open"}, kDoorOpen},
        {{"media-jam"}, kPaperJam},
        {{"media-empty", "media-needed"}, kPaperOut},
        {{"input-tray-missing"}, kPaperProblem},
        {{"marker-supply-empty", "toner-empty"}, kNoToner},
        {{"offline"}, kOffLine},
        {{"output-area-full"}, kOutputBinFull},
        {{"shutdown"}, kNotAvailable},
    };
    for (const Fault& fault : kFaults) {
        for (const char* name : fault.names) {
            if (name && HasReason(state, {name})) {
                return fault.word;
            }
        }
    }
    if (state.state == 5 || HasReason(state, {"paused", "moving-to-paused"})) {
        return kPaused;
    }
    if (state.state == 4) {
        return kPrinting;
    }
    if (HasReason(state, {"marker-supply-low", "toner-low"})) {
        return kTonerLow;
    }
    if (state.state == 3) {
        return kReady;
    }
    return kNotAvailable;
}

std::string PrinterStatusText(uint32_t statusWord) {
    static const char* const kTexts[] = {
        "Paused",        "Error",      "Pending Deletion",
        "Paper Jam",     "Paper Out",  "Manual Feed",
        "Paper Problem", "Off Line",   "I/O Active",
        "Busy",          "Printing",   "Output Bin Full",
        "Not Available", "Waiting",    "Processing",
        "Initializing",  "Warming Up", "Toner Low",
        "No Toner",      "Page Punt",  "User Intervention",
        "Out Of Memory", "Door Open",
    };
    if (statusWord == 0) {
        return "Ready";
    }
    for (size_t bit = 0; bit < sizeof(kTexts) / sizeof(kTexts[0]); ++bit) {
        if (statusWord == (uint32_t{1} << bit)) {
            return kTexts[bit];
        }
    }
    return "";
}

std::string StripPortSuffix(const std::string& displayName) {
    std::string upper(displayName);
    for (char& c : upper) {
        c = AsciiUpper(c);
    }
    for (const char* suffix : {" ON \\", " ON LPT", " ON FILE"}) {
        size_t at = upper.find(suffix);
        if (at != std::string::npos) {
            return displayName.substr(0, at);
        }
    }
    // At most 255 characters; a UTF-8 sequence is never cut in half.
    size_t characters = 0;
    for (size_t i = 0; i < displayName.size(); ++i) {
        if ((static_cast<unsigned char>(displayName[i]) & 0xC0) != 0x80) {
            if (characters == 255) {
                return displayName.substr(0, i);
            }
            ++characters;
        }
    }
    return displayName;
}

}  // namespace cvp::printing
