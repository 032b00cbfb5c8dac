#pragma once
// The user interface options of a PPD file (OpenUI ... CloseUI) with their
// choices and defaults: what `lp -o Name=Choice` accepts on a driver queue.

#include <string_view>
#include <vector>

#include "printing/QueueProfile.h"

namespace cvp::printing {

// Malformed lines are passed over; the text need not be whole.
std::vector<TOptionChoices> ParsePpdOptions(std::string_view ppd);

}  // namespace cvp::printing
