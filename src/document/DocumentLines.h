#pragma once
// The loaded report: its lines as bytes, kept in one buffer so that a report
// of a million lines costs little more than its own size.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cvp::document {

enum class TextEncoding { Utf8, Windows1252 };

class DocumentLines {
public:
    size_t Count() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    bool Empty() const { return Count() == 0; }
    std::string_view Line(size_t index) const {
        return std::string_view(bytes_).substr(starts_[index], starts_[index + 1] - starts_[index]);
    }
    TextEncoding Encoding() const { return encoding_; }
    void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }

    void AppendBytes(std::string_view bytes) { bytes_.append(bytes); }
    // Closes the line made of the bytes appended since the previous line end.
    void EndLine();
    void Clear();
    void Reserve(size_t bytes);
    // Gives back spare room, unless it is too little to be worth a copy of
    // the whole text.
    void ShrinkToFit();
    // Bytes held by the lines (without their bookkeeping).
    size_t ByteCount() const { return bytes_.size(); }

private:
    std::string bytes_;
    std::vector<uint64_t> starts_;  // starts_[i] is where line i begins; one extra end entry
    TextEncoding encoding_ = TextEncoding::Utf8;
};

}  // namespace cvp::document
