#include "app/Commands.h"

namespace cvp::app {

int RunEmf2Pdf(const CliOptions&) { return ReportError("", "--emf2pdf is not available yet"); }

}  // namespace cvp::app
