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

#include "ScratchFolder.h"
#include "pdf/document/EPDFError.h"
#include "pdf/metafile/MetafileToPDF.h"

namespace {

const std::string& OutputPath() {
    static const std::string path = cvp::fuzz::ScratchFolder("emf_to_pdf_fuzzer") + "/out.pdf";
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
