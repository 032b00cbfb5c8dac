/*
 * Replays an enhanced metafile onto a TPDFCanvas. LoadMetafile checks the header and keeps the
 * bytes, the reference-device metrics and the device area. Execute then resets all per-run state
 * and walks the records in order through Dispatch, which updates the drawing-context state dc_,
 * the object table, the path and the clip, or passes drawing records to their handlers. Points go
 * from logical units through dc_.Mapping to reference pixels, and through DeviceToDrawing to
 * canvas units. A record that throws is counted and skipped, running out of memory aborts the run,
 * and a segment budget ends runs that grow too large.
 */
#include "pdf/metafile/TEMWParser.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "emf/EmfRecordTypes.h"
#include "pdf/document/EPDFError.h"
#include "pdf/document/TPDFCanvas.h"

namespace cvp::pdf {

using namespace emf;

namespace {

// Beyond this many path segments written, or held for clips, a drawing is
// taken as hostile and the conversion stops with what it has drawn. A
// metafile's own records make less than one segment per two bytes; the
// rest is for clips written again at each change, so memory and time stay
// proportional to the file's size.
constexpr size_t kMaxSegments = 2'000'000;
// The budget grows from this base by one segment per two bytes of file, up to kMaxSegments: a
// 1,000,000-byte file gets 700,000.
constexpr size_t kBaseSegments = 200'000;

}  // namespace

TEMWTextAlign DecodeTextAlign(uint32_t mode) {
    TEMWTextAlign a;
    // TA_CENTER shares its bit with TA_RIGHT, and TA_BASELINE shares its bit with TA_BOTTOM, so
    // the full values are tested first; otherwise centred text would read as right-aligned. Fields
    // that are not set keep the struct's defaults.
    if ((mode & TA_CENTER) == TA_CENTER)
        a.Horizontal = haCenter;
    else if (mode & TA_RIGHT)
        a.Horizontal = haRight;
    if ((mode & TA_BASELINE) == TA_BASELINE)
        a.Vertical = vaBaseline;
    else if (mode & TA_BOTTOM)
        a.Vertical = vaBottom;
    a.UpdateCP = (mode & TA_UPDATECP) != 0;
    return a;
}

TEMWParser::TEMWParser(TPDFCanvas& canvas, TPDFImages* images, const TPDFEMFParseOptions& options)
    : canvas_(&canvas), images_(images), options_(options) {
    const TPDFReferenceDevice& ref = options_.ReferenceDevice;
    // Canvas units per reference pixel: a resolution of 300 over a 96 ppi reference gives 3.125. A
    // missing ppi counts as 96.
    kx_ = canvas.Resolution() / double(ref.PixelsPerInchX > 0 ? ref.PixelsPerInchX : 96);
    ky_ = canvas.Resolution() / double(ref.PixelsPerInchY > 0 ? ref.PixelsPerInchY : 96);
}

void TEMWParser::LoadMetafile(std::span<const uint8_t> emf) {
    EmfReader reader(emf);
    if (!reader.HeaderOk())
        throw EPDFError("Not a readable enhanced metafile: " +
                        (reader.Error() ? reader.Error()->message : std::string("no header")));
    // The span does not own the bytes, so they must stay alive until the last Execute returns.
    emf_ = emf;
    header_ = reader.Header();
    device_ = {double(header_.device.cx), double(header_.device.cy), double(header_.millimeters.cx),
               double(header_.millimeters.cy)};
    // The area starts at device 0,0 and not at the bounds' left and top, so drawing coordinates
    // are measured from device 0,0.
    SetDeviceArea({0, 0, header_.bounds.right, header_.bounds.bottom});
}

void TEMWParser::SetDeviceArea(const RectL& area) {
    area_ = area;
    originX_ = area.left;
    originY_ = area.top;
}

void TEMWParser::GetSize(int& width, int& height) const {
    // The edge pixels are drawn too, so they count whole.
    auto size = [](double edge, double origin, double k) {
        // Example: right edge 99 from origin 0 at a scale of 3.125 is 100 × 3.125 = 312.5, which
        // rounds to 312 under the default round-half-to-even mode. A non-finite, negative or over
        // ten million result gives 0.
        double v = std::nearbyint((edge - origin + 1) * k);
        if (!std::isfinite(v) || v < 0 || v > 1e7)
            return 0;
        return int(v);
    };
    width = size(area_.right, originX_, kx_ * s_);
    height = size(area_.bottom, originY_, ky_ * s_);
}

TEMWPoint TEMWParser::DeviceToDrawing(double x, double y) const {
    // The point is offset from the area's top-left corner, then scaled by kx_ or ky_ times s_.
    return {(x - originX_) * kx_ * s_, (y - originY_) * ky_ * s_};
}

TEMWPoint TEMWParser::ToDrawing(double x, double y) const {
    TEMWPoint d = dc_.Mapping.ToDevice(x, y);
    return DeviceToDrawing(d.X, d.Y);
}

double TEMWParser::ScaleFactor() const {
    // Text mode counts as 1 without looking at the extents; every other mode uses the magnitude of
    // the x page scale.
    if (dc_.Mapping.MapMode() == MM_TEXT)
        return 1;
    double sx, sy;
    dc_.Mapping.PageScale(sx, sy);
    return std::fabs(sx);
}

void TEMWParser::Execute() {
    if (emf_.empty())
        throw EPDFError("No metafile loaded");
    EmfReader reader(emf_);
    // One slot per handle the header declares, and at least one, each starting empty.
    objects_.assign(header_.handles > 0 ? header_.handles : 1, TEMWObject{});
    dc_ = TEMWDCState{};
    saved_.clear();
    path_.Clear();
    inBracket_ = false;
    written_ = TWritten{};
    segmentsWritten_ = 0;
    segmentsHeld_ = 0;
    segmentBudget_ = std::min(kMaxSegments, kBaseSegments + emf_.size() / 2);
    writtenClip_ = nullptr;
    writtenClipRef_.reset();
    // Set so that the first text record chooses a font.
    FontChanged = true;
    damage_.reset();
    failedRecords_ = 0;
    failedKinds_.clear();

    canvas_->SetLineCap(options_.LineCap);
    canvas_->SetLineJoin(options_.LineJoin);
    // The frame is in 0.01 mm, and px and py turn it into reference pixels: 1920 pixels over 508
    // mm gives about 0.0378 pixels per 0.01 mm. The clip is set before any record, so all later
    // drawing stays inside it, and NewPath discards the rectangle so it is not painted.
    if (options_.UseFrame && header_.millimeters.cx > 0 && header_.millimeters.cy > 0) {
        double px = header_.device.cx / (header_.millimeters.cx * 100.0);
        double py = header_.device.cy / (header_.millimeters.cy * 100.0);
        TEMWPoint a = DeviceToDrawing(header_.frame.left * px, header_.frame.top * py);
        TEMWPoint b = DeviceToDrawing(header_.frame.right * px, header_.frame.bottom * py);
        TEMWPath frame;
        frame.Rect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::fabs(b.X - a.X),
                   std::fabs(b.Y - a.Y));
        frame.Emit(*canvas_);
        canvas_->Clip();
        canvas_->NewPath();
    }

