#pragma once
// The fonts manager: the document's font list in creation order.

#include <memory>
#include <string>
#include <vector>

#include "pdf/document/TPDFEngine.h"
#include "pdf/fonts/TPDFFont.h"

namespace cvp::pdf {

class TPDFFonts {
public:
    explicit TPDFFonts(TPDFEngine& engine) : engine_(&engine) {}

    int Count() const { return static_cast<int>(engine_->Fonts().size()); }
    TPDFFont& Font(int index) { return *engine_->Fonts().at(static_cast<size_t>(index)); }
    // The font object for a face and style (bold 1, italic 2; other bits are
    // ignored), single-byte or two-byte; created on first request.
    TPDFFont& GetFont(const std::string& faceName, int style, bool twoByte);

    // Appends a font to the document's list and returns it.
    TPDFFont& Add(std::unique_ptr<TPDFFont> font);
    // "TT" followed by the index the next added font will have.
    std::string NextResourceName() const;
    void Clear() { engine_->Fonts().clear(); }
    // Writes every used font in list order; an unused font writes nothing.
    void Save();

    TPDFEngine& Engine() const { return *engine_; }

    bool EmulateStandardFont = false;
    // Upper-cased face names whose programs are not embedded.
    std::vector<std::string> NonEmbeddedFonts;

private:
    TPDFEngine* engine_;
};

}  // namespace cvp::pdf
