#include "app/Commands.h"

namespace cvp::app {

int RunVersion(const CliOptions&) { return ReportError("", "--version is not available yet"); }

}  // namespace cvp::app
