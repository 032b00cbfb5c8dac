#include "app/Commands.h"

namespace cvp::app {

int RunPrint(const CliOptions&) { return ReportError("", "--print is not available yet"); }

}  // namespace cvp::app
