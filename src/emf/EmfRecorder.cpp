#include "emf/EmfRecorder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "emf/EmfBytes.h"
#include "emf/EmfRecordTypes.h"

namespace cvp::emf {
namespace {

// Header field offsets patched by Finish().
constexpr size_t kBoundsAt = 8;
constexpr size_t kBytesAt = 48;
constexpr size_t kRecordsAt = 52;
constexpr size_t kHandlesAt = 56;
constexpr size_t kMinBytesAfterHeader = 92;

// Rounds value * num / den to the nearest integer (halves away from zero).
int64_t MulDivRound(int64_t value, int64_t num, int64_t den) {
    const int64_t p = value * num;
    return p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den);
}

int32_t ClampI32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

int Dpi(int dpi) {
    return dpi > 0 ? dpi : 300;
}

bool SameFont(const EmfFont& a, const EmfFont& b) {
    return a.faceName == b.faceName && a.emHeightPx == b.emHeightPx &&
           a.averageWidthPx == b.averageWidthPx && a.weight == b.weight && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut &&
           a.pitchAndFamily == b.pitchAndFamily;
}

}  // namespace

EmfRecorder::EmfRecorder(const EmfReferenceDevice& device, int widthPx, int heightPx)
    : device_(device), width_(widthPx), height_(heightPx) {
    Reset();
}

void EmfRecorder::Reset() {
    bytes_.clear();
    records_ = 0;
    handleUsed_.assign(1, true);
    maxHandle_ = 0;
    fontHandle_ = 0;
    font_ = EmfFont{};
    penHandle_ = 0;
    penStyle_ = EmfPenStyle::Solid;
    penWidth_ = 0;
    penColor_ = 0;
    curX_ = curY_ = 0;
    hasBounds_ = false;
    boundsLeft_ = boundsTop_ = 0;
    boundsRight_ = boundsBottom_ = -1;

    const int dpiX = Dpi(device_.dpiX), dpiY = Dpi(device_.dpiY);
    const int64_t pageW = std::max(width_, 0), pageH = std::max(height_, 0);
    const int64_t devW = device_.widthPx > 0 ? device_.widthPx : pageW;
    const int64_t devH = device_.heightPx > 0 ? device_.heightPx : pageH;

    // EMR_HEADER with both extensions (108 bytes). Bounds, nBytes, nRecords
    // and nHandles are filled in by Finish().
    BeginRecord(EMR_HEADER, EMF_HEADER_SIZE_EXT2);
    PutI32(bytes_, 0);  // rclBounds
    PutI32(bytes_, 0);
    PutI32(bytes_, -1);
    PutI32(bytes_, -1);
    // rclFrame: the page in 0.01 mm, inclusive-inclusive.
    PutI32(bytes_, 0);
    PutI32(bytes_, 0);
    PutI32(bytes_, ClampI32(MulDivRound(pageW, 2540, dpiX) - 1));
    PutI32(bytes_, ClampI32(MulDivRound(pageH, 2540, dpiY) - 1));
    PutU32(bytes_, ENHMETA_SIGNATURE);
    PutU32(bytes_, EMF_VERSION);
    PutU32(bytes_, 0);               // nBytes
    PutU32(bytes_, 0);               // nRecords
    PutU16(bytes_, 0);               // nHandles
    PutU16(bytes_, 0);               // reserved
    PutU32(bytes_, 0);               // nDescription
    PutU32(bytes_, 0);               // offDescription
    PutU32(bytes_, 0);               // nPalEntries
    PutI32(bytes_, ClampI32(devW));  // szlDevice
    PutI32(bytes_, ClampI32(devH));
    PutI32(bytes_, ClampI32(MulDivRound(devW, 254, int64_t(dpiX) * 10)));  // szlMillimeters
    PutI32(bytes_, ClampI32(MulDivRound(devH, 254, int64_t(dpiY) * 10)));
    PutU32(bytes_, 0);                                         // cbPixelFormat
    PutU32(bytes_, 0);                                         // offPixelFormat
    PutU32(bytes_, 0);                                         // bOpenGL
    PutI32(bytes_, ClampI32(MulDivRound(devW, 25400, dpiX)));  // szlMicrometers
    PutI32(bytes_, ClampI32(MulDivRound(devH, 25400, dpiY)));
}

void EmfRecorder::BeginRecord(uint32_t type, uint32_t size) {
    PutU32(bytes_, type);
    PutU32(bytes_, size);
    ++records_;
}

