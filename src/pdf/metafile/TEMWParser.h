#pragma once
// Converts one enhanced metafile into PDF content on a canvas: walks the
// records in order, keeps the drawing state they set and writes path,
// colour, clipping, image and text operators (text in TEMWParserText.cpp,
// with the fonts the font getter hands out).
//
// Coordinates: a logical point goes through the world transform and the map
// mode's window-to-viewport mapping to device pixels of the metafile; device
// pixels become drawing coordinates (Resolution units per inch) through
// kx = Resolution / reference pixels per inch and the reduction s, with no
// rounding anywhere, and the canvas turns those into points.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emf/EmfReader.h"
#include "pdf/document/PDFTypes.h"
#include "pdf/metafile/TEMWState.h"
#include "pdf/metafile/TEMWTextDraw.h"

namespace cvp::pdf {

class TPDFCanvas;
class TPDFImages;
class TEMWFaceCatalog;
struct TEMWTextItem;
struct TEMWTextPlacement;

class TEMWParser {
public:
    TEMWParser(TPDFCanvas& canvas, TPDFImages* images, const TPDFEMFParseOptions& options);

    // Takes the metafile (which must outlive the parser); raises EPDFError
    // when its header cannot be read.
    void LoadMetafile(std::span<const uint8_t> emf);
    // The reduction of an oversized metafile, applied to every coordinate.
    void SetReduction(double s) { s_ = s; }
    double Reduction() const { return s_; }
    // The device pixels drawn, inclusive: the top-left one lands at the
    // drawing's origin. Without it, from (0, 0) to the bounds' bottom-right.
    void SetDeviceArea(const emf::RectL& area);
    const emf::RectL& DeviceArea() const { return area_; }
    // Width and height of the drawing in drawing coordinates: the area's
    // pixels, the right and bottom ones included.
    void GetSize(int& width, int& height) const;
    // Converts every record; a record that fails is skipped.
    void Execute();

    const emf::EmfHeader& Header() const { return header_; }
    // Why conversion stopped before the end of the records, if it did.
    const std::optional<std::string>& Damage() const { return damage_; }
    int FailedRecords() const { return failedRecords_; }
    // The failed records by record type.
    const std::map<uint32_t, int>& FailedKinds() const { return failedKinds_; }

    double Kx() const { return kx_; }
    double Ky() const { return ky_; }

    // ---- state and services for the text converter ----
    TPDFCanvas& Canvas() { return *canvas_; }
    const TEMWDCState& DC() const { return dc_; }
    TEMWDCState& DC() { return dc_; }
    bool FontChanged = true;
    // A logical point in drawing coordinates.
    TEMWPoint ToDrawing(double x, double y) const;
    TEMWPoint DeviceToDrawing(double x, double y) const;
    // Device pixels per logical unit (pen widths, spacing and text sizes);
    // 1 in text mode.
    double ScaleFactor() const;
    // Fill colour for what is drawn next; written only when it changes.
    void SetFillColor(uint32_t colorref);
    // Puts the state's clip into the content (a no-op when it is there).
    void ApplyClip();
    bool InPathBracket() const { return inBracket_; }
    // Where text gets its PDF fonts; without them text records draw only
    // their background.
    void SetFontGetter(TEMWFontGetter getter) { fontGetter_ = std::move(getter); }
    // The installed faces the font choice consults (the system's by default).
    void SetFaceCatalog(TEMWFaceCatalog* catalog) { faceCatalog_ = catalog; }

private:
    enum TPaint { pStroke, pFillStroke, pBox, pFill };
    struct TWritten {
        int64_t Stroke = 0;  // COLORREF, -1 unknown
        int64_t Fill = 0;
        double LineWidth = 1;
    };

    void Dispatch(const emf::EmfRecord& rec);
    void TextRecord(const emf::EmfRecord& rec);
    // text (TEMWParserText.cpp)
    struct TTextAxes;
    class TTextClipLevel;
    void DrawText(const TEMWTextItem& item);
    // The record's background and clipping rectangle.
    void PaintTextBox(const TEMWTextItem& item, size_t count, TTextClipLevel& level);
    // Chooses the font anew when the mapping changed; false when the
    // mapping or the size leaves nothing to draw.
    bool TextAxes(TTextAxes& axes);
    TEMWTextPlacement PlaceText(const TEMWTextItem& item, const TEMWTextAlign& align,
                                const TTextAxes& axes, double width, TPDFFont& font);
    // Moves the current position past the text, by `logical` units.
    void AdvanceTextPosition(const TEMWTextAlign& align, const TTextAxes& axes,
                             const TEMWTextPlacement& at, double logical);
    void ChooseTextFont();

