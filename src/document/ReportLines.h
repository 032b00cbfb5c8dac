#pragma once
// The report as the layout writes it: each document line decoded into what
// shows, with the page breaks and blank lines that form feeds or carriage
// control ask for before it.

#include <cstddef>
#include <optional>

#include "document/DocumentLines.h"
#include "document/LineDecoder.h"

namespace cvp::document {

struct ReadingSettings {
    // The first column of every line is ASA carriage control.
    bool asa = false;
    LineConventions conventions;
    // A page of nothing but blanks at the end, and the empty page before a
    // first line that starts with a form feed, are made as well.
    bool keepBlankPages = false;
    bool operator==(const ReadingSettings&) const = default;
};

}  // namespace cvp::document
