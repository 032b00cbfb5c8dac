/*
 * Declares a FontFace built on a FreeType face, along with a shared owner of the FreeType library.
 * Each face holds the library through a shared_ptr, so the library outlives every face it opened.
 * Character lookups go through a cache of up to 256 pages of 256 entries. A page is allocated the
 * first time it is used, and each entry holds a glyph index and an advance.
 */
#pragma once
// A FontFace over a FreeType face, with per-character glyph and advance caches.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <memory>
#include <string>

#include "fonts/DesignMetrics.h"
#include "fonts/FontService.h"

namespace cvp::fonts {

// Owns the FreeType library; every face keeps it alive.
class FreeTypeLibrary {
public:
    FreeTypeLibrary();
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    FT_Library Get() const { return library_; }
    static std::shared_ptr<FreeTypeLibrary> Shared();

private:
    FT_Library library_ = nullptr;
};

class FreeTypeFace final : public FontFace {
public:
    // Raises EFontError when the file is not a scalable sfnt face.
    FreeTypeFace(std::shared_ptr<FreeTypeLibrary> library, const std::string& file, int faceIndex);
    ~FreeTypeFace() override;
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    const std::string& FamilyName() const override { return familyName_; }
    const std::string& PostScriptName() const override { return postScriptName_; }
    const std::string& FilePath() const override { return file_; }
    int UnitsPerEm() const override { return design_.unitsPerEm; }
    bool IsFixedPitch() const override;
    bool IsBold() const override;
    bool IsItalic() const override;
    FontMetrics Metrics(int emPx) const override;
    int AdvanceUnits(char32_t ch) const override;
    int Advance(char32_t ch, int emPx) const override;
    uint32_t GlyphIndex(char32_t ch) const override;
    std::vector<uint8_t> Table(uint32_t tag) const override;
    bool HasTable(uint32_t tag) const override;

private:
    struct CharInfo {
        uint32_t glyph = 0;
        int32_t advance = -1;  // -1: not looked up yet
    };
    static constexpr size_t kPageSize = 256;
    // 256 pages of 256 entries cover 65536 code points, U+0000 through U+FFFF.
    static constexpr size_t kPageCount = 256;  // the first 65536 code points
    using Page = std::array<CharInfo, kPageSize>;

    CharInfo LookUp(char32_t ch) const;
    const CharInfo& Cached(char32_t ch) const;
    uint32_t MapCharacter(char32_t ch) const;

    // Held so that the FreeType library that created face_ stays alive as long as this face does.
    std::shared_ptr<FreeTypeLibrary> library_;
    FT_Face face_ = nullptr;
    std::string file_;
    std::string familyName_;
    std::string postScriptName_;
    DesignMetrics design_;
    bool symbolCharmap_ = false;
    // Mutable because const lookups such as Advance and GlyphIndex fill the cache. A null pointer
    // is a page that has not been allocated yet.
    mutable std::array<std::unique_ptr<Page>, kPageCount> pages_;
};

}  // namespace cvp::fonts
