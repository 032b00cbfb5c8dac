/*
 * Makes a uniquely named folder from a template under the system temporary path, and removes it
 * with its contents on destruction.
 */
#include "printing/SpoolFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "printing/ESMPrinter.h"
#include "support/SpecialFolders.h"

namespace cvp::printing {

TSpoolFolder::TSpoolFolder() {
    std::string pattern = cvp::support::SystemTempPath() + "/cvpreview-job-XXXXXX";
    // mkdtemp replaces the X's in place, so it gets a writable, NUL-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes the folder 0700: the job's text is nobody else's business.
    if (!::mkdtemp(name.data()))
        throw ESMPrinter("Cannot create a folder for the print job in \"" +
                         cvp::support::SystemTempPath() + "\". " + std::strerror(errno));
    path_ = name.data();
}

TSpoolFolder::~TSpoolFolder() {
    std::error_code ignored;
    // The error-code overload keeps a failed removal from raising in the destructor.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace cvp::printing
