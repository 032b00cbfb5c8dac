#pragma once
// Reads back what the page printer records: text outputs, lines and fonts.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace cvp::pageprinter::testing {

struct TextRecord {
    int x = 0;
    int y = 0;
    std::u16string text;
    std::vector<int32_t> dx;
    // The font and text colour in effect.
    int weight = 0;
    bool italic = false, underline = false, strikeOut = false;
    uint32_t color = 0;
    std::string Utf8() const {
        std::string out;
        for (char16_t c : text) {
            out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
        return out;
    }
};

struct LineRecord {
    int penWidth = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A rectangle filled with the brush in effect.
struct FillRecord {
    int left = 0, top = 0, right = 0, bottom = 0;
    uint32_t color = 0;
    bool operator==(const FillRecord&) const = default;
};

struct PageContent {
    std::vector<TextRecord> texts;
    std::vector<LineRecord> lines;
    std::vector<FillRecord> fills;
    std::vector<int> fontHeights;  // lfHeight of every created font
    std::vector<int> fontWidths;   // and its lfWidth
    std::vector<std::u16string> fontFaces;
    int boundsRight = 0, boundsBottom = 0;
    bool sawEof = false;
    std::vector<std::string> Strings() const {
        std::vector<std::string> out;
        for (const TextRecord& t : texts) {
            out.push_back(t.Utf8());
        }
        return out;
    }
};

inline uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= b.size()) {
        std::memcpy(&v, b.data() + at, 4);
    }
    return v;
}

inline int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(U32At(b, at));
}

// Walks the records of a metafile; only the kinds the page printer writes
// are decoded.
inline PageContent DecodePage(const std::vector<uint8_t>& emf) {
    PageContent page;
    int penWidth = -1;
    int curX = 0, curY = 0;
    struct Font {
        int weight = 0;
        bool italic = false, underline = false, strikeOut = false;
    };
    std::map<uint32_t, Font> fonts;
    std::map<uint32_t, uint32_t> brushes;
    Font font;
    uint32_t color = 0, brush = 0xFFFFFF;
    size_t at = 0;
    while (at + 8 <= emf.size()) {
        const uint32_t type = U32At(emf, at);
        const uint32_t size = U32At(emf, at + 4);
        if (size < 8 || at + size > emf.size()) {
            break;
        }
        switch (type) {
            case 1:  // EMR_HEADER: rclFrame follows rclBounds
                break;
            case 84: {  // EMR_EXTTEXTOUTW
                TextRecord t;
                t.x = I32At(emf, at + 36);
                t.y = I32At(emf, at + 40);
                const uint32_t n = U32At(emf, at + 44);
                const uint32_t offString = U32At(emf, at + 48);
                const uint32_t offDx = U32At(emf, at + 72);
                for (uint32_t i = 0; i < n; ++i) {
                    uint16_t unit = 0;
                    std::memcpy(&unit, emf.data() + at + offString + 2 * i, 2);
                    t.text.push_back(static_cast<char16_t>(unit));
                    t.dx.push_back(I32At(emf, at + offDx + 4 * i));
                }
                t.weight = font.weight;
                t.italic = font.italic;
                t.underline = font.underline;
                t.strikeOut = font.strikeOut;
                t.color = color;
                page.texts.push_back(t);
                break;
            }
            case 38:  // EMR_CREATEPEN
                penWidth = I32At(emf, at + 16);
                break;
            case 95:  // EMR_EXTCREATEPEN
                penWidth = I32At(emf, at + 32);
                break;
            case 27:  // EMR_MOVETOEX
                curX = I32At(emf, at + 8);
                curY = I32At(emf, at + 12);
                break;
            case 54: {  // EMR_LINETO
                LineRecord l{penWidth, curX, curY, I32At(emf, at + 8), I32At(emf, at + 12)};
                page.lines.push_back(l);
                curX = l.x2;
                curY = l.y2;
                break;
            }
            case 24:  // EMR_SETTEXTCOLOR
                color = U32At(emf, at + 8);
                break;
            case 39:  // EMR_CREATEBRUSHINDIRECT
                brushes[U32At(emf, at + 8)] = U32At(emf, at + 16);
                break;
            case 37: {  // EMR_SELECTOBJECT
                const uint32_t index = U32At(emf, at + 8);
                if (fonts.count(index)) {
                    font = fonts[index];
                } else if (brushes.count(index)) {
                    brush = brushes[index];
                } else if (index == 0x80000000) {  // WHITE_BRUSH
                    brush = 0xFFFFFF;
                }
                break;
            }
            case 40:  // EMR_DELETEOBJECT
                fonts.erase(U32At(emf, at + 8));
                brushes.erase(U32At(emf, at + 8));
                break;
            case 43:  // EMR_RECTANGLE
                page.fills.push_back({I32At(emf, at + 8), I32At(emf, at + 12), I32At(emf, at + 16),
                                      I32At(emf, at + 20), brush});
                break;
            case 82: {  // EMR_EXTCREATEFONTINDIRECTW
                fonts[U32At(emf, at + 8)] = {I32At(emf, at + 28), emf[at + 32] != 0,
                                             emf[at + 33] != 0, emf[at + 34] != 0};
                page.fontHeights.push_back(I32At(emf, at + 12));
                page.fontWidths.push_back(I32At(emf, at + 16));
                std::u16string face;
                for (size_t i = 0; i < 32; ++i) {
                    uint16_t unit = 0;
                    std::memcpy(&unit, emf.data() + at + 40 + 2 * i, 2);
                    if (unit == 0) {
                        break;
                    }
                    face.push_back(static_cast<char16_t>(unit));
                }
                page.fontFaces.push_back(face);
                break;
            }
            case 14:  // EMR_EOF
                page.sawEof = true;
                break;
            default:
                break;
        }
        at += size;
    }
    return page;
}

}  // namespace cvp::pageprinter::testing
