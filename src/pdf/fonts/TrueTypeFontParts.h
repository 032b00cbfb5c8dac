#pragma once
// What both TrueType font kinds share: the face's metrics at an em of 1000,
// the PDF font name, the font descriptor and the embedded font file stream.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fonts/FontService.h"
#include "pdf/document/TPDFEngine.h"

namespace cvp::pdf {

struct TrueTypeFaceMetrics {
    // Cell metrics as the text layout uses them (descent below the baseline, positive).
    int ascent = 0;
    int descent = 0;
    bool fixedPitch = false;
    // Design metrics for the descriptor.
    int outlineAscent = 0;
    int outlineDescent = 0;
    int bbox[4] = {0, 0, 0, 0};  // left, bottom, right, top
    int italicAngle = 0;         // degrees
};

// The face file a font was made from, and the requests (face as asked,
// upper-cased, and style) that it answers.
struct TrueTypeFontIdentity {
    std::string file;
    int faceIndex = 0;
    std::vector<std::pair<std::string, int>> requests;
    bool Answers(const std::string& upperFace, int requestedStyle) const;
};

TrueTypeFaceMetrics ReadFaceMetrics(const fonts::FontFace& face);

// Design units to thousandths of the em, rounded.
int ToThousandths(int units, int unitsPerEm);

// The face with its spaces as "#20", then "#20Bold" and "#20Italic" by style.
std::string PDFFontName(const std::string& faceName, int style);

// Six random letters A to Y and "+", the prefix of an embedded subset's name.
std::string SubsetTag();

// Writes the descriptor as a new object and returns its number; fontFile 0
// writes no /FontFile2.
int WriteFontDescriptor(TPDFEngine& engine, const TrueTypeFaceMetrics& metrics,
                        const std::string& name, int fontFile);

// Compresses the program at the highest level and writes it as a new stream
// object; returns its number.
int WriteFontProgram(TPDFEngine& engine, const std::vector<uint8_t>& program,
                     bool lineEndBeforeEndstream);

}  // namespace cvp::pdf
