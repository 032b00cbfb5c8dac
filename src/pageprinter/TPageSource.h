#pragma once
// Records pages of a finished layout again, for a page list that keeps only a
// few of them.

#include <cstdint>
#include <functional>
#include <vector>

namespace cvp::pageprinter {

class TPageSource {
public:
    using TPageSink = std::function<void(int pageNumber, const std::vector<uint8_t>& emf)>;
    virtual ~TPageSource() = default;
    // Records page n (from 1) and hands it to sink; the pages after it that
    // come at little extra cost may follow, in order.
    virtual void Record(int pageNumber, const TPageSink& sink) = 0;
};

}  // namespace cvp::pageprinter
