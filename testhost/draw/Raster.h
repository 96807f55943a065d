#pragma once
// A small software rasteriser over a GDI DIB section: filled triangles with a
// depth buffer, lines, a sky and ground backdrop, and GDI text on top. The
// pixels are the host's own; nothing of this reaches the module.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "world/Eyepoint.h"

namespace testhost {

// 0xRRGGBB.
using Colour = std::uint32_t;

class Raster {
public:
    Raster() = default;
    ~Raster();
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    // Starts a picture for the eye (sized as its view); false when the DIB
    // section could not be made.
    bool Begin(const Eyepoint& eye);

    // Sky above the horizon (the eye's altitude above the ground gives the dip).
    void Backdrop(double eyeHeightAboveGroundM);
    // Earth-centred geometry. `depthTest` false paints over whatever is there
    // and leaves the depth buffer alone (ground markings, drawn in order).
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Colour colour, bool depthTest = true);
    void Line(Vec3 a, Vec3 b, Colour colour, bool depthTest = false);
    // A 3 x 3 dot about a screen point `depth` metres ahead, behind nearer things.
    void Spot(double x, double y, double depth, Colour colour);
    // A small open square about a pixel (a watched point's mark).
    void Mark(int x, int y, Colour colour);
    // Text in pixels from the top-left, on a dark band when `band` is set.
    void Text(int x, int y, const std::string& text, Colour colour, bool band, int height = 16);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const Eyepoint& Eye() const { return eye_; }
    // Rows top to bottom, 0x00RRGGBB each.
    const std::uint32_t* Pixels() const { return pixels_; }

private:
    struct Clip {
        double x, y, z;  // eye frame, metres
    };
    Clip ToEye(Vec3 world) const;
    void FillClipped(const Clip* v, int n, Colour colour, bool depthTest);
    void Release();

    Eyepoint eye_;
    int width_ = 0, height_ = 0;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    HFONT fonts_[2] = {nullptr, nullptr};
    std::uint32_t* pixels_ = nullptr;
    std::vector<float> depth_;  // 1 / distance along the view axis; 0 is infinitely far
};

}  // namespace testhost
