#pragma once
// The pages manager: the pages in order, the current page, and the pages
// dictionary whose number every page names as its parent.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pdf/document/PDFTypes.h"
#include "pdf/document/TPDFImages.h"
#include "pdf/document/TPDFObject.h"
#include "pdf/document/TPDFPage.h"
#include "pdf/fonts/TPDFFonts.h"

namespace cvp::pdf {

class TPDFPages : public TPDFObject {
public:
    TPDFPages(TPDFEngine& engine, TPDFFonts& fonts, TPDFImages& images)
        : TPDFObject(engine), fonts_(&fonts), images_(&images) {}

    int Count() const { return static_cast<int>(pages_.size()); }
    TPDFPage& Page(int index) { return *pages_.at(static_cast<size_t>(index)); }
    TPDFPage* Current() { return currentIndex_ < 0 ? nullptr : pages_[currentIndex_].get(); }
    int CurrentIndex() const { return currentIndex_; }

    // Appends a new A4 portrait page with its drawing canvas and makes it current.
    TPDFPage& Add();
    // Ends drawing on the current page: its drawing canvas is dropped and,
    // when it is to be kept until the end, its content parked.
    void FinishCurrent(bool park);
    // Writes one page; its content is released, its number kept for /Kids.
    void SavePage(int index);
    // The pages dictionary; nothing without pages.
    void Save();
    void Clear();

    TPDFFonts& Fonts() const { return *fonts_; }
    TPDFImages& Images() const { return *images_; }
    TPDFEMFParseOptions& EMFOptions() { return emfOptions_; }
    bool AutoCreateURL = false;
    // Smaller pages: each recording drawn straight into its page's content,
    // text lines placed relative to the line before, and one resources
    // object for all pages that name the same resources.
    bool CompactPages = false;
    // The resources object already written with this text, or 0.
    int SharedResources(const std::string& text) const;
    void KeepSharedResources(const std::string& text, int number) {
        sharedResources_[text] = number;
    }

private:
    TPDFFonts* fonts_;
    TPDFImages* images_;
    std::vector<std::unique_ptr<TPDFPage>> pages_;
    int currentIndex_ = -1;
    TPDFEMFParseOptions emfOptions_;
    std::map<std::string, int> sharedResources_;
};

}  // namespace cvp::pdf
