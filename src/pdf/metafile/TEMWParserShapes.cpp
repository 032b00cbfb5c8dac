// Lines, polygons, curves, boxes, arcs and paths, and how they are painted.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "emf/EmfRecordTypes.h"
#include "pdf/document/TPDFCanvas.h"
#include "pdf/metafile/TEMWParser.h"

namespace cvp::pdf {

using namespace emf;

namespace {

constexpr double kPi = std::numbers::pi;

// The angle of a radial point as a parameter of the ellipse.
double EllipseAngle(double px, double py, double cx, double cy, double rx, double ry) {
    // Dividing by the radii turns the ellipse into a unit circle, so the ellipse point at the
    // returned parameter lies on the ray from the centre through (px, py).
    return std::atan2((py - cy) / ry, (px - cx) / rx);
}

}  // namespace

// Inside a path bracket the path keeps growing across records; otherwise each shape record starts
// with an empty path.
void TEMWParser::BeginShape() {
    if (!inBracket_)
        path_.Clear();
}

// Inside a bracket nothing is painted: the path waits for a fill, stroke or clip-path record.
// Outside, each record paints its own path and discards it.
void TEMWParser::EndShape(TPaint paint) {
    if (inBracket_)
        return;
    Paint(paint, path_);
    path_.Clear();
}

// Chooses stroke, fill or both from what the record wants and which of the pen and brush are not
// null. Example: a polygon with a null brush is only stroked, and a pFill path with a null brush
// paints nothing.
void TEMWParser::Paint(TPaint paint, const TEMWPath& path) {
    if (path.Empty())
        return;
    bool pen = !PenIsNull();
    bool brush = !BrushIsNull();
    // Boxes always fill with the nonzero rule.
    bool evenOdd = dc_.FillAlternate && paint != pBox;
    TPDFCanvas& c = *canvas_;
    switch (paint) {
        case pStroke:
            if (!pen)
                return;
            break;
        case pFill:
            if (!brush)
                return;
            break;
        case pFillStroke:
        case pBox:
            if (!pen && !brush)
                return;
            break;
    }
    // The clip is applied first because leaving a clip level resets the pen and brush state
    // already written, which the syncs below then write again.
    ApplyClip();
    if (pen && paint != pFill)
        SyncPen();
    if (brush && paint != pStroke)
        SyncBrush();
    segmentsWritten_ += path.Emit(c);
    // Falls back to stroking when the fill-and-stroke case has no brush, and to filling when it
    // has no pen.
    if (paint == pStroke || (paint != pFill && !brush)) {
        c.Stroke();
    } else if (paint == pFill || !pen) {
        evenOdd ? c.EoFill() : c.Fill();
    } else {
        evenOdd ? c.EoFillAndStroke() : c.FillAndStroke();
    }
}

// Moves the current position. Only inside a bracket does the move also start a new figure in the
// path.
void TEMWParser::MoveLogical(double x, double y) {
    dc_.CurX = x;
    dc_.CurY = y;
    if (inBracket_) {
        TEMWPoint p = ToDrawing(x, y);
        path_.MoveTo(p.X, p.Y);
    }
}

// Adds a line in the shared path, with no check that a figure is open; callers call EnsureFigure
// or MoveTo first.
void TEMWParser::LineLogical(double x, double y) {
    TEMWPoint p = ToDrawing(x, y);
    path_.LineTo(p.X, p.Y);
}

// Starts a figure at the current position when none is open, so "to" records continue from there.
void TEMWParser::EnsureFigure() {
    if (path_.FigureOpen())
        return;
    TEMWPoint p = ToDrawing(dc_.CurX, dc_.CurY);
    path_.MoveTo(p.X, p.Y);
}

// With an axis-aligned world transform, the mapped corners are put in order (the mapping may flip
// y or mirror) and added as one rectangle. Any other transform gives a closed four-corner polygon,
// so a rotated box stays rotated.
void TEMWParser::AddRectLogical(TEMWPath& path, double l, double t, double r, double b) {
    if (dc_.Mapping.World().AxisAligned()) {
        TEMWPoint a = ToDrawing(l, t);
        TEMWPoint z = ToDrawing(r, b);
        path.Rect(std::min(a.X, z.X), std::min(a.Y, z.Y), std::fabs(z.X - a.X),
                  std::fabs(z.Y - a.Y));
        return;
    }
    // Corners are taken in order round the box, so the polygon does not cross itself.
    const double corners[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
    for (int i = 0; i < 4; ++i) {
        TEMWPoint p = ToDrawing(corners[i][0], corners[i][1]);
        i == 0 ? path.MoveTo(p.X, p.Y) : path.LineTo(p.X, p.Y);
    }
    path.Close();
}

void TEMWParser::AddArcLogical(double cx, double cy, double rx, double ry, double a0,
                               double sweep) {
    // The sweep is clamped to one turn, so at most four curves are needed.
    sweep = std::clamp(sweep, -2 * kPi, 2 * kPi);
    // Uses one cubic curve for each quarter turn or part of one. The small tolerance keeps an
    // exact quarter from counting as two. Example: a full turn gives n = 4 and step π/2.
    int n = std::clamp(int(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)), 1, 4);
    double step = sweep / n;
    // Control-point distance for a circular arc of the given step. For a quarter turn it is
    // 4/3·tan(π/8), about 0.5523 of the radius.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < n; ++i) {
        double a = a0 + i * step, b = a + step;
        double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        // Control points lie along the tangent (−sin, cos), k ahead of the start and k back from
        // the end, scaled by each radius. They are then mapped like any other point.
        TEMWPoint p1 = ToDrawing(cx + rx * (ca - k * sa), cy + ry * (sa + k * ca));
        TEMWPoint p2 = ToDrawing(cx + rx * (cb + k * sb), cy + ry * (sb - k * cb));
        TEMWPoint p3 = ToDrawing(cx + rx * cb, cy + ry * sb);
        path_.CurveTo(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
    }
}

void TEMWParser::AddEllipseLogical(double l, double t, double r, double b) {
    // Radii are halved absolute extents, so a box given in either corner order draws the same
    // ellipse.
    double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    TEMWPoint start = ToDrawing(cx + rx, cy);
    path_.MoveTo(start.X, start.Y);
    AddArcLogical(cx, cy, rx, ry, 0, 2 * kPi);
    path_.Close();
}

void TEMWParser::PolyRecord(const EmfRecord& rec) {
    auto v = ParsePoly(rec);
    if (!v)
        return;
    const std::vector<PointL>& pts = v->points;
    size_t n = pts.size();
    auto to = [&](size_t i) { return ToDrawing(pts[i].x, pts[i].y); };
    switch (rec.type) {
        // A Bézier set is a start point plus three points per curve. Trailing points that do not
        // make a whole curve are ignored; with 6 points, the last two are dropped.
        case EMR_POLYBEZIER:
        case EMR_POLYBEZIER16: {
            if (n < 4)
                return;
            BeginShape();
            TEMWPoint p = to(0);
            path_.MoveTo(p.X, p.Y);
            for (size_t i = 1; i + 2 < n; i += 3) {
                TEMWPoint a = to(i), b = to(i + 1), c = to(i + 2);
                path_.CurveTo(a.X, a.Y, b.X, b.Y, c.X, c.Y);
            }
            EndShape(pStroke);
            return;
        }
        case EMR_POLYGON:
        case EMR_POLYGON16:
        case EMR_POLYLINE:
        case EMR_POLYLINE16: {
            if (n < 1)
                return;
            BeginShape();
            TEMWPoint p = to(0);
            path_.MoveTo(p.X, p.Y);
            for (size_t i = 1; i < n; ++i) {
                p = to(i);
                path_.LineTo(p.X, p.Y);
            }
            // Only polygons are closed and filled; polylines are stroked open.
            bool polygon = rec.type == EMR_POLYGON || rec.type == EMR_POLYGON16;
            if (polygon)
                path_.Close();
            EndShape(polygon ? pFillStroke : pStroke);
            return;
        }
        case EMR_POLYBEZIERTO:
        case EMR_POLYBEZIERTO16: {
            if (n < 3)
                return;
            BeginShape();
            // "To" records begin at the current position and do not move to their first point.
            EnsureFigure();
            size_t i = 0;
            for (; i + 2 < n; i += 3) {
                TEMWPoint a = to(i), b = to(i + 1), c = to(i + 2);
                path_.CurveTo(a.X, a.Y, b.X, b.Y, c.X, c.Y);
            }
            // The current position becomes the last curve's end point. With 7 points, i stops at 6
            // and pts[5] is that end; pts[6] is unused.
            dc_.CurX = pts[i - 1].x;
            dc_.CurY = pts[i - 1].y;
            EndShape(pStroke);
            return;
        }
        case EMR_POLYLINETO:
        case EMR_POLYLINETO16: {
            if (n < 1)
                return;
            BeginShape();
            EnsureFigure();
            for (size_t i = 0; i < n; ++i) {
                TEMWPoint p = to(i);
                path_.LineTo(p.X, p.Y);
            }
            // The last point becomes the current position, which the next "to" record starts from.
            dc_.CurX = pts[n - 1].x;
            dc_.CurY = pts[n - 1].y;
            EndShape(pStroke);
            return;
        }
        default:
            return;
    }
}

void TEMWParser::PolyPolyRecord(const EmfRecord& rec) {
    auto v = ParsePolyPoly(rec);
    if (!v)
        return;
    bool polygon = rec.type == EMR_POLYPOLYGON || rec.type == EMR_POLYPOLYGON16;
    BeginShape();
    size_t at = 0;
    for (uint32_t count : v->counts) {
        // Each non-empty group is its own figure; an empty group only skips past its count.
        if (count > 0) {
            for (uint32_t i = 0; i < count; ++i) {
                const PointL& q = v->points[at + i];
                TEMWPoint p = ToDrawing(q.x, q.y);
                i == 0 ? path_.MoveTo(p.X, p.Y) : path_.LineTo(p.X, p.Y);
            }
            if (polygon)
                path_.Close();
        }
        at += count;
    }
    // One paint for all the polygons, so that holes stay holes.
    EndShape(polygon ? pFillStroke : pStroke);
}

void TEMWParser::PolyDrawRecord(const EmfRecord& rec) {
    auto v = ParsePolyDraw(rec);
    if (!v || v->points.empty())
        return;
    // Point-type values: the close flag is bit 1, joined with line, Bézier or move.
    constexpr uint8_t kClose = 1, kLine = 2, kBezier = 4, kMove = 6;
    const auto& pts = v->points;
    const auto& types = v->types;
    size_t n = std::min(pts.size(), types.size());
    BeginShape();
    EnsureFigure();
    size_t last = n;
    for (size_t i = 0; i < n; ++i) {
        // The close flag is removed first so the kind can be compared exactly.
        uint8_t kind = types[i] & ~kClose;
        uint8_t closing = types[i] & kClose;
        TEMWPoint p = ToDrawing(pts[i].x, pts[i].y);
        if (kind == kMove) {
            path_.MoveTo(p.X, p.Y);
        } else if (kind == kLine) {
            path_.LineTo(p.X, p.Y);
        } else if (kind == kBezier && i + 2 < n) {
            TEMWPoint b = ToDrawing(pts[i + 1].x, pts[i + 1].y);
            TEMWPoint c = ToDrawing(pts[i + 2].x, pts[i + 2].y);
            path_.CurveTo(p.X, p.Y, b.X, b.Y, c.X, c.Y);
            i += 2;
            // After the skip, i points at the curve's end point, so both the close flag and the
            // current position come from that point.
            closing = types[i] & kClose;
        } else {
            continue;  // a malformed type ends nothing but itself
        }
        last = i;
        if (closing)
            path_.Close();
    }
    // The current position moves only if at least one point was drawn.
    if (last < n) {
        dc_.CurX = pts[last].x;
        dc_.CurY = pts[last].y;
    }
    EndShape(pStroke);
}

void TEMWParser::BoxRecord(const EmfRecord& rec) {
    RectL box;
    SizeL corner;
    if (rec.type == EMR_ROUNDRECT) {
        auto v = ParseRoundRect(rec);
        if (!v)
            return;
        box = v->box;
        corner = v->corner;
    } else {
        auto v = ParseRect(rec);
        if (!v)
            return;
        box = *v;
    }
    // Opposite corners may come in any order; with both edges ordered, an empty box can be caught.
    double l = std::min(box.left, box.right), r = std::max(box.left, box.right);
    double t = std::min(box.top, box.bottom), b = std::max(box.top, box.bottom);
    if (l == r || t == b)
        return;  // an empty box paints nothing
    BeginShape();
    if (rec.type == EMR_ELLIPSE) {
        AddEllipseLogical(l, t, r, b);
    } else if (rec.type == EMR_ROUNDRECT) {
        // The corner size is the width and height of the rounding ellipse, so the radii are half
        // of it, each capped at half the box.
        double rx = std::min(std::fabs(double(corner.cx)) / 2, (r - l) / 2);
        double ry = std::min(std::fabs(double(corner.cy)) / 2, (b - t) / 2);
        if (rx <= 0 || ry <= 0) {
            AddRectLogical(path_, l, t, r, b);
        } else {
            auto move = [&](double x, double y) {
                TEMWPoint p = ToDrawing(x, y);
                path_.MoveTo(p.X, p.Y);
            };
            move(l + rx, t);
            LineLogical(r - rx, t);
            // With y downwards, −π/2 is the top of the corner ellipse. Each corner sweeps a
            // quarter turn, going clockwise round the box from top-right to top-left.
            AddArcLogical(r - rx, t + ry, rx, ry, -kPi / 2, kPi / 2);
            LineLogical(r, b - ry);
            AddArcLogical(r - rx, b - ry, rx, ry, 0, kPi / 2);
            LineLogical(l + rx, b);
            AddArcLogical(l + rx, b - ry, rx, ry, kPi / 2, kPi / 2);
            LineLogical(l, t + ry);
            AddArcLogical(l + rx, t + ry, rx, ry, kPi, kPi / 2);
            path_.Close();
        }
    } else {
        AddRectLogical(path_, l, t, r, b);
    }
    EndShape(pBox);
}

void TEMWParser::ArcRecord(const EmfRecord& rec) {
    auto v = ParseArc(rec);
    if (!v)
        return;
    double l = std::min(v->box.left, v->box.right), r = std::max(v->box.left, v->box.right);
    double t = std::min(v->box.top, v->box.bottom), b = std::max(v->box.top, v->box.bottom);
    double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    if (rx <= 0 || ry <= 0)
        return;
    // The start and end points only give directions; the arc runs between where those rays meet
    // the ellipse.
    double a0 = EllipseAngle(v->start.x, v->start.y, cx, cy, rx, ry);
    double a1 = EllipseAngle(v->end.x, v->end.y, cx, cy, rx, ry);
    double sweep;
    // With y downwards, a positive sweep runs clockwise on the page. Adding 4π keeps the fmod
    // argument positive. Equal start and end angles draw the whole ellipse.
    if (dc_.ArcClockwise) {
        sweep = std::fmod(a1 - a0 + 4 * kPi, 2 * kPi);
        if (sweep < 1e-9)
            sweep = 2 * kPi;
    } else {
        // Example: a0 = 0 and a1 = π/2 give a sweep of −3π/2 here, but +π/2 in the clockwise case.
        sweep = -std::fmod(a0 - a1 + 4 * kPi, 2 * kPi);
        if (sweep > -1e-9)
            sweep = -2 * kPi;
    }
    // The true start point on the ellipse, which can differ from the record's radial point.
    double sx = cx + rx * std::cos(a0), sy = cy + ry * std::sin(a0);
    BeginShape();
    switch (rec.type) {
        // Arcto first draws a line from the current position to the arc's start.
        case EMR_ARCTO:
            EnsureFigure();
            LineLogical(sx, sy);
            break;
        // A pie starts at the centre and draws a line out to the arc's start; closing the path
        // then adds the second radius.
        case EMR_PIE: {
            TEMWPoint c = ToDrawing(cx, cy);
            path_.MoveTo(c.X, c.Y);
            LineLogical(sx, sy);
            break;
        }
        default: {
            TEMWPoint s = ToDrawing(sx, sy);
            path_.MoveTo(s.X, s.Y);
            break;
        }
    }
    AddArcLogical(cx, cy, rx, ry, a0, sweep);
    if (rec.type == EMR_ARCTO) {
        dc_.CurX = cx + rx * std::cos(a0 + sweep);
        dc_.CurY = cy + ry * std::sin(a0 + sweep);
    }
    // Chords and pies are closed and filled; an arc or arcto is only stroked.
    bool closed = rec.type == EMR_CHORD || rec.type == EMR_PIE;
    if (closed)
        path_.Close();
    EndShape(closed ? pFillStroke : pStroke);
}

void TEMWParser::AngleArcRecord(const EmfRecord& rec) {
    auto v = ParseAngleArc(rec);
    if (!v || !std::isfinite(v->startAngle) || !std::isfinite(v->sweepAngle))
        return;
    // A zero radius still draws the line to the centre and moves the current position there.
    double r = v->radius;
    // Angles count counter-clockwise on the page, where y grows downwards.
    double a0 = -double(v->startAngle) * kPi / 180;
    double sweep = std::clamp(-double(v->sweepAngle) * kPi / 180, -2 * kPi, 2 * kPi);
    double cx = v->center.x, cy = v->center.y;
    BeginShape();
    EnsureFigure();
    // The line from the current position to the arc's start is always drawn.
    LineLogical(cx + r * std::cos(a0), cy + r * std::sin(a0));
    if (r > 0 && sweep != 0)
        AddArcLogical(cx, cy, r, r, a0, sweep);
    // Example: with a start of 90° and a sweep of 90°, a0 is −π/2 (the top) and the end is at −π,
    // the circle's left point, which becomes the current position.
    dc_.CurX = cx + r * std::cos(a0 + sweep);
    dc_.CurY = cy + r * std::sin(a0 + sweep);
    EndShape(pStroke);
}

void TEMWParser::LineToRecord(const EmfRecord& rec) {
    auto v = ParsePoint(rec);
    if (!v)
        return;
    BeginShape();
    // Starts a figure at the current position when none is open, then updates the position to the
    // line's end.
    EnsureFigure();
    LineLogical(v->x, v->y);
    dc_.CurX = v->x;
    dc_.CurY = v->y;
    EndShape(pStroke);
}

void TEMWParser::SetPixelRecord(const EmfRecord& rec) {
    auto v = ParseSetPixelV(rec);
    if (!v)
        return;
    // One device pixel, filled: a stroked dot would depend on the line cap.
    TEMWPoint d = dc_.Mapping.ToDevice(v->pixel.x, v->pixel.y);
    // The point's device position is floored to the pixel that contains it, and that pixel is
    // filled with the record's colour.
    TEMWPoint p = DeviceToDrawing(std::floor(d.X), std::floor(d.Y));
    TEMWPath dot;
    // One device pixel is kx·s by ky·s drawing units.
    dot.Rect(p.X, p.Y, kx_ * s_, ky_ * s_);
    ApplyClip();
    SetFillColor(v->color);
    segmentsWritten_ += dot.Emit(*canvas_);
    canvas_->Fill();
}

void TEMWParser::RegionPaintRecord(const EmfRecord& rec) {
    auto v = ParseRegionPaint(rec);
    if (!v || v->region.rects.empty())
        return;
    TEMWBrush brush = dc_.Brush;
    // Fillrgn names its brush, stock or from the object table. Any other region record paints with
    // the selected brush. A bad index or a non-brush object draws nothing.
    if (rec.type == EMR_FILLRGN) {
        if (v->ihBrush & STOCK_OBJECT_FLAG) {
            TEMWPen pen;
            emf::LogFontW font;
            bool fontSelected;
            if (!SelectStockObject(v->ihBrush, pen, brush, font, fontSelected))
                return;
        } else if (v->ihBrush < objects_.size() &&
                   objects_[v->ihBrush].Kind == TEMWObject::okBrush) {
            brush = objects_[v->ihBrush].Brush;
        } else {
            return;
        }
    }
    // Only the brush's solid colour is used.
    if (brush.Null())
        return;
    TEMWPath area;
    // Each region rectangle becomes a rectangle of one shared path, painted in a single fill.
    for (const RectL& r : v->region.rects)
        AddRectLogical(area, r.left, r.top, r.right, r.bottom);
    ApplyClip();
    SetFillColor(brush.Color);
    segmentsWritten_ += area.Emit(*canvas_);
    canvas_->Fill();
}

void TEMWParser::PathRecord(uint32_t type) {
    switch (type) {
        case EMR_BEGINPATH:
            path_.Clear();
            inBracket_ = true;
            break;
        // Ending the bracket keeps the path for a later fill, stroke or clip-path record.
        case EMR_ENDPATH:
            inBracket_ = false;
            break;
        case EMR_CLOSEFIGURE:
            if (inBracket_)
                path_.Close();
            break;
        // Painting ends the bracket and discards the path, so a second paint record finds nothing
        // to draw.
        case EMR_FILLPATH:
        case EMR_STROKEANDFILLPATH:
        case EMR_STROKEPATH:
            inBracket_ = false;
            Paint(type == EMR_FILLPATH     ? pFill
                  : type == EMR_STROKEPATH ? pStroke
                                           : pFillStroke,
                  path_);
            path_.Clear();
            break;
        // Discards the path without painting it.
        case EMR_ABORTPATH:
            path_.Clear();
            inBracket_ = false;
            break;
        default:
            break;
    }
}

}  // namespace cvp::pdf
