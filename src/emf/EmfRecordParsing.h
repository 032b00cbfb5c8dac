#pragma once
// Shared pieces of the record accessors (not part of the public API).

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "emf/EmfBytes.h"
#include "emf/EmfRecords.h"
#include "emf/EmfTypes.h"

namespace cvp::emf::detail {

// "EMR_EXTTEXTOUTW", or "record type 250" for an unknown number.
std::string TypeLabel(uint32_t type);
// An error naming the record ("EMR_LINETO record at offset 120: ...").
EmfError Fail(const EmfRecord& r, const std::string& what);
EmfError WrongType(const EmfRecord& r, const char* accessor);
bool TypeIn(uint32_t type, std::initializer_list<uint32_t> types);
// An error when the record is shorter than its fixed fields.
std::optional<EmfError> NeedSize(const EmfRecord& r, size_t fixed);

PointL ReadPointL(LeCursor& c);
SizeL ReadSizeL(LeCursor& c);
RectL ReadRectL(LeCursor& c);
XForm ReadXForm(LeCursor& c);
// count UTF-16 units at the cursor, cut at the first NUL.
std::u16string ReadFixedUtf16(LeCursor& c, size_t count);
// count points at offset, PointL or (small) PointS; the caller has checked
// that they fit.
std::vector<PointL> ReadPoints(const EmfRecord& r, size_t offset, uint32_t count, bool small);
// A bitmap given by offsets and sizes inside a record; fixedEnd is where the
// record's fixed fields end (the bitmap must not overlap them).
EmfResult<EmfDibRef> DibRefAt(const EmfRecord& r, size_t fixedEnd, uint32_t usage, uint32_t offBmi,
                              uint32_t cbBmi, uint32_t offBits, uint32_t cbBits);

}  // namespace cvp::emf::detail
