#include "pdf/document/TPDFForm.h"

namespace cvp::pdf {

void TPDFForm::Save() {
    TPDFEngine& e = Engine();
    std::string data = TakeStreamData(e.Compression() == 1);
    e.StartObject(ObjectNumber());
    e.PutLine("/Type /XObject");
    e.PutLine("/Subtype /Form");
    // Five decimals: the matrix carries the page scale, which two decimals
    // would distort at small zooms (0.016 would become 0.02).
    std::string matrix = "/Matrix [";
    for (size_t i = 0; i < Matrix.size(); ++i) {
        if (i > 0)
            matrix += ' ';
        AppendNumber5(matrix, Matrix[i]);
    }
    matrix += " ]";
    e.PutLine(matrix);
    e.PutLine("/BBox [0 0 " + IntToStr(Width()) + " " + IntToStr(Height()) + "]");
    e.PutLine("/Resources <<");
    WriteResourceEntries({});
    e.PutLine(">>");
    e.WriteContentStream(data, true);
}

}  // namespace cvp::pdf
