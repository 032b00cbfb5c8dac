/*
 * Collects a path in drawing coordinates as moves, lines, Bezier curves, closes and rectangles,
 * then writes it to a canvas converted to points. Emit returns how many segments it wrote, so
 * callers can keep a running count. Rewound builds a copy with chosen figures reversed, using
 * FigureArea's signed area. With firstIsOutside, the first figure is treated as the outline and
 * later ones as holes. figureOpen_ records whether the last figure is still open to more segments.
 */
#include "pdf/metafile/TEMWPath.h"

#include <utility>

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
    // A second close in a row is not added. An empty path gains no segment but is still marked
    // closed.
    if (!segments_.empty() && segments_.back().Op != TEMWSegment::soClose)
        segments_.push_back({TEMWSegment::soClose, {0, 0, 0, 0, 0, 0}});
    figureOpen_ = false;
}

void TEMWPath::Rect(double x, double y, double width, double height) {
    segments_.push_back({TEMWSegment::soRect, {x, y, width, height, 0, 0}});
    // A rectangle is a complete figure, so no further line can join it.
    figureOpen_ = false;
}

void TEMWPath::Append(const TEMWPath& other) {
    segments_.insert(segments_.end(), other.segments_.begin(), other.segments_.end());
    // The result takes the appended path's open or closed state.
    figureOpen_ = other.figureOpen_;
}

namespace {

// Twice the signed area of a figure, y downwards; a rectangle that "re"
// draws comes out negative.
double FigureArea(const TEMWSegment* first, const TEMWSegment* last, double x0, double y0) {
    // Shoelace sum over every point, with curve control points counted as corners. A rectangle
    // returns at once: width 3 and height 2 give -12.
    double area = 0, px = x0, py = y0;
    auto to = [&](double x, double y) {
        area += px * y - x * py;
        px = x;
        py = y;
    };
    for (const TEMWSegment* s = first; s != last; ++s) {
        if (s->Op == TEMWSegment::soLine || s->Op == TEMWSegment::soMove) {
            to(s->V[0], s->V[1]);
        } else if (s->Op == TEMWSegment::soCurve) {
            to(s->V[0], s->V[1]);
            to(s->V[2], s->V[3]);
            to(s->V[4], s->V[5]);
        } else if (s->Op == TEMWSegment::soRect) {
            return -2 * s->V[2] * s->V[3];
        }
    }
    to(x0, y0);
    return area;
}

}  // namespace

// Splits the path into figures and marks for reversal those that are positive, or, for holes after
// the first figure when firstIsOutside is set, those that are negative. It returns nullopt when no
// figure needs reversing. Example: two rectangles with firstIsOutside both give negative areas, so
// only the second turns and is rewritten as four reversed lines.
std::optional<TEMWPath> TEMWPath::Rewound(bool firstIsOutside) const {
    struct TFigure {
        size_t Begin, End;
        double X0, Y0;  // where it starts
        bool Turn;
    };
    std::vector<TFigure> figures;
    bool anyTurn = false;
    double startX = 0, startY = 0;
    for (size_t i = 0; i < segments_.size();) {
        const TEMWSegment& s = segments_[i];
        size_t j = i + 1;
        if (s.Op != TEMWSegment::soRect) {
            if (s.Op == TEMWSegment::soMove) {
                startX = s.V[0];
                startY = s.V[1];
            }
            // A figure ends after a close, or before the next move or rectangle.
            while (j < segments_.size() && segments_[j - 1].Op != TEMWSegment::soClose &&
                   segments_[j].Op != TEMWSegment::soMove && segments_[j].Op != TEMWSegment::soRect)
                ++j;
        }
        // A figure without a leading move, such as one following a close, starts from the last
        // move's point.
        double area = FigureArea(&segments_[i], segments_.data() + j, startX, startY);
        bool hole = firstIsOutside && !figures.empty();
        bool turn = hole ? area < 0 : area > 0;
        anyTurn = anyTurn || turn;
        figures.push_back({i, j, startX, startY, turn});
        i = j;
    }
    if (!anyTurn)
        return std::nullopt;

    TEMWPath out;
    // Room for each reversed rectangle growing from one segment to five.
    out.segments_.reserve(segments_.size() + figures.size() * 4);
    for (const TFigure& f : figures) {
        const TEMWSegment* first = &segments_[f.Begin];
        if (!f.Turn) {
            out.segments_.insert(out.segments_.end(), first, segments_.data() + f.End);
            continue;
        }
        if (first->Op == TEMWSegment::soRect) {
            const double* v = first->V;
            // Traces the corners in the opposite order to the one the canvas's rectangle operator
            // uses.
            out.MoveTo(v[0], v[1] + v[3]);
            out.LineTo(v[0], v[1]);
            out.LineTo(v[0] + v[2], v[1]);
            out.LineTo(v[0] + v[2], v[1] + v[3]);
            out.Close();
            continue;
        }
        // The points each segment starts from, to walk the figure backwards.
        std::vector<std::pair<double, double>> from;
        double px = f.X0, py = f.Y0;
        bool closed = false;
        for (size_t k = f.Begin; k < f.End; ++k) {
            const TEMWSegment& s = segments_[k];
            from.push_back({px, py});
            if (s.Op == TEMWSegment::soLine || s.Op == TEMWSegment::soMove) {
                px = s.V[0];
                py = s.V[1];
            } else if (s.Op == TEMWSegment::soCurve) {
                px = s.V[4];
                py = s.V[5];
            } else if (s.Op == TEMWSegment::soClose) {
                closed = true;
            }
        }
        out.MoveTo(px, py);
        for (size_t k = f.End; k-- > f.Begin;) {
            const TEMWSegment& s = segments_[k];
            auto [fx, fy] = from[k - f.Begin];
            if (s.Op == TEMWSegment::soLine)
                out.LineTo(fx, fy);
            else if (s.Op == TEMWSegment::soCurve)
                out.CurveTo(s.V[2], s.V[3], s.V[0], s.V[1], fx, fy);
        }
        // A close is written only if the figure had one, so open figures stay open.
        if (closed)
            out.Close();
    }
    out.figureOpen_ = false;
    return out;
}

// Every coordinate is converted through the canvas's point mapping.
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
