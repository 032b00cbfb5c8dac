#pragma once
// A path in drawing coordinates (Resolution units, y downwards), kept as data
// so that it can be painted, used as a clip and written again after a
// restore.

#include <cstddef>
#include <optional>
#include <vector>

namespace cvp::pdf {

class TPDFCanvas;

struct TEMWSegment {
    enum TOp : unsigned char { soMove, soLine, soCurve, soClose, soRect };
    TOp Op;
    // Move, line: one point. Curve: three. Rect: x, y (top-left), width, height.
    double V[6];
};

class TEMWPath {
public:
    void Clear() {
        segments_.clear();
        figureOpen_ = false;
    }
    bool Empty() const { return segments_.empty(); }
    size_t Size() const { return segments_.size(); }
    // True while a figure is open for lines and curves to continue.
    bool FigureOpen() const { return figureOpen_; }

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void Close();
    void Rect(double x, double y, double width, double height);
    void Append(const TEMWPath& other);

    // The path with every figure winding as "re" does, or with the figures
    // after the first winding the other way when the first is an outside
    // and the rest its holes; empty when every figure winds so already.
    // Filled with the nonzero rule, such paths joined make their union.
    std::optional<TEMWPath> Rewound(bool firstIsOutside) const;

    // Writes the path construction operators; returns the segments written.
    size_t Emit(TPDFCanvas& canvas) const;
    const std::vector<TEMWSegment>& Segments() const { return segments_; }

private:
    std::vector<TEMWSegment> segments_;
    bool figureOpen_ = false;
};

}  // namespace cvp::pdf
