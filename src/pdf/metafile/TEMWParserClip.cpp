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
    for (const TEMWClip::TItem& item : want->Items) {
        if (item.Path.Empty()) {
            // An empty region hides everything.
            c.Rectangle(0, 0, 0, 0);
        } else {
            segmentsWritten_ += item.Path.Emit(c);
        }
        item.EvenOdd ? c.EoClip() : c.Clip();
        c.NewPath();
    }
    writtenClip_ = want;
    writtenClipRef_ = dc_.Clip;
}

TEMWClip::TItem TEMWParser::ExcludeItem(const TEMWPath& area) const {
    // Everything but the area: the area inside a rectangle far larger than
    // the drawing, filled even-odd.
    double w = std::max(canvas_->Width(), 1) * canvas_->D2P();
    double h = std::max(canvas_->Height(), 1) * canvas_->D2P();
    TEMWClip::TItem item;
    item.Path.Rect(-10 * w, -10 * h, 21 * w, 21 * h);
    item.Path.Append(area);
    item.EvenOdd = true;
    return item;
}

void TEMWParser::CombineClip(TEMWClip::TItem item, uint32_t mode) {
    auto clip = std::make_shared<TEMWClip>();
    const std::vector<TEMWClip::TItem>* current = dc_.Clip ? &dc_.Clip->Items : nullptr;
    switch (mode) {
        case kRgnCopy:
            clip->Items.push_back(std::move(item));
            break;
        case kRgnAnd:
        case kRgnDiff:
            if (current)
                clip->Items = *current;
            if (clip->Items.size() < kMaxClipItems)
                clip->Items.push_back(mode == kRgnAnd ? std::move(item) : ExcludeItem(item.Path));
            break;
        case kRgnOr:
            // With no clip everything is visible already.
            if (!current)
                return;
            if (current->size() == 1 && !current->front().EvenOdd && !item.EvenOdd) {
                clip->Items = *current;
                clip->Items.front().Path.Append(item.Path);
            } else {
                clip->Items.push_back(std::move(item));
            }
            break;
        case kRgnXor:
            clip->Items.push_back(std::move(item));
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
            TEMWClip::TItem item;
            AddRectLogical(item.Path, v->left, v->top, v->right, v->bottom);
            if (rec.type == EMR_INTERSECTCLIPRECT)
                CombineClip(std::move(item), kRgnAnd);
            else
                CombineClip(std::move(item), kRgnDiff);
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
            TEMWClip::TItem item;
            for (const RectL& r : v->region.rects) {
                TEMWPoint a = DeviceToDrawing(r.left, r.top);
                TEMWPoint b = DeviceToDrawing(r.right, r.bottom);
                item.Path.Rect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X),
                               std::abs(b.Y - a.Y));
            }
            CombineClip(std::move(item), v->mode);
            return;
        }
        case EMR_SELECTCLIPPATH: {
            auto v = ParseU32Param(rec);
            if (!v)
                return;
            TEMWClip::TItem item;
            item.Path = path_;
            item.EvenOdd = dc_.FillAlternate;
            path_.Clear();
            inBracket_ = false;
            CombineClip(std::move(item), *v);
            return;
        }
        default:
            return;
    }
}

}  // namespace cvp::pdf
