/*
 * Writes PDF content-stream operators into a text buffer and remembers the graphics and text state
 * last written, so repeated settings write nothing. Every write goes through Buf(), which first
 * reopens parked content. Park can therefore close, compress and store the content, and the next
 * drawing call picks up where it stopped. Path operators set pathHasContent_ and painting
 * operators clear it. Apart from colours and text, operators end an open text object before
 * writing. The constructor's "q" opens save level 1; ClosingText balances the open levels, and
 * TakeStreamData hands out the finished stream and resets the level, text and saved-state
 * tracking.
 */
#include "pdf/document/TPDFCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pdf/document/TPDFCompressionStream.h"
#include "pdf/document/TPDFImages.h"
#include "pdf/fonts/TPDFFont.h"

namespace cvp::pdf {

// d2p_ is drawing units per point: a resolution of 96 gives 96 / 72 = 1.333, so XToPoints(96) is
// 72 points.
TPDFCanvas::TPDFCanvas(TPDFEngine& engine, int width, int height, int resolution)
    : TPDFObject(engine),
      width_(width),
      height_(height),
      resolution_(resolution),
      d2p_(resolution / 72.0) {
    // Opens save level 1, the base level. GRestore never closes it; only ClosingText does.
    GSave();
}

void TPDFCanvas::AppendLine(std::string_view line) {
    std::string& b = Buf();
    b += line;
    b += "\r\n";
}

// When parked, the stored bytes may be compressed and end with the closing operators Park added,
// so they are decoded and that tail is cut off to give the content as drawn.
std::string TPDFCanvas::ContentText() const {
    if (!parked_)
        return content_;
    std::string text = parkedCompressed_ ? FlateDecompress(parkedData_) : parkedData_;
    text.resize(text.size() - parkedClosing_);
    return text;
}

// BT resets the text matrix, so the remembered text origin stops being valid and the line matrix
// forgets its last placement.
void TPDFCanvas::BeginText() {
    if (inText_)
        return;
    Op("BT");
    inText_ = true;
    textOriginValid_ = false;
    lineMatrix_.Forget();
}

void TPDFCanvas::EndText() {
    if (!inText_)
        return;
    Op("ET");
    inText_ = false;
}

// q may not appear inside a text object, so the text object is ended first. The tracked dash and
// text-state numbers are pushed so GRestore can bring them back just as Q does.
void TPDFCanvas::GSave() {
    EndText();
    Op("q");
    ++saveLevel_;
    savedStates_.push_back({dash_, charSpacing_, wordSpacing_, hScaling_});
}

void TPDFCanvas::GRestore() {
    EndText();
    // At level 1 only the base "q" is open, and ClosingText writes its "Q". Writing one here would
    // leave the stream unbalanced.
    if (saveLevel_ <= 1)
        return;
    Op("Q");
    --saveLevel_;
    if (!savedStates_.empty()) {
        const TSavedState& s = savedStates_.back();
        dash_ = s.Dash;
        charSpacing_ = s.CharSpacing;
        wordSpacing_ = s.WordSpacing;
        hScaling_ = s.HScaling;
        savedStates_.pop_back();
    }
    // The restore dropped the font that was selected inside the level.
    if (saveLevel_ < fontSaveLevel_)
        FontMustBeSet = true;
}

// Matrix entries use five decimals: a scale of 0.333333 is written as 0.33333 rather than 0.33.
void TPDFCanvas::Concat(double a, double b, double c, double d, double e, double f) {
    EndText();
    std::string& s = Buf();
    for (double v : {a, b, c, d, e, f}) {
        AppendNumber5(s, v);
        s += ' ';
    }
    s += "cm\r\n";
}

// Marks the path as non-empty so that Clip knows a "W" has something to act on.
void TPDFCanvas::PathOp(std::string_view op) {
    Op(op);
    pathHasContent_ = true;
}

void TPDFCanvas::MoveTo(double x, double y) {
    EndText();
    Num(x);
    Num(y);
    PathOp("m");
}

void TPDFCanvas::LineTo(double x, double y) {
    EndText();
    Num(x);
    Num(y);
    PathOp("l");
}

void TPDFCanvas::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    EndText();
    for (double v : {x1, y1, x2, y2, x3, y3})
        Num(v);
    PathOp("c");
}

void TPDFCanvas::Rectangle(double x, double y, double width, double height) {
    EndText();
    for (double v : {x, y, width, height})
        Num(v);
    PathOp("re");
}

void TPDFCanvas::ClosePath() {
    EndText();
    PathOp("h");
}

// A painting operator ends the current path, so a later Clip without new path operators writes
// nothing.
void TPDFCanvas::Paint(std::string_view op) {
    EndText();
    Op(op);
    pathHasContent_ = false;
}

void TPDFCanvas::NewPath() {
    Paint("n");
}

