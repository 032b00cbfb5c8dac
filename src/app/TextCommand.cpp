#include "app/Commands.h"

namespace cvp::app {

int RunText(const CliOptions&) { return ReportError("", "--text is not available yet"); }

}  // namespace cvp::app
