#include "pageprinter/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "fonts/AverageWidth.h"

namespace cvp::pageprinter {

namespace {
constexpr uint32_t kLastCodePoint = 0x10FFFF;
constexpr double kFallbackAdvanceEm = 0.6;
}  // namespace

TTextMeasurer::TTextMeasurer(std::shared_ptr<const cvp::fonts::FontFace> face, int emPx,
                             int advanceEmPx)
    : face_(std::move(face)), emPx_(emPx), advanceEmPx_(advanceEmPx) {
    double averageEm = kFallbackAdvanceEm;
    if (face_) {
        auto metrics = face_->Metrics(emPx_);
        externalLeading_ = metrics.externalLeading;
        cellHeight_ = metrics.height;
        averageEm = cvp::fonts::AverageCharWidthEm(*face_);
    } else {
        cellHeight_ = emPx_;
    }
    averageWidth_ = static_cast<int>(std::lround(averageEm * std::abs(advanceEmPx_)));
    blocks_.resize((kLastCodePoint >> 8) + 1);
}

int TTextMeasurer::SlowAdvance(uint32_t c) const {
    if (c > kLastCodePoint) {
        c = 0xFFFD;
    }
    auto block = std::make_unique<Block>();
    const uint32_t base = c & ~0xFFu;
    for (uint32_t i = 0; i < 256; ++i) {
        int advance;
        if (face_) {
            advance = face_->Advance(static_cast<char32_t>(base + i), advanceEmPx_);
        } else {
            advance = static_cast<int>(std::lround(advanceEmPx_ * kFallbackAdvanceEm));
        }
        (*block)[i] = std::max(advance, 0);
    }
    int result = (*block)[c & 0xFF];
    blocks_[c >> 8] = std::move(block);
    return result;
}

int TTextMeasurer::Width(std::u32string_view text) const {
    int64_t width = 0;
    for (char32_t ch : text) {
        width += Advance(ch);
    }
    return static_cast<int>(std::min<int64_t>(width, std::numeric_limits<int>::max()));
}

size_t TTextMeasurer::FitCount(std::u32string_view text, int width) const {
    int64_t used = 0;
    size_t n = 0;
    for (; n < text.size(); ++n) {
        used += Advance(text[n]);
        if (used > width) {
            break;
        }
    }
    return text.empty() ? 0 : std::max<size_t>(n, 1);
}

std::shared_ptr<const TTextMeasurer> TFontCache::Get(const TFont& font, int emPx, int advanceEmPx) {
    Key key{font.name, font.bold, font.italic, emPx, advanceEmPx};
    auto it = measurers_.find(key);
    if (it != measurers_.end()) {
        return it->second;
    }
    std::shared_ptr<const cvp::fonts::FontFace> face;
    try {
        face = cvp::fonts::FontFace::Open({font.name, font.bold, font.italic});
    } catch (const std::exception&) {
        face = nullptr;
    }
    auto measurer = std::make_shared<const TTextMeasurer>(face, emPx, advanceEmPx);
    measurers_.emplace(key, measurer);
    return measurer;
}

int EmHeightPx(int pointSize, int dpi) {
    return static_cast<int>(std::lround(std::abs(static_cast<double>(pointSize)) * dpi / 72.0));
}

}  // namespace cvp::pageprinter
