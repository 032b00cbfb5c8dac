#include "pdf/metafile/TEMWPath.h"

#include "pdf/document/TPDFCanvas.h"

namespace cvp::pdf {

void TEMWPath::MoveTo(double x, double y) {
    segments_.push_back({TEMWSegment::soMove, {x, y, 0, 0, 0, 0}});
    figureOpen_ = true;
}

void TEMWPath::LineTo(double x, double y) {
    segments_.push_back({TEMWSegment::soLine, {x, y, 0, 0, 0, 0}});
}

void TEMWPath::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    segments_.push_back({TEMWSegment::soCurve, {x1, y1, x2, y2, x3, y3}});
}

void TEMWPath::Close() {
    if (!segments_.empty() && segments_.back().Op != TEMWSegment::soClose)
        segments_.push_back({TEMWSegment::soClose, {0, 0, 0, 0, 0, 0}});
    figureOpen_ = false;
}

void TEMWPath::Rect(double x, double y, double width, double height) {
    segments_.push_back({TEMWSegment::soRect, {x, y, width, height, 0, 0}});
    figureOpen_ = false;
}

void TEMWPath::Append(const TEMWPath& other) {
    segments_.insert(segments_.end(), other.segments_.begin(), other.segments_.end());
    figureOpen_ = other.figureOpen_;
}

size_t TEMWPath::Emit(TPDFCanvas& c) const {
    for (const TEMWSegment& s : segments_) {
        const double* v = s.V;
        switch (s.Op) {
            case TEMWSegment::soMove:
                c.MoveTo(c.XToPoints(v[0]), c.YToPoints(v[1]));
                break;
            case TEMWSegment::soLine:
                c.LineTo(c.XToPoints(v[0]), c.YToPoints(v[1]));
                break;
            case TEMWSegment::soCurve:
                c.CurveTo(c.XToPoints(v[0]), c.YToPoints(v[1]), c.XToPoints(v[2]),
                          c.YToPoints(v[3]), c.XToPoints(v[4]), c.YToPoints(v[5]));
                break;
            case TEMWSegment::soClose:
                c.ClosePath();
                break;
            case TEMWSegment::soRect:
                // The canvas takes the lower-left corner and sizes in points.
                c.Rectangle(c.XToPoints(v[0]), c.YToPoints(v[1] + v[3]), c.SizeToPoints(v[2]),
                            c.SizeToPoints(v[3]));
                break;
        }
    }
    return segments_.size();
}

}  // namespace cvp::pdf
