#include "app/Commands.h"

namespace cvp::app {

int RunListPrinters(const CliOptions&) { return ReportError("", "--list-printers is not available yet"); }

}  // namespace cvp::app
