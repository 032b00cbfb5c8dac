#pragma once
// The text line matrix as a reader computes it from what was written, so
// that a line of the same size and angle can be placed by a move from the
// last one ("tx ty Td") instead of a whole new matrix.

#include <string>
#include <string_view>

namespace cvp::pdf {

class TPDFLineMatrix {
public:
    // Appends the operator that makes the line matrix a b c d x y (each as
    // the two-decimal numbers of "Tm" give it): "Tm", or with relative set
    // a "Td" whose five-decimal offsets land within 0.0001 of that origin.
    void Set(std::string& out, double a, double b, double c, double d, double x, double y,
             bool relative);
    // A "dx 0 Td" written by the caller: the line matrix moved along its x axis.
    void Moved(std::string_view writtenDx);
    // After "BT" (identity) or "ET": the next matrix is written whole.
    void Forget() { valid_ = false; }

private:
    bool valid_ = false;
    std::string scale_;  // "a b c d " as written
    double a_ = 1, b_ = 0, c_ = 0, d_ = 1;
    double x_ = 0, y_ = 0;  // the origin the reader holds
};

}  // namespace cvp::pdf
