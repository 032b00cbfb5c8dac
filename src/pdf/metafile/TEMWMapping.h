#pragma once
// Where a metafile's logical coordinates land: the world transform, then the
// window-to-viewport mapping of the map mode, giving device pixels of the
// metafile's reference device.

#include <cstdint>

namespace cvp::pdf {

// x' = M11 x + M21 y + Dx, y' = M12 x + M22 y + Dy.
struct TEMWXForm {
    double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
    bool operator==(const TEMWXForm&) const = default;
    // This transform applied after `first`.
    TEMWXForm After(const TEMWXForm& first) const;
    bool AxisAligned() const { return M12 == 0 && M21 == 0; }
    bool Finite() const;
};

// The metafile's reference device, which gives the fixed map modes their size.
struct TEMWDeviceMetrics {
    double PixelsX = 0, PixelsY = 0;            // szlDevice
    double MillimetersX = 0, MillimetersY = 0;  // szlMillimeters
};

struct TEMWPoint {
    double X = 0, Y = 0;
};

class TEMWMapping {
public:
    uint32_t MapMode() const { return mapMode_; }
    // The fixed modes bring their own extents; text mode resets them to 1.
    void SetMapMode(uint32_t mode, const TEMWDeviceMetrics& device);
    // Extents are only taken in the isotropic and anisotropic modes; zero
    // extents are refused as the platform refuses them.
    void SetWindowExt(double cx, double cy);
    void SetViewportExt(double cx, double cy);
    void SetWindowOrg(double x, double y) {
        windowOrgX_ = x;
        windowOrgY_ = y;
    }
    void SetViewportOrg(double x, double y) {
        viewportOrgX_ = x;
        viewportOrgY_ = y;
    }
    void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);

    const TEMWXForm& World() const { return world_; }
    // Non-finite transforms are ignored.
    void SetWorld(const TEMWXForm& xform);

    // Device pixels per page unit along x and y (isotropic mode: the smaller
    // magnitude on both axes, each keeping its sign).
    void PageScale(double& sx, double& sy) const;
    TEMWPoint ToDevice(double x, double y) const;
    // Device pixels per logical unit along x, for pen widths.
    double WidthScale() const;

    double WindowOrgX() const { return windowOrgX_; }
    double WindowOrgY() const { return windowOrgY_; }
    double WindowExtX() const { return windowExtX_; }
    double WindowExtY() const { return windowExtY_; }
    double ViewportOrgX() const { return viewportOrgX_; }
    double ViewportOrgY() const { return viewportOrgY_; }
    double ViewportExtX() const { return viewportExtX_; }
    double ViewportExtY() const { return viewportExtY_; }

private:
    bool ExtentsFree() const;

    uint32_t mapMode_ = 1;  // MM_TEXT
    double windowOrgX_ = 0, windowOrgY_ = 0, windowExtX_ = 1, windowExtY_ = 1;
    double viewportOrgX_ = 0, viewportOrgY_ = 0, viewportExtX_ = 1, viewportExtY_ = 1;
    TEMWXForm world_;
};

}  // namespace cvp::pdf