// With an empty path no "W" is written. Clip followed by NewPath then writes only "n".
void TPDFCanvas::Clip() {
    EndText();
    if (pathHasContent_)
        Op("W");
}

void TPDFCanvas::EoClip() {
    EndText();
    if (pathHasContent_)
        Op("W*");
}

void TPDFCanvas::Stroke() {
    Paint("S");
}
void TPDFCanvas::Fill() {
    Paint("f");
}
void TPDFCanvas::EoFill() {
    Paint("f*");
}
void TPDFCanvas::FillAndStroke() {
    Paint("B");
}
void TPDFCanvas::EoFillAndStroke() {
    Paint("B*");
}

// Components are scaled to 0..1 and written with two decimals: 128 gives 128 / 255 = 0.50196,
// written "0.5".
void TPDFCanvas::SetRGBFillColor(uint8_t red, uint8_t green, uint8_t blue) {
    Num(red / 255.0);
    Num(green / 255.0);
    Num(blue / 255.0);
    Op("rg");
}

void TPDFCanvas::SetRGBStrokeColor(uint8_t red, uint8_t green, uint8_t blue) {
    Num(red / 255.0);
    Num(green / 255.0);
    Num(blue / 255.0);
    Op("RG");
}

void TPDFCanvas::SetGrayFill(double level) {
    Num(level);
    Op("g");
}

void TPDFCanvas::SetGrayStroke(double level) {
    Num(level);
    Op("G");
}

void TPDFCanvas::SetLineWidth(double width) {
    EndText();
    Num(width);
    Op("w");
}

// The pattern is compared as text, so the same dash written with different spacing counts as a
// change.
void TPDFCanvas::SetDash(std::string_view pattern) {
    if (pattern == dash_)
        return;
    EndText();
    dash_ = pattern;
    std::string& b = Buf();
    b += pattern;
    b += " d\r\n";
}

void TPDFCanvas::SetLineCap(int cap) {
    EndText();
    std::string& b = Buf();
    AppendInt(b, cap);
    b += " J\r\n";
}

void TPDFCanvas::SetLineJoin(int join) {
    EndText();
    std::string& b = Buf();
    AppendInt(b, join);
    b += " j\r\n";
}

// The font is selected at size 1; the size comes from the text matrix scale set by SetTextMatrix.
// Fonts are listed once per pointer for the /Font resources. fontSaveLevel_ lets GRestore see when
// a Q has dropped this Tf.
void TPDFCanvas::SetFont(TPDFFont& font) {
    BeginText();
    std::string& b = Buf();
    b += '/';
    b += font.ResourceName();
    b += " 1 Tf\r\n";
    font.SetUsed();
    if (std::find(fonts_.begin(), fonts_.end(), &font) == fonts_.end())
        fonts_.push_back(&font);
    font_ = &font;
    fontTwoByte_ = font.IsTwoByte();
    fontSaveLevel_ = saveLevel_;
    FontMustBeSet = false;
}

