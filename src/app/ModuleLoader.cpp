#include "app/ModuleLoader.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/modules/ModuleEntry.h"

namespace cvp::app {

namespace {

namespace fs = std::filesystem;

// Beside the program in a build tree; in the library folder when installed.
std::vector<fs::path> ModuleFolders() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const fs::path bin = program.parent_path();
    return {bin, (bin / CVP_MODULES_FROM_BIN).lexically_normal()};
}

}  // namespace

void* LoadModule(const char* file, std::string* why) {
    *why = "not found beside the program";
    for (const fs::path& folder : ModuleFolders()) {
        const fs::path path = folder / file;
        if (!fs::exists(path))
            continue;
        // Kept for the life of the process: the toolkit's threads and exit
        // handlers run from it. Bound lazily: a short run calls little of it.
        if (void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL))
            return module;
        *why = ::dlerror();
    }
    return nullptr;
}

int RunModule(const char* file, const char* entryName, const char* argv0,
              const std::vector<std::string>& args) {
    std::string why;
    void* const module = LoadModule(file, &why);
    if (module == nullptr) {
        std::fprintf(stderr, "cvpreview: cannot load %s: %s\n", file, why.c_str());
        return 1;
    }
    const auto entry = reinterpret_cast<CvpModuleEntry>(::dlsym(module, entryName));
    if (entry == nullptr) {
        std::fprintf(stderr, "cvpreview: %s has no %s\n", file, entryName);
        return 1;
    }
    std::vector<const char*> pointers;
    for (const std::string& arg : args)
        pointers.push_back(arg.c_str());
    return entry(argv0, static_cast<int>(pointers.size()), pointers.data());
}

}  // namespace cvp::app
