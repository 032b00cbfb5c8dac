#include "app/Commands.h"

namespace cvp::app {

int RunEmfDir(const CliOptions&) { return ReportError("", "--emf-dir is not available yet"); }

}  // namespace cvp::app
