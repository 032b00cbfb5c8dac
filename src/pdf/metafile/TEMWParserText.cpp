// Text records: background and clipping rectangle, font, position and
// alignment, the characters, underline and strike-out bands.
#include <cmath>
#include <numbers>

#include "emf/EmfRecordTypes.h"
#include "pdf/document/TPDFCanvas.h"
#include "pdf/fonts/TPDFFont.h"
#include "pdf/metafile/TEMWCharsets.h"
#include "pdf/metafile/TEMWFontChoice.h"
#include "pdf/metafile/TEMWParser.h"

namespace cvp::pdf {

using namespace emf;

// One text of a record, as the records of every kind carry it.
struct TEMWTextItem {
    PointL Reference;
    uint32_t Options = 0;
    bool HasRect = false;
    RectL Rect;
    bool Wide = true;
    std::u16string Text;      // wide text (glyph indexes with ETO_GLYPH_INDEX)
    std::string Bytes;        // 8-bit text
    std::vector<int32_t> Dx;  // x advances, logical units; empty when none
};

namespace {

TEMWTextItem FromEmrText(const EmfText& t) {
    TEMWTextItem item;
    item.Reference = t.reference;
    item.Options = t.options;
    item.HasRect = t.hasRect;
    item.Rect = t.rect;
    item.Wide = t.wide;
    if (t.wide)
        item.Text = t.Utf16();
    else
        item.Bytes = t.Bytes();
    if (!t.dx.empty()) {
        // With ETO_PDY the array holds x and y advances in pairs.
        size_t step = (t.options & ETO_PDY) ? 2 : 1;
        for (size_t i = 0; i < t.dx.size(); i += step)
            item.Dx.push_back(t.dx[i]);
    }
    return item;
}

double Length(const TEMWPoint& a, const TEMWPoint& b) {
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

}  // namespace

void TEMWParser::TextRecord(const EmfRecord& rec) {
    switch (rec.type) {
        case EMR_EXTTEXTOUTA:
        case EMR_EXTTEXTOUTW: {
            auto v = ParseExtTextOut(rec);
            if (!v)
                return;
            DrawText(FromEmrText(v->text));
            return;
        }
        case EMR_POLYTEXTOUTA:
        case EMR_POLYTEXTOUTW: {
            auto v = ParsePolyTextOut(rec);
            if (!v)
                return;
            for (const EmfText& t : v->texts)
                DrawText(FromEmrText(t));
            return;
        }
        case EMR_SMALLTEXTOUT: {
            auto v = ParseSmallTextOut(rec);
            if (!v)
                return;
            TEMWTextItem item;
            item.Reference = v->reference;
            item.Options = v->options;
            item.HasRect = v->hasBounds;
            item.Rect = v->bounds;
            item.Wide = v->wide;
            if (v->wide)
                item.Text = v->Utf16();
            else
                item.Bytes.assign(v->string.begin(), v->string.end());
            DrawText(item);
            return;
        }
        default:
            return;
    }
}

void TEMWParser::ChooseTextFont() {
    TPDFCanvas& c = *canvas_;
    TEMWPoint o = ToDrawing(0, 0);
    TEMWFontScale scale;
    scale.VerticalPerLogical = Length(o, ToDrawing(0, 1));
    scale.Ky = ky_;
    scale.PixelsPerInchY = options_.ReferenceDevice.PixelsPerInchY;
    TEMWFontChoice choice =
        ChooseFont(dc_.Font, scale, faceCatalog_ ? *faceCatalog_ : SystemFaceCatalog());
    TPDFFontRequest& req = c.FontRequest;
    if (req.FaceName != choice.Request.FaceName || (req.Style & 3) != (choice.Request.Style & 3) ||
        req.Charset != choice.Request.Charset)
        c.FontMustBeSet = true;
    req = choice.Request;
    textHScale_ = choice.HorizontalScaling;
    textFontScale_ = scale.VerticalPerLogical;
    FontChanged = false;
}

void TEMWParser::DrawText(const TEMWTextItem& t) {
    TPDFCanvas& c = *canvas_;
    c.Baseline = false;
    const size_t count = t.Wide ? t.Text.size() : t.Bytes.size();

    // Background and the record's clipping rectangle.
    bool filled = ((t.Options & ETO_OPAQUE) || dc_.BkOpaque) && t.HasRect &&
                  t.Rect.right > t.Rect.left && t.Rect.bottom > t.Rect.top;
    bool clip = (t.Options & ETO_CLIPPED) && t.HasRect && count > 0;
    if ((filled || clip) && t.HasRect)
        ApplyClip();
    // The record's clip lives in a save level of its own, inside the
    // drawing's clip, and goes whatever happens to the record.
    struct TClipLevel {
        TEMWParser* parser;
        bool open = false;
        int64_t fill = 0;
        ~TClipLevel() {
            if (!open)
                return;
            parser->canvas_->GRestore();
            parser->written_.Fill = fill;
        }
    } level{this};
    if (clip || filled) {
        TEMWPath rect;
        AddRectLogical(rect, t.Rect.left, t.Rect.top, t.Rect.right, t.Rect.bottom);
        if (clip) {
            level.fill = written_.Fill;
            c.GSave();
            level.open = true;
            c.NewPath();
            if (filled)
                SetFillColor(dc_.BkColor);
            segmentsWritten_ += rect.Emit(c);
            c.Clip();
            filled ? c.Fill() : c.NewPath();
        } else {
            SetFillColor(dc_.BkColor);
            c.NewPath();
            segmentsWritten_ += rect.Emit(c);
            c.Fill();
        }
    }
    if (count == 0 || !fontGetter_)
        return;
    ApplyClip();

    // Font and colour.
    SetFillColor(dc_.TextColor);
    TEMWPoint o = ToDrawing(0, 0), ex = ToDrawing(1, 0), ey = ToDrawing(0, 1);
    double vertical = Length(o, ey), horizontal = Length(o, ex);
    if (FontChanged || vertical != textFontScale_)
        ChooseTextFont();
    const TPDFFontRequest& req = c.FontRequest;
    const double size = req.Size;
    const double d2p = c.D2P();
    if (!(size > 0) || !std::isfinite(size) || !(horizontal > 0) || !std::isfinite(horizontal))
        return;
    const int style = req.Style;
    const bool glyphIndexes = t.Wide && (t.Options & ETO_GLYPH_INDEX);
    const bool ansi = !t.Wide && CharsetIsAnsi(dc_.Font.charSet);
    const bool spaced = !t.Dx.empty();
    TEMWTextPainter painter(c, fontGetter_, spaced && ansi ? 100.0 : textHScale_, glyphIndexes);

    // The characters and their recorded advances in text space.
    auto toTextSpace = [&](double dx) { return dx * horizontal / d2p / size; };
    std::vector<TTextChar> chars;
    std::vector<double> advances;
    double dxSum = 0;
    if (ansi) {
        for (size_t i = 0; i < t.Dx.size() && i < count; ++i) {
            advances.push_back(toTextSpace(t.Dx[i]));
            dxSum += t.Dx[i];
        }
    } else {
        std::u16string text;
        std::vector<double> unitAdvances;
        if (t.Wide) {
            text = t.Text;
            for (size_t i = 0; i < t.Dx.size() && i < count; ++i) {
                unitAdvances.push_back(toTextSpace(t.Dx[i]));
                dxSum += t.Dx[i];
            }
        } else {
            std::vector<uint32_t> unitBytes;
            text = CharsetToUtf16(t.Bytes, dc_.Font.charSet, &unitBytes);
            size_t at = 0;
            for (uint32_t n : unitBytes) {
                double dx = 0;
                for (uint32_t k = 0; k < n && at < t.Dx.size(); ++k, ++at)
                    dx += t.Dx[at];
                unitAdvances.push_back(toTextSpace(dx));
                dxSum += dx;
            }
            if (!spaced)
                unitAdvances.clear();
        }
        if (glyphIndexes) {
            for (size_t i = 0; i < text.size(); ++i) {
                TTextChar ch;
                ch.TwoByte = true;
                ch.Code = text[i];
                ch.Advance = i < unitAdvances.size() ? unitAdvances[i] : 0;
                chars.push_back(ch);
            }
        } else {
            chars = ClassifyText(text, unitAdvances);
        }
    }

    // The text's width in text space: recorded, or the fonts' own.
    double width = 0;
    if (spaced) {
        for (double a : advances)
            width += a;
        for (const TTextChar& ch : chars)
            width += ch.Advance;
    } else {
        width = ansi ? painter.MeasureAnsi(t.Bytes) : painter.Measure(chars);
    }

    // Position and alignment, along the escapement's axes (y downwards).
    TPDFFont& single = painter.Font(false);
    double ascent = single.Ascent(), descent = std::fabs(double(single.Descent()));
    double angle = dc_.Font.escapement / 10.0;
    double radians = angle * std::numbers::pi / 180.0;
    double cosA = std::cos(radians), sinA = std::sin(radians);
    TEMWTextAlign align = DecodeTextAlign(dc_.TextAlign);
    TEMWPoint p =
        align.UpdateCP ? ToDrawing(dc_.CurX, dc_.CurY) : ToDrawing(t.Reference.x, t.Reference.y);
    double widthDrawing = width * size * d2p;
    double shift = align.Horizontal == haCenter  ? widthDrawing / 2
                   : align.Horizontal == haRight ? widthDrawing
                                                 : 0;
    p.X -= cosA * shift;
    p.Y += sinA * shift;
    if (align.Vertical == vaBottom) {
        double cell = size * (ascent + descent) / 1000 * d2p;
        p.X -= sinA * cell;
        p.Y -= cosA * cell;
    }
    c.Baseline = align.Vertical == vaBaseline;
    double x = c.XToPoints(p.X), y = c.YToPoints(p.Y);
    double rise = c.Baseline ? 0 : size * ascent / 1000;
    double originX = x + sinA * rise, originY = y - cosA * rise;

    // The characters.
    c.SetHorizontalScaling(spaced && ansi ? 100.0 : textHScale_);
    c.SetTextMatrix(angle, size, originX, originY);
    c.SetWordSpacing(0);
    if (ansi && spaced)
        painter.DrawAnsiPerCharacter(t.Bytes, advances);
    else if (ansi)
        painter.DrawUnspacedAnsi(t.Bytes);
    else if (spaced)
        painter.DrawRuns(chars, glyphIndexes ? 0.1 : 0.15);
    else
        painter.DrawUnspaced(chars);

    // Underline and strike-out bands, as wide as the text.
    auto band = [&](double from, double to) {
        double w = width * size;
        if (angle == 0) {
            c.Rectangle(originX, originY + from * size, w, (to - from) * size);
        } else {
            // The band's corners along the rotated axes (y upwards here).
            auto at = [&](double along, double up) {
                return std::pair{originX + cosA * along - sinA * up,
                                 originY + sinA * along + cosA * up};
            };
            auto [x0, y0] = at(0, from * size);
            auto [x1, y1] = at(w, from * size);
            auto [x2, y2] = at(w, to * size);
            auto [x3, y3] = at(0, to * size);
            c.MoveTo(x0, y0);
            c.LineTo(x1, y1);
            c.LineTo(x2, y2);
            c.LineTo(x3, y3);
            c.ClosePath();
        }
        c.Fill();
    };
    if (style & 12) {
        c.EndText();
        if (style & 4)
            band(-0.1, -0.05);
        if (style & 8)
            band(0.25, 0.3);
    }

    if (align.UpdateCP && align.Horizontal != haCenter) {
        double logical = spaced ? dxSum : widthDrawing / horizontal;
        if (align.Horizontal == haRight)
            logical = -logical;
        double signX = ex.X >= o.X ? 1 : -1, signY = ey.Y >= o.Y ? 1 : -1;
        dc_.CurX += logical * cosA * signX;
        dc_.CurY -= logical * sinA * signY;
    }
}

}  // namespace cvp::pdf
