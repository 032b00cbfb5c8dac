#pragma once
// What a destination offers for a job, as the print server and the user's
// lpoptions describe it: the options a job starts from and, per option the
// program shows, the values the queue supports with its own names for them.

#include <string>
#include <vector>

#include "printing/JobChoices.h"

namespace cvp::printing {

struct TChoice {
    std::string value;  // the keyword the job carries
    std::string label;  // the printer's own name for it
    bool operator==(const TChoice&) const = default;
};

// One option and its supported values; an empty list takes any value.
struct TOptionChoices {
    std::string name;
    std::vector<TChoice> values;
    std::string defaultValue;  // the queue's own default, when it has one
};

struct TQueueProfile {
    std::string printer;
    // The destination's options in libcups' order: server-reported printer
    // attributes, the queue's defaults and the lpoptions layers.
    std::vector<TJobOption> destOptions;
    // sides, media-source, media-type, print-quality, print-color-mode,
    // job-hold-until and every other option the queue names.
    std::vector<TOptionChoices> options;
    // Job attributes the queue accepts by name without a list of values.
    std::vector<std::string> acceptedNames;

    const TOptionChoices* Find(const std::string& name) const;
    // The supported values of an option; empty when the queue names none.
    std::vector<TChoice> Values(const std::string& name) const;
    // The queue's default for an option, lpoptions included; empty if none.
    std::string Default(const std::string& name) const;
};

}  // namespace cvp::printing
