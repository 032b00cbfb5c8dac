#pragma once
// The drawing surface shared by pages and form XObjects: content lines, the
// resources they name, and the graphics and text state as last written, so
// that operators are only written when something changes.
//
// Operators take PDF user-space values (points, y upwards); XToPoints and
// YToPoints convert drawing coordinates (Resolution units per inch, y
// downwards from the top) and mark the canvas as in progress.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/document/PDFFormat.h"
#include "pdf/document/PDFTypes.h"
#include "pdf/document/TPDFLineMatrix.h"
#include "pdf/document/TPDFObject.h"

namespace cvp::pdf {

class TPDFFont;
class TPDFImage;

// The font the drawing asks for; "Tf" is written only before text.
struct TPDFFontRequest {
    std::string FaceName;
    int Style = 0;  // bold 1, italic 2, underline 4, strike-out 8
    double Size = 8;
    int Charset = 0;
};

class TPDFCanvas : public TPDFObject {
public:
    // Writes the "q" that every content begins with (the base save level).
    TPDFCanvas(TPDFEngine& engine, int width, int height, int resolution);

    int Resolution() const { return resolution_; }
    // Drawing coordinates per point.
    double D2P() const { return d2p_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool InProgress() const { return inProgress_; }

    double XToPoints(double x) {
        inProgress_ = true;
        return x / d2p_;
    }
    double YToPoints(double y) {
        inProgress_ = true;
        return height_ - y / d2p_;
    }
    double SizeToPoints(double size) const { return size / d2p_; }

    // Appends one content line as it is.
    void AppendLine(std::string_view line);
    // The content so far, each line followed by CR LF.
    std::string ContentText() const;

    // Text objects.
    void BeginText();
    void EndText();
    bool InText() const { return inText_; }

    // Graphics state. Restoring at the base level is ignored.
    void GSave();
    void GRestore();
    int SaveLevel() const { return saveLevel_; }
    void Concat(double a, double b, double c, double d, double e, double f);

    // Path construction.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    // (x, y) is the lower-left corner.
    void Rectangle(double x, double y, double width, double height);
    void ClosePath();
    void NewPath();
    // "W" (or "W*") when the current path has content.
    void Clip();
    void EoClip();
    bool PathHasContent() const { return pathHasContent_; }

    // Painting.
    void Stroke();
    void Fill();
    void EoFill();
    void FillAndStroke();
    void EoFillAndStroke();

    // Colours from 0..255 components; they do not end a text object.
    void SetRGBFillColor(uint8_t red, uint8_t green, uint8_t blue);
    void SetRGBStrokeColor(uint8_t red, uint8_t green, uint8_t blue);
    void SetGrayFill(double level);
    void SetGrayStroke(double level);

    // Line style.
    void SetLineWidth(double width);
    // A dash array and phase such as "[4 4] 0"; written only when it changes.
    void SetDash(std::string_view pattern);
    const std::string& Dash() const { return dash_; }
    void SetLineCap(int cap);
    void SetLineJoin(int join);

    // Text state and text. Each begins a text object when none is open.
    void SetFont(TPDFFont& font);
    // size*cos, size*sin, -size*sin, size*cos, x, y (angle in degrees).
    void SetTextMatrix(double angle, double size, double x, double y);
    void SetCharacterSpacing(double spacing);   // only when changed
    void SetWordSpacing(double spacing);        // only when changed
    void SetHorizontalScaling(double scaling);  // only when changed
    double CharacterSpacing() const { return charSpacing_.Value; }
    double WordSpacing() const { return wordSpacing_.Value; }
    double HorizontalScaling() const { return hScaling_.Value; }
    // "(...) Tj" with the string escapes.
    void ShowText(std::string_view bytes);
    // "(...) Tj dx 0 Td": one string followed by a move of dx text-space units.
    void ShowTextAndMove(std::string_view bytes, double dx);
    // "<GGGG...> Tj" with one glyph index per four hex digits.
    void ShowGlyphs(const uint16_t* glyphs, size_t count);
    // "dx 0 Td"
    void MoveTextPosition(double dx);
    // A line of the same size and angle as the last in the same text object
    // is placed by a move from it ("Td") rather than by a whole "Tm".
    bool RelativeTextMoves = false;
    bool TextOriginValid() const { return textOriginValid_; }
    double TextOriginX() const { return textOriginX_; }
    double TextOriginY() const { return textOriginY_; }

    // Draws an image into the rectangle with lower-left corner (x, y).
    void DrawImage(TPDFImage& image, double x, double y, double width, double height);
    // Draws an image through the matrix that maps its unit square to points.
    void DrawImage(TPDFImage& image, double a, double b, double c, double d, double e, double f);

    // The font request of the drawing and the font last written with "Tf".
    TPDFFontRequest FontRequest;
    bool FontMustBeSet = true;
    TPDFFont* CurrentFont() const { return font_; }
    bool CurrentFontTwoByte() const { return fontTwoByte_; }
    int FontSaveLevel() const { return fontSaveLevel_; }
    // Text positions are taken as the baseline instead of the cell top.
    bool Baseline = false;

    // Resources named by the content.
    const std::vector<TPDFFont*>& UsedFonts() const { return fonts_; }
    const std::vector<TPDFImage*>& UsedImages() const { return images_; }
    bool TextUsed() const { return textUsed_; }
    bool GrayImagesUsed() const { return grayImagesUsed_; }
    bool ColorImagesUsed() const { return colorImagesUsed_; }

    // Draws another canvas's whole content here as a form XObject of that
    // matrix and of the other's size as bounding box would draw it: clipped
    // to that box, inside its own save level. The other's resources become
    // this canvas's; its content is released.
    void DrawInline(TPDFCanvas& other, const std::array<double, 6>& matrix);

    // Closes the content (open text object, save levels, base "q") and keeps
    // it in the form it will be written in, releasing the drawing text.
    // Drawing afterwards reopens it.
    void Park(bool compress);

protected:
    void SetSizeUnchecked(int width, int height) {
        width_ = width;
        height_ = height;
    }
    // The final stream data, compressed when asked; the content is released.
    std::string TakeStreamData(bool compress);
    // The /ProcSet line and the /Font, /XObject blocks (after this canvas's
    // images, the extra XObjects as name and object).
    void WriteResourceEntries(const std::vector<std::pair<std::string, TPDFObject*>>& extra);
    // The same lines as one text, each but the last followed by CR LF.
    std::string ResourceText(const std::vector<std::pair<std::string, TPDFObject*>>& extra) const;
    void ReleaseContent();

private:
    std::string& Buf() {
        if (parked_)
            Unpark();
        return content_;
    }
    void Num(double v) {
        std::string& b = Buf();
        AppendNumber(b, v);
        b += ' ';
    }
    void Op(std::string_view op) {
        std::string& b = Buf();
        b += op;
        b += "\r\n";
    }
    std::string ClosingText() const;
    void Unpark();
    void Paint(std::string_view op);
    void PathOp(std::string_view op);

    int width_, height_;
    int resolution_;
    double d2p_;
    bool inProgress_ = false;
    std::string content_;
    bool parked_ = false;
    bool parkedCompressed_ = false;
    size_t parkedClosing_ = 0;
    std::string parkedData_;

    int saveLevel_ = 0;
    // A text-state number as last written. Values are compared by their
    // written form: two values that print alike change nothing.
    struct TTextStateNumber {
        double Value;
        std::string Written;
    };
    // Takes the value when its written form differs from the state's.
    static bool Change(TTextStateNumber& state, double value, int decimals);
    // What a "Q" brings back: the state parts tracked here as they were at
    // each "q".
    struct TSavedState {
        std::string Dash;
        TTextStateNumber CharSpacing, WordSpacing, HScaling;
    };
    std::vector<TSavedState> savedStates_;
    bool inText_ = false;
    bool pathHasContent_ = false;
    bool textOriginValid_ = false;
    double textOriginX_ = 0, textOriginY_ = 0;
    TPDFLineMatrix lineMatrix_;
    TTextStateNumber charSpacing_{0, "0"}, wordSpacing_{0, "0"}, hScaling_{100, "100"};
    std::string dash_ = "[] 0";
    TPDFFont* font_ = nullptr;
    bool fontTwoByte_ = false;
    int fontSaveLevel_ = 0;

    std::vector<TPDFFont*> fonts_;
    std::vector<TPDFImage*> images_;
    bool textUsed_ = false;
    bool grayImagesUsed_ = false;
    bool colorImagesUsed_ = false;
};

}  // namespace cvp::pdf
