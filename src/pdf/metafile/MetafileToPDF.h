#pragma once
// One enhanced metafile as a one-page PDF whose page fits the drawing.

#include <cstdint>
#include <span>
#include <string>

#include "emf/EmfTypes.h"
#include "pdf/document/TPDFPage.h"

namespace cvp::pdf {

// The page for a metafile: the device pixels it covers (its bounds, or its
// frame when the bounds are empty) and the size of one pixel in points,
// taken from the metafile's reference device.
struct TMetafilePageFit {
    emf::RectL Area;  // device pixels, inclusive
    double PointsPerPixelX = 0.75;
    double PointsPerPixelY = 0.75;
    int WidthPoints = 1;
    int HeightPoints = 1;
};
TMetafilePageFit FitMetafilePage(const emf::EmfHeader& header);

// Writes the PDF file; raises EPDFError when the metafile's header is
// unreadable or the file cannot be written (no file is left behind then).
TPDFPlayReport ConvertMetafileToPDF(std::span<const uint8_t> emf, const std::string& pdfPath,
                                    const std::string& title);

}  // namespace cvp::pdf
