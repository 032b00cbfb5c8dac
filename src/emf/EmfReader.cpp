#include "emf/EmfReader.h"

#include "emf/EmfBytes.h"
#include "emf/EmfRecordParsing.h"

namespace cvp::emf {

using namespace detail;

namespace {

constexpr size_t kMaxWarnings = 200;

}  // namespace

// ---- header ------------------------------------------------------------------

EmfResult<EmfHeader> ParseHeader(const EmfRecord& r, std::vector<EmfError>* warnings) {
    auto warn = [&](size_t offset, std::string message) {
        if (warnings)
            warnings->push_back(EmfError{offset, std::move(message)});
    };
    if (r.type != EMR_HEADER)
        return WrongType(r, "ParseHeader");
    if (r.size() < EMF_HEADER_SIZE)
        return Fail(r, "the header record is " + std::to_string(r.size()) +
                           " bytes, fewer than the 88 of an EMF header");
    EmfHeader h;
    LeCursor c(r.data, 4);
    h.size = c.U32();
    h.bounds = ReadRectL(c);
    h.frame = ReadRectL(c);
    h.signature = c.U32();
    h.version = c.U32();
    h.bytes = c.U32();
    h.records = c.U32();
    h.handles = c.U16();
    c.U16();  // reserved
    h.descriptionChars = c.U32();
    h.descriptionOffset = c.U32();
    h.palEntries = c.U32();
    h.device = ReadSizeL(c);
    h.millimeters = ReadSizeL(c);
    if (!c.ok())
        return Fail(r, "the header record ends inside its fields");
    if (h.signature != ENHMETA_SIGNATURE)
        return Fail(r, "the header lacks the \" EMF\" signature");

    // The header's fixed part ends where the description starts (if it is
    // inside the record) or at the record's end.
    size_t headerEnd = r.size();
    if (h.descriptionChars != 0) {
        if (h.descriptionOffset >= EMF_HEADER_SIZE &&
            ArrayFits(h.descriptionOffset, h.descriptionChars, 2, r.size())) {
            LeCursor d(r.data, h.descriptionOffset);
            h.description.reserve(h.descriptionChars);
            for (uint32_t i = 0; i < h.descriptionChars; ++i)
                h.description.push_back(char16_t(d.U16()));
            // It is a list of NUL-terminated strings; drop the final NULs.
            while (!h.description.empty() && h.description.back() == u'\0')
                h.description.pop_back();
            headerEnd = h.descriptionOffset;
        } else {
            warn(r.offset + 60, "the header's description (" + std::to_string(h.descriptionChars) +
                                    " characters at offset " + std::to_string(h.descriptionOffset) +
                                    ") does not lie within the header record; it is ignored");
        }
    }
    if (headerEnd >= EMF_HEADER_SIZE_EXT1) {
        h.hasExtension1 = true;
        h.pixelFormatSize = c.U32();
        h.pixelFormatOffset = c.U32();
        h.openGL = c.U32();
        if (h.pixelFormatSize != 0) {
            if (h.pixelFormatOffset >= EMF_HEADER_SIZE_EXT1 &&
                RangeFits(h.pixelFormatOffset, h.pixelFormatSize, r.size()))
                h.pixelFormat = r.data.subspan(h.pixelFormatOffset, h.pixelFormatSize);
            else
                warn(r.offset + 88, "the header's pixel format (" +
                                        std::to_string(h.pixelFormatSize) + " bytes at offset " +
                                        std::to_string(h.pixelFormatOffset) +
                                        ") does not lie within the header record; it is ignored");
        }
    }
    if (headerEnd >= EMF_HEADER_SIZE_EXT2) {
        h.hasExtension2 = true;
        h.micrometers = ReadSizeL(c);
    }
    return h;
}

// ---- enumeration ---------------------------------------------------------------

EmfReader::EmfReader(std::span<const uint8_t> bytes) : bytes_(bytes) {
    auto fail = [&](std::string message) { error_ = EmfError{0, std::move(message)}; };
    if (bytes.size() < 8) {
        fail("the data is " + std::to_string(bytes.size()) +
             " bytes, too short for an enhanced metafile");
        return;
    }
    const uint32_t type = LoadU32(bytes.data());
    const uint32_t size = LoadU32(bytes.data() + 4);
    if (type != EMR_HEADER) {
        fail("not an enhanced metafile: the first record is " + TypeLabel(type) +
             ", not EMR_HEADER");
        return;
    }
    if (size < EMF_HEADER_SIZE) {
        fail("the header record size " + std::to_string(size) +
             " is below the 88 bytes of an EMF header");
        return;
    }
    if (size > bytes.size()) {
        fail("the header record size " + std::to_string(size) + " runs past the end of the data (" +
             std::to_string(bytes.size()) + " bytes)");
        return;
    }
    EmfRecord rec{EMR_HEADER, 0, 0, bytes.subspan(0, size)};
    auto header = ParseHeader(rec, &warnings_);
    if (!header) {
        error_ = header.error();
        return;
    }
    header_ = header.value();
    headerOk_ = true;

    end_ = bytes.size();
    if (header_.bytes > bytes.size())
        Warn(48, "the header gives the size as " + std::to_string(header_.bytes) +
                     " bytes but there are only " + std::to_string(bytes.size()) +
                     "; reading what there is");
    else if (header_.bytes < size)
        Warn(48, "the header gives the size as " + std::to_string(header_.bytes) +
                     " bytes, less than the header itself; reading all " +
                     std::to_string(bytes.size()) + " bytes");
    else
        end_ = header_.bytes;
    headerWarnings_ = warnings_.size();
}

void EmfReader::Warn(size_t offset, std::string message) {
    if (warnings_.size() < kMaxWarnings)
        warnings_.push_back(EmfError{offset, std::move(message)});
    else if (warnings_.size() == kMaxWarnings)
        warnings_.push_back(EmfError{offset, "further warnings are left out"});
}

void EmfReader::Rewind() {
    if (!headerOk_)
        return;
    pos_ = 0;
    index_ = 0;
    done_ = false;
    sawEof_ = false;
    warnedAlignment_ = false;
    error_.reset();
    warnings_.resize(headerWarnings_);
}

bool EmfReader::Next(EmfRecord& out) {
    if (!headerOk_ || done_)
        return false;
    if (pos_ == 0) {
        out = EmfRecord{EMR_HEADER, 0, 0, bytes_.subspan(0, header_.size)};
        pos_ = header_.size;
        index_ = 1;
        return true;
    }
    if (pos_ >= end_) {
        done_ = true;
        Warn(pos_, "the metafile ends after " + std::to_string(index_) +
                       " records without an EMR_EOF record");
        return false;
    }
    const size_t left = end_ - pos_;
    auto damage = [&](std::string message) {
        done_ = true;
        error_ = EmfError{pos_, "record " + std::to_string(index_) + " at offset " +
                                    std::to_string(pos_) + ": " + message};
        return false;
    };
    if (left < 8)
        return damage("the last " + std::to_string(left) + " bytes are too few for a record");
    const uint32_t type = LoadU32(bytes_.data() + pos_);
    const uint32_t size = LoadU32(bytes_.data() + pos_ + 4);
    if (size < 8)
        return damage(TypeLabel(type) + " has size " + std::to_string(size) +
                      ", below the 8 bytes of any record");
    if (size > left)
        return damage(TypeLabel(type) + " of " + std::to_string(size) +
                      " bytes runs past the end of the data (" + std::to_string(left) +
                      " bytes left)");
    if (size % 4 != 0 && !warnedAlignment_) {
        warnedAlignment_ = true;
        Warn(pos_, "record " + std::to_string(index_) + " at offset " + std::to_string(pos_) +
                       " has size " + std::to_string(size) + ", not a multiple of 4");
    }
    if (const uint32_t fixed = FixedRecordSize(type); fixed != 0 && size != fixed)
        Warn(pos_, "record " + std::to_string(index_) + " at offset " + std::to_string(pos_) +
                       " is " + TypeLabel(type) + " of " + std::to_string(size) +
                       " bytes; records of its type have " + std::to_string(fixed));
    if (RecordTypeName(type) == nullptr || type == EMR_HEADER)
        Warn(pos_, "record " + std::to_string(index_) + " at offset " + std::to_string(pos_) +
                       (type == EMR_HEADER ? " is a second EMR_HEADER"
                                           : " has the unknown type " + std::to_string(type)));
    out = EmfRecord{type, pos_, index_, bytes_.subspan(pos_, size)};
    pos_ += size;
    ++index_;
    if (type == EMR_EOF) {
        done_ = true;
        sawEof_ = true;
        if (header_.records != index_)
            Warn(52, "the header counts " + std::to_string(header_.records) +
                         " records but the metafile has " + std::to_string(index_));
    }
    return true;
}

EmfContents ReadEmf(std::span<const uint8_t> bytes) {
    EmfReader reader(bytes);
    EmfContents out;
    out.headerOk = reader.HeaderOk();
    out.header = reader.Header();
    EmfRecord rec;
    while (reader.Next(rec))
        out.records.push_back(rec);
    out.error = reader.Error();
    out.warnings = reader.Warnings();
    out.sawEof = reader.SawEof();
    return out;
}

}  // namespace cvp::emf
