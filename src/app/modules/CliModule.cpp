// The command line's core: layout, fonts, PDF, printing and history, with
// the libraries they need. The program loads it for every action but a bare
// --version.

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/modules/ModuleEntry.h"

#ifdef CVP_WITH_GUI
#include "app/ViewerModule.h"
#endif

using namespace cvp::app;

namespace {

int RunAction(const CliOptions& options, const char* program) {
    switch (options.action) {
        case Action::Help:
            std::fputs(UsageText(), stdout);
            return 0;
        case Action::Version:
            return RunVersion(options);
        case Action::ListPrinters:
            return RunListPrinters(options);
        case Action::EmfDir:
            return RunEmfDir(options);
        case Action::Text:
            return RunText(options);
        case Action::Pdf:
            return RunPdf(options);
        case Action::PdfDir:
            return RunPdfDir(options);
        case Action::Emf2Pdf:
            return RunEmf2Pdf(options);
        case Action::Print:
            return RunPrint(options);
        case Action::Find:
            return RunFind(options);
        case Action::Viewer:
            break;
    }
#ifdef CVP_WITH_GUI
    return RunViewerModule(program, options.viewerArgs);
#else
    (void)program;
    return ReportError("", "this build has no viewer; see --help for the headless actions");
#endif
}

}  // namespace

CVP_MODULE_EXPORT int cvp_cli_main(const char* argv0, int count, const char* const* argv) {
    const std::vector<std::string> args(argv, argv + count);
    CliOptions options;
    try {
        options = ParseCommandLine(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "cvpreview: %s\n%s", e.what(), UsageText());
        return 2;
    }
    // Whatever an action lets escape, out of memory included, ends in one
    // error line rather than an abort and a core dump.
    try {
        return RunAction(options, argv0);
    } catch (const std::exception& e) {
        return ReportError(options.input, FailureReason(e));
    } catch (...) {
        return ReportError(options.input, "unexpected failure");
    }
}
