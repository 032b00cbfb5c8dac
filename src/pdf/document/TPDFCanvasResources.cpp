// What a canvas's content names: its resource entries, and another canvas's
// content drawn inline with its resources taken over.
#include <algorithm>

#include "pdf/document/TPDFCanvas.h"
#include "pdf/document/TPDFImages.h"
#include "pdf/fonts/TPDFFont.h"

namespace cvp::pdf {

// Image names follow images_ order, matching the /ImgN names DrawImage wrote. The extra XObjects
// come after them: two images and one extra named Fm0 give /Img0, /Img1, /Fm0.
std::string TPDFCanvas::ResourceText(
    const std::vector<std::pair<std::string, TPDFObject*>>& extra) const {
    std::string text = "/ProcSet [/PDF ";
    if (textUsed_)
        text += "/Text ";
    if (grayImagesUsed_)
        text += "/ImageB ";
    if (colorImagesUsed_)
        text += "/ImageC ";
    text += ']';
    if (!fonts_.empty()) {
        text += "\r\n/Font <<";
        for (TPDFFont* font : fonts_)
            text += "\r\n/" + font->ResourceName() + " " + font->Reference();
        text += "\r\n>>";
    }
    if (!images_.empty() || !extra.empty()) {
        text += "\r\n/XObject <<";
        for (size_t i = 0; i < images_.size(); ++i)
            text += "\r\n/Img" + IntToStr(static_cast<int64_t>(i)) + " " + images_[i]->Reference();
        for (const auto& [name, object] : extra)
            text += "\r\n/" + name + " " + object->Reference();
        text += "\r\n>>";
    }
    return text;
}

void TPDFCanvas::WriteResourceEntries(
    const std::vector<std::pair<std::string, TPDFObject*>>& extra) {
    Engine().PutLine(ResourceText(extra));
}

// The clip rectangle is in the other canvas's space after the Concat. TakeStreamData(false)
// returns the other's uncompressed content with its own closing operators, so its q and Q stay
// balanced inside this level. Its fonts and images are then merged without duplicates, and its
// used flags are OR-ed into this canvas's.
void TPDFCanvas::DrawInline(TPDFCanvas& other, const std::array<double, 6>& matrix) {
    GSave();
    Concat(matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]);
    Rectangle(0, 0, other.Width(), other.Height());
    Clip();
    NewPath();
    std::string& b = Buf();
    b += other.TakeStreamData(false);
    GRestore();
    for (TPDFFont* font : other.fonts_)
        if (std::find(fonts_.begin(), fonts_.end(), font) == fonts_.end())
            fonts_.push_back(font);
    for (TPDFImage* image : other.images_)
        if (std::find(images_.begin(), images_.end(), image) == images_.end())
            images_.push_back(image);
    textUsed_ = textUsed_ || other.textUsed_;
    grayImagesUsed_ = grayImagesUsed_ || other.grayImagesUsed_;
    colorImagesUsed_ = colorImagesUsed_ || other.colorImagesUsed_;
}

}  // namespace cvp::pdf
