#pragma once
// The average character width a font mapper stretches a face to when a
// logical font asks for a width of its own.

#include "fonts/FontService.h"

namespace cvp::fonts {

// In ems: lower-case letters and the space weighted by their frequency in
// text. (A face's stored average may be taken over all its glyphs, which
// would not match the face a substitute stands in for.) 0.5 without units.
double AverageCharWidthEm(const FontFace& face);

}  // namespace cvp::fonts
