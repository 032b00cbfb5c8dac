/*
 * Implements the transforms a metafile's coordinates pass through. TEMWXForm holds and composes
 * the world transform, and TEMWMapping keeps the map mode with the window and viewport origins and
 * extents. ToDevice applies the world transform and then the page scale from PageScale, so any
 * change of mode, extent, origin or world transform applies to the next point mapped. SetMapMode
 * fills in the extents for the fixed modes, while the Set and Scale extent calls change them only
 * in the isotropic and anisotropic modes.
 */
#include "pdf/metafile/TEMWMapping.h"

#include <algorithm>
#include <cmath>

#include "emf/EmfRecordTypes.h"

namespace cvp::pdf {

TEMWXForm TEMWXForm::After(const TEMWXForm& first) const {
    // Row vectors: [x y 1] * first * this.
    TEMWXForm r;
    // The result maps a point through first and then through this. Example: first a translation by
    // (5, 0), this a scale by 2, gives Dx 10.
    r.M11 = first.M11 * M11 + first.M12 * M21;
    r.M12 = first.M11 * M12 + first.M12 * M22;
    r.M21 = first.M21 * M11 + first.M22 * M21;
    r.M22 = first.M21 * M12 + first.M22 * M22;
    r.Dx = first.Dx * M11 + first.Dy * M21 + Dx;
    r.Dy = first.Dx * M12 + first.Dy * M22 + Dy;
    return r;
}

bool TEMWXForm::Finite() const {
    for (double v : {M11, M12, M21, M22, Dx, Dy})
        if (!std::isfinite(v))
            return false;
    return true;
}

void TEMWMapping::SetMapMode(uint32_t mode, const TEMWDeviceMetrics& device) {
    using namespace emf;
    // Out-of-range modes are ignored, and the current mode and extents stay as they were.
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return;
    mapMode_ = mode;
    double unitsPerMm = 0;
    switch (mode) {
        case MM_TEXT:
            windowExtX_ = windowExtY_ = viewportExtX_ = viewportExtY_ = 1;
            return;
        case MM_LOMETRIC:
            unitsPerMm = 10;
            break;
        case MM_HIMETRIC:
            unitsPerMm = 100;
            break;
        case MM_LOENGLISH:
            unitsPerMm = 100 / 25.4;
            break;
        case MM_HIENGLISH:
            unitsPerMm = 1000 / 25.4;
            break;
        case MM_TWIPS:
            unitsPerMm = 1440 / 25.4;
            break;
        default:
            return;  // isotropic and anisotropic keep the extents they have
    }
    // A reference device without a size is taken as 96 pixels per inch.
    double px = device.PixelsX, py = device.PixelsY;
    double mmx = device.MillimetersX, mmy = device.MillimetersY;
    // Each axis falls back on its own, and the negated test also catches NaN.
    if (!(px > 0 && mmx > 0)) {
        px = 96;
        mmx = 25.4;
    }
    if (!(py > 0 && mmy > 0)) {
        py = 96;
        mmy = 25.4;
    }
    // Window units and viewport pixels cover the same physical size. Example: MM_LOMETRIC on 1920
    // pixels over 508 mm gives 5080 units to 1920 pixels, about 0.378 pixels per unit.
    windowExtX_ = mmx * unitsPerMm;
    windowExtY_ = mmy * unitsPerMm;
    viewportExtX_ = px;
    viewportExtY_ = -py;  // y grows upwards in the fixed modes
}

bool TEMWMapping::ExtentsFree() const {
    return mapMode_ == emf::MM_ISOTROPIC || mapMode_ == emf::MM_ANISOTROPIC;
}

void TEMWMapping::SetWindowExt(double cx, double cy) {
    // A zero window extent would make PageScale divide by zero.
    if (!ExtentsFree() || cx == 0 || cy == 0 || !std::isfinite(cx) || !std::isfinite(cy))
        return;
    windowExtX_ = cx;
    windowExtY_ = cy;
}

void TEMWMapping::SetViewportExt(double cx, double cy) {
    if (!ExtentsFree() || cx == 0 || cy == 0 || !std::isfinite(cx) || !std::isfinite(cy))
        return;
    viewportExtX_ = cx;
    viewportExtY_ = cy;
}

void TEMWMapping::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom == 0 || yDenom == 0)
        return;
    // The result goes through SetWindowExt, so it is also refused outside the free modes or when a
    // zero numerator would make it zero.
    SetWindowExt(windowExtX_ * xNum / xDenom, windowExtY_ * yNum / yDenom);
}

void TEMWMapping::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom == 0 || yDenom == 0)
        return;
    SetViewportExt(viewportExtX_ * xNum / xDenom, viewportExtY_ * yNum / yDenom);
}

void TEMWMapping::SetWorld(const TEMWXForm& xform) {
    if (xform.Finite())
        world_ = xform;
}

void TEMWMapping::PageScale(double& sx, double& sy) const {
    sx = viewportExtX_ / windowExtX_;
    sy = viewportExtY_ / windowExtY_;
    if (mapMode_ == emf::MM_ISOTROPIC) {
        // Example: sx 2 and sy -3 become 2 and -2, so the picture keeps its aspect ratio and its
        // flips.
        double m = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
    }
}

TEMWPoint TEMWMapping::ToDevice(double x, double y) const {
    double px = world_.M11 * x + world_.M21 * y + world_.Dx;
    double py = world_.M12 * x + world_.M22 * y + world_.Dy;
    double sx, sy;
    PageScale(sx, sy);
    // The point is offset from the window origin, scaled, and then placed at the viewport origin.
    return {(px - windowOrgX_) * sx + viewportOrgX_, (py - windowOrgY_) * sy + viewportOrgY_};
}

double TEMWMapping::WidthScale() const {
    double sx, sy;
    PageScale(sx, sy);
    // Only the length of the world transform's image of the x axis and the x page scale count: a
    // world scale of 2 with sx 0.5 gives 1.
    return std::fabs(sx) * std::hypot(world_.M11, world_.M12);
}

}  // namespace cvp::pdf
