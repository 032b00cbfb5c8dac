/*
 * Wraps the atomic file so that every failure to create, write or commit it comes out as EPDFError
 * naming the target file.
 */
#include "pdf/document/TPDFOutputFile.h"

#include <cstring>

#include "pdf/document/EPDFError.h"

namespace cvp::pdf {
namespace {

// The verb comes from whether the exception was raised while creating the file; the reason is the
// system text for its error code.
std::string Message(const std::string& target, const support::EAtomicFile& e) {
    return std::string(e.Creating() ? "Cannot create" : "Cannot write") + " file \"" + target +
           "\". " + std::strerror(e.code().value());
}

}  // namespace

// A function-try-block, so a failure inside file_'s own constructor is caught and replaced by
// EPDFError.
TPDFOutputFile::TPDFOutputFile(const std::string& target) try : file_(target) {
} catch (const support::EAtomicFile& e) {
    throw EPDFError(Message(target, e));
}

void TPDFOutputFile::Fail(const support::EAtomicFile& e) const {
    throw EPDFError(Message(file_.Target(), e));
}

void TPDFOutputFile::Commit() {
    try {
        file_.Commit();
    } catch (const support::EAtomicFile& e) {
        Fail(e);
    }
}

}  // namespace cvp::pdf
