#pragma once
// Whether the viewer can open a window, asked before any GUI object exists:
// the toolkit itself aborts the program with a core dump when it cannot.

#include <string>

namespace cvp::shell {

struct DisplayChoice {
    // Empty when a display can be opened (or the toolkit was told to draw
    // without one); otherwise "cannot open ..." naming what was tried.
    std::string unavailable;
    // The toolkit platform to ask for, when the check knows better than
    // the toolkit's own order; empty leaves the choice to the toolkit.
    std::string platform;
};

DisplayChoice ChooseDisplay();

}  // namespace cvp::shell
