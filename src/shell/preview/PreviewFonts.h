#pragma once
// Screen fonts for playing page recordings: the same font files the layout
// measured with, found through the font service, as QRawFont at any pixel size.

#include <QRawFont>
#include <memory>
#include <string>

#include "fonts/FontService.h"

namespace cvp::shell {

struct PreviewFont {
    std::shared_ptr<const cvp::fonts::FontFace> face;  // the layout's metrics
    QRawFont raw;                                      // at the requested pixel size
};

// Returns an invalid raw font (and no face) when nothing usable matches.
// Results are kept for the GUI thread, so repeated paints cost nothing.
PreviewFont PreviewFontFor(const std::string& family, bool bold, bool italic, double pixelSize);

}  // namespace cvp::shell
