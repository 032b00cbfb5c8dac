// Clipping. The clip lives in one "q" level of its own: changing it closes
// that level and opens a new one, and what the closing level dropped (line
// width, colours) is written again when next needed.
#include <algorithm>

#include "emf/EmfRecordTypes.h"
#include "pdf/document/TPDFCanvas.h"
#include "pdf/metafile/TEMWParser.h"

namespace cvp::pdf {

using namespace emf;

namespace {

constexpr uint32_t kRgnAnd = 1, kRgnOr = 2, kRgnXor = 3, kRgnDiff = 4, kRgnCopy = 5;
// Intersections beyond this many are dropped: each clip change writes all
// of them again, and only hostile files nest so deep.
constexpr size_t kMaxClipItems = 32;

}  // namespace

TEMWClipShape::~TEMWClipShape() {
    // A long chain of unions would otherwise be freed by as deep a recursion.
    TEMWClipShapeRef next = std::move(Rest);
    while (next && next.use_count() == 1) {
        // Made non-const by make_shared; only its last owner touches it here.
        TEMWClipShapeRef after = std::move(const_cast<TEMWClipShape&>(*next).Rest);
        next = std::move(after);
    }
}

void TEMWParser::EmitClipItem(const TEMWClipShape& item) {
    // A union lists its newest part first; the oldest is written first.
    std::vector<const TEMWPath*> parts;
    for (const TEMWClipShape* s = &item; s; s = s->Rest.get())
        if (!s->Path->Empty())
            parts.push_back(s->Path.get());
    TPDFCanvas& c = *canvas_;
    if (parts.empty()) {
        // An empty region hides everything.
        c.Rectangle(0, 0, 0, 0);
    }
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        segmentsWritten_ += (*it)->Emit(c);
    item.EvenOdd ? c.EoClip() : c.Clip();
    c.NewPath();
}

void TEMWParser::ApplyClip() {
    const TEMWClip* want = dc_.Clip && !dc_.Clip->Items.empty() ? dc_.Clip.get() : nullptr;
    if (want == writtenClip_)
        return;
    TPDFCanvas& c = *canvas_;
    if (writtenClip_) {
        c.GRestore();
        written_ = writtenAtClip_;
        writtenClip_ = nullptr;
        writtenClipRef_.reset();
    }
    if (!want)
        return;
    writtenAtClip_ = written_;
    c.GSave();
    for (const TEMWClipShapeRef& item : want->Items)
        EmitClipItem(*item);
    writtenClip_ = want;
    writtenClipRef_ = dc_.Clip;
}

TEMWClipShapeRef TEMWParser::NewShape(TEMWPath path, bool evenOdd, bool exclude) {
    segmentsHeld_ += path.Size();
    auto shape = std::make_shared<TEMWClipShape>();
    shape->Path = std::make_shared<const TEMWPath>(std::move(path));
    shape->EvenOdd = evenOdd;
    shape->Exclude = exclude;
    return shape;
}

TEMWClipShapeRef TEMWParser::ExcludeShape(const TEMWPath& area) {
    // Everything but the area: the area inside a rectangle far larger than
    // the drawing, filled even-odd.
    double w = std::max(canvas_->Width(), 1) * canvas_->D2P();
    double h = std::max(canvas_->Height(), 1) * canvas_->D2P();
    TEMWPath path;
    path.Rect(-10 * w, -10 * h, 21 * w, 21 * h);
    path.Append(area);
    return NewShape(std::move(path), true, true);
}

TEMWClipShapeRef TEMWParser::WoundShape(const TEMWClipShapeRef& shape) {
    if (shape->Wound)
        return shape;
    std::optional<TEMWPath> turned = shape->Path->Rewound(shape->Exclude);
    // Figures that overlap one another lose their even-odd holes here: the
    // clip then shows more, never less, than the union.
    auto wound = std::make_shared<TEMWClipShape>();
    if (turned) {
        segmentsHeld_ += turned->Size();
        wound->Path = std::make_shared<const TEMWPath>(std::move(*turned));
    } else {
        wound->Path = shape->Path;
    }
    wound->Wound = true;
    wound->Rest = shape->Rest;
    return wound;
}

void TEMWParser::CombineClip(TEMWClipShapeRef shape, uint32_t mode) {
    auto clip = std::make_shared<TEMWClip>();
    const std::vector<TEMWClipShapeRef>* current = dc_.Clip ? &dc_.Clip->Items : nullptr;
    switch (mode) {
        case kRgnCopy:
            clip->Items.push_back(std::move(shape));
            break;
        case kRgnAnd:
        case kRgnDiff:
            if (current)
                clip->Items = *current;
            if (clip->Items.size() < kMaxClipItems)
                clip->Items.push_back(mode == kRgnAnd ? std::move(shape)
                                                      : ExcludeShape(*shape->Path));
            break;
        case kRgnOr: {
            // With no clip everything is visible already.
            if (!current)
                return;
            // The union with an intersection is the intersection of the
            // unions with each of its items. A union is a chain of shared
            // parts: it costs the new part only, however long it grows.
            TEMWClipShapeRef added = WoundShape(shape);
            for (const TEMWClipShapeRef& item : *current) {
                TEMWClipShapeRef base = WoundShape(item);
                auto joined = std::make_shared<TEMWClipShape>();
                joined->Path = added->Path;
                joined->Wound = true;
                joined->Rest = std::move(base);
                clip->Items.push_back(std::move(joined));
            }
            break;
        }
        case kRgnXor:
            clip->Items.push_back(std::move(shape));
            break;
        default:
            return;
    }
    dc_.Clip = std::move(clip);
}

void TEMWParser::ClipRecord(const EmfRecord& rec) {
    switch (rec.type) {
        case EMR_INTERSECTCLIPRECT:
        case EMR_EXCLUDECLIPRECT: {
            auto v = ParseRect(rec);
            if (!v)
                return;
            TEMWPath path;
            AddRectLogical(path, v->left, v->top, v->right, v->bottom);
            CombineClip(NewShape(std::move(path), false),
                        rec.type == EMR_INTERSECTCLIPRECT ? kRgnAnd : kRgnDiff);
            return;
        }
        case EMR_EXTSELECTCLIPRGN: {
            auto v = ParseExtSelectClipRgn(rec);
            if (!v)
                return;
            if (!v->hasRegion) {
                if (v->mode == kRgnCopy)
                    dc_.Clip.reset();
                return;
            }
            // Clip regions are in device pixels.
            TEMWPath path;
            for (const RectL& r : v->region.rects) {
                TEMWPoint a = DeviceToDrawing(r.left, r.top);
                TEMWPoint b = DeviceToDrawing(r.right, r.bottom);
                path.Rect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X),
                          std::abs(b.Y - a.Y));
            }
            CombineClip(NewShape(std::move(path), false), v->mode);
            return;
        }
        case EMR_SELECTCLIPPATH: {
            auto v = ParseU32Param(rec);
            if (!v)
                return;
            TEMWClipShapeRef shape = NewShape(std::move(path_), dc_.FillAlternate);
            path_.Clear();
            inBracket_ = false;
            CombineClip(std::move(shape), *v);
            return;
        }
        default:
            return;
    }
}

}  // namespace cvp::pdf
