/*
 * Turns one text item into characters with recorded advances in text space, along one of three
 * paths. 8-bit text in an ANSI charset keeps its bytes with one advance per byte; other 8-bit text
 * is converted to UTF-16, each unit advancing by the sum of its bytes' advances; wide text takes
 * one advance per code unit. Glyph-index text becomes two-byte characters without classification.
 * DxSum adds up the logical advances used.
 */
#include "pdf/metafile/TEMWTextItem.h"

#include "emf/EmfRecordTypes.h"
#include "pdf/metafile/TEMWCharsets.h"
#include "pdf/metafile/TEMWTextDraw.h"

namespace cvp::pdf {

using emf::ETO_GLYPH_INDEX;

TEMWTextCharacters DecodeTextCharacters(const TEMWTextItem& t, uint8_t charSet,
                                        const TEMWTextSpace& space) {
    TEMWTextCharacters r;
    // Advances beyond the number of characters are ignored.
    const size_t count = t.Wide ? t.Text.size() : t.Bytes.size();
    r.GlyphIndexes = t.Wide && (t.Options & ETO_GLYPH_INDEX);
    r.Ansi = !t.Wide && CharsetIsAnsi(charSet);
    r.Spaced = !t.Dx.empty();
    if (r.Ansi) {
        for (size_t i = 0; i < t.Dx.size() && i < count; ++i) {
            // E.g. dx 10 with Horizontal 0.5, D2P 1 and Size 10 gives 10 * 0.5 / 1 / 10 = 0.5 em.
            r.AnsiAdvances.push_back(space.FromLogical(t.Dx[i]));
            r.DxSum += t.Dx[i];
        }
        return r;
    }
    std::u16string text;
    std::vector<double> unitAdvances;
    if (t.Wide) {
        text = t.Text;
        for (size_t i = 0; i < t.Dx.size() && i < count; ++i) {
            unitAdvances.push_back(space.FromLogical(t.Dx[i]));
            r.DxSum += t.Dx[i];
        }
    } else {
        std::vector<uint32_t> unitBytes;
        // unitBytes gives the number of bytes behind each UTF-16 unit: a character of two bytes
        // with advances 6 and 6 gets one advance of 12 logical units.
        text = CharsetToUtf16(t.Bytes, charSet, &unitBytes);
        size_t at = 0;
        for (uint32_t n : unitBytes) {
            double dx = 0;
            for (uint32_t k = 0; k < n && at < t.Dx.size(); ++k, ++at)
                dx += t.Dx[at];
            unitAdvances.push_back(space.FromLogical(dx));
            r.DxSum += dx;
        }
        if (!r.Spaced)
            unitAdvances.clear();
    }
    if (!r.GlyphIndexes) {
        r.Chars = ClassifyText(text, unitAdvances);
        return r;
    }
    // Glyph indexes bypass ClassifyText, so no surrogates are joined and no codes are replaced by
    // spaces.
    for (size_t i = 0; i < text.size(); ++i) {
        TTextChar ch;
        ch.TwoByte = true;
        ch.Code = text[i];
        ch.Advance = i < unitAdvances.size() ? unitAdvances[i] : 0;
        r.Chars.push_back(ch);
    }
    return r;
}

}  // namespace cvp::pdf
