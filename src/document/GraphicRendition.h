#pragma once
// The character look a terminal program selects with SGR (ESC [ ... m):
// intensity, italic, underline, reverse, strike-out and the two colours.

#include <optional>
#include <string_view>

#include "pageprinter/StyledText.h"

namespace cvp::document {

class GraphicRendition {
public:
    // Applies an SGR sequence's parameter characters ("1;38;5;208", "38:2::1:2:3", "").
    void Apply(std::u32string_view parameters);
    // The style the characters written now get.
    const cvp::pageprinter::TTextStyle& Style() const { return style_; }
    bool AtDefault() const { return style_.Plain(); }
    void Reset();

private:
    struct Parameter {
        unsigned value = 0;
        bool sub = false;  // follows a colon: a detail of the parameter before it
    };
    static constexpr size_t kMaxParameters = 32;

    size_t Parse(std::u32string_view parameters, Parameter* out) const;
    size_t ApplyOne(const Parameter* p, size_t at, size_t count);
    size_t ApplyColour(const Parameter* p, size_t at, size_t count,
                       std::optional<cvp::pageprinter::TColor>& colour);
    void Restyle();

    bool bold_ = false;
    bool faint_ = false;
    bool italic_ = false;
    bool underline_ = false;
    bool reverse_ = false;
    bool strike_ = false;
    std::optional<cvp::pageprinter::TColor> foreground_;
    std::optional<cvp::pageprinter::TColor> background_;
    cvp::pageprinter::TTextStyle style_;
};

}  // namespace cvp::document
