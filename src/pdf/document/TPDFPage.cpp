/*
 * Holds one page's size, orientation, rotation and forms, and writes the page as PDF objects.
 * Forms the page owns are named /IF<n> by their position in its list, and forms kept elsewhere are
 * named /SF<n> in the order they were first drawn. Save writes the owned forms, a resources
 * object, a content stream and the page dictionary, then drops both form lists. With the owner's
 * CompactPages set, pages whose resource text is identical share one resources object. Size
 * changes are refused while the canvas reports drawing in progress.
 */
#include "pdf/document/TPDFPage.h"

#include <utility>

#include "emf/EmfRecordTypes.h"
#include "pdf/document/EPDFError.h"
#include "pdf/document/TPDFPages.h"

namespace cvp::pdf {

// The total counts as drawn once any page was drawn.
void AddPlayReport(TPDFPlayReport& total, const TPDFPlayReport& page) {
    total.Drawn = total.Drawn || page.Drawn;
    // Only the first damage is kept, so later pages never overwrite the reason recorded earlier.
    if (!total.Damage)
        total.Damage = page.Damage;
    total.FailedRecords += page.FailedRecords;
    for (const auto& [type, count] : page.FailedKinds)
        total.FailedKinds[type] += count;
}

// Kinds come out in ascending record-type order because FailedKinds is a std::map.
std::string SkippedRecordsText(const TPDFPlayReport& report) {
    if (report.FailedRecords <= 0)
        return {};
    // Example: 1 EXTTEXTOUTW and 2 of type 300 give "3 records skipped as broken (1 EXTTEXTOUTW, 2
    // record type 300)".
    const int total = report.FailedRecords;
    std::string text =
        std::to_string(total) + (total == 1 ? " record" : " records") + " skipped as broken (";
    bool first = true;
    for (const auto& [type, count] : report.FailedKinds) {
        if (!first)
            text += ", ";
        first = false;
        const char* name = emf::RecordTypeName(type);
        text += std::to_string(count) + " " +
                (name ? std::string(name) : "record type " + std::to_string(type));
    }
    return text + ")";
}

TPDFPage::TPDFPage(TPDFPages& owner)
    : TPDFCanvas(owner.Engine(), kA4Width, kA4Height, owner.Engine().Resolution()),
      owner_(&owner) {}

TPDFPage::~TPDFPage() = default;

void TPDFPage::RequireNotInProgress() const {
    if (InProgress())
        throw EPDFError("Page in progress");
}

// Example: a 595 x 842 page set to landscape becomes 842 x 595. A square page, or one already in
// the wanted shape, keeps its size, and only the stored orientation changes.
void TPDFPage::SetOrientation(TPDFPageOrientation orientation) {
    RequireNotInProgress();
    int w = Width(), h = Height();
    if ((orientation == poPagePortrait && w > h) || (orientation == poPageLandscape && h > w))
        SetSizeUnchecked(h, w);
    orientation_ = orientation;
}

void TPDFPage::SetWidth(int width) {
    RequireNotInProgress();
    SetSizeUnchecked(width, Height());
}

void TPDFPage::SetHeight(int height) {
    RequireNotInProgress();
    SetSizeUnchecked(Width(), height);
}

std::unique_ptr<TPDFForm> TPDFPage::NewForm() const {
    auto form = std::make_unique<TPDFForm>(Engine(), Width(), Height(), Resolution());
    // The form takes the owner's CompactPages setting for relative text moves, but it is not on
    // the page until AddForm.
    form->RelativeTextMoves = owner_->CompactPages;
    return form;
}

int TPDFPage::AddForm(std::unique_ptr<TPDFForm> form) {
    forms_.push_back(std::move(form));
    return static_cast<int>(forms_.size()) - 1;
}

// EndText closes any open text object before the XObject is drawn, and q/Q keep the form's
// graphics state from leaking into the page.
void TPDFPage::DrawForm(int index) {
    if (index < 0 || index >= FormCount())
        throw EPDFError("Out of range");
    EndText();
    AppendLine("q /IF" + IntToStr(index) + " Do Q");
}

// A linear search, so drawing the same form twice reuses its SF name rather than adding a second
// resource entry.
void TPDFPage::DrawSharedForm(TPDFForm& form) {
    size_t index = 0;
    while (index < sharedForms_.size() && sharedForms_[index] != &form)
        ++index;
    if (index == sharedForms_.size())
        sharedForms_.push_back(&form);
    EndText();
    AppendLine("q /SF" + IntToStr(static_cast<int64_t>(index)) + " Do Q");
}

// Only one canvas per page; DiscardDrawingCanvas must clear the flag before another can be
// created.
void TPDFPage::CreateDrawingCanvas() {
    if (drawingCanvas_)
        throw EPDFError("Canvas for this page already created");
    drawingCanvas_ = true;
}

void TPDFPage::ParkAll(bool compress) {
    for (auto& form : forms_)
        form->Park(compress);
    Park(compress);
}

// The content is taken, and the owned forms are written, before any page object is started. Shared
// forms are only referenced here, never saved.
void TPDFPage::Save(TPDFObject& parent) {
    TPDFEngine& e = Engine();
    bool compress = e.Compression() == 1;
    std::string data = TakeStreamData(compress);
    for (auto& form : forms_)
        form->Save();

    std::vector<std::pair<std::string, TPDFObject*>> extra;
    for (size_t i = 0; i < forms_.size(); ++i)
        extra.emplace_back("IF" + IntToStr(static_cast<int64_t>(i)), forms_[i].get());
    for (size_t i = 0; i < sharedForms_.size(); ++i)
        extra.emplace_back("SF" + IntToStr(static_cast<int64_t>(i)), sharedForms_[i]);
    // Zero means no resources object yet, which is also what SharedResources returns for unseen
    // text.
    int resources = 0;
    if (owner_->CompactPages) {
        // The fonts named here get their numbers before the resources do.
        const std::string text = ResourceText(extra);
        resources = owner_->SharedResources(text);
        if (resources == 0) {
            resources = e.NewObjectNumber();
            e.StartObject(resources);
            e.PutLine(text);
            e.EndObject();
            owner_->KeepSharedResources(text, resources);
        }
    } else {
        // Without CompactPages every page gets a resources object of its own, even when it matches
        // another page's.
        resources = e.NewObjectNumber();
        e.StartObject(resources);
        WriteResourceEntries(extra);
        e.EndObject();
    }

    int contents = e.NewObjectNumber();
    e.StartObject(contents);
    e.WriteContentStream(data, true);

    e.StartObject(ObjectNumber());
    e.PutLine("/Type /Page");
    e.PutLine("/Parent " + parent.Reference());
    e.PutLine("/MediaBox [0 0 " + IntToStr(Width()) + " " + IntToStr(Height()) + "]");
    static const char* const rotations[] = {nullptr, "/Rotate 90", "/Rotate 180", "/Rotate 270"};
    // Rotations whose table entry is null write no /Rotate key.
    if (rotations[rotation_])
        e.PutLine(rotations[rotation_]);
    e.PutLine("/Resources " + pdf::Reference(resources));
    e.PutLine("/Contents [" + pdf::Reference(contents) + "]");
    e.EndObject();

    // Clearing here releases the owned forms. saved_ then keeps FinishCurrent from parking content
    // that is already written.
    forms_.clear();
    sharedForms_.clear();
    saved_ = true;
}

}  // namespace cvp::pdf
