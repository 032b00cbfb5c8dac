/*
 * These are helpers shared by the TrueType font writers. They read the face's metrics, taking
 * design values from head, OS/2 and post where those tables can be read, and they build the PDF
 * name and a random subset prefix. They also write the descriptor and the compressed font file as
 * PDF objects. A descriptor that embeds the program needs the object number that WriteFontProgram
 * returns.
 */
#include "pdf/fonts/TrueTypeFontParts.h"

#include <cmath>
#include <random>
#include <string_view>

#include "pdf/document/PDFFormat.h"
#include "pdf/document/TPDFCompressionStream.h"
#include "pdf/fonts/TrueTypeData.h"

namespace cvp::pdf {

bool TrueTypeFontIdentity::Answers(const std::string& upperFace, int requestedStyle) const {
    for (const auto& [face, style] : requests)
        if (style == requestedStyle && face == upperFace)
            return true;
    return false;
}

// Example: 1854 units at 2048 per em give 905.27, which rounds to 905. A zero or negative em
// yields 0.
int ToThousandths(int units, int unitsPerEm) {
    if (unitsPerEm <= 0)
        return 0;
    return static_cast<int>(std::lround(units * 1000.0 / unitsPerEm));
}

TrueTypeFaceMetrics ReadFaceMetrics(const fonts::FontFace& face) {
    TrueTypeFaceMetrics m;
    // The cell metrics are taken at an em of 1000. The outline values start from them, with the
    // descent's sign flipped, and stay that way when OS/2 cannot be read.
    const fonts::FontMetrics cell = face.Metrics(1000);
    m.ascent = cell.ascent;
    m.descent = cell.descent;
    m.fixedPitch = face.IsFixedPitch();
    const int upem = face.UnitsPerEm();
    m.outlineAscent = m.ascent;
    m.outlineDescent = -m.descent;
    // A face without these tables keeps the cell metrics and an empty box.
    try {
        const ttf::Bytes head = face.Table(fonts::MakeTag('h', 'e', 'a', 'd'));
        // Bytes 36 to 43 of head hold xMin, yMin, xMax and yMax in design units. Each table is
        // read in its own try, so a short or missing one leaves only its own fields untouched.
        for (int i = 0; i < 4; ++i)
            m.bbox[i] = ToThousandths(ttf::S16(head, 36 + 2 * size_t(i)), upem);
    } catch (const std::exception&) {
    }
    try {
        const ttf::Bytes os2 = face.Table(fonts::MakeTag('O', 'S', '/', '2'));
        // These are the OS/2 typographic ascender and descender at bytes 68 and 70; the descender
        // is already negative there.
        m.outlineAscent = ToThousandths(ttf::S16(os2, 68), upem);
        m.outlineDescent = ToThousandths(ttf::S16(os2, 70), upem);
    } catch (const std::exception&) {
    }
    try {
        const ttf::Bytes post = face.Table(fonts::MakeTag('p', 'o', 's', 't'));
        // italicAngle is a signed 16.16 fixed value: 0xFFF40000 reads as -786432, which rounds to
        // -12 degrees.
        const auto angle = static_cast<int32_t>(ttf::U32(post, 4));
        m.italicAngle = static_cast<int>(std::lround(angle / 65536.0));
    } catch (const std::exception&) {
    }
    return m;
}

std::string PDFFontName(const std::string& faceName, int style) {
    std::string name;
    // Example: "Times New Roman" with style 3 becomes Times#20New#20Roman#20Bold#20Italic.
    for (char c : faceName) {
        if (c == ' ')
            name += "#20";
        else
            name += c;
    }
    if (style & 1)
        name += "#20Bold";
    if (style & 2)
        name += "#20Italic";
    return name;
}

std::string SubsetTag() {
    // One generator a thread: the PDFs of a folder are written side by side.
    thread_local std::mt19937 random{std::random_device{}()};
    // The range 0 to 24 gives the 25 letters A to Y.
    std::uniform_int_distribution<int> letter(0, 'Y' - 'A');
    std::string tag;
    for (int i = 0; i < 6; ++i)
        tag += static_cast<char>('A' + letter(random));
    return tag + "+";
}

int WriteFontDescriptor(TPDFEngine& engine, const TrueTypeFaceMetrics& m, const std::string& name,
                        int fontFile) {
    const int number = engine.NewObjectNumber();
    engine.StartObject(number);
    engine.PutLine("/Type /FontDescriptor");
    engine.PutLine("/Ascent " + IntToStr(m.outlineAscent));
    // CapHeight, Flags and StemV are written with the same values for every face.
    engine.PutLine("/CapHeight 666");
    engine.PutLine("/Descent " + IntToStr(m.outlineDescent));
    engine.PutLine("/Flags 32");
    engine.PutLine("/FontBBox [" + IntToStr(m.bbox[0]) + " " + IntToStr(m.bbox[1]) + " " +
                   IntToStr(m.bbox[2]) + " " + IntToStr(m.bbox[3]) + "]");
    engine.PutLine("/FontName /" + name);
    engine.PutLine("/ItalicAngle " + IntToStr(m.italicAngle));
    engine.PutLine("/StemV 87");
    if (fontFile != 0)
        engine.PutLine("/FontFile2 " + Reference(fontFile));
    engine.EndObject();
    return number;
}

int WriteFontProgram(TPDFEngine& engine, const std::vector<uint8_t>& program,
                     bool lineEndBeforeEndstream) {
    const std::string compressed = FlateCompress(
        std::string_view(reinterpret_cast<const char*>(program.data()), program.size()),
        kMaxCompressionLevel);
    const int number = engine.NewObjectNumber();
    engine.StartObject(number);
    // /Length counts the compressed bytes in the stream, and /Length1 counts the uncompressed
    // program.
    engine.PutLine("/Filter /FlateDecode /Length " + IntToStr(int64_t(compressed.size())) +
                   " /Length1 " + IntToStr(int64_t(program.size())));
    engine.StartStream();
    engine.PutData(compressed);
    // The line end is written after the counted data, so /Length stays the compressed size.
    if (lineEndBeforeEndstream)
        engine.PutData("\r\n");
    engine.EndStream();
    return number;
}

}  // namespace cvp::pdf
