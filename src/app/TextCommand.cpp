/*
 * Runs the text layout to the output path and turns file errors and other exceptions into one
 * error line and exit status 1.
 */
#include "app/Commands.h"
#include "app/LayoutJob.h"

namespace cvp::app {

int RunText(const CliOptions& options) {
    try {
        RunLayout(options, &options.output);
        return 0;
    } catch (const EFileError& e) {
        return ReportError(e.Path(), e.what());
    } catch (const std::exception& e) {
        return ReportError(options.input, FailureReason(e));
    }
}

}  // namespace cvp::app
