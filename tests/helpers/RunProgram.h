#pragma once
// Runs a program without a shell and collects what it printed.

#include <cstdint>
#include <string>
#include <vector>

namespace cvp::test {

struct ProgramResult {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

ProgramResult RunProgram(const std::vector<std::string>& argv);

// Limits set in the child before it starts the program.
struct RunLimits {
    uint64_t addressSpace = 0;  // bytes of virtual memory (RLIMIT_AS); 0: no limit
    uint64_t fileSize = 0;      // bytes a file may grow to (RLIMIT_FSIZE, writes then fail)
};
ProgramResult RunProgram(const std::vector<std::string>& argv, const RunLimits& limits);

// Sanitizer builds reserve terabytes of address space: a memory limit
// cannot be set under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// True when the program is found on the PATH.
bool HaveTool(const std::string& name);

// A fresh folder below the system's temporary folder, removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes bytes to a file in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

std::string ReadFile(const std::string& path);

}  // namespace cvp::test
