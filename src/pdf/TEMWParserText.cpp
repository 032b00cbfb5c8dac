#include "pdf/TEMWParser.h"

namespace cvp::pdf {

// Text records (EXTTEXTOUTA, EXTTEXTOUTW, SMALLTEXTOUT, POLYTEXTOUTA/W) come
// here outside path brackets. They draw nothing yet; the text converter
// takes over here, with the font, colours, alignment, background mode and
// current position of DC(), FontChanged, ToDrawing, ScaleFactor,
// SetFillColor and ApplyClip.
void TEMWParser::TextRecord(const emf::EmfRecord&) {}

}  // namespace cvp::pdf
