#include "pdf/TPDFFonts.h"

#include "pdf/EPDFError.h"
#include "pdf/PDFFormat.h"

namespace cvp::pdf {

TPDFFont& TPDFFonts::Add(std::unique_ptr<TPDFFont> font) {
    engine_->Fonts().push_back(std::move(font));
    return *engine_->Fonts().back();
}

// Placeholder until the TrueType font kinds exist.
TPDFFont& TPDFFonts::GetFont(const std::string&, int, bool) {
    throw EPDFError("Incorrect or unknown font format");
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
