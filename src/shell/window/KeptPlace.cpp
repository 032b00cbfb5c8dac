#include "shell/window/KeptPlace.h"

#include <algorithm>

namespace cvp::shell {

void KeptPlace::PageStarted(int page, size_t firstLine) {
    if (page < 1)
        return;
    // A page begun again (never in practice) keeps its first line.
    if (static_cast<size_t>(page) > firstLines_.size())
        firstLines_.resize(static_cast<size_t>(page), firstLine);
}

std::optional<size_t> KeptPlace::FirstLineOf(int page) const {
    if (page < 1 || static_cast<size_t>(page) > firstLines_.size())
        return std::nullopt;
    return firstLines_[static_cast<size_t>(page) - 1];
}

int KeptPlace::PageHolding(size_t line) const {
    if (firstLines_.empty())
        return 0;
    // The last page that begins at or before the line.
    const auto after = std::upper_bound(firstLines_.begin(), firstLines_.end(), line);
    if (after == firstLines_.begin())
        return 1;
    return static_cast<int>(after - firstLines_.begin());
}

}  // namespace cvp::shell