    // shapes (TEMWParserShapes.cpp)
    void BeginShape();
    void EndShape(TPaint paint);
    void Paint(TPaint paint, const TEMWPath& path);
    void PolyRecord(const emf::EmfRecord& rec);
    void PolyPolyRecord(const emf::EmfRecord& rec);
    void PolyDrawRecord(const emf::EmfRecord& rec);
    void BoxRecord(const emf::EmfRecord& rec);
    void ArcRecord(const emf::EmfRecord& rec);
    void AngleArcRecord(const emf::EmfRecord& rec);
    void LineToRecord(const emf::EmfRecord& rec);
    void SetPixelRecord(const emf::EmfRecord& rec);
    void RegionPaintRecord(const emf::EmfRecord& rec);
    void PathRecord(uint32_t type);
    void MoveLogical(double x, double y);
    void LineLogical(double x, double y);
    void EnsureFigure();
    void AddRectLogical(TEMWPath& path, double l, double t, double r, double b);
    void AddEllipseLogical(double l, double t, double r, double b);
    // The arc of the ellipse in the box from angle a0 sweeping by sweep
    // (radians, y downwards); continues the current figure.
    void AddArcLogical(double cx, double cy, double rx, double ry, double a0, double sweep);

    // objects and state (TEMWParserState.cpp)
    void CreateObject(const emf::EmfRecord& rec);
    void SelectObject(uint32_t index);
    void SaveDC();
    void RestoreDC(int32_t relative);
    void SyncPen();
    void SyncBrush();
    bool PenIsNull() const { return dc_.Pen.Null(); }
    bool BrushIsNull() const { return dc_.Brush.Null(); }
    double PenDeviceWidth() const;
    void SetStrokeColor(uint32_t colorref);
    void SetLineWidth(double points);

    // clipping (TEMWParserClip.cpp)
    void ClipRecord(const emf::EmfRecord& rec);
    void CombineClip(TEMWClipShapeRef shape, uint32_t mode);
    // A new clip part; its segments count against what may be held.
    TEMWClipShapeRef NewShape(TEMWPath path, bool evenOdd, bool exclude = false);
    TEMWClipShapeRef ExcludeShape(const TEMWPath& area);
    // The part wound for a union (a copy only when a figure winds wrong).
    TEMWClipShapeRef WoundShape(const TEMWClipShapeRef& shape);
    void EmitClipItem(const TEMWClipShape& item);

    // bitmaps (TEMWParserBitmaps.cpp)
    void BitmapRecord(const emf::EmfRecord& rec);
    void DrawDib(const emf::EmfDibRef& ref, uint32_t scans, double xDest, double yDest,
                 double cxDest, double cyDest, int xSrc, int ySrc, int cxSrc, int cySrc,
                 bool srcFromBottom, int alphaMode, uint32_t alphaParam);
    void FillDest(double x, double y, double cx, double cy, uint32_t colorref);
    uint32_t PatternBrushColor(const emf::EmfDibRef& ref) const;

    TPDFCanvas* canvas_;
    TPDFImages* images_;
    TPDFEMFParseOptions options_;
    std::span<const uint8_t> emf_;
    emf::EmfHeader header_;
    TEMWDeviceMetrics device_;
    double kx_ = 1, ky_ = 1, s_ = 1, originX_ = 0, originY_ = 0;
    emf::RectL area_;

    TEMWDCState dc_;
    std::vector<TEMWDCState> saved_;
    std::vector<TEMWObject> objects_;

    TEMWPath path_;
    bool inBracket_ = false;

    TWritten written_;
    TWritten writtenAtClip_;
    const TEMWClip* writtenClip_ = nullptr;  // the clip the content holds
    TEMWClipRef writtenClipRef_;

    size_t segmentsWritten_ = 0;
    size_t segmentsHeld_ = 0;  // made for clips, which saved states may keep
    size_t segmentBudget_ = 0;
    uint64_t imagePixels_ = 0;
    int failedRecords_ = 0;
    std::map<uint32_t, int> failedKinds_;

    TEMWFontGetter fontGetter_;
    TEMWFaceCatalog* faceCatalog_ = nullptr;
    double textHScale_ = 100;
    double textFontScale_ = 0;  // drawing units per logical unit the size was chosen for
    std::optional<std::string> damage_;
};

}  // namespace cvp::pdf
