#pragma once
// Job choices as the print dialogs show them: a choice left open shows the
// destination's default, read as a job reads it; a control left on that
// default leaves the choice open again, so that a later change of the
// queue's defaults or of lpoptions still reaches the next job.

#include <string>
#include <vector>

#include "printing/QueueProfile.h"

namespace cvp::shell {

// The destination's default for every choice the dialogs show; the
// program's own when the queue names none. profile may be null.
cvp::printing::TJobChoices DefaultJobChoices(const cvp::printing::TQueueProfile* profile);
// The choices with every open one filled in with its default.
cvp::printing::TJobChoices ShownJobChoices(const cvp::printing::TQueueProfile* profile,
                                           const cvp::printing::TJobChoices& chosen);
// The choices with every one equal to its default left open.
cvp::printing::TJobChoices OpenDefaults(const cvp::printing::TQueueProfile* profile,
                                        cvp::printing::TJobChoices shown);

// The values the queue offers for an option that a job of the program can
// carry, with names fit to show.
std::vector<cvp::printing::TChoice> OfferedValues(const cvp::printing::TQueueProfile* profile,
                                                  const std::string& option);
// The name shown for a value whose printer names it by its keyword only:
// "photographic-glossy" reads "Photographic glossy".
std::string ReadableLabel(const std::string& keyword);

}  // namespace cvp::shell
