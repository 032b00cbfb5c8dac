#include "fonts/FreeTypeFace.h"

#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <map>
#include <utility>

namespace cvp::fonts {

FreeTypeLibrary::FreeTypeLibrary() {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        throw EFontError("The font engine could not be initialised");
    }
}

FreeTypeLibrary::~FreeTypeLibrary() {
    if (library_ != nullptr) {
        FT_Done_FreeType(library_);
    }
}

std::shared_ptr<FreeTypeLibrary> FreeTypeLibrary::Shared() {
    static const std::shared_ptr<FreeTypeLibrary> library = std::make_shared<FreeTypeLibrary>();
    return library;
}

FreeTypeFace::FreeTypeFace(std::shared_ptr<FreeTypeLibrary> library, const std::string& file,
                           int faceIndex)
    : library_(std::move(library)), file_(file) {
    if (FT_New_Face(library_->Get(), file.c_str(), faceIndex, &face_) != 0) {
        face_ = nullptr;
        throw EFontError("The font file \"" + file + "\" could not be opened");
    }
    if (!FT_IS_SFNT(face_) || !FT_IS_SCALABLE(face_) || face_->units_per_EM == 0) {
        FT_Done_Face(face_);
        face_ = nullptr;
        throw EFontError("The font file \"" + file + "\" is not a TrueType or OpenType font");
    }
    if (face_->family_name != nullptr) {
        familyName_ = face_->family_name;
    }
    if (const char* name = FT_Get_Postscript_Name(face_); name != nullptr) {
        postScriptName_ = name;
    }
    // Symbol fonts carry only a Microsoft symbol cmap, which FreeType does
    // not select by itself.
    if (face_->charmap == nullptr && FT_Select_Charmap(face_, FT_ENCODING_MS_SYMBOL) == 0) {
        symbolCharmap_ = true;
    }

    design_.unitsPerEm = face_->units_per_EM;
    if (const auto* hhea =
            static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
        hhea != nullptr) {
        design_.hheaAscender = hhea->Ascender;
        design_.hheaDescender = hhea->Descender;
        design_.hheaLineGap = hhea->Line_Gap;
    }
    // FreeType gives no OS/2 table when the face has none.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        os2 != nullptr) {
        design_.hasOs2 = true;
        design_.winAscent = os2->usWinAscent;
        design_.winDescent = os2->usWinDescent;
    }
}

FreeTypeFace::~FreeTypeFace() {
    if (face_ != nullptr) {
        FT_Done_Face(face_);
    }
}

bool FreeTypeFace::IsFixedPitch() const {
    return FT_IS_FIXED_WIDTH(face_);
}

bool FreeTypeFace::IsBold() const {
    return (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

bool FreeTypeFace::IsItalic() const {
    return (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
}

FontMetrics FreeTypeFace::Metrics(int emPx) const {
    return ComputeMetrics(design_, emPx);
}

uint32_t FreeTypeFace::MapCharacter(char32_t ch) const {
    FT_UInt glyph = FT_Get_Char_Index(face_, ch);
    // Symbol fonts place their glyphs at U+F020..U+F0FF and expect
    // single-byte characters to find them there.
    if (glyph == 0 && symbolCharmap_ && ch <= 0xFF) {
        glyph = FT_Get_Char_Index(face_, 0xF000 + ch);
    }
    return glyph;
}

FreeTypeFace::CharInfo FreeTypeFace::LookUp(char32_t ch) const {
    CharInfo info;
    info.glyph = MapCharacter(ch);
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face_, info.glyph, FT_LOAD_NO_SCALE, &advance) != 0) {
        advance = 0;
    }
    info.advance = static_cast<int32_t>(advance);
    return info;
}

const FreeTypeFace::CharInfo& FreeTypeFace::Cached(char32_t ch) const {
    std::unique_ptr<Page>& page = pages_[ch / kPageSize];
    if (!page) {
        page = std::make_unique<Page>();
    }
    CharInfo& info = (*page)[ch % kPageSize];
    if (info.advance < 0) {
        info = LookUp(ch);
    }
    return info;
}

int FreeTypeFace::AdvanceUnits(char32_t ch) const {
    const std::lock_guard guard(FontServiceLock());
    if (ch >= kPageSize * kPageCount) {
        return LookUp(ch).advance;
    }
    return Cached(ch).advance;
}

int FreeTypeFace::Advance(char32_t ch, int emPx) const {
    return ScaleDesignUnits(AdvanceUnits(ch), emPx, design_.unitsPerEm);
}

uint32_t FreeTypeFace::GlyphIndex(char32_t ch) const {
    const std::lock_guard guard(FontServiceLock());
    if (ch >= kPageSize * kPageCount) {
        return MapCharacter(ch);
    }
    return Cached(ch).glyph;
}

std::vector<uint8_t> FreeTypeFace::Table(uint32_t tag) const {
    const std::lock_guard guard(FontServiceLock());
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face_, tag, 0, nullptr, &length) != 0 || length == 0) {
        return {};
    }
    std::vector<uint8_t> bytes(length);
    if (FT_Load_Sfnt_Table(face_, tag, 0, bytes.data(), &length) != 0) {
        return {};
    }
    bytes.resize(length);
    return bytes;
}

bool FreeTypeFace::HasTable(uint32_t tag) const {
    const std::lock_guard guard(FontServiceLock());
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face_, tag, 0, nullptr, &length) == 0 && length != 0;
}

std::shared_ptr<const FontFace> FontFace::OpenFile(const std::string& file, int faceIndex) {
    if (faceIndex < 0) {
        throw EFontError("The font file \"" + file + "\" has no face " + std::to_string(faceIndex));
    }
    // Faces live until exit; each keeps the library alive, so the order in
    // which statics are destroyed does not matter.
    const std::lock_guard guard(FontServiceLock());
    static std::map<std::pair<std::string, int>, std::shared_ptr<const FontFace>> cache;
    auto key = std::make_pair(file, faceIndex);
    if (const auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    auto face = std::make_shared<const FreeTypeFace>(FreeTypeLibrary::Shared(), file, faceIndex);
    cache.emplace(std::move(key), face);
    return face;
}

std::shared_ptr<const FontFace> FontFace::Open(const FontRequest& request) {
    const ResolvedFont resolved = ResolveFont(request);
    return OpenFile(resolved.file, resolved.faceIndex);
}

}  // namespace cvp::fonts