    EmfRecord rec;
    while (reader.Next(rec)) {
        if (rec.index == 0)
            continue;
        // Checked before each record, so the run stops at the first record after either count
        // passes the budget. Everything drawn so far is kept, and damage_ names that record.
        if (segmentsWritten_ > segmentBudget_ || segmentsHeld_ > segmentBudget_) {
            damage_ =
                "the drawing is too complex; converted up to record " + std::to_string(rec.index);
            break;
        }
        try {
            Dispatch(rec);
        } catch (const std::bad_alloc&) {
            // Running out of memory aborts the whole conversion instead of being counted as one
            // broken record.
            throw;
        } catch (const std::exception&) {
            // One broken record costs only itself.
            ++failedRecords_;
            ++failedKinds_[rec.type];
        }
    }
    // A reader error is reported only when the budget has not already set damage_.
    if (!damage_ && reader.Error())
        damage_ = reader.Error()->message;

    objects_.clear();
    saved_.clear();
    // After every run the canvas text state goes back to these values, so no text setting from the
    // metafile carries over to later drawing on the canvas.
    canvas_->Baseline = false;
    canvas_->SetHorizontalScaling(100);
    canvas_->SetCharacterSpacing(0);
    canvas_->SetWordSpacing(0);
}

void TEMWParser::Dispatch(const EmfRecord& rec) {
    // The point-list families are told apart by their shape alone.
    switch (RecordLayoutOf(rec.type)) {
        case RecordLayout::Poly:
            PolyRecord(rec);
            return;
        case RecordLayout::PolyPoly:
            PolyPolyRecord(rec);
            return;
        case RecordLayout::PolyDraw:
            PolyDrawRecord(rec);
            return;
        default:
            break;
    }
    switch (rec.type) {
        case EMR_SETWINDOWEXTEX:
        case EMR_SETVIEWPORTEXTEX: {
            // Each Parse helper yields no value for a record it cannot read, and that record is
            // then ignored.
            auto v = ParseSize(rec);
            if (!v)
                break;
            if (rec.type == EMR_SETWINDOWEXTEX)
                dc_.Mapping.SetWindowExt(v->cx, v->cy);
            else
                dc_.Mapping.SetViewportExt(v->cx, v->cy);
            break;
        }
        case EMR_SETWINDOWORGEX:
        case EMR_SETVIEWPORTORGEX: {
            auto v = ParsePoint(rec);
            if (!v)
                break;
            if (rec.type == EMR_SETWINDOWORGEX)
                dc_.Mapping.SetWindowOrg(v->x, v->y);
            else
                dc_.Mapping.SetViewportOrg(v->x, v->y);
            break;
        }
        case EMR_SCALEVIEWPORTEXTEX:
        case EMR_SCALEWINDOWEXTEX: {
            auto v = ParseScaleExt(rec);
            if (!v)
                break;
            if (rec.type == EMR_SCALEWINDOWEXTEX)
                dc_.Mapping.ScaleWindowExt(v->xNum, v->xDenom, v->yNum, v->yDenom);
            else
                dc_.Mapping.ScaleViewportExt(v->xNum, v->xDenom, v->yNum, v->yDenom);
            break;
        }
        case EMR_SETMAPMODE:
            if (auto v = ParseU32Param(rec)) {
                dc_.Mapping.SetMapMode(*v, device_);
                // The font size depends on the mapping, so the font is chosen again before the
                // next text.
                FontChanged = true;
            }
            break;
        case EMR_SETWORLDTRANSFORM:
        case EMR_MODIFYWORLDTRANSFORM: {
            auto v = ParseTransform(rec);
            if (!v)
                break;
            TEMWXForm x{v->xform.m11, v->xform.m12, v->xform.m21,
                        v->xform.m22, v->xform.dx,  v->xform.dy};
            const TEMWXForm& cur = dc_.Mapping.World();
            switch (v->mode) {
                case MWT_IDENTITY:
                    dc_.Mapping.SetWorld(TEMWXForm{});
                    break;
                case MWT_LEFTMULTIPLY:
                    // Left multiply applies the record's transform before the current one; right
                    // multiply applies it after. SetWorld drops any non-finite result.
                    dc_.Mapping.SetWorld(cur.After(x));
                    break;
                case MWT_RIGHTMULTIPLY:
                    dc_.Mapping.SetWorld(x.After(cur));
                    break;
                case MWT_SET:
                    dc_.Mapping.SetWorld(x);
                    break;
                default:
                    break;
            }
            // Set even for an unknown mode, which leaves the transform unchanged.
            FontChanged = true;
            break;
        }

        case EMR_SETPIXELV:
            SetPixelRecord(rec);
            break;
        case EMR_SETBKMODE:
            if (auto v = ParseU32Param(rec))
                dc_.BkOpaque = *v != BKMODE_TRANSPARENT;
            break;
        case EMR_SETPOLYFILLMODE:
            if (auto v = ParseU32Param(rec))
                dc_.FillAlternate = *v == 1;
            break;
        case EMR_SETROP2:
            if (auto v = ParseU32Param(rec))
                dc_.Rop2 = *v;
            break;
        case EMR_SETSTRETCHBLTMODE:
            if (auto v = ParseU32Param(rec))
                dc_.StretchMode = *v;
            break;
        case EMR_SETTEXTALIGN:
            if (auto v = ParseU32Param(rec))
                dc_.TextAlign = *v;
            break;
        case EMR_SETTEXTCOLOR:
            if (auto v = ParseU32Param(rec))
                dc_.TextColor = *v;
            break;
        case EMR_SETBKCOLOR:
            if (auto v = ParseU32Param(rec))
                dc_.BkColor = *v;
            break;
        case EMR_SETARCDIRECTION:
            if (auto v = ParseU32Param(rec))
                dc_.ArcClockwise = *v == 2;
            break;
        case EMR_MOVETOEX:
            if (auto v = ParsePoint(rec))
                MoveLogical(v->x, v->y);
            break;

        case EMR_EXCLUDECLIPRECT:
        case EMR_INTERSECTCLIPRECT:
        case EMR_EXTSELECTCLIPRGN:
        case EMR_SELECTCLIPPATH:
            ClipRecord(rec);
            break;

        case EMR_SAVEDC:
            SaveDC();
            break;
        case EMR_RESTOREDC:
            if (auto v = ParseRestoreDC(rec))
                RestoreDC(*v);
            break;

        case EMR_SELECTOBJECT:
            if (auto v = ParseObjectIndex(rec))
                SelectObject(*v);
            break;
        case EMR_CREATEPEN:
        case EMR_EXTCREATEPEN:
        case EMR_CREATEBRUSHINDIRECT:
        case EMR_CREATEMONOBRUSH:
        case EMR_CREATEDIBPATTERNBRUSHPT:
        case EMR_EXTCREATEFONTINDIRECTW:
        case EMR_CREATEPALETTE:
            CreateObject(rec);
            break;
        case EMR_DELETEOBJECT:
            if (auto v = ParseObjectIndex(rec))
                if (ObjectIndexValid(header_, *v, false) && *v < objects_.size())
                    objects_[*v] = TEMWObject{};
            break;

        case EMR_ANGLEARC:
            AngleArcRecord(rec);
            break;
        case EMR_ELLIPSE:
        case EMR_RECTANGLE:
        case EMR_ROUNDRECT:
            BoxRecord(rec);
            break;
        case EMR_ARC:
        case EMR_ARCTO:
        case EMR_CHORD:
        case EMR_PIE:
            ArcRecord(rec);
            break;
        case EMR_LINETO:
            LineToRecord(rec);
            break;

        case EMR_BEGINPATH:
        case EMR_ENDPATH:
        case EMR_CLOSEFIGURE:
        case EMR_FILLPATH:
        case EMR_STROKEANDFILLPATH:
        case EMR_STROKEPATH:
        case EMR_ABORTPATH:
            PathRecord(rec.type);
            break;

        case EMR_FILLRGN:
        case EMR_PAINTRGN:
            RegionPaintRecord(rec);
            break;

        case EMR_BITBLT:
        case EMR_STRETCHBLT:
        case EMR_MASKBLT:
        case EMR_SETDIBITSTODEVICE:
        case EMR_STRETCHDIBITS:
        case EMR_ALPHABLEND:
        case EMR_TRANSPARENTBLT:
            BitmapRecord(rec);
            break;

        case EMR_EXTTEXTOUTA:
        case EMR_EXTTEXTOUTW:
        case EMR_SMALLTEXTOUT:
        case EMR_POLYTEXTOUTA:
        case EMR_POLYTEXTOUTW:
            // Text cannot be part of a path here.
            if (!inBracket_)
                TextRecord(rec);
            break;

        // EMF+ comments are skipped: their fallback records follow them.
        default:
            break;
    }
}

}  // namespace cvp::pdf
