#include "document/DocumentLines.h"

namespace cvp::document {

void DocumentLines::EndLine() {
    if (starts_.empty())
        starts_.push_back(0);
    starts_.push_back(bytes_.size());
}

void DocumentLines::Clear() {
    bytes_.clear();
    starts_.clear();
    encoding_ = TextEncoding::Utf8;
}

void DocumentLines::ShrinkToFit() {
    if (bytes_.capacity() - bytes_.size() > bytes_.size() / 8)
        bytes_.shrink_to_fit();
    starts_.shrink_to_fit();
}

}  // namespace cvp::document
