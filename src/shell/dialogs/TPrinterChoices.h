#pragma once
// The job choices of each printer as a print dialog edits them, and what each
// printer's queue offers. A printer's choices start as the ones kept in the
// settings for it; Keep writes the edited ones back, so that a dialog left
// by Cancel changes nothing.

#include <map>
#include <optional>
#include <string>

#include "printing/TSMPrinter.h"

namespace cvp::shell {

class TPrinterChoices {
public:
    // printer may be null: there are no choices then.
    explicit TPrinterChoices(cvp::printing::TSMPrinter* printer) : printer_(printer) {}

    // The current printer's queue; empty without one.
    std::string Queue() const;
    // The current printer's choices as edited; null without a printer.
    cvp::printing::TJobChoices* Current();
    // What the current printer's queue offers, asked once a printer while
    // the dialog is open; null without an answer.
    const cvp::printing::TQueueProfile* Profile();
    // Writes the choices of every printer seen into the settings.
    void Keep() const;

private:
    cvp::printing::TSMPrinter* printer_;
    std::map<std::string, cvp::printing::TJobChoices> edited_;
    std::map<std::string, std::optional<cvp::printing::TQueueProfile>> profiles_;
};

}  // namespace cvp::shell
