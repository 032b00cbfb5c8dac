// Arguments separated by NUL bytes go through the window's command line;
// every extension of the registration lists is made into a glob, and the
// globs written into a package must read back the same. The whole input is
// also read as a package found on disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/ExtensionItem.h"
#include "desktop/MimePackage.h"
#include "shell/window/startup/StartupArgs.h"

using namespace cvp::desktop;
using namespace cvp::shell;

namespace {

bool IsSafeGlob(const std::string& glob) {
    if (glob.size() < 3 || glob.compare(0, 2, "*.") != 0)
        return false;
    for (size_t i = 2; i < glob.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(glob[i]);
        if (c < 0x20 || c == 0x7F ||
            std::string_view("/*?[]\\").find(char(c)) != std::string_view::npos)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size && args.size() < 32; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back().push_back(static_cast<char>(data[i]));
    }
    const StartupArgs parsed = ParseStartupArgs(args);
    std::vector<std::string> globs;
    for (const RegistrationStep& step : parsed.registration) {
        if (step.kind == rkRemoveAll ? !step.extension.empty() : !parsed.exitRequested)
            std::abort();
        const std::string glob = ExtensionGlob(NormaliseExtension(step.extension));
        if (glob.empty())
            continue;
        if (!IsSafeGlob(glob))
            std::abort();
        globs.push_back(glob);
    }
    if (!globs.empty()) {
        const std::string package = MimePackageText(globs);
        const auto back = MimePackageGlobs(package);
        if (!IsOwnMimePackage(package) || !back || *back != globs)
            std::abort();
    }
    MimePackageGlobs(bytes);
    return 0;
}
