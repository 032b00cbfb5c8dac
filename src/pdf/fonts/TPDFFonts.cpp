#include "pdf/fonts/TPDFFonts.h"

#include <algorithm>
#include <optional>

#include "fonts/FontService.h"
#include "pdf/document/EPDFError.h"
#include "pdf/document/PDFFormat.h"
#include "pdf/fonts/TPDFStandardFont.h"
#include "pdf/fonts/TPDFTrueTypeFont.h"
#include "pdf/fonts/TPDFTrueTypeUnicodeFont.h"

namespace cvp::pdf {

namespace {

struct ResolvedFace {
    std::shared_ptr<const fonts::FontFace> face;
    std::string file;
    int faceIndex = 0;
    std::string family;
    int style = 0;
};

int StyleOf(const fonts::FontFace& face) {
    return (face.IsBold() ? 1 : 0) | (face.IsItalic() ? 2 : 0);
}

// The installed family of that upper-cased name, as the system spells it.
std::optional<std::string> InstalledFamily(const std::string& upper) {
    try {
        return fonts::InstalledFamily(upper,
                                      [](const std::string& name) { return UpperFaceName(name); });
    } catch (const fonts::EFontError&) {
        return std::nullopt;
    }
}

// The family fontconfig falls back to for a name it does not know.
const std::string& FallbackFamily() {
    static const std::string family = [] {
        try {
            return UpperFaceName(fonts::ResolveFont({"Corvane-No-Such-Face", false, false}).family);
        } catch (const fonts::EFontError&) {
            return std::string();
        }
    }();
    return family;
}

// The name under which a face is installed: its own family, a further family
// name of the same file ("DejaVu Sans Condensed"), or a configured alias
// ("Arial"). Nothing when matching only fell back to some other family.
std::optional<std::string> InstalledName(const std::string& faceName,
                                         const fonts::ResolvedFont& regular) {
    const std::string upper = UpperFaceName(faceName);
    const std::string found = UpperFaceName(regular.family);
    if (found == upper)
        return regular.family;
    if (const std::optional<std::string> installed = InstalledFamily(upper)) {
        // Installed under that name, but perhaps not in a usable format:
        // then matching went on to another family's own face.
        const fonts::ResolvedFont main = fonts::ResolveFont({regular.family, false, false});
        if (main.file != regular.file || main.faceIndex != regular.faceIndex)
            return installed;
        return std::nullopt;
    }
    if (found == FallbackFamily())
        return std::nullopt;
    return regular.family;
}

// The installed TrueType face (one with outlines in 'glyf') for a name, in the
// requested style, else without italic, else without bold, else regular, else
// the style of the face the name finds.
std::optional<ResolvedFace> ResolveTrueType(const std::string& faceName, int style) {
    try {
        const fonts::ResolvedFont regular = fonts::ResolveFont({faceName, false, false});
        const std::optional<std::string> name = InstalledName(faceName, regular);
        if (!name)
            return std::nullopt;
        ResolvedFace result;
        result.family = *name;
        for (int candidate : {style, style & ~2, style & ~1, 0}) {
            const fonts::ResolvedFont styled =
                fonts::ResolveFont({faceName, (candidate & 1) != 0, (candidate & 2) != 0});
            if (styled.family != regular.family)
                continue;
            auto face = fonts::FontFace::OpenFile(styled.file, styled.faceIndex);
            if (StyleOf(*face) == candidate) {
                result.face = std::move(face);
                result.file = styled.file;
                result.faceIndex = styled.faceIndex;
                break;
            }
        }
        if (!result.face) {
            result.face = fonts::FontFace::OpenFile(regular.file, regular.faceIndex);
            result.file = regular.file;
            result.faceIndex = regular.faceIndex;
        }
        result.style = StyleOf(*result.face);
        if (!result.face->HasTable(fonts::MakeTag('g', 'l', 'y', 'f')))
            return std::nullopt;
        return result;
    } catch (const fonts::EFontError&) {
        return std::nullopt;
    }
}

TrueTypeFontIdentity* IdentityOf(TPDFFont& font, bool twoByte) {
    if (twoByte) {
        auto* f = dynamic_cast<TPDFTrueTypeUnicodeFont*>(&font);
        return f ? &f->Identity : nullptr;
    }
    auto* f = dynamic_cast<TPDFTrueTypeFont*>(&font);
    return f ? &f->Identity : nullptr;
}

}  // namespace

TPDFFont& TPDFFonts::Add(std::unique_ptr<TPDFFont> font) {
    engine_->Fonts().push_back(std::move(font));
    return *engine_->Fonts().back();
}

TPDFFont& TPDFFonts::GetFont(const std::string& faceName, int style, bool twoByte) {
    const std::string upper = UpperFaceName(faceName);
    if (EmulateStandardFont && !twoByte) {
        if (const int index = StandardFontIndex(upper, style); index >= 0)
            return GetStandardFont(*this, index);
    }
    style &= 3;
    auto find = [&](const std::string& face, int wanted) -> TPDFFont* {
        for (auto& font : engine_->Fonts())
            if (TrueTypeFontIdentity* id = IdentityOf(*font, twoByte);
                id && id->Answers(face, wanted))
                return font.get();
        return nullptr;
    };
    if (TPDFFont* font = find(upper, style))
        return *font;

    const std::optional<ResolvedFace> resolved = ResolveTrueType(faceName, style);
    if (!resolved) {
        if (upper == "ARIAL")
            throw EPDFError("Incorrect or unknown font format");
        TPDFFont& font = GetFont("Arial", style, twoByte);
        if (TrueTypeFontIdentity* id = IdentityOf(font, twoByte))
            id->requests.emplace_back(upper, style);
        return font;
    }
    // Another name of a face that already has a font.
    for (auto& font : engine_->Fonts()) {
        TrueTypeFontIdentity* id = IdentityOf(*font, twoByte);
        if (id && id->file == resolved->file && id->faceIndex == resolved->faceIndex) {
            id->requests.emplace_back(upper, style);
            return *font;
        }
    }
    const std::string family = UpperFaceName(resolved->family);

    const bool embed = std::find(NonEmbeddedFonts.begin(), NonEmbeddedFonts.end(), family) ==
                       NonEmbeddedFonts.end();
    std::unique_ptr<TPDFFont> font;
    TrueTypeFontIdentity* identity = nullptr;
    if (twoByte) {
        auto f = std::make_unique<TPDFTrueTypeUnicodeFont>(
            *engine_, NextResourceName(), resolved->face, resolved->family, resolved->style, embed);
        identity = &f->Identity;
        font = std::move(f);
    } else {
        auto f = std::make_unique<TPDFTrueTypeFont>(*engine_, NextResourceName(), resolved->face,
                                                    resolved->family, resolved->style, embed);
        identity = &f->Identity;
        font = std::move(f);
    }
    identity->file = resolved->file;
    identity->faceIndex = resolved->faceIndex;
    identity->requests.emplace_back(upper, style);
    return Add(std::move(font));
}

std::string TPDFFonts::NextResourceName() const {
    return "TT" + IntToStr(Count());
}

void TPDFFonts::Save() {
    for (auto& font : engine_->Fonts())
        if (font->Used())
            font->Save();
}

}  // namespace cvp::pdf