void EmfRecorder::EmitU32Record(uint32_t type, uint32_t value) {
    BeginRecord(type, 12);
    PutU32(bytes_, value);
}

uint32_t EmfRecorder::AllocHandle() {
    for (uint32_t i = 1; i < handleUsed_.size(); ++i) {
        if (!handleUsed_[i]) {
            handleUsed_[i] = true;
            return i;
        }
    }
    handleUsed_.push_back(true);
    const uint32_t index = uint32_t(handleUsed_.size() - 1);
    maxHandle_ = std::max(maxHandle_, index);
    return index;
}

void EmfRecorder::DeleteObject(uint32_t handle) {
    EmitU32Record(EMR_DELETEOBJECT, handle);
    if (handle < handleUsed_.size())
        handleUsed_[handle] = false;
}

void EmfRecorder::AddBounds(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    if (!hasBounds_) {
        hasBounds_ = true;
        boundsLeft_ = left;
        boundsTop_ = top;
        boundsRight_ = right;
        boundsBottom_ = bottom;
        return;
    }
    boundsLeft_ = std::min(boundsLeft_, left);
    boundsTop_ = std::min(boundsTop_, top);
    boundsRight_ = std::max(boundsRight_, right);
    boundsBottom_ = std::max(boundsBottom_, bottom);
}

void EmfRecorder::SetBkModeTransparent() {
    EmitU32Record(EMR_SETBKMODE, BKMODE_TRANSPARENT);
}

void EmfRecorder::SetTextAlignTopLeft() {
    EmitU32Record(EMR_SETTEXTALIGN, TA_TOP | TA_LEFT | TA_NOUPDATECP);
}

void EmfRecorder::SetTextColor(uint32_t colorref) {
    EmitU32Record(EMR_SETTEXTCOLOR, colorref & 0x00FFFFFF);
}

void EmfRecorder::SelectFont(const EmfFont& font) {
    if (fontHandle_ != 0 && SameFont(font, font_))
        return;
    const uint32_t handle = AllocHandle();
    // The elw field is written as a LogFontPanose (320 bytes), which MS-EMF
    // readers take as a plain LogFont (2.3.7.8) and which is what Windows
    // writes; readers that always read a 320-byte EXTLOGFONTW (printemf)
    // then stay within the record.
    BeginRecord(EMR_EXTCREATEFONTINDIRECTW, 12 + LOGFONTPANOSE_SIZE);
    PutU32(bytes_, handle);
    // LogFont (MS-EMF 2.2.13).
    PutI32(bytes_, -std::abs(font.emHeightPx));     // lfHeight: the em height
    PutI32(bytes_, std::abs(font.averageWidthPx));  // lfWidth
    PutI32(bytes_, 0);                              // lfEscapement
    PutI32(bytes_, 0);                              // lfOrientation
    PutI32(bytes_, font.weight);
    PutU8(bytes_, font.italic ? 1 : 0);
    PutU8(bytes_, font.underline ? 1 : 0);
    PutU8(bytes_, font.strikeOut ? 1 : 0);
    PutU8(bytes_, DEFAULT_CHARSET);
    PutU8(bytes_, OUT_TT_PRECIS);
    PutU8(bytes_, CLIP_DEFAULT_PRECIS);
    PutU8(bytes_, DEFAULT_QUALITY);
    PutU8(bytes_, font.pitchAndFamily);
    // lfFaceName: at most 31 units and a NUL, without splitting a surrogate pair.
    size_t n = std::min<size_t>(font.faceName.size(), 31);
    if (n == 31 && n < font.faceName.size() && font.faceName[30] >= 0xD800 &&
        font.faceName[30] <= 0xDBFF)
        n = 30;
    for (size_t i = 0; i < 32; ++i)
        PutU16(bytes_, i < n ? uint16_t(font.faceName[i]) : 0);
    // FullName, Style, Version, StyleSize, Match, Reserved, VendorId,
    // Culture, Panose and padding: all zero (a zero Panose is ignored).
    PutZeros(bytes_, LOGFONTPANOSE_SIZE - LOGFONTW_SIZE);
    EmitU32Record(EMR_SELECTOBJECT, handle);
    if (fontHandle_ != 0)
        DeleteObject(fontHandle_);
    fontHandle_ = handle;
    font_ = font;
}

