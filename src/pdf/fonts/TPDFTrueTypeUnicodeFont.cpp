/*
 * Builds the two-byte font, whose content codes are the face's glyph indexes. TTTFData holds one
 * entry per cmap code point (glyph, width, used flag) plus records for glyphs reached only by
 * index. MarkUsed and SelectGlyph set those flags during layout. Save then writes the descriptor,
 * a CIDFontType2 with the used glyphs' widths, a compressed ToUnicode map from glyph to code
 * point, and last the Type0 font under this font's own object number.
 */
#include "pdf/fonts/TPDFTrueTypeUnicodeFont.h"

#include <algorithm>
#include <vector>

#include "pdf/document/PDFFormat.h"
#include "pdf/document/TPDFCompressionStream.h"
#include "pdf/fonts/TAnsiFontSubset.h"
#include "pdf/fonts/TPDFTrueTypeFont.h"

namespace cvp::pdf {

namespace {

// Code points of UTF-8 text; malformed bytes are skipped.
std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<uint8_t>(text[i]);
        // The lead byte gives the number of continuation bytes: 0xxxxxxx none, 110xxxxx one,
        // 1110xxxx two, 11110xxx three; any other lead, such as a stray continuation byte, gets
        // -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= text.size()) {
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: for C3 A9, extra is 1, the lead gives 0x03,
        // and the result is (0x03 << 6) | 0x29 = 0xE9.
        uint32_t cp = extra == 0 ? b : b & (0x3Fu >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<uint8_t>(text[i + size_t(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Only the lead is skipped, so the byte after it is tried as a new lead.
        if (!ok) {
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

}  // namespace

// data_ is built from *face_, which is declared earlier and so initialised first; TTTFData throws
// when the face's hhea, maxp or cmap data is unusable.
TPDFTrueTypeUnicodeFont::TPDFTrueTypeUnicodeFont(TPDFEngine& engine, std::string resourceName,
                                                 std::shared_ptr<const fonts::FontFace> face,
                                                 std::string faceName, int style, bool embed)
    : TPDFFont(engine, std::move(resourceName)),
      face_(std::move(face)),
      faceName_(std::move(faceName)),
      style_(style),
      embed_(embed),
      metrics_(ReadFaceMetrics(*face_)),
      data_(*face_) {}

void TPDFTrueTypeUnicodeFont::MarkUsed(std::string_view text) {
    for (uint32_t cp : DecodeUtf8(text))
        MarkUsed(cp);
}

void TPDFTrueTypeUnicodeFont::MarkAllUsed() {
    // A code point the face does not map marks the fallback entry that Find returns instead.
    for (uint32_t cp = 32; cp < 256; ++cp)
        MarkUsed(cp);
}

uint16_t TPDFTrueTypeUnicodeFont::SelectGlyph(uint32_t codePoint) {
    // An unmapped code point falls back to the first entry, the lowest mapped code point, and that
    // glyph is returned and marked.
    TGlyphEntry& entry = data_.Find(codePoint);
    entry.used = true;
    return entry.glyph;
}

uint16_t TPDFTrueTypeUnicodeFont::SelectGlyphIndex(uint16_t glyph) {
    // A glyph reached by index uses the lowest code point that maps it, so the ToUnicode map can
    // give text back; if no code point maps it, it gets a separate unmapped record.
    TGlyphEntry& entry = data_.FindGlyph(glyph);
    entry.used = true;
    return entry.glyph;
}

std::string TPDFTrueTypeUnicodeFont::ToUnicodeText() const {
    std::vector<const TGlyphEntry*> used;
    for (const TGlyphEntry& e : data_.Entries())
        if (e.used)
            used.push_back(&e);
    std::vector<std::string> lines;
    const std::string& r = ResourceName();
    lines.push_back(
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << ");
    lines.push_back("/Registry (" + r + "+0) /Ordering (T42UV) /Supplement 0 >> def");
    lines.push_back("/CMapName /" + r + "+0 def");
    lines.push_back("/CMapType 2 def");
    // Two-byte codespace ranges bound each byte separately, so only the full
    // range covers every glyph between the lowest and the highest.
    lines.push_back("1 begincodespacerange <0000> <FFFF> endcodespacerange");
    // Entries are written in groups of at most 100, so 250 used glyphs give groups of 100, 100 and
    // 50.
    size_t next = 0;
    while (next < used.size()) {
        const size_t count = std::min<size_t>(100, used.size() - next);
        lines.push_back(IntToStr(int64_t(count)) + " beginbfchar");
        for (size_t i = 0; i < count; ++i, ++next) {
            std::string line = "<";
            // Each line maps the glyph index, which is the content code under Identity-H, to the
            // entry's code point.
            AppendHex4(line, used[next]->glyph);
            line += "> <";
            AppendHex4(line, used[next]->code);
            line += ">";
            lines.push_back(line);
        }
        lines.push_back("endbfchar");
    }
    lines.push_back("endcmap CMapName currentdict /CMap defineresource pop end end");
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size())
            text += '\r';
        text += "\r\n";
    }
    return text;
}

void TPDFTrueTypeUnicodeFont::Save() {
    std::vector<TGlyphEntry>& entries = data_.Entries();
    // Glyphs shown by index without a code point are written after the
    // table's entries and have no text to give back.
    std::vector<const TGlyphEntry*> unmapped;
    for (const auto& [glyph, e] : data_.Unmapped())
        if (e.used)
            unmapped.push_back(&e);
    // A program of one glyph is not accepted everywhere: two neighbours join
    // it. The added second entry is reported as the quotation mark unless it
    // is shown itself.
    size_t usedCount = unmapped.size();
    for (const TGlyphEntry& e : entries)
        usedCount += e.used ? 1 : 0;
    // A page showing only "A" has usedCount 1, so the second and third lowest code points are
    // added; with fewer than three entries, only a font with nothing used gets entry 0.
    if (usedCount < 2 && entries.size() >= 3) {
        if (!entries[1].used)
            entries[1].code = 34;
        entries[1].used = true;
        entries[2].used = true;
    } else if (usedCount == 0) {
        entries[0].used = true;
    }

    std::string name = PDFFontName(faceName_, style_);
    int fontFile = 0;
    if (embed_) {
        std::vector<uint8_t> program;
        // A face whose name contains ".TMP" is embedded whole rather than as a subset.
        if (UpperFaceName(faceName_).find(".TMP") != std::string::npos) {
            program = ReadWholeFontFile(*face_);
        } else {
            std::vector<uint16_t> glyphs;
            for (const TGlyphEntry& e : entries)
                if (e.used)
                    glyphs.push_back(e.glyph);
            for (const TGlyphEntry* e : unmapped)
                glyphs.push_back(e->glyph);
            program = data_.BuildSubset(glyphs);
        }
        fontFile = WriteFontProgram(Engine(), program, true);
        name = SubsetTag() + name;
    }
    const int descriptor = WriteFontDescriptor(Engine(), metrics_, name, fontFile);

    TPDFEngine& e = Engine();
    // The descendant font and the ToUnicode stream take fresh object numbers, while the Type0
    // dictionary keeps the number the font was given.
    const int descendant = e.NewObjectNumber();
    e.StartObject(descendant);
    e.PutLine("/Type /Font");
    e.PutLine("/BaseFont /" + name);
    e.PutLine("/Subtype /CIDFontType2");
    e.PutLine("/CIDSystemInfo <</Ordering(Identity)/Registry(Adobe)/Supplement 0>>");
    e.PutLine("/DW 1000");
    std::string w = "/W[";
    // Each used glyph is written as "glyph [width]"; glyphs not listed take the /DW width of 1000.
    auto widthOf = [&w](const TGlyphEntry& entry) {
        AppendInt(w, entry.glyph);
        w += '[';
        AppendInt(w, entry.width);
        w += ']';
    };
    for (const TGlyphEntry& entry : entries)
        if (entry.used)
            widthOf(entry);
    for (const TGlyphEntry* entry : unmapped)
        widthOf(*entry);
    w += ']';
    e.PutLine(w);
    e.PutLine("/FontDescriptor " + pdf::Reference(descriptor));
    e.EndObject();

    const std::string cmap = FlateCompress(ToUnicodeText());
    const int toUnicode = e.NewObjectNumber();
    e.StartObject(toUnicode);
    e.PutLine("/Filter /FlateDecode /Length " + IntToStr(int64_t(cmap.size())));
    e.StartStream();
    e.PutData(cmap);
    e.EndStream();

    e.StartObject(ObjectNumber());
    e.PutLine("/Type /Font");
    e.PutLine("/Subtype /Type0");
    e.PutLine("/BaseFont /" + name);
    e.PutLine("/Encoding /Identity-H");
    e.PutLine("/DescendantFonts [" + pdf::Reference(descendant) + "]");
    e.PutLine("/ToUnicode " + pdf::Reference(toUnicode));
    e.EndObject();
}

}  // namespace cvp::pdf
