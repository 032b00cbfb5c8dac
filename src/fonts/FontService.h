#pragma once
// Fonts through fontconfig and FreeType: families, matching, metrics scaled
// linearly from design units (no hinting), advances and raw TrueType tables.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cvp::fonts {

class EFontError : public std::runtime_error {
public:
    explicit EFontError(const std::string& message) : std::runtime_error(message) {}
};

// FreeType faces and the caches of this service may be used from one thread
// at a time: the layout and a PDF conversion running beside it share them
// through this lock.
std::recursive_mutex& FontServiceLock();

struct FontFamily {
    std::string name;
    bool fixedPitch = false;
};

// Font families in fontconfig's order, each name once; fixed pitch when any
// of its faces is monospaced, dual-width or character-cell.
std::vector<FontFamily> ListFontFamilies();

// The first listed family whose name `keyOf` turns into `key` (a caller's own
// spelling rule, such as upper case), as the system spells it. Answers are
// kept for later runs as ResolveFont's are.
std::optional<std::string> InstalledFamily(const std::string& key,
                                           std::string (*keyOf)(const std::string&));

struct FontRequest {
    std::string family;
    bool bold = false;
    bool italic = false;
};

struct ResolvedFont {
    std::string file;
    int faceIndex = 0;
    std::string family;  // the family actually found
};

// Resolves through fontconfig, aliases included ("Courier New" finds its
// metric-compatible substitute). Only scalable TrueType/OpenType faces are
// results: when the best match is another format the nearest usable face in
// fontconfig's order is taken. Raises EFontError when nothing usable matches.
ResolvedFont ResolveFont(const FontRequest& request);

// Windows-style metrics in pixels for an em height of emPx pixels, scaled
// linearly from design units (OS/2 Windows cell, hhea without OS/2).
struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int height = 0;  // ascent + descent: the character cell
    int emHeight = 0;
};

class FontFace {
public:
    // Opens the face; faces are cached per resolved file and index and live
    // until exit. Raises EFontError when the file holds no such sfnt face.
    static std::shared_ptr<const FontFace> Open(const FontRequest& request);
    static std::shared_ptr<const FontFace> OpenFile(const std::string& file, int faceIndex);

    virtual ~FontFace() = default;
    virtual const std::string& FamilyName() const = 0;
    virtual const std::string& PostScriptName() const = 0;
    virtual const std::string& FilePath() const = 0;
    virtual int UnitsPerEm() const = 0;
    virtual bool IsFixedPitch() const = 0;
    virtual bool IsBold() const = 0;
    virtual bool IsItalic() const = 0;
    virtual FontMetrics Metrics(int emPx) const = 0;
    // Advance of a character in design units (0 for a missing glyph's .notdef
    // is not assumed: the .notdef advance is returned).
    virtual int AdvanceUnits(char32_t ch) const = 0;
    // Advance at emPx, rounded to whole pixels as a device font reports it.
    virtual int Advance(char32_t ch, int emPx) const = 0;
    virtual uint32_t GlyphIndex(char32_t ch) const = 0;
    // Raw bytes of an sfnt table (tag such as 'glyf'); empty when absent.
    virtual std::vector<uint8_t> Table(uint32_t tag) const = 0;
    // Whether the face has a non-empty sfnt table, without copying it.
    virtual bool HasTable(uint32_t tag) const { return !Table(tag).empty(); }
};

constexpr uint32_t MakeTag(char a, char b, char c, char d) {
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) |
           (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d));
}

}  // namespace cvp::fonts
