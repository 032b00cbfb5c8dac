#include "pdf/TPDFFonts.h"

#include <algorithm>
#include <optional>

#include "fonts/FontService.h"
#include "pdf/EPDFError.h"
#include "pdf/PDFFormat.h"
#include "pdf/TPDFTrueTypeFont.h"
#include "pdf/TPDFTrueTypeUnicodeFont.h"

namespace cvp::pdf {

namespace {

struct ResolvedFace {
    std::shared_ptr<const fonts::FontFace> face;
    std::string family;
    int style = 0;
};

bool IsInstalledFamily(const std::string& upper) {
    static const std::vector<std::string> families = [] {
        std::vector<std::string> names;
        try {
            for (const fonts::FontFamily& f : fonts::ListFontFamilies())
                names.push_back(UpperFaceName(f.name));
        } catch (const fonts::EFontError&) {
        }
        return names;
    }();
    return std::find(families.begin(), families.end(), upper) != families.end();
}

// The family fontconfig falls back to for a name it does not know.
std::string FallbackFamily() {
    static const std::string family = [] {
        try {
            return UpperFaceName(fonts::ResolveFont({"Corvane-No-Such-Face", false, false}).family);
        } catch (const fonts::EFontError&) {
            return std::string();
        }
    }();
    return family;
}

// The installed TrueType face (one with outlines in 'glyf') for a name, in the
// style nearest the one asked for; nothing when the name is not installed,
// directly or as a configured alias.
std::optional<ResolvedFace> ResolveTrueType(const std::string& faceName, int style) {
    try {
        const std::string upper = UpperFaceName(faceName);
        const fonts::ResolvedFont regular = fonts::ResolveFont({faceName, false, false});
        const std::string found = UpperFaceName(regular.family);
        if (found != upper && !IsInstalledFamily(upper) && found == FallbackFamily())
            return std::nullopt;
        const fonts::ResolvedFont styled =
            fonts::ResolveFont({faceName, (style & 1) != 0, (style & 2) != 0});
        ResolvedFace result;
        result.face = fonts::FontFace::OpenFile(styled.file, styled.faceIndex);
        if (result.face->Table(fonts::MakeTag('g', 'l', 'y', 'f')).empty())
            return std::nullopt;
        result.family = styled.family;
        result.style = (result.face->IsBold() ? 1 : 0) | (result.face->IsItalic() ? 2 : 0);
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
    style &= 3;
    const std::string upper = UpperFaceName(faceName);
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
        IdentityOf(font, twoByte)->requests.emplace_back(upper, style);
        return font;
    }
    const std::string family = UpperFaceName(resolved->family);
    if (TPDFFont* font = find(family, resolved->style)) {
        IdentityOf(*font, twoByte)->requests.emplace_back(upper, style);
        return *font;
    }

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
    identity->requests.emplace_back(family, resolved->style);
    if (family != upper || resolved->style != style)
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
