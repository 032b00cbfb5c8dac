// Objects, their selection, saving and restoring the drawing state, and the
// pen and brush as written to the content.
#include <cmath>

#include "emf/EmfRecordTypes.h"
#include "pdf/document/TPDFCanvas.h"
#include "pdf/metafile/TEMWParser.h"

namespace cvp::pdf {

using namespace emf;

namespace {

// Deeper nesting only comes from hostile files; the platform has a limit too.
constexpr size_t kMaxSaveDepth = 4096;

}  // namespace

// Parses the record by its type and fills one table entry at the handle index the record names.
// Any earlier object at that slot is replaced. A record that fails to parse, a record type not
// listed here, or a slot outside the header's range or the table leaves the table unchanged.
void TEMWParser::CreateObject(const EmfRecord& rec) {
    uint32_t slot = 0;
    TEMWObject obj;
    switch (rec.type) {
        case EMR_CREATEPEN: {
            auto v = ParseCreatePen(rec);
            if (!v)
                return;
            slot = v->ihPen;
            obj.Kind = TEMWObject::okPen;
            // Only the x part of the recorded width is used. The y part is ignored.
            obj.Pen = {v->color, v->style, double(v->width.x)};
            break;
        }
        case EMR_EXTCREATEPEN: {
            auto v = ParseExtCreatePen(rec);
            if (!v)
                return;
            slot = v->ihPen;
            obj.Kind = TEMWObject::okPen;
            // Bits outside PS_STYLE_MASK are dropped, so only the line style reaches the stored
            // pen.
            uint32_t style = v->style & PS_STYLE_MASK;
            // A pen painted with a hollow brush draws nothing.
            if (v->brushStyle == BS_NULL)
                style = PS_NULL;
            uint32_t color = v->color;
            // Pattern-painted pens stroke in the pattern's single colour from PatternBrushColor,
            // the same colour a pattern brush would fill with.
            if (v->brushStyle == BS_DIBPATTERN || v->brushStyle == BS_DIBPATTERNPT)
                color = PatternBrushColor(v->pattern);
            obj.Pen = {color, style, double(v->width)};
            break;
        }
        case EMR_CREATEBRUSHINDIRECT: {
            auto v = ParseCreateBrushIndirect(rec);
            if (!v)
                return;
            slot = v->ihBrush;
            obj.Kind = TEMWObject::okBrush;
            obj.Brush = {v->color, v->style};
            break;
        }
        case EMR_CREATEMONOBRUSH:
        case EMR_CREATEDIBPATTERNBRUSHPT: {
            auto v = ParseCreatePatternBrush(rec);
            if (!v)
                return;
            slot = v->ihBrush;
            obj.Kind = TEMWObject::okBrush;
            // A pattern is drawn as its average colour.
            obj.Brush = {PatternBrushColor(v->pattern), BS_DIBPATTERNPT};
            break;
        }
        case EMR_EXTCREATEFONTINDIRECTW: {
            auto v = ParseExtCreateFontIndirectW(rec);
            if (!v)
                return;
            slot = v->ihFont;
            obj.Kind = TEMWObject::okFont;
            obj.Font = v->logFont;
            break;
        }
        case EMR_CREATEPALETTE: {
            auto v = ParseCreatePalette(rec);
            if (!v)
                return;
            slot = v->ihPal;
            // Only the kind is kept. Selecting this slot later falls through SelectObject's
            // default case and changes nothing.
            obj.Kind = TEMWObject::okPalette;
            break;
        }
        default:
            return;
    }
    // Both checks are needed before indexing. ObjectIndexValid tests the slot against the header,
    // and the size test keeps the write inside objects_.
    if (ObjectIndexValid(header_, slot, false) && slot < objects_.size())
        objects_[slot] = std::move(obj);
}

// Stock handles carry STOCK_OBJECT_FLAG and go to SelectStockObject. Other handles index objects_,
// and out-of-range indexes are ignored. Pens and brushes replace the current ones outright. A font
// raises FontChanged only when it really differs, so the next text record re-runs ChooseTextFont
// only when needed.
void TEMWParser::SelectObject(uint32_t index) {
    if (index & STOCK_OBJECT_FLAG) {
        // The font is passed as a copy, so dc_.Font changes only when the stock object turns out
        // to be a font.
        emf::LogFontW font = dc_.Font;
        bool fontSelected = false;
        SelectStockObject(index, dc_.Pen, dc_.Brush, font, fontSelected);
        if (fontSelected) {
            dc_.Font = font;
            FontChanged = true;
        }
        return;
    }
    if (index >= objects_.size())
        return;
    const TEMWObject& obj = objects_[index];
    switch (obj.Kind) {
        case TEMWObject::okPen:
            dc_.Pen = obj.Pen;
            break;
        case TEMWObject::okBrush:
            dc_.Brush = obj.Brush;
            break;
        case TEMWObject::okFont: {
            emf::LogFontW font = obj.Font;
            // A face name the writer could not spell keeps the current face.
            if (font.faceName.find(u'?') != std::u16string::npos)
                font.faceName = dc_.Font.faceName;
            if (!SameFont(font, dc_.Font)) {
                dc_.Font = font;
                FontChanged = true;
            }
            break;
        }
        default:
            break;
    }
}

// Saves beyond kMaxSaveDepth are dropped silently. The current state is kept as it is.
void TEMWParser::SaveDC() {
    if (saved_.size() < kMaxSaveDepth)
        saved_.push_back(dc_);
}

// A negative value counts back from the newest save, and a positive value is a 1-based absolute
// level. Zero, or a level beyond the stack, is ignored. For example, with three saves, -1 gives
// target 2 and 1 gives target 0. The chosen state becomes current, and it and every newer save are
// discarded. Negating through int64_t keeps INT32_MIN from overflowing.
void TEMWParser::RestoreDC(int32_t which) {
    size_t depth = saved_.size();
    size_t target;
    if (which < 0) {
        uint64_t back = uint64_t(-int64_t(which));
        if (back > depth)
            return;
        target = depth - size_t(back);
    } else if (which > 0) {
        if (uint64_t(which) > depth)
            return;
        target = size_t(which) - 1;
    } else {
        return;
    }
    // This comparison must run before the move below empties saved_[target].
    bool fontDiffers = !SameFont(dc_.Font, saved_[target].Font);
    dc_ = std::move(saved_[target]);
    saved_.resize(target);
    if (fontDiffers)
        FontChanged = true;
    // The path survives a restore, as the current position does not.
}

// Example: a pen of width 0 with any mapping scale yields 1.
double TEMWParser::PenDeviceWidth() const {
    // No pen draws thinner than one device pixel, whatever the mapping.
    double width = dc_.Pen.Width * dc_.Mapping.WidthScale();
    return width > 1 ? width : 1;
}

void TEMWParser::SetStrokeColor(uint32_t colorref) {
    // written_.Stroke holds the colour last written to the content. An unchanged colour writes no
    // operator. The resolved value is narrowed back to a COLORREF before its channels are split.
    int64_t c = ResolveColor(colorref);
    if (written_.Stroke == c)
        return;
    canvas_->SetRGBStrokeColor(RedOf(uint32_t(c)), GreenOf(uint32_t(c)), BlueOf(uint32_t(c)));
    written_.Stroke = c;
}

void TEMWParser::SetFillColor(uint32_t colorref) {
    int64_t c = ResolveColor(colorref);
    if (written_.Fill == c)
        return;
    canvas_->SetRGBFillColor(RedOf(uint32_t(c)), GreenOf(uint32_t(c)), BlueOf(uint32_t(c)));
    written_.Fill = c;
}

// The equality test is exact, so any tiny difference in width writes a new operator.
void TEMWParser::SetLineWidth(double points) {
    if (written_.LineWidth == points)
        return;
    canvas_->SetLineWidth(points);
    written_.LineWidth = points;
}

// Writes the current pen as stroke colour, dash pattern and line width. The dash is written on
// every call, while the colour and width are skipped when unchanged. A style with no case here,
// PS_SOLID and PS_NULL among them, clears the dash.
void TEMWParser::SyncPen() {
    SetStrokeColor(dc_.Pen.Color);
    uint32_t style = dc_.Pen.Style & PS_STYLE_MASK;
    if (dc_.Pen.Width > 1)
        style = PS_SOLID;  // wide pens draw solid
    switch (style) {
        case PS_DASH:
            canvas_->SetDash("[4 4] 0");
            break;
        case PS_DOT:
            canvas_->SetDash("[1 1] 0");
            break;
        case PS_DASHDOT:
            canvas_->SetDash("[4 1 1 1] 0");
            break;
        case PS_DASHDOTDOT:
            canvas_->SetDash("[4 1 1 1 1 1] 0");
            break;
        default:
            canvas_->SetDash("[] 0");
            break;
    }
    // The device width is scaled by kx_ and s_ and divided by the canvas's D2P. A non-finite
    // result, such as one from a zero D2P, becomes 0, which in PDF asks for the thinnest line the
    // device can draw.
    double width = kx_ * s_ * PenDeviceWidth() / canvas_->D2P();
    if (!std::isfinite(width))
        width = 0;
    SetLineWidth(width);
}

// Only the brush colour is written. The brush style is not consulted here.
void TEMWParser::SyncBrush() {
    SetFillColor(dc_.Brush.Color);
}

}  // namespace cvp::pdf
