// Replays every file below the directories given on the command line through
// the fuzz entry point; missing directories are skipped. Memory is bounded as
// in a fuzzing run, so that an input which once ran out of memory fails here
// instead of taking the machine down.
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#if defined(__SANITIZE_ADDRESS__)
#define CVP_REPLAY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CVP_REPLAY_ASAN 1
#endif
#endif

namespace {

constexpr rlim_t kMemoryLimit = rlim_t(2) << 30;

void LimitMemory() {
#ifndef CVP_REPLAY_ASAN
    // AddressSanitizer reserves terabytes of address space up front, so a
    // limit on it would stop the driver before it starts.
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 &&
        (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > kMemoryLimit)) {
        limit.rlim_cur = kMemoryLimit;
        setrlimit(RLIMIT_AS, &limit);
    }
#endif
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    LimitMemory();
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (!fs::exists(argv[i], ec)) {
            std::fprintf(stderr, "skipped (absent): %s\n", argv[i]);
            continue;
        }
        for (auto it = fs::recursive_directory_iterator(argv[i], ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            if (!it->is_regular_file())
                continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return 0;
}
