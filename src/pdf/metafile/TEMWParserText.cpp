// Text records: background and clipping rectangle, font, position and
// alignment, the characters, underline and strike-out bands.
#include <cmath>
#include <numbers>
#include <utility>

#include "emf/EmfRecordTypes.h"
#include "pdf/document/TPDFCanvas.h"
#include "pdf/fonts/TPDFFont.h"
#include "pdf/metafile/TEMWFontChoice.h"
#include "pdf/metafile/TEMWParser.h"
#include "pdf/metafile/TEMWTextItem.h"

namespace cvp::pdf {

using namespace emf;

namespace {

// Copies one parsed string into a drawable item. Narrow text keeps its raw bytes and wide text
// keeps UTF-16, so later stages pick the decoding from Wide.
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

// Routes each text record to DrawText. A poly record draws its strings one after another, each
// with its own clip level. The small form carries no advance array, so its Dx stays empty and its
// text is measured from the font.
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

// Picks the PDF font for the current logical font. VerticalPerLogical is the drawing length of one
// logical y unit. FontMustBeSet is raised only when the face, the low two style bits or the
// charset differ, so a size-only change does not set it. textFontScale_ stores the scale used, so
// TextAxes can tell when the mapping has changed.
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

// The drawing's axes as text sees them, and the font size chosen for them.
struct TEMWParser::TTextAxes {
    TEMWPoint O, Ex, Ey;    // the logical origin and unit steps, in drawing units
    double Horizontal = 0;  // drawing units per logical unit along x
    double Size = 0;        // the font size, points
    double D2P = 1;         // points per drawing unit
};

// Where the first character's baseline starts (points) and how the text turns.
struct TEMWTextPlacement {
    double Angle = 0;  // degrees, counter-clockwise
    double CosA = 1, SinA = 0;
    double OriginX = 0, OriginY = 0;
};

// The record's clip lives in a save level of its own, inside the drawing's
// clip, and goes whatever happens to the record.
class TEMWParser::TTextClipLevel {
public:
    // Opening is optional. The destructor undoes the save only if Open ran, so DrawText can create
    // one on every path.
    explicit TTextClipLevel(TEMWParser& parser) : parser_(parser) {}
    TTextClipLevel(const TTextClipLevel&) = delete;
    TTextClipLevel& operator=(const TTextClipLevel&) = delete;
    ~TTextClipLevel() {
        if (!open_)
            return;
        parser_.canvas_->GRestore();
        // GRestore brings back the fill colour that was in force at GSave, so the cache must be
        // returned to match it. Otherwise a later SetFillColor could be skipped wrongly.
        parser_.written_.Fill = fill_;
    }
    void Open() {
        fill_ = parser_.written_.Fill;
        parser_.canvas_->GSave();
        open_ = true;
    }

private:
    TEMWParser& parser_;
    bool open_ = false;
    int64_t fill_ = 0;
};

namespace {

// The text's width in text space: recorded, or the fonts' own.
double TextWidth(const TEMWTextCharacters& chars, const std::string& bytes,
                 TEMWTextPainter& painter) {
    // Unspaced text is measured by the painter. Spaced text sums the advances DecodeTextCharacters
    // produced. Either way the result is multiplied by the font size later to give points.
    if (!chars.Spaced)
        return chars.Ansi ? painter.MeasureAnsi(bytes) : painter.Measure(chars.Chars);
    double width = 0;
    for (double a : chars.AnsiAdvances)
        width += a;
    for (const TTextChar& ch : chars.Chars)
        width += ch.Advance;
    return width;
}

void WriteCharacters(TEMWTextPainter& painter, const TEMWTextCharacters& chars,
                     const std::string& bytes) {
    // Each of the four combinations of narrow or wide text and recorded or font spacing has its
    // own painter call.
    if (chars.Ansi && chars.Spaced)
        painter.DrawAnsiPerCharacter(bytes, chars.AnsiAdvances);
    else if (chars.Ansi)
        painter.DrawUnspacedAnsi(bytes);
    else if (chars.Spaced)
        painter.DrawRuns(chars.Chars, chars.GlyphIndexes ? 0.1 : 0.15);
    else
        painter.DrawUnspaced(chars.Chars);
}

// Underline and strike-out bands, `length` points long; from and to are
// offsets from the baseline in ems (y upwards).
void FillTextBand(TPDFCanvas& c, const TEMWTextPlacement& at, double size, double length,
                  double from, double to) {
    // Unrotated bands use the canvas's rectangle directly.
    if (at.Angle == 0) {
        c.Rectangle(at.OriginX, at.OriginY + from * size, length, (to - from) * size);
        c.Fill();
        return;
    }
    // The band's corners along the rotated axes.
    auto corner = [&](double along, double up) {
        // Rotates a point given along and up the baseline. Example: at 90 degrees (cos 0, sin 1),
        // corner(length, 0) lands at (OriginX, OriginY + length).
        return std::pair{at.OriginX + at.CosA * along - at.SinA * up,
                         at.OriginY + at.SinA * along + at.CosA * up};
    };
    auto [x0, y0] = corner(0, from * size);
    auto [x1, y1] = corner(length, from * size);
    auto [x2, y2] = corner(length, to * size);
    auto [x3, y3] = corner(0, to * size);
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
    c.LineTo(x2, y2);
    c.LineTo(x3, y3);
    c.ClosePath();
    c.Fill();
}

}  // namespace

// Created first, the clip level's destructor closes any clip on every return below. The box is
// painted before the empty-text check, so an opaque rectangle with no characters still fills. The
// text then flows through font and axes, decoding, measuring, placement, the text matrix, the
// characters and the bands. When asked, it ends by moving the current position.
void TEMWParser::DrawText(const TEMWTextItem& t) {
    TPDFCanvas& c = *canvas_;
    c.Baseline = false;
    const size_t count = t.Wide ? t.Text.size() : t.Bytes.size();
    TTextClipLevel level(*this);
    PaintTextBox(t, count, level);
    if (count == 0 || !fontGetter_)
        return;
    ApplyClip();

    SetFillColor(dc_.TextColor);
    TTextAxes axes;
    if (!TextAxes(axes))
        return;
    const TEMWTextCharacters chars =
        DecodeTextCharacters(t, dc_.Font.charSet, {axes.Horizontal, axes.D2P, axes.Size});
    const int style = c.FontRequest.Style;
    // Spaced narrow text is written at 100 percent, ignoring the font choice's horizontal scaling.
    const double hScaling = chars.Spaced && chars.Ansi ? 100.0 : textHScale_;
    TEMWTextPainter painter(c, fontGetter_, hScaling, chars.GlyphIndexes);
    const double width = TextWidth(chars, t.Bytes, painter);

    const TEMWTextAlign align = DecodeTextAlign(dc_.TextAlign);
    const TEMWTextPlacement at = PlaceText(t, align, axes, width, painter.Font(false));
    c.SetHorizontalScaling(hScaling);
    c.SetTextMatrix(at.Angle, axes.Size, at.OriginX, at.OriginY);
    c.SetWordSpacing(0);
    WriteCharacters(painter, chars, t.Bytes);

    // Filling requires leaving the text object first. Bit 4 fills the band just below the
    // baseline, and bit 8 fills the band a quarter em above it.
    if (style & 12) {
        c.EndText();
        if (style & 4)
            FillTextBand(c, at, axes.Size, width * axes.Size, -0.1, -0.05);
        if (style & 8)
            FillTextBand(c, at, axes.Size, width * axes.Size, 0.25, 0.3);
    }
    // Centred text leaves the current position where it was. Spaced text advances by the recorded
    // DxSum, and other text converts its measured width back into logical units.
    if (align.UpdateCP && align.Horizontal != haCenter) {
        const double widthDrawing = width * axes.Size * axes.D2P;
        AdvanceTextPosition(align, axes, at,
                            chars.Spaced ? chars.DxSum : widthDrawing / axes.Horizontal);
    }
}

// Fills the background when ETO_OPAQUE or the opaque background mode is set and the rectangle is
// non-empty. It clips only for ETO_CLIPPED with at least one character. In the clip case, one path
// both clips and is filled or discarded, and the clip stays active in the opened level until
// DrawText returns.
void TEMWParser::PaintTextBox(const TEMWTextItem& t, size_t count, TTextClipLevel& level) {
    TPDFCanvas& c = *canvas_;
    const bool filled = ((t.Options & ETO_OPAQUE) || dc_.BkOpaque) && t.HasRect &&
                        t.Rect.right > t.Rect.left && t.Rect.bottom > t.Rect.top;
    const bool clip = (t.Options & ETO_CLIPPED) && t.HasRect && count > 0;
    if (!filled && !clip)
        return;
    // Applies the drawing's own clip first, so the record's clip nests inside it.
    ApplyClip();
    TEMWPath rect;
    AddRectLogical(rect, t.Rect.left, t.Rect.top, t.Rect.right, t.Rect.bottom);
    if (clip) {
        level.Open();
        c.NewPath();
        if (filled)
            SetFillColor(dc_.BkColor);
        segmentsWritten_ += rect.Emit(c);
        c.Clip();
        // In PDF, a clip takes effect through the painting operator that follows it, so the same
        // rectangle can be filled or simply ended.
        filled ? c.Fill() : c.NewPath();
    } else {
        SetFillColor(dc_.BkColor);
        c.NewPath();
        segmentsWritten_ += rect.Emit(c);
        c.Fill();
    }
}

// Measures the logical unit steps in drawing space. The font is re-chosen when FontChanged is set
// or the vertical scale differs exactly from the cached one. It returns false, and no text is
// drawn, when the size or x scale is non-positive or non-finite, for example when the mapping
// collapses x to zero.
bool TEMWParser::TextAxes(TTextAxes& axes) {
    axes.O = ToDrawing(0, 0);
    axes.Ex = ToDrawing(1, 0);
    axes.Ey = ToDrawing(0, 1);
    const double vertical = Length(axes.O, axes.Ey);
    axes.Horizontal = Length(axes.O, axes.Ex);
    if (FontChanged || vertical != textFontScale_)
        ChooseTextFont();
    axes.Size = canvas_->FontRequest.Size;
    axes.D2P = canvas_->D2P();
    return axes.Size > 0 && std::isfinite(axes.Size) && axes.Horizontal > 0 &&
           std::isfinite(axes.Horizontal);
}

TEMWTextPlacement TEMWParser::PlaceText(const TEMWTextItem& t, const TEMWTextAlign& align,
                                        const TTextAxes& axes, double width, TPDFFont& font) {
    TPDFCanvas& c = *canvas_;
    TEMWTextPlacement at;
    const double ascent = font.Ascent(), descent = std::fabs(double(font.Descent()));
    // Escapement is in tenths of a degree: 900 gives 90.
    at.Angle = dc_.Font.escapement / 10.0;
    const double radians = at.Angle * std::numbers::pi / 180.0;
    at.CosA = std::cos(radians);
    at.SinA = std::sin(radians);

    // Alignment moves the reference point along the escapement's axes (y downwards).
    TEMWPoint p =
        align.UpdateCP ? ToDrawing(dc_.CurX, dc_.CurY) : ToDrawing(t.Reference.x, t.Reference.y);
    const double widthDrawing = width * axes.Size * axes.D2P;
    // Centre and right alignment move the anchor back along the rotated baseline. With y
    // downwards, a positive angle moves it down by sin times shift.
    const double shift = align.Horizontal == haCenter  ? widthDrawing / 2
                         : align.Horizontal == haRight ? widthDrawing
                                                       : 0;
    p.X -= at.CosA * shift;
    p.Y += at.SinA * shift;
    if (align.Vertical == vaBottom) {
        // Font metrics are per 1000 units of size. Example: size 10, ascent 800 and descent 200
        // give a cell of 10 points before D2P.
        const double cell = axes.Size * (ascent + descent) / 1000 * axes.D2P;
        p.X -= at.SinA * cell;
        p.Y -= at.CosA * cell;
    }
    c.Baseline = align.Vertical == vaBaseline;
    const double x = c.XToPoints(p.X), y = c.YToPoints(p.Y);
    // Unless baseline-aligned, the anchor is the cell's top, so the origin drops by the ascent
    // along the rotated up axis. For example, size 10 and ascent 800 drop it by 8 points.
    const double rise = c.Baseline ? 0 : axes.Size * ascent / 1000;
    at.OriginX = x + at.SinA * rise;
    at.OriginY = y - at.CosA * rise;
    return at;
}

void TEMWParser::AdvanceTextPosition(const TEMWTextAlign& align, const TTextAxes& axes,
                                     const TEMWTextPlacement& at, double logical) {
    // Right-aligned text moves the position backwards.
    if (align.Horizontal == haRight)
        logical = -logical;
    // The signs follow whether logical x and y point the same way as drawing x and y. A flipped y
    // axis gives signY -1.
    const double signX = axes.Ex.X >= axes.O.X ? 1 : -1;
    const double signY = axes.Ey.Y >= axes.O.Y ? 1 : -1;
    dc_.CurX += logical * at.CosA * signX;
    dc_.CurY -= logical * at.SinA * signY;
}

}  // namespace cvp::pdf
