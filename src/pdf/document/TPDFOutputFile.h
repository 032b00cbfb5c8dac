#pragma once
// The file a PDF is written to: written whole or not at all (see
// support/AtomicFile.h), with the PDF writer's error messages.

#include <cstdint>
#include <string>
#include <string_view>

#include "support/AtomicFile.h"

namespace cvp::pdf {

class TPDFOutputFile {
public:
    // Creates the temporary file in the target's folder; raises EPDFError
    // ("Cannot create file ...") when that fails.
    explicit TPDFOutputFile(const std::string& target);

    void Write(std::string_view data) {
        try {
            file_.Write(data);
        } catch (const support::EAtomicFile& e) {
            Fail(e);
        }
    }
    // Bytes written since the start of the file.
    uint64_t Position() const { return file_.Position(); }

    // Writes out, syncs and closes the file and renames it onto the target.
    // On failure the temporary file is removed and EPDFError raised.
    void Commit();
    // Closes and removes the temporary file; never raises.
    void Discard() noexcept { file_.Discard(); }

    const std::string& Target() const { return file_.Target(); }
    const std::string& TempPath() const { return file_.TempPath(); }

private:
    [[noreturn]] void Fail(const support::EAtomicFile& e) const;

    support::AtomicFile file_;
};

}  // namespace cvp::pdf
