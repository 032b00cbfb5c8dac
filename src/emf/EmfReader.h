#pragma once
// Reads enhanced metafiles (MS-EMF): the header, the sequence of records, and
// the parameters of the records a converter needs.
//
// Safety contract. Nothing here reads outside the buffer it is given, whatever
// the bytes are. Every size, offset and count is checked against the record
// (and the record against the buffer), with 64-bit arithmetic that cannot
// overflow, before anything is read or allocated; allocations never exceed a
// small multiple of the record's size.
//
// Two layers:
//
// 1. Enumeration (EmfReader). The constructor checks the header; if it is
//    unusable, HeaderOk() is false, Error() says why and there are no
//    records. Otherwise Next() yields the records in file order, starting with
//    the header record itself, and ends after EMR_EOF, at the end of the data,
//    or at the first record whose framing is broken (a size below 8, or
//    running past the end of the data). In the last case Error() holds the
//    offset and reason, and the records already yielded are intact: "the
//    records up to the damage". Sloppiness that real files show and that
//    does not endanger reading (nBytes larger than the file, a record size
//    that is not a multiple of 4, a missing EMR_EOF, a wrong record count in
//    the header, an unreadable description) is tolerated and listed in
//    Warnings(), as are signs of damage that do not break the framing (an
//    unknown record type, a fixed-size record of the wrong size).
//
// 2. Typed accessors (Parse..., declared in EmfRecords.h, which this header
//    includes). Each takes one EmfRecord, checks that its type is one the
//    accessor handles, checks the record's layout, and returns either the
//    decoded parameters or an EmfError. A converter calls the
//    accessor for the record type it handles and skips the record (or stops)
//    on an error. Accessors read only the record's own bytes, so a record
//    yielded by EmfReader can be parsed without further checks. Arrays come
//    back as vectors of decoded values; bitmaps and strings as spans into the
//    record (valid as long as the buffer is). Bitmaps come as an EmfDibRef
//    (header and pixel bytes, checked to lie in the record); ParseDib checks
//    their inside (colour table, rows x stride against the pixel bytes).
//
// Typical use:
//
//     EmfReader reader(bytes);
//     if (!reader.HeaderOk()) return Fail(reader.Error()->message);
//     EmfRecord rec;
//     while (reader.Next(rec)) {
//         switch (rec.type) {
//         case EMR_EXTTEXTOUTW:
//             if (auto text = ParseExtTextOut(rec)) Draw(text->text.Utf16(), ...);
//             break;
//         ...
//         }
//     }
//     if (reader.Error()) Warn(reader.Error()->message);  // drawn up to the damage
//
// All coordinates are returned as stored (logical units of the record);
// colours are COLORREF values 0x00BBGGRR.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emf/EmfRecordTypes.h"
#include "emf/EmfRecords.h"
#include "emf/EmfTypes.h"

namespace cvp::emf {

class EmfReader {
public:
    explicit EmfReader(std::span<const uint8_t> bytes);
    // The records point into the buffer, so a temporary one is refused.
    explicit EmfReader(std::vector<uint8_t>&& temporary) = delete;

    // False when the header is unusable (too short, not EMR_HEADER, no " EMF"
    // signature, nSize below 88 or beyond the buffer); Error() says why.
    bool HeaderOk() const { return headerOk_; }
    const EmfHeader& Header() const { return header_; }

    // The next record, in file order, beginning with the header record.
    // Returns false at the end: after EMR_EOF was yielded, at the end of the
    // data, or at damage (then Error() is set).
    bool Next(EmfRecord& out);
    // Starts the enumeration again from the header (clears enumeration errors
    // and warnings, keeps the header's).
    void Rewind();

    // Set when the header is unusable or enumeration stopped at damage.
    const std::optional<EmfError>& Error() const { return error_; }
    // Tolerated irregularities, in the order found.
    const std::vector<EmfError>& Warnings() const { return warnings_; }
    // True once EMR_EOF was yielded.
    bool SawEof() const { return sawEof_; }
    // The end of the data records are read from: nBytes when it is plausible,
    // else the buffer size.
    size_t DataEnd() const { return end_; }

private:
    void Warn(size_t offset, std::string message);

    std::span<const uint8_t> bytes_;
    EmfHeader header_;
    bool headerOk_ = false;
    size_t end_ = 0;
    size_t pos_ = 0;
    uint32_t index_ = 0;
    bool done_ = false;
    bool sawEof_ = false;
    bool warnedAlignment_ = false;
    std::optional<EmfError> error_;
    std::vector<EmfError> warnings_;
    size_t headerWarnings_ = 0;
};

// Reads the whole file at once: every record up to EMR_EOF or the damage.
struct EmfContents {
    bool headerOk = false;
    EmfHeader header;
    std::vector<EmfRecord> records;  // records[0] is the header record when headerOk
    std::optional<EmfError> error;
    std::vector<EmfError> warnings;
    bool sawEof = false;
};
EmfContents ReadEmf(std::span<const uint8_t> bytes);
EmfContents ReadEmf(std::vector<uint8_t>&& temporary) = delete;  // records would dangle

// Decodes the header record (as EmfReader does). Fails for anything but a
// well-formed EMR_HEADER record; warnings, if given, receives the tolerated
// irregularities.
EmfResult<EmfHeader> ParseHeader(const EmfRecord& record,
                                 std::vector<EmfError>* warnings = nullptr);

}  // namespace cvp::emf