void EmfRecorder::TextOut(int x, int y, std::u16string_view text,
                          const std::vector<int32_t>& advances) {
    const size_t n = text.size();
    if (n == 0)
        return;
    const uint64_t stringBytes = (uint64_t(n) * 2 + 3) & ~uint64_t(3);  // padded to 4
    const uint64_t size = 76 + stringBytes + uint64_t(n) * 4;
    if (size > std::numeric_limits<uint32_t>::max())
        throw std::length_error("EmfRecorder::TextOut: text too long for one EMF record");

    // One advance per unit; missing ones repeat the last (or guess from the em).
    const int32_t fallback =
        advances.empty() ? std::max(1, std::abs(font_.emHeightPx) * 3 / 5) : advances.back();
    auto dx = [&](size_t i) { return i < advances.size() ? advances[i] : fallback; };
    int64_t pen = 0, minX = 0, maxX = 0;
    for (size_t i = 0; i < n; ++i) {
        pen += dx(i);
        minX = std::min(minX, pen);
        maxX = std::max(maxX, pen);
    }
    // The text's box: its advances across, the font's cell (about 1.25 em) down.
    const int64_t em = std::abs(font_.emHeightPx);
    const int64_t cell = std::max<int64_t>(1, em + (em + 3) / 4);
    const int64_t left = x + minX, right = std::max<int64_t>(x + maxX - 1, left);
    const int64_t top = y, bottom = int64_t(y) + cell - 1;
    AddBounds(left, top, right, bottom);

    // Text is most of a page: the record is written in place, not byte by byte.
    BeginRecord(EMR_EXTTEXTOUTW, uint32_t(size));
    const size_t start = bytes_.size();
    bytes_.resize(start + size_t(size) - 8);
    uint8_t* p = bytes_.data() + start;
    p = StoreI32(p, ClampI32(left));  // rclBounds
    p = StoreI32(p, ClampI32(top));
    p = StoreI32(p, ClampI32(right));
    p = StoreI32(p, ClampI32(bottom));
    p = StoreU32(p, GM_COMPATIBLE);
    // exScale, eyScale: 0.01 mm per page unit (a device pixel here).
    p = StoreU32(p, std::bit_cast<uint32_t>(float(2540.0 / Dpi(device_.dpiX))));
    p = StoreU32(p, std::bit_cast<uint32_t>(float(2540.0 / Dpi(device_.dpiY))));
    // EmrText.
    p = StoreI32(p, x);  // ptlReference
    p = StoreI32(p, y);
    p = StoreU32(p, uint32_t(n));  // nChars
    p = StoreU32(p, 76);           // offString
    p = StoreU32(p, 0);            // fOptions
    // rcl: unused without ETO_OPAQUE or ETO_CLIPPED; empty, as Windows writes it.
    p = StoreI32(p, 0);
    p = StoreI32(p, 0);
    p = StoreI32(p, -1);
    p = StoreI32(p, -1);
    p = StoreU32(p, uint32_t(76 + stringBytes));  // offDx
    for (char16_t u : text)
        p = StoreU16(p, uint16_t(u));
    for (size_t pad = size_t(stringBytes - uint64_t(n) * 2); pad > 0; --pad)
        *p++ = 0;
    for (size_t i = 0; i < n; ++i)
        p = StoreI32(p, dx(i));
}

void EmfRecorder::SelectPen(EmfPenStyle style, int widthPx, uint32_t colorref) {
    widthPx = std::max(widthPx, 0);
    colorref &= 0x00FFFFFF;
    if (penHandle_ != 0 && style == penStyle_ && widthPx == penWidth_ && colorref == penColor_)
        return;
    const uint32_t handle = AllocHandle();
    BeginRecord(EMR_CREATEPEN, 28);
    PutU32(bytes_, handle);
    // LogPen (MS-EMF 2.2.19).
    PutU32(bytes_, uint32_t(style));
    PutI32(bytes_, widthPx);  // Width: x is the width, y is unused
    PutI32(bytes_, 0);
    PutU32(bytes_, colorref);
    EmitU32Record(EMR_SELECTOBJECT, handle);
    if (penHandle_ != 0)
        DeleteObject(penHandle_);
    penHandle_ = handle;
    penStyle_ = style;
    penWidth_ = widthPx;
    penColor_ = colorref;
}

void EmfRecorder::MoveTo(int x, int y) {
    BeginRecord(EMR_MOVETOEX, 16);
    PutI32(bytes_, x);
    PutI32(bytes_, y);
    curX_ = x;
    curY_ = y;
}

