// Arguments separated by NUL bytes or line ends go through the print job's
// options on the command line and are resolved against a made-up queue and
// against one whose defaults are the arguments themselves. A usage error is
// the only refusal; the resolved sheets must be a layout the program has, and
// the options sent must name each option once and leave the program's own
// to it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "printing/JobTicket.h"

using namespace cvp::printing;

namespace {

TQueueProfile MadeUpQueue() {
    TQueueProfile profile;
    profile.printer = "Office";
    profile.destOptions = {{"printer-info", "Office"},  {"sides", "two-sided-long-edge"},
                           {"number-up", "2"},          {"print-quality", "5"},
                           {"media-source", "tray-1"},  {"copies", "3"},
                           {"page-border", "single"},   {"outputorder", "reverse"},
                           {"device-uri", "ipp://x/y"}, {"ColorModel", "Gray"}};
    profile.options = {
        {"sides", {{"one-sided", "Off"}, {"two-sided-long-edge", "Long Edge"}}, "one-sided"},
        {"media-source", {{"tray-1", "Tray 1"}, {"manual", "Manual"}}, "tray-1"},
        {"print-quality", {{"draft", "Draft"}, {"high", "Best"}}, ""},
        {"print-color-mode", {}, "monochrome"},
        {"ColorModel", {{"Gray", "Grey"}, {"RGB", "Colour"}}, "Gray"},
        {"job-hold-until", {{"indefinite", "Hold"}}, ""}};
    profile.acceptedNames = {"job-priority", "job-name", "number-up"};
    return profile;
}

bool Among(const std::string& value, const auto& list) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

void CheckSheets(const TSheetOptions& sheets) {
    if (std::find(std::begin(kNumberUpChoices), std::end(kNumberUpChoices), sheets.numberUp) ==
            std::end(kNumberUpChoices) ||
        !Among(sheets.numberUpLayout, kNumberUpLayouts) || !Among(sheets.pageSet, kPageSets))
        std::abort();
}

void Resolve(const TQueueProfile& profile, const TJobChoices& choices) {
    const TResolvedJob job = ResolveJob(profile, choices);
    CheckSheets(job.sheets);
    for (size_t i = 0; i < job.options.size(); ++i) {
        const std::string& name = job.options[i].first;
        if (ProgramDecides(name))
            std::abort();
        for (size_t j = i + 1; j < job.options.size(); ++j)
            if (job.options[j].first == name)
                std::abort();
    }
    UnsupportedChoice(profile, choices);
}

void ResolveEverywhere(const TJobChoices& choices) {
    static const TQueueProfile queue = MadeUpQueue();
    const TSheetOptions sheets = ResolveSheets(choices);
    CheckSheets(sheets);
    // A queue that names nothing lays the sheets out as a file would.
    if (ResolveJob(TQueueProfile{}, choices).sheets != sheets)
        std::abort();
    InvalidChoice(choices);
    Resolve(queue, choices);
    TQueueProfile own = queue;
    own.destOptions.insert(own.destOptions.end(), choices.extra.begin(), choices.extra.end());
    Resolve(own, choices);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"--print", "report.txt", ""};
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0 || data[i] == '\n')
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    // The same words as options a queue would be handed, unchecked.
    TJobChoices unchecked;
    for (const std::string& a : args) {
        const size_t equals = a.find('=');
        if (equals != std::string::npos)
            unchecked.extra.emplace_back(a.substr(0, equals), a.substr(equals + 1));
    }
    ResolveEverywhere(unchecked);
    try {
        const cvp::app::CliOptions options = cvp::app::ParseCommandLine(args);
        ResolveEverywhere(options.job);
    } catch (const cvp::app::UsageError&) {
    }
    return 0;
}
