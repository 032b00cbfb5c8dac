/*
 * Replays a recorded EMF page onto a QPainter, scaled from the recording's pixel size into a
 * target rectangle. PlayEmf wraps one Player in save and restore; the Player checks the header,
 * then walks the records in order. It keeps the state they set (text and background colours,
 * background mode, text alignment, current position) and the pens, brushes and fonts they create,
 * in a table keyed by object index. Selecting an object copies it into the current pen, brush or
 * font, and each drawing record uses whatever is current at that moment. Records of any other type
 * are skipped.
 */
#include "shell/preview/EmfPainter.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "emf/EmfReader.h"
#include "pageprinter/TPageList.h"
#include "shell/preview/PreviewFonts.h"

namespace cvp::shell {
namespace {

using namespace cvp::emf;

// Text taller than this many device pixels is not drawn.
constexpr int64_t kMaxEmHeight = 100000;

// A COLORREF keeps red in its lowest byte: 0x00FF8040 gives red 0x40, green 0x80, blue 0xFF; the
// top byte is dropped.
QColor FromColorRef(uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

struct PenObject {
    uint32_t style = PS_SOLID;
    int width = 0;
    uint32_t color = 0;
};
struct BrushObject {
    bool hollow = false;
    uint32_t color = 0xFFFFFF;
};
struct FontObject {
    LogFontW logFont;
    std::string family;  // UTF-8
};
// One slot of the object table; kind says which of the three members counts, and the others stay
// at their defaults.
struct GdiObject {
    enum Kind { kPen, kBrush, kFont } kind = kPen;
    PenObject pen;
    BrushObject brush;
    FontObject font;
};

class Player {
public:
    // The scale factors map recording pixels to target units: a page 2480 pixels wide drawn into a
    // 620-wide rectangle gives sx_ of 0.25. A zero or negative pixel size gives a factor of zero,
    // which Play refuses.
    Player(QPainter& painter, int widthPx, int heightPx, const QRectF& target)
        : p_(painter),
          ox_(target.left()),
          oy_(target.top()),
          sx_(widthPx > 0 ? target.width() / widthPx : 0),
          sy_(heightPx > 0 ? target.height() / heightPx : 0) {
        // The font in force before any is selected: a 12-unit em at normal weight.
        font_.logFont.height = -12;
        font_.logFont.weight = 400;
    }

    void Play(std::span<const uint8_t> emf) {
        EmfReader reader(emf);
        // Without a valid header Keep has no slot count to check against, and a zero scale would
        // collapse every point onto the origin, so nothing is drawn.
        if (!reader.HeaderOk() || sx_ <= 0 || sy_ <= 0) {
            return;
        }
        header_ = reader.Header();
        EmfRecord rec;
        while (reader.Next(rec)) {
            Record(rec);
        }
    }

private:
    QPointF Map(double x, double y) const { return {ox_ + x * sx_, oy_ + y * sy_}; }
    // normalized() lets a box recorded with right below left or bottom above top still draw with a
    // positive size.
    QRectF MapRect(const RectL& r) const {
        return QRectF(Map(r.left, r.top), Map(r.right, r.bottom)).normalized();
    }

    // A record that fails to parse is ignored without touching any state, so a damaged record
    // drops only itself.
    void Record(const EmfRecord& rec) {
        switch (rec.type) {
            case EMR_SETBKMODE:
                if (auto v = ParseU32Param(rec))
                    bkMode_ = *v;
                break;
            case EMR_SETTEXTALIGN:
                if (auto v = ParseU32Param(rec))
                    textAlign_ = *v;
                break;
            case EMR_SETTEXTCOLOR:
                if (auto v = ParseU32Param(rec))
                    textColor_ = *v;
                break;
            case EMR_SETBKCOLOR:
                if (auto v = ParseU32Param(rec))
                    bkColor_ = *v;
                break;
            case EMR_EXTCREATEFONTINDIRECTW:
                if (auto f = ParseExtCreateFontIndirectW(rec)) {
                    GdiObject obj;
                    obj.kind = GdiObject::kFont;
                    obj.font.logFont = f->logFont;
                    obj.font.family = QString::fromStdU16String(f->logFont.faceName).toStdString();
                    Keep(f->ihFont, std::move(obj));
                }
                break;
            case EMR_CREATEPEN:
                if (auto pen = ParseCreatePen(rec)) {
                    GdiObject obj;
                    obj.pen = {pen->style, pen->width.x, pen->color};
                    Keep(pen->ihPen, std::move(obj));
                }
                break;
            case EMR_CREATEBRUSHINDIRECT:
                if (auto brush = ParseCreateBrushIndirect(rec)) {
                    GdiObject obj;
                    obj.kind = GdiObject::kBrush;
                    obj.brush = {brush->style == BS_NULL, brush->color};
                    Keep(brush->ihBrush, std::move(obj));
                }
                break;
            case EMR_SELECTOBJECT:
                if (auto index = ParseObjectIndex(rec))
                    Select(*index);
                break;
            // Only the table entry goes; a pen, brush or font already selected was copied out and
            // stays in use.
            case EMR_DELETEOBJECT:
                if (auto index = ParseObjectIndex(rec))
                    objects_.erase(*index);
                break;
            case EMR_MOVETOEX:
                if (auto pt = ParsePoint(rec))
                    position_ = *pt;
                break;
            case EMR_LINETO:
                if (auto pt = ParsePoint(rec)) {
                    if (UsePen())
                        p_.drawLine(Map(position_.x, position_.y), Map(pt->x, pt->y));
                    // The position moves even under a null pen, so later lines start from the new
                    // point.
                    position_ = *pt;
                }
                break;
            case EMR_RECTANGLE:
            case EMR_ELLIPSE:
                if (auto box = ParseRect(rec))
                    Shape(rec.type, *box);
                break;
            case EMR_POLYLINE:
            case EMR_POLYLINE16:
            case EMR_POLYGON:
            case EMR_POLYGON16:
                if (auto poly = ParsePoly(rec))
                    Poly(*poly, rec.type == EMR_POLYGON || rec.type == EMR_POLYGON16);
                break;
            case EMR_EXTTEXTOUTW:
                if (auto text = ParseExtTextOut(rec))
                    Text(text->text);
                break;
            default:
                break;  // not drawn
        }
    }

    // Only the slots the header declares hold objects, as in the table a
    // player allocates from it: a metafile cannot make more than it declares.
    void Keep(uint32_t index, GdiObject&& obj) {
        if (ObjectIndexValid(header_, index, false))
            objects_[index] = std::move(obj);
    }

    // Stock objects need no table entry: the flag bit marks them, and the recognised ones set the
    // pen or brush outright. Any other stock index, such as a stock font, leaves the current
    // selection as it was.
    void Select(uint32_t index) {
        if (index & STOCK_OBJECT_FLAG) {
            switch (index) {
                case WHITE_BRUSH:
                    brush_ = {false, 0xFFFFFF};
                    break;
                case LTGRAY_BRUSH:
                    brush_ = {false, 0xC0C0C0};
                    break;
                case GRAY_BRUSH:
                    brush_ = {false, 0x808080};
                    break;
                case DKGRAY_BRUSH:
                    brush_ = {false, 0x404040};
                    break;
                case BLACK_BRUSH:
                    brush_ = {false, 0};
                    break;
                case NULL_BRUSH:
                    brush_ = {true, 0};
                    break;
                case WHITE_PEN:
                    pen_ = {PS_SOLID, 0, 0xFFFFFF};
                    break;
                case BLACK_PEN:
                    pen_ = {PS_SOLID, 0, 0};
                    break;
                case NULL_PEN:
                    pen_ = {PS_NULL, 0, 0};
                    break;
                default:
                    break;
            }
            return;
        }
        // An index never created, or already deleted, changes nothing.
        auto it = objects_.find(index);
        if (it == objects_.end()) {
            return;
        }
        switch (it->second.kind) {
            case GdiObject::kPen:
                pen_ = it->second.pen;
                break;
            case GdiObject::kBrush:
                brush_ = it->second.brush;
                break;
            case GdiObject::kFont:
                font_ = it->second.font;
                break;
        }
    }

    // Sets the painter's pen; false when the pen draws nothing.
    bool UsePen() {
        // Masked down to the line style, dropping the end-cap, join and type bits a pen style may
        // carry.
        const uint32_t style = pen_.style & PS_STYLE_MASK;
        if (style == PS_NULL) {
            return false;
        }
        // Scaled down, a pen stays at least one pixel wide.
        const double width = pen_.width * std::min(sx_, sy_);
        // Width 0 is Qt's cosmetic pen, one device pixel whatever the scale: a 10-unit pen at
        // scale 0.05 comes to 0.5 and is drawn that way, as is any pen recorded with width 0.
        QPen pen(FromColorRef(pen_.color), width < 1.0 ? 0.0 : width);
        switch (style) {
            case PS_DASH:
                pen.setStyle(Qt::DashLine);
                break;
            case PS_DOT:
                pen.setStyle(Qt::DotLine);
                break;
            case PS_DASHDOT:
                pen.setStyle(Qt::DashDotLine);
                break;
            case PS_DASHDOTDOT:
                pen.setStyle(Qt::DashDotDotLine);
                break;
            default:
                pen.setStyle(Qt::SolidLine);
                break;
        }
        p_.setPen(pen);
        return true;
    }

    void UseBrush() {
        p_.setBrush(brush_.hollow ? QBrush(Qt::NoBrush) : QBrush(FromColorRef(brush_.color)));
    }

    void Shape(uint32_t type, const RectL& box) {
        // A null pen still needs NoPen set, or the outline would use whatever pen the last drawing
        // left on the painter.
        if (!UsePen())
            p_.setPen(Qt::NoPen);
        UseBrush();
        const QRectF r = MapRect(box);
        if (type == EMR_RECTANGLE) {
            p_.drawRect(r);
        } else {
            p_.drawEllipse(r);
        }
    }

    // Polygons are filled with the current brush and outlined only if the pen draws; polylines are
    // never filled and draw nothing under a null pen.
    void Poly(const EmrPoly& poly, bool closed) {
        QPolygonF points;
        points.reserve(static_cast<qsizetype>(poly.points.size()));
        for (const PointL& pt : poly.points)
            points << Map(pt.x, pt.y);
        if (closed) {
            if (!UsePen())
                p_.setPen(Qt::NoPen);
            UseBrush();
            p_.drawPolygon(points);
        } else if (UsePen()) {
            p_.drawPolyline(points);
        }
    }

    void Text(const EmfText& text) {
        const std::u16string units = text.Utf16();
        // Empty text is kept only when it fills an opaque rectangle.
        if (units.empty() && !(text.hasRect && (text.options & ETO_OPAQUE))) {
            return;
        }
        const LogFontW& lf = font_.logFont;
        const bool bold = lf.weight >= 600;
        const bool italic = lf.italic != 0;
        // A negative height is the em height; a positive one the cell height.
        const int64_t height = lf.height == 0 ? 12 : std::llabs(int64_t{lf.height});
        if (height > kMaxEmHeight || height * sy_ > kMaxEmHeight) {
            return;  // no page holds such text; it would only cost time and memory
        }
        // A first font for the raw height; for a positive cell height it is looked up again once
        // the em size is known.
        PreviewFont font = PreviewFontFor(font_.family, bold, italic, height * sy_);
        double emPx = height;
        // Without a face, these 80 and 20 percent splits of the height stand in for ascent and
        // descent.
        double ascent = height * 0.8, descent = height * 0.2;
        if (font.face) {
            if (lf.height > 0) {
                // The cell height at a 1000-unit em gives the ratio: a cell of 20 with a face
                // whose cell is 1200 at em 1000 gives an em of about 16.7.
                const auto cell = font.face->Metrics(1000);
                if (cell.height > 0)
                    emPx = height * 1000.0 / cell.height;
                font = PreviewFontFor(font_.family, bold, italic, emPx * sy_);
            }
            const auto m = font.face->Metrics(static_cast<int>(std::lround(emPx)));
            ascent = m.ascent;
            descent = m.descent;
        }

        // Advances: recorded ones, else the face's own.
        const bool pdy = (text.options & ETO_PDY) != 0;
        // With ETO_PDY the spacing array holds x and y pairs, so each unit takes two entries.
        const size_t stride = pdy ? 2 : 1;
        std::vector<double> xs(units.size() + 1, 0.0), ys(units.size() + 1, 0.0);
        for (size_t i = 0; i < units.size(); ++i) {
            double dx = 0, dy = 0;
            // Recorded spacing wins while enough entries remain; past its end the face's advance
            // is used, and for glyph indexes or without a face the advance is zero.
            if (text.dx.size() >= (i + 1) * stride) {
                dx = text.dx[i * stride];
                if (pdy)
                    dy = text.dx[i * stride + 1];
            } else if (font.face && !(text.options & ETO_GLYPH_INDEX)) {
                dx = font.face->Advance(units[i], static_cast<int>(std::lround(emPx)));
            }
            // Running sums: spacing 10, 12, 8 gives xs 0, 10, 22, 30, so the width is 30.
            xs[i + 1] = xs[i] + dx;
            ys[i + 1] = ys[i] + dy;
        }
        const double width = xs.back();

        PointL ref = text.reference;
        // With TA_UPDATECP the text starts at the current position and the recorded reference is
        // ignored.
        if (textAlign_ & TA_UPDATECP)
            ref = position_;
        double left = ref.x;
        // TA_CENTER contains the TA_RIGHT bit, so it is tested whole and first; centring 30 units
        // at x 100 puts the left edge at 85.
        if ((textAlign_ & TA_CENTER) == TA_CENTER) {
            left -= width / 2;
        } else if (textAlign_ & TA_RIGHT) {
            left -= width;
        }
        double baseline = ref.y + ascent;
        // Likewise TA_BASELINE contains the TA_BOTTOM bit. With neither, the reference is the top,
        // so the baseline lies one ascent below it.
        if ((textAlign_ & TA_BASELINE) == TA_BASELINE) {
            baseline = ref.y;
        } else if (textAlign_ & TA_BOTTOM) {
            baseline = ref.y - descent;
        }
        if (textAlign_ & TA_UPDATECP) {
            // The current position moves past the text, clamped so a huge width stays within the
            // 32-bit coordinate.
            position_.x = static_cast<int32_t>(
                std::clamp(std::round(ref.x + width), double(INT32_MIN), double(INT32_MAX)));
        }

        p_.save();
        // IntersectClip keeps any clip the caller already set on the painter, and the save above
        // confines this one to this text.
        if (text.hasRect && (text.options & ETO_CLIPPED)) {
            p_.setClipRect(MapRect(text.rect), Qt::IntersectClip);
        }
        if (text.hasRect && (text.options & ETO_OPAQUE)) {
            p_.fillRect(MapRect(text.rect), FromColorRef(bkColor_));
        }
        // An opaque background covers the text's own box, from ascent above the baseline to
        // descent below, across its full width.
        if (bkMode_ == BKMODE_OPAQUE && !units.empty()) {
            p_.fillRect(QRectF(Map(left, baseline - ascent), Map(left + width, baseline + descent)),
                        FromColorRef(bkColor_));
        }
        // Without a usable raw font no glyphs are drawn, though the background fills above still
        // happen.
        if (!units.empty() && font.raw.isValid()) {
            DrawGlyphs(font.raw, text, units, xs, ys, left, baseline);
            if (lf.underline || lf.strikeOut) {
                DrawTextLines(font.raw, lf, left, width, baseline);
            }
        }
        p_.restore();
    }

    void DrawGlyphs(const QRawFont& raw, const EmfText& text, const std::u16string& units,
                    const std::vector<double>& xs, const std::vector<double>& ys, double left,
                    double baseline) {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        // With ETO_GLYPH_INDEX each unit is already a glyph id, placed at its own offset.
        if (text.options & ETO_GLYPH_INDEX) {
            for (size_t i = 0; i < units.size(); ++i) {
                glyphs.append(units[i]);
                positions.append(Map(left + xs[i], baseline + ys[i]));
            }
        } else {
            const QString chars = QString::fromStdU16String(units);
            QList<quint32> found(chars.size());
            int count = static_cast<int>(found.size());
            // A failed lookup draws no glyphs at all for this record.
            if (!raw.glyphIndexesForChars(chars.constData(), static_cast<int>(chars.size()),
                                          found.data(), &count)) {
                return;
            }
            // One glyph per character; a surrogate pair is one character
            // placed at its first unit.
            size_t unit = 0;
            // Units a, high surrogate, low surrogate, b give three glyphs, placed at xs[0], xs[1]
            // and xs[3].
            for (int g = 0; g < count && unit < units.size(); ++g) {
                glyphs.append(found[g]);
                positions.append(Map(left + xs[unit], baseline + ys[unit]));
                const bool pair = QChar::isHighSurrogate(units[unit]) && unit + 1 < units.size() &&
                                  QChar::isLowSurrogate(units[unit + 1]);
                unit += pair ? 2 : 1;
            }
        }
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        // drawGlyphRun colours glyphs with the pen, so the text colour goes there.
        p_.setPen(FromColorRef(textColor_));
        p_.drawGlyphRun(QPointF(0, 0), run);
    }

    void DrawTextLines(const QRawFont& raw, const LogFontW& lf, double left, double width,
                       double baseline) {
        // At least one unit thick, so a face that reports zero still shows the line.
        const double thickness = std::max(1.0, raw.lineThickness());
        const QPointF start = Map(left, baseline);
        const double right = Map(left + width, baseline).x();
        // The underline sits underlinePosition below the baseline; the strike-out sits half the
        // x-height above it.
        if (lf.underline) {
            p_.fillRect(QRectF(start.x(), start.y() + raw.underlinePosition(), right - start.x(),
                               thickness),
                        FromColorRef(textColor_));
        }
        if (lf.strikeOut) {
            p_.fillRect(
                QRectF(start.x(), start.y() - raw.xHeight() / 2, right - start.x(), thickness),
                FromColorRef(textColor_));
        }
    }

    QPainter& p_;
    double ox_, oy_, sx_, sy_;
    EmfHeader header_;
    // Keyed by the record's object index, so only slots actually created take memory.
    std::map<uint32_t, GdiObject> objects_;
    PenObject pen_;
    BrushObject brush_;
    FontObject font_;
    // These start as a fresh GDI context does: opaque background, white behind the text, black
    // text, top-left alignment.
    uint32_t bkMode_ = BKMODE_OPAQUE;
    uint32_t bkColor_ = 0xFFFFFF;
    uint32_t textColor_ = 0;
    uint32_t textAlign_ = 0;
    PointL position_;
};

}  // namespace

// save() and restore() keep the player's pen, brush and clip changes from reaching the caller's
// painter.
void PlayEmf(QPainter& painter, std::span<const uint8_t> emf, int widthPx, int heightPx,
             const QRectF& target) {
    painter.save();
    Player(painter, widthPx, heightPx, target).Play(emf);
    painter.restore();
}

void PlayPageRecording(QPainter& painter, const cvp::pageprinter::TPageRecording& page,
                       const QRectF& target) {
    PlayEmf(painter, page.bytes, page.widthPx, page.heightPx, target);
}

}  // namespace cvp::shell
