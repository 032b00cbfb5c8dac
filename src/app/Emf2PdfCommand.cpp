#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/Commands.h"
#include "pdf/document/EPDFError.h"
#include "pdf/metafile/MetafileToPDF.h"

namespace cvp::app {

int RunEmf2Pdf(const CliOptions& options) {
    std::ifstream in(options.input, std::ios::binary);
    if (!in)
        return ReportError(options.input, errno ? std::strerror(errno) : "cannot open the file");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad())
        return ReportError(options.input, "cannot read the file");
    try {
        pdf::TPDFPlayReport report =
            pdf::ConvertMetafileToPDF(bytes, options.output, options.input);
        // The file is written, but the user should know it is incomplete.
        if (report.Damage && !options.quiet)
            ReportError(options.input, "warning: drawn up to the damage: " + *report.Damage);
    } catch (const pdf::EPDFError& e) {
        return ReportError(options.input, e.what());
    }
    return 0;
}

}  // namespace cvp::app
