#include "document/LineDecoder.h"

namespace cvp::document {

LineDecoder::LineDecoder(LineConventions conventions) : conventions_(conventions) {}

void LineDecoder::Decode(std::u32string_view line, StyledLine& out) {
    out.text.assign(line);
    out.runs.clear();
}

void LineDecoder::Reset() {}

}  // namespace cvp::document
