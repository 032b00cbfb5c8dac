#pragma once
// The reader's place across a new layout: which document line each page
// begins with, and the line that was first on view before a change of font,
// size or page setup, to be shown again after it.

#include <cstddef>
#include <optional>
#include <vector>

namespace cvp::shell {

class KeptPlace {
public:
    // Recording a layout pass.
    void LayoutStarting() { firstLines_.clear(); }
    void PageStarted(int page, size_t firstLine);

    // The first document line of page n (from 1); nothing when unknown.
    std::optional<size_t> FirstLineOf(int page) const;
    // The page that holds the line; 0 when there are no pages.
    int PageHolding(size_t line) const;

    // The first change since the last pass decides the place.
    void Keep(size_t line) {
        if (!kept_)
            kept_ = line;
    }
    void Forget() { kept_.reset(); }
    std::optional<size_t> TakeKept() {
        auto line = kept_;
        kept_.reset();
        return line;
    }

private:
    std::vector<size_t> firstLines_;  // index: page - 1
    std::optional<size_t> kept_;
};

}  // namespace cvp::shell
