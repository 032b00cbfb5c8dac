/*
 * Writes each laid-out page as its own metafile in a folder. The folder is created if needed and
 * refused if the path is something else, then the layout runs and pages are written from 1 up to
 * the page count, each file replaced atomically. Errors about a file or folder name that path, and
 * all others name the input document.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "app/Commands.h"
#include "app/LayoutJob.h"
#include "support/AtomicFile.h"

namespace cvp::app {
namespace {

std::string PageFileName(int page) {
    char name[32];
    // %04d pads to four digits, so page 12 becomes page-0012.emf, and page numbers above 9999 give
    // longer names.
    std::snprintf(name, sizeof name, "page-%04d.emf", page);
    return name;
}

void WritePage(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    try {
        support::AtomicFile out(file.string());
        out.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // Only Commit puts the file in place; leaving through a throw before it does not.
        out.Commit();
    } catch (const support::EAtomicFile& e) {
        throw EFileError(file.string(), std::strerror(e.code().value()));
    }
}

}  // namespace

int RunEmfDir(const CliOptions& options) {
    namespace fs = std::filesystem;
    try {
        fs::path dir(options.output);
        std::error_code ec;
        if (fs::exists(dir, ec) && !fs::is_directory(dir, ec))
            throw EFileError(options.output, "not a folder");
        // An existing folder is no error here; ec is set only when creation fails.
        fs::create_directories(dir, ec);
        if (ec)
            throw EFileError(options.output, ec.message());
        LayoutJob job = RunLayout(options);
        auto& pp = *job.pagePrinter;
        for (int page = 1; page <= pp.PageCount(); ++page)
            WritePage(dir / PageFileName(page), pp.PageGraphic(page)->bytes);
        return 0;
    } catch (const EFileError& e) {
        return ReportError(e.Path(), e.what());
    } catch (const std::exception& e) {
        return ReportError(options.input, FailureReason(e));
    }
}

}  // namespace cvp::app
