#include "pdf/document/TPDFPages.h"

namespace cvp::pdf {

TPDFPage& TPDFPages::Add() {
    pages_.push_back(std::make_unique<TPDFPage>(*this));
    currentIndex_ = static_cast<int>(pages_.size()) - 1;
    TPDFPage& page = *pages_.back();
    page.CreateDrawingCanvas();
    return page;
}

void TPDFPages::FinishCurrent(bool park) {
    TPDFPage* page = Current();
    if (!page)
        return;
    // Recordings drawn on the page's own canvas would be converted here; the
    // program draws through forms only, so the canvas is simply dropped.
    page->DiscardDrawingCanvas();
    if (park && !page->Saved())
        page->ParkAll(Engine().Compression() == 1);
}

void TPDFPages::SavePage(int index) {
    Page(index).Save(*this);
}

void TPDFPages::Save() {
    if (pages_.empty())
        return;
    TPDFEngine& e = Engine();
    e.StartObject(ObjectNumber());
    e.PutLine("/Type /Pages");
    e.PutLine("/Kids [");
    for (auto& page : pages_)
        e.PutLine(page->Reference() + " ");
    e.PutLine("]");
    e.PutLine("/Count " + IntToStr(Count()));
    e.EndObject();
}

int TPDFPages::SharedResources(const std::string& text) const {
    const auto it = sharedResources_.find(text);
    return it == sharedResources_.end() ? 0 : it->second;
}

void TPDFPages::Clear() {
    pages_.clear();
    sharedResources_.clear();
    currentIndex_ = -1;
    ForgetObjectNumber();
}

}  // namespace cvp::pdf
