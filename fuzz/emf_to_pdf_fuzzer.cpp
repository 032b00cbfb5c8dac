// Converts any bytes, taken as an enhanced metafile, into a one-page PDF
// file, which is removed again. Unreadable headers and unwritable output are
// the converter's ordinary errors; anything else that escapes is a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "pdf/document/EPDFError.h"
#include "pdf/metafile/MetafileToPDF.h"

namespace {

char g_dir[4096];

void RemoveDir() {
    rmdir(g_dir);
}

const std::string& OutputPath() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::snprintf(g_dir, sizeof g_dir, "%s/emf_to_pdf_fuzzer.XXXXXX",
                      tmp && *tmp ? tmp : "/tmp");
        if (!mkdtemp(g_dir))
            std::abort();
        std::atexit(RemoveDir);
        return std::string(g_dir) + "/out.pdf";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& out = OutputPath();
    try {
        cvp::pdf::ConvertMetafileToPDF(std::span<const uint8_t>(data, size), out, "fuzz");
    } catch (const cvp::pdf::EPDFError&) {
    }
    std::remove(out.c_str());
    return 0;
}
