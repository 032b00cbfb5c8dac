/*
 * Tracks the text line matrix from the numbers as written and then read back. This lets Set choose
 * between a full "Tm" and a shorter "Td" from the last origin, while the tracked state keeps the
 * reader's rounding.
 */
#include "pdf/document/TPDFLineMatrix.h"

#include <charconv>

#include "pdf/document/PDFFormat.h"

namespace cvp::pdf {
namespace {

// The value a reader takes from a number as written.
double Read(std::string_view written) {
    // When from_chars cannot parse the text, value stays 0.
    double value = 0;
    std::from_chars(written.data(), written.data() + written.size(), value);
    return value;
}

double Append(std::string& out, double value, bool fiveDecimals) {
    const size_t start = out.size();
    if (fiveDecimals)
        AppendNumber5(out, value);
    else
        AppendNumber(out, value);
    return Read(std::string_view(out).substr(start));
}

}  // namespace

void TPDFLineMatrix::Set(std::string& out, double a, double b, double c, double d, double x,
                         double y, bool relative) {
    std::string scale;
    double aw = Append(scale, a, false);
    scale += ' ';
    double bw = Append(scale, b, false);
    scale += ' ';
    double cw = Append(scale, c, false);
    scale += ' ';
    double dw = Append(scale, d, false);
    scale += ' ';
    std::string origin;
    const double xw = Append(origin, x, false);
    origin += ' ';
    const double yw = Append(origin, y, false);
    // Td is used only when the written scale text is unchanged, the written b and c are zero, and
    // a and d are nonzero for the division; Td then moves by tx·a and ty·d.
    if (relative && valid_ && scale == scale_ && bw == 0 && cw == 0 && aw != 0 && dw != 0) {
        const double tx = Append(out, (xw - x_) / a_, true);
        out += ' ';
        const double ty = Append(out, (yw - y_) / d_, true);
        out += " Td\r\n";
        // The origin advances by the offsets as read back rather than jumping to xw; for example,
        // with a_=2, x_=10 and xw=15, tx is 2.5 and x_ becomes 15, and any rounding in tx is kept
        // as the reader would keep it.
        x_ += tx * a_;
        y_ += ty * d_;
        return;
    }
    out += scale;
    out += origin;
    out += " Tm\r\n";
    valid_ = true;
    scale_ = std::move(scale);
    a_ = aw;
    b_ = bw;
    c_ = cw;
    d_ = dw;
    x_ = xw;
    y_ = yw;
}

void TPDFLineMatrix::Moved(std::string_view writtenDx) {
    const double dx = Read(writtenDx);
    x_ += dx * a_;
    y_ += dx * b_;
}

}  // namespace cvp::pdf
