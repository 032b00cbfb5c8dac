#pragma once
// The basic values of the EMF reader: errors and results, the MS-WMF point,
// size and rectangle objects, one record as it lies in the buffer, and the
// decoded header. See EmfReader.h for how they are used.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>

namespace cvp::emf {

// ---- results ----------------------------------------------------------------

struct EmfError {
    size_t offset = 0;    // byte offset in the buffer: the record's start, or the field's
    std::string message;  // one English sentence, no trailing period
};

// A value or an error (std::expected is C++23).
template <class T>
class EmfResult {
public:
    EmfResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    EmfResult(EmfError error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // value(), * and -> require ok().
    const T& value() const { return std::get<0>(v_); }
    T& value() { return std::get<0>(v_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    // error() requires !ok().
    const EmfError& error() const { return std::get<1>(v_); }

private:
    std::variant<T, EmfError> v_;
};

// ---- basic objects (MS-WMF 2.2.2) -------------------------------------------

struct PointL {
    int32_t x = 0, y = 0;
    bool operator==(const PointL&) const = default;
};
struct SizeL {
    int32_t cx = 0, cy = 0;
    bool operator==(const SizeL&) const = default;
};
// Inclusive-inclusive unless a record says otherwise.
struct RectL {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const RectL&) const = default;
};
// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct XForm {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};

// ---- records ----------------------------------------------------------------

// One record as it lies in the buffer.
struct EmfRecord {
    uint32_t type = 0;              // iType (any value; unknown types are yielded too)
    size_t offset = 0;              // from the start of the buffer
    uint32_t index = 0;             // 0 for the header, then 1, 2, ...
    std::span<const uint8_t> data;  // the whole record: iType, nSize and parameters;
                                    // data.size() is nSize
    size_t size() const { return data.size(); }
};

struct EmfHeader {
    uint32_t size = 0;  // nSize of the header record
    RectL bounds;       // rclBounds, device units
    RectL frame;        // rclFrame, 0.01 mm
    uint32_t signature = 0;
    uint32_t version = 0;
    uint32_t bytes = 0;              // nBytes as stored
    uint32_t records = 0;            // nRecords as stored
    uint16_t handles = 0;            // nHandles as stored
    uint32_t descriptionChars = 0;   // nDescription as stored
    uint32_t descriptionOffset = 0;  // offDescription as stored
    uint32_t palEntries = 0;
    SizeL device;       // szlDevice, pixels
    SizeL millimeters;  // szlMillimeters
    // HeaderExtension1 (nSize >= 100 and the description does not start earlier).
    bool hasExtension1 = false;
    uint32_t pixelFormatSize = 0;
    uint32_t pixelFormatOffset = 0;
    uint32_t openGL = 0;
    std::span<const uint8_t> pixelFormat;  // empty when absent or out of range
    // HeaderExtension2 (nSize >= 108 likewise).
    bool hasExtension2 = false;
    SizeL micrometers;
    // The description, when nDescription and offDescription lie within the
    // header record (otherwise empty, with a warning).
    std::u16string description;
};

// Enumerates the records of one metafile held in memory. The buffer must
// outlive the reader and every EmfRecord and span it hands out.

}  // namespace cvp::emf
