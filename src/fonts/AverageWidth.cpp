#include "fonts/AverageWidth.h"

namespace cvp::fonts {

double AverageCharWidthEm(const FontFace& face) {
    if (face.UnitsPerEm() <= 0) {
        return 0.5;
    }
    static constexpr int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                         56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    double sum = 0;
    for (int i = 0; i < 27; ++i) {
        char32_t ch = i < 26 ? char32_t(U'a' + i) : U' ';
        sum += double(kWeights[i]) * face.AdvanceUnits(ch);
    }
    return sum / 1000.0 / face.UnitsPerEm();
}

}  // namespace cvp::fonts
