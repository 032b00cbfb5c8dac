#pragma once
// A form XObject: content drawn once in its own space and placed on a page
// through its matrix.

#include <array>

#include "pdf/document/TPDFCanvas.h"

namespace cvp::pdf {

class TPDFForm : public TPDFCanvas {
public:
    TPDFForm(TPDFEngine& engine, int width, int height, int resolution)
        : TPDFCanvas(engine, width, height, resolution) {}

    void SetSize(int width, int height) { SetSizeUnchecked(width, height); }
    void SetMatrix(double a, double b, double c, double d, double e, double f) {
        Matrix = {a, b, c, d, e, f};
    }
    std::array<double, 6> Matrix{1, 0, 0, 1, 0, 0};

    // Writes the form with its own number and releases its content.
    void Save();
};

}  // namespace cvp::pdf
