#include "app/Commands.h"

namespace cvp::app {

int RunPdf(const CliOptions&) { return ReportError("", "--pdf is not available yet"); }

}  // namespace cvp::app
