#pragma once
// One job ticket for the window and the command line: the destination's
// options, the user's choices on top, and what the program does itself on
// top of those.

#include <optional>
#include <string>
#include <vector>

#include "printing/JobChoices.h"
#include "printing/QueueProfile.h"

namespace cvp::printing {

struct TResolvedJob {
    TSheetOptions sheets;
    // What the job is sent with, less the paper (the page model's).
    std::vector<TJobOption> options;
};

// The choices resolved against the destination. Pages per sheet, page set
// and order are laid out by the program, so the options sent leave them (and
// the page range, orientation and copies) to it: the server must not lay the
// pages out a second time.
TResolvedJob ResolveJob(const TQueueProfile& profile, const TJobChoices& choices);

// The same without a destination: a job into a file.
TSheetOptions ResolveSheets(const TJobChoices& choices);

// Why the queue cannot take the choices: names the option and lists what the
// queue has; nothing when it can. Unknown keywords of the program's own
// options (sides "three", number-up 5) are refused the same way.
std::optional<std::string> UnsupportedChoice(const TQueueProfile& profile,
                                             const TJobChoices& choices);
// The program's own lists, without a queue (a job into a file).
std::optional<std::string> InvalidChoice(const TJobChoices& choices);

// Whether the option is one the program decides itself and never passes on.
bool ProgramDecides(const std::string& name);

}  // namespace cvp::printing
