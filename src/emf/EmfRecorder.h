#pragma once
// Records one page as an enhanced metafile (MS-EMF records, little-endian),
// in device pixels of the reference printer.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cvp::emf {

// The reference device a page is recorded against.
struct EmfReferenceDevice {
    int dpiX = 300;
    int dpiY = 300;
    int widthPx = 0;  // full device surface in pixels (the header's szlDevice)
    int heightPx = 0;
};

struct EmfFont {
    std::u16string faceName;  // at most 31 UTF-16 units are stored
    int emHeightPx = 0;       // stored as a negative lfHeight
    // lfWidth: the average character width in horizontal pixels; 0 leaves
    // the face its own proportions at that height.
    int averageWidthPx = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t pitchAndFamily = 0x31;  // FIXED_PITCH | FF_MODERN
};

enum class EmfPenStyle : uint32_t { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, Null = 5 };

// COLORREF: 0x00BBGGRR.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

class EmfRecorder {
public:
    // widthPx and heightPx give the page's bounds and frame.
    EmfRecorder(const EmfReferenceDevice& device, int widthPx, int heightPx);

    void SetBkModeTransparent();
    void SetTextAlignTopLeft();
    void SetTextColor(uint32_t colorref);
    // Creates and selects a font; the previous one is deleted when it was ours.
    void SelectFont(const EmfFont& font);
    // Text with its top-left corner at (x, y) and one advance per UTF-16 unit.
    void TextOut(int x, int y, std::u16string_view text, const std::vector<int32_t>& advances);
    void SelectPen(EmfPenStyle style, int widthPx, uint32_t colorref);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // Fills [left, right) x [top, bottom) in a solid colour without an
    // outline; the pen and brush in use before are selected again.
    void FillRect(int left, int top, int right, int bottom, uint32_t colorref);
    struct Rect {
        int left, top, right, bottom;
    };
    // The same for many rectangles in one colour, with one brush.
    void FillRects(std::span<const Rect> rects, uint32_t colorref);

    // Completes the recording (EMR_EOF, header counts and bounds) and returns
    // the whole metafile. The recorder is empty afterwards.
    std::vector<uint8_t> Finish();

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    // (private members are the writer's own choice)
    void Reset();
    void BeginRecord(uint32_t type, uint32_t size);
    void EmitU32Record(uint32_t type, uint32_t value);
    uint32_t AllocHandle();
    void DeleteObject(uint32_t handle);
    void AddBounds(int64_t left, int64_t top, int64_t right, int64_t bottom);

    EmfReferenceDevice device_;
    int width_;
    int height_;
    std::vector<uint8_t> bytes_;
    uint32_t records_ = 0;
    std::vector<bool> handleUsed_;  // index 0 is the metafile's own
    uint32_t maxHandle_ = 0;
    // Selecting the font or pen that is already selected writes nothing.
    uint32_t fontHandle_ = 0;
    EmfFont font_;
    uint32_t penHandle_ = 0;
    EmfPenStyle penStyle_ = EmfPenStyle::Solid;
    int penWidth_ = 0;
    uint32_t penColor_ = 0;
    int curX_ = 0, curY_ = 0;
    bool hasBounds_ = false;
    int64_t boundsLeft_ = 0, boundsTop_ = 0, boundsRight_ = -1, boundsBottom_ = -1;
};

}  // namespace cvp::emf
