#pragma once
// Work on a long report split into parts read side by side: a thread for
// each part but the first, which the caller's thread reads.

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace cvp::document {

// One part for each `partSize` of `amount`, no more than `most` and the
// cores; `forced`, when not 0, as a test sets it.
inline size_t SideBySideParts(size_t amount, size_t partSize, size_t most, size_t forced) {
    if (forced != 0)
        return forced;
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<size_t>(amount / partSize, 1, std::min(cores, most));
}

// Calls work(part) for every part; all are done when it returns.
template <typename Part, typename Work>
void RunSideBySide(std::vector<Part>& parts, const Work& work) {
    std::vector<std::jthread> threads;
    for (size_t k = 1; k < parts.size(); ++k)
        threads.emplace_back([&work, &part = parts[k]] { work(part); });
    if (!parts.empty())
        work(parts.front());
}

}  // namespace cvp::document
