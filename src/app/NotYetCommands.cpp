// Actions whose subsystems are not in the program yet.
#include "app/Commands.h"

namespace cvp::app {

int RunListPrinters(const CliOptions&) { return ReportError("", "--list-printers is not available yet"); }
int RunVersion(const CliOptions&) { return ReportError("", "--version is not available yet"); }
int RunEmfDir(const CliOptions&) { return ReportError("", "--emf-dir is not available yet"); }
int RunText(const CliOptions&) { return ReportError("", "--text is not available yet"); }
int RunPdf(const CliOptions&) { return ReportError("", "--pdf is not available yet"); }
int RunEmf2Pdf(const CliOptions&) { return ReportError("", "--emf2pdf is not available yet"); }
int RunPrint(const CliOptions&) { return ReportError("", "--print is not available yet"); }

}  // namespace cvp::app