// Angle 0 skips the trigonometry so the matrix is exactly size 0 0 size. At 90 degrees with size
// 10, cos is about 6e-17 rather than zero, giving about 0, 10, -10, 0.
void TPDFCanvas::SetTextMatrix(double angle, double size, double x, double y) {
    BeginText();
    double c = 1, s = 0;
    if (angle != 0) {
        double radians = angle * std::numbers::pi / 180.0;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    lineMatrix_.Set(Buf(), size * c, size * s, -size * s, size * c, x, y, RelativeTextMoves);
    textOriginValid_ = true;
    textOriginX_ = x;
    textOriginY_ = y;
}

// Values are compared in their written form. At five decimals, 0.000004 and -0.000004 both print
// "0", so neither changes a state written as "0".
bool TPDFCanvas::Change(TTextStateNumber& state, double value, int decimals) {
    std::string written;
    if (decimals == 5)
        AppendNumber5(written, value);
    else
        AppendNumber(written, value);
    if (written == state.Written)
        return false;
    state.Value = value;
    state.Written = std::move(written);
    return true;
}

// The change is checked before BeginText, so an unchanged value opens no text object.
void TPDFCanvas::SetCharacterSpacing(double spacing) {
    if (!Change(charSpacing_, spacing, 5))
        return;
    BeginText();
    std::string& b = Buf();
    b += charSpacing_.Written;
    b += " Tc\r\n";
}

void TPDFCanvas::SetWordSpacing(double spacing) {
    if (!Change(wordSpacing_, spacing, 2))
        return;
    BeginText();
    std::string& b = Buf();
    b += wordSpacing_.Written;
    b += " Tw\r\n";
}

void TPDFCanvas::SetHorizontalScaling(double scaling) {
    if (!Change(hScaling_, scaling, 2))
        return;
    BeginText();
    std::string& b = Buf();
    b += hScaling_.Written;
    b += " Tz\r\n";
}

// textUsed_ adds /Text to the /ProcSet entry built by ResourceText.
void TPDFCanvas::ShowText(std::string_view bytes) {
    BeginText();
    std::string& b = Buf();
    b += '(';
    AppendEscaped(b, bytes);
    b += ") Tj\r\n";
    textUsed_ = true;
}

// The part of the buffer holding dx, as written, is passed to the line matrix so that it follows
// the move exactly as a reader will apply it.
void TPDFCanvas::ShowTextAndMove(std::string_view bytes, double dx) {
    BeginText();
    std::string& b = Buf();
    b += '(';
    AppendEscaped(b, bytes);
    b += ") Tj ";
    const size_t at = b.size();
    AppendNumber(b, dx);
    lineMatrix_.Moved(std::string_view(b).substr(at));
    b += " 0 Td\r\n";
    textUsed_ = true;
}

// Each index becomes four hex digits: {3, 0x1A} gives "<0003001A> Tj", and a count of 0 gives "<>
// Tj".
void TPDFCanvas::ShowGlyphs(const uint16_t* glyphs, size_t count) {
    BeginText();
    std::string& b = Buf();
    b += '<';
    for (size_t i = 0; i < count; ++i)
        AppendHex4(b, glyphs[i]);
    b += "> Tj\r\n";
    textUsed_ = true;
}

void TPDFCanvas::MoveTextPosition(double dx) {
    BeginText();
    std::string& b = Buf();
    const size_t at = b.size();
    AppendNumber(b, dx);
    lineMatrix_.Moved(std::string_view(b).substr(at));
    b += " 0 Td\r\n";
}

// The rectangle becomes the matrix width 0 0 height x y, which maps the image's unit square onto
// it.
void TPDFCanvas::DrawImage(TPDFImage& image, double x, double y, double width, double height) {
    DrawImage(image, width, 0.0, 0.0, height, x, y);
}

// The resource name comes from the image's position in images_: the first image drawn is /Img0,
// and drawing it again reuses that name. The q ... Q around the cm keeps the image matrix from
// reaching later drawing.
void TPDFCanvas::DrawImage(TPDFImage& image, double a, double b, double c, double d, double e,
                           double f) {
    inProgress_ = true;
    EndText();
    auto it = std::find(images_.begin(), images_.end(), &image);
    size_t index = static_cast<size_t>(it - images_.begin());
    if (it == images_.end())
        images_.push_back(&image);
    std::string& s = Buf();
    s += "q ";
    for (double v : {a, b, c, d, e, f}) {
        AppendNumber5(s, v);
        s += ' ';
    }
    s += "cm /Img";
    AppendInt(s, static_cast<int64_t>(index));
    s += " Do Q\r\n";
    (image.Gray() ? grayImagesUsed_ : colorImagesUsed_) = true;
}

// For example, with level 3 and text open this gives "ET", two "Q" for levels 3 and 2, then the
// base "Q".
std::string TPDFCanvas::ClosingText() const {
    std::string s;
    if (inText_)
        s += "ET\r\n";
    for (int level = saveLevel_; level > 1; --level)
        s += "Q\r\n";
    s += "Q\r\n";  // the base level's "q"
    return s;
}

// The closing text is added so the stored bytes are a complete stream that can be written as it
// is. Its length is kept so Unpark and ContentText can remove it again. Swapping with an empty
// string releases the buffer's memory, not just its length.
void TPDFCanvas::Park(bool compress) {
    if (parked_)
        return;
    std::string closing = ClosingText();
    std::string text = std::move(content_);
    std::string().swap(content_);
    text += closing;
    parkedClosing_ = closing.size();
    parkedCompressed_ = compress;
    parkedData_ = compress ? FlateCompress(text) : std::move(text);
    parked_ = true;
}

// Park leaves saveLevel_, inText_ and the saved states untouched, so after the closing tail is cut
// off, drawing continues in the same state.
void TPDFCanvas::Unpark() {
    std::string text = parkedCompressed_ ? FlateDecompress(parkedData_) : std::move(parkedData_);
    std::string().swap(parkedData_);
    text.resize(text.size() - parkedClosing_);
    content_ = std::move(text);
    parked_ = false;
}

// Parked data is recompressed or decompressed only when it was stored in the other form.
// Afterwards the level is 0, so this canvas holds no open content.
std::string TPDFCanvas::TakeStreamData(bool compress) {
    std::string data;
    if (parked_) {
        data = std::move(parkedData_);
        if (parkedCompressed_ && !compress)
            data = FlateDecompress(data);
        else if (!parkedCompressed_ && compress)
            data = FlateCompress(data);
    } else {
        data = std::move(content_);
        data += ClosingText();
        if (compress)
            data = FlateCompress(data);
    }
    ReleaseContent();
    inText_ = false;
    saveLevel_ = 0;
    savedStates_.clear();
    return data;
}

void TPDFCanvas::ReleaseContent() {
    std::string().swap(content_);
    std::string().swap(parkedData_);
    parked_ = false;
}

}  // namespace cvp::pdf
