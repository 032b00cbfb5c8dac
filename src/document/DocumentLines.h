#pragma once
// The loaded report: its lines as bytes, kept in one buffer so that a report
// of a million lines costs little more than its own size; or, for a report
// too large to copy, the lines of its file mapped into memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/MappedFile.h"

namespace cvp::document {

enum class TextEncoding { Utf8, Windows1252 };

class DocumentLines {
public:
    size_t Count() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    bool Empty() const { return Count() == 0; }
    std::string_view Line(size_t index) const {
        if (map_)
            return MappedLine(index);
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
    size_t ByteCount() const { return map_ ? map_->Bytes().size() : bytes_.size(); }

    // The lines of a mapped text of LF or CR LF lines: each ends before its
    // LF and a CR just before that. `starts` holds where each line begins and
    // then where the text ends (nothing for no text).
    static DocumentLines Mapped(std::shared_ptr<const cvp::support::MappedFile> map,
                                std::vector<uint64_t> starts, TextEncoding encoding);
    bool IsMapped() const { return map_ != nullptr; }
    // The mapped file lost part of its text while shown.
    bool Shrunk() const { return map_ && map_->Shrunk(); }

private:
    std::string_view MappedLine(size_t index) const;

    std::shared_ptr<const cvp::support::MappedFile> map_;
    std::string bytes_;
    std::vector<uint64_t> starts_;  // starts_[i] is where line i begins; one extra end entry
    TextEncoding encoding_ = TextEncoding::Utf8;
};

}  // namespace cvp::document
