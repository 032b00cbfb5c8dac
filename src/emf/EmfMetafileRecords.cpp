#include "emf/EmfRecords.h"

#include "emf/EmfRecordParsing.h"

namespace cvp::emf {

using namespace detail;

EmfResult<EmrComment> ParseComment(const EmfRecord& r) {
    if (r.type != EMR_GDICOMMENT)
        return WrongType(r, "ParseComment");
    if (auto e = NeedSize(r, 12))
        return *e;
    const uint32_t size = LoadU32(r.data.data() + 8);
    if (!RangeFits(12, size, r.size()))
        return Fail(r, "a comment of " + std::to_string(size) +
                           " bytes does not fit in the record's " + std::to_string(r.size()) +
                           " bytes");
    EmrComment v;
    v.data = r.data.subspan(12, size);
    if (size >= 4)
        v.kind = LoadU32(v.data.data());
    return v;
}

EmfResult<EmrEof> ParseEof(const EmfRecord& r) {
    if (r.type != EMR_EOF)
        return WrongType(r, "ParseEof");
    if (auto e = NeedSize(r, EMR_EOF_SIZE))
        return *e;
    LeCursor c(r.data, 8);
    const uint32_t entries = c.U32();
    const uint32_t offset = c.U32();
    EmrEof v;
    v.sizeLast = LoadU32(r.data.data() + r.size() - 4);
    if (entries != 0) {
        // The entries lie before the final SizeLast field.
        if (offset < 16 || !ArrayFits(offset, entries, 4, r.size() - 4))
            return Fail(r, std::to_string(entries) + " palette entries at offset " +
                               std::to_string(offset) + " do not fit in the record");
        LeCursor p(r.data, offset);
        v.palette.reserve(entries);
        for (uint32_t i = 0; i < entries; ++i)
            v.palette.push_back(p.U32());
    }
    return v;
}

}  // namespace cvp::emf