void EmfRecorder::LineTo(int x, int y) {
    BeginRecord(EMR_LINETO, 16);
    PutI32(bytes_, x);
    PutI32(bytes_, y);
    if (penHandle_ == 0 || penStyle_ != EmfPenStyle::Null) {
        // The default pen is one pixel wide.
        const int64_t half = penHandle_ == 0 ? 0 : std::max(penWidth_, 1) / 2;
        AddBounds(int64_t(std::min(curX_, x)) - half, int64_t(std::min(curY_, y)) - half,
                  int64_t(std::max(curX_, x)) + half, int64_t(std::max(curY_, y)) + half);
    }
    curX_ = x;
    curY_ = y;
}

void EmfRecorder::FillRect(int left, int top, int right, int bottom, uint32_t colorref) {
    const Rect rect{left, top, right, bottom};
    FillRects({&rect, 1}, colorref);
}

void EmfRecorder::FillRects(std::span<const Rect> rects, uint32_t colorref) {
    if (std::none_of(rects.begin(), rects.end(),
                     [](const Rect& r) { return r.right > r.left && r.bottom > r.top; }))
        return;
    const uint32_t brush = AllocHandle();
    BeginRecord(EMR_CREATEBRUSHINDIRECT, 24);
    PutU32(bytes_, brush);
    // LogBrush (MS-EMF 2.2.12).
    PutU32(bytes_, BS_SOLID);
    PutU32(bytes_, colorref & 0x00FFFFFF);
    PutU32(bytes_, 0);
    EmitU32Record(EMR_SELECTOBJECT, brush);
    EmitU32Record(EMR_SELECTOBJECT, NULL_PEN);
    // Without a pen GDI leaves out the right and bottom edges, so the box is
    // exactly the exclusive rectangle.
    for (const Rect& r : rects) {
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        BeginRecord(EMR_RECTANGLE, 24);
        PutI32(bytes_, r.left);
        PutI32(bytes_, r.top);
        PutI32(bytes_, r.right);
        PutI32(bytes_, r.bottom);
        AddBounds(r.left, r.top, int64_t(r.right) - 1, int64_t(r.bottom) - 1);
    }
    EmitU32Record(EMR_SELECTOBJECT, penHandle_ != 0 ? penHandle_ : BLACK_PEN);
    EmitU32Record(EMR_SELECTOBJECT, WHITE_BRUSH);
    DeleteObject(brush);
}

std::vector<uint8_t> EmfRecorder::Finish() {
    // Put the stock objects back before deleting ours.
    if (fontHandle_ != 0) {
        EmitU32Record(EMR_SELECTOBJECT, DEVICE_DEFAULT_FONT);
        DeleteObject(fontHandle_);
        fontHandle_ = 0;
    }
    if (penHandle_ != 0) {
        EmitU32Record(EMR_SELECTOBJECT, BLACK_PEN);
        DeleteObject(penHandle_);
        penHandle_ = 0;
    }
    // Some readers (printemf) refuse a metafile with fewer than 92 bytes
    // after the header. A nearly empty page gets SAVEDC/RESTOREDC pairs,
    // which change nothing.
    while (bytes_.size() + EMR_EOF_SIZE < EMF_HEADER_SIZE_EXT2 + kMinBytesAfterHeader) {
        BeginRecord(EMR_SAVEDC, 8);
        EmitU32Record(EMR_RESTOREDC, uint32_t(-1));
    }
    BeginRecord(EMR_EOF, EMR_EOF_SIZE);
    PutU32(bytes_, 0);             // nPalEntries
    PutU32(bytes_, 16);            // offPalEntries
    PutU32(bytes_, EMR_EOF_SIZE);  // nSizeLast

    if (hasBounds_) {
        PatchI32(bytes_, kBoundsAt, ClampI32(boundsLeft_));
        PatchI32(bytes_, kBoundsAt + 4, ClampI32(boundsTop_));
        PatchI32(bytes_, kBoundsAt + 8, ClampI32(boundsRight_));
        PatchI32(bytes_, kBoundsAt + 12, ClampI32(boundsBottom_));
    }
    if (bytes_.size() > std::numeric_limits<uint32_t>::max())
        throw std::length_error("EmfRecorder::Finish: metafile larger than 4 GB");
    PatchU32(bytes_, kBytesAt, uint32_t(bytes_.size()));
    PatchU32(bytes_, kRecordsAt, records_);
    PatchU16(bytes_, kHandlesAt, uint16_t(std::min<uint32_t>(maxHandle_ + 1, 0xFFFF)));

    std::vector<uint8_t> out;
    out.swap(bytes_);
    Reset();
    return out;
}

}  // namespace cvp::emf
