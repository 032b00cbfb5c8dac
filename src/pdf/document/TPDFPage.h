#pragma once
// One PDF page: its size and orientation, its content and the form XObjects
// drawn on it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emf/EmfTypes.h"

#include "pdf/document/TPDFCanvas.h"
#include "pdf/document/TPDFForm.h"

namespace cvp::pdf {

class TPDFPages;

// What converting a metafile onto a page came to.
struct TPDFPlayReport {
    bool Drawn = false;                   // false: the drawing had no size
    std::optional<std::string> Damage;    // why conversion stopped early, if it did
    int FailedRecords = 0;                // records skipped because they were broken
    std::map<uint32_t, int> FailedKinds;  // how many of them of each record type
};

// Adds another page's report to this one: counts and kinds summed, the first
// damage kept.
void AddPlayReport(TPDFPlayReport& total, const TPDFPlayReport& page);

// "3 records skipped as broken (2 EXTTEXTOUTW, 1 record type 300)"; empty
// when nothing was skipped.
std::string SkippedRecordsText(const TPDFPlayReport& report);

constexpr int kA4Width = 595;
constexpr int kA4Height = 842;

class TPDFPage : public TPDFCanvas {
public:
    // An A4 portrait page at the engine's resolution.
    explicit TPDFPage(TPDFPages& owner);
    ~TPDFPage() override;

    TPDFPages& Owner() const { return *owner_; }

    TPDFPageOrientation Orientation() const { return orientation_; }
    // Portrait puts the larger side upright, landscape across; refused with
    // "Page in progress" once drawing began.
    void SetOrientation(TPDFPageOrientation orientation);
    void SetWidth(int width);
    void SetHeight(int height);
    TPDFPageRotate Rotation() const { return rotation_; }
    void SetRotation(TPDFPageRotate rotation) { rotation_ = rotation; }
    int ThumbnailIndex() const { return -1; }

    // A form the size of the page at the page's resolution, not yet on it.
    std::unique_ptr<TPDFForm> NewForm() const;
    // Takes the form into the page's list and returns its index ("/IF" name).
    int AddForm(std::unique_ptr<TPDFForm> form);
    // Writes "q /IF<index> Do Q".
    void DrawForm(int index);
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TPDFForm& Form(int index) { return *forms_.at(static_cast<size_t>(index)); }

    // Draws a metafile through a form of its own: one device pixel of it
    // becomes scaleX x 72 / (reference pixels per inch) points across, and
    // its origin lands (left, top) drawing coordinates from the page's
    // top-left corner. Raises EPDFError when the metafile's header is
    // unreadable; broken records are skipped.
    TPDFPlayReport PlayMetafile(std::span<const uint8_t> emf, double scaleX, double scaleY,
                                double left, double top);
    // The same for the device pixels of area only (inclusive), whose
    // top-left pixel takes the place of the origin.
    TPDFPlayReport PlayMetafileArea(std::span<const uint8_t> emf, const emf::RectL& area,
                                    double scaleX, double scaleY, double left, double top);
    // Converts a metafile as PlayMetafile would, into a form that no page
    // owns: a drawing shown on several pages of the same size is converted
    // once, written once by its owner (TPDFForm::Save) and placed on each
    // page with DrawSharedForm. Null when the drawing has no size.
    std::unique_ptr<TPDFForm> MetafileForm(std::span<const uint8_t> emf, double scaleX,
                                           double scaleY, double left, double top,
                                           TPDFPlayReport& report);
    // Places a form kept and written by someone else; only its object number
    // goes into this page's resources.
    void DrawSharedForm(TPDFForm& form);

    // The page's own drawing surface for recordings drawn onto it.
    void CreateDrawingCanvas();
    bool HasDrawingCanvas() const { return drawingCanvas_; }
    void DiscardDrawingCanvas() { drawingCanvas_ = false; }

    // Parks the page's and its forms' content until the page is written.
    void ParkAll(bool compress);
    // Writes the forms, resources, content and page object; releases the content.
    void Save(TPDFObject& parent);
    bool Saved() const { return saved_; }

private:
    void RequireNotInProgress() const;

    TPDFPages* owner_;
    TPDFPageOrientation orientation_ = poPagePortrait;
    TPDFPageRotate rotation_ = pr0;
    std::vector<std::unique_ptr<TPDFForm>> forms_;
    std::vector<TPDFForm*> sharedForms_;
    bool drawingCanvas_ = false;
    bool saved_ = false;
};

}  // namespace cvp::pdf
