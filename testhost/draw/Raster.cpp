/*
 * Draws earth-centred triangles and lines, screen dots, marks and text into a 32-bit picture in
 * memory, by plain CPU loops except for the letters, which GDI writes into the same pixels. Begin
 * must succeed first: it stores the eye, sizes the bitmap and empties the depth buffer, and
 * Backdrop then paints every pixel. World geometry is turned into the eye's frame, cut at the near
 * plane and projected. The depth buffer holds 1 / distance, so larger means nearer, and painting
 * without the depth test makes the order of calls decide what is on top.
 */
#include "draw/Raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace testhost {

namespace {

// Projection divides by the distance ahead, so geometry is cut here first; this also keeps 1 /
// distance at 20 or less for triangles and lines.
constexpr double kNear = 0.05;  // metres: the cockpit frame is close to the eye

Colour Mix(Colour a, Colour b, double t)
{
    // Backdrop relies on this clamp, as it passes weights up to 1.6 and 6.0 to reach the second
    // colour early.
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [&](int shift) {
        const double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        return static_cast<Colour>(std::lround(x)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// Cuts the segment's parameter range [t0, t1] to the part inside 0..w, 0..h
// (Liang and Barsky's clip); false when none of it is.
bool ClipToBox(double x0, double y0, double x1, double y1, int w, int h, double& t0, double& t1)
{
    const double dx = x1 - x0, dy = y1 - y0;
    // For each edge (left, right, top, bottom) a point at t is inside while t * p <= q. A negative
    // p means the segment is entering, so it raises t0; a positive p lowers t1. With x from -100
    // to 300 and w = 200, the left edge gives 100 / 400 = 0.25 and the right edge 300 / 400 =
    // 0.75.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0, w - x0, y0, h - y0};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment is either wholly outside it or not limited by it, and
        // there is nothing to divide by.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    return std::isfinite(t0) && std::isfinite(t1);
}

}  // namespace

Raster::~Raster() { Release(); }

void Raster::Release()
{
    if (dc_ != nullptr) {
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one goes back in first.
        SelectObject(dc_, oldBitmap_);
        DeleteDC(dc_);
        dc_ = nullptr;
    }
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    bitmap_ = nullptr;
    for (HFONT& f : fonts_) {
        if (f != nullptr) DeleteObject(f);
        f = nullptr;
    }
    // The pixels belong to the DIB section and went with it. Null here also tells the drawing
    // methods to do nothing and Begin to build anew.
    pixels_ = nullptr;
}

bool Raster::Begin(const Eyepoint& eye)
{
    eye_ = eye;
    // A picture of the same size reuses the bitmap, the fonts and the old colours; only the depth
    // buffer is reset.
    if (pixels_ == nullptr || width_ != eye.width || height_ != eye.height) {
        Release();
        width_ = eye.width;
        height_ = eye.height;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The new size is already stored at this point, but Release leaves pixels_ null, so the
        // next Begin tries again even for the same size.
        if (dc_ == nullptr || bitmap_ == nullptr || bits == nullptr) {
            Release();
            return false;
        }
        oldBitmap_ = SelectObject(dc_, bitmap_);
        pixels_ = static_cast<std::uint32_t*>(bits);
        depth_.assign(static_cast<std::size_t>(width_) * height_, 0.0f);
    }
    // 0 stands for infinitely far, so the first thing drawn at any finite distance ahead passes
    // the depth test.
    std::fill(depth_.begin(), depth_.end(), 0.0f);
    return true;
}

void Raster::Backdrop(double eyeHeightAboveGroundM)
{
    const Vec3 up = Unit(eye_.at);
    // The local vertical in the eye's right, up and forward axes. Each pixel's elevation is then
    // one dot product, with no need to turn its ray into the earth's frame.
    const double ux = Dot(up, eye_.axes.r[0]), uy = Dot(up, eye_.axes.r[1]), uz = Dot(up, eye_.axes.r[2]);
    const double f = eye_.Focal(), cx = width_ / 2.0, cy = height_ / 2.0;
    // The sea-level sphere's horizon lies this far below the eye's level.
    const double h = std::max(0.0, eyeHeightAboveGroundM);
    // At 1000 m the sine is about 0.018, roughly one degree. Without the clamp of h at 0, an eye
    // below the ground would give acos a ratio above 1 and so a NaN.
    const double dip = std::sin(std::acos(kEarthRadiusM / (kEarthRadiusM + h)));
    // Colours by elevation from tables: the sky fades from haze at the
    // horizon to blue overhead, the ground darkens toward the feet.
    constexpr int kSteps = 256;
    Colour sky[kSteps], ground[kSteps];
    for (int i = 0; i < kSteps; ++i) {
        const double t = static_cast<double>(i) / (kSteps - 1);
        // The weight passes 1 at t of about 0.46, so the sky is plain blue from some 27 degrees
        // up; the ground reaches its second colour at t = 1/6.
        sky[i] = Mix(0xB8D4EC, 0x2F6FC8, std::pow(t, 0.6) * 1.6);
        ground[i] = Mix(0x8FA882, 0x5E8A3C, t * 6.0);
    }
    for (int py = 0; py < height_; ++py) {
        std::uint32_t* row = pixels_ + static_cast<std::size_t>(py) * width_;
        // Rays go through pixel centres. Y grows downward on the screen, which is why its term is
        // subtracted below.
        const double Y = (py + 0.5 - cy) / f;
        for (int px = 0; px < width_; ++px) {
            const double X = (px + 0.5 - cx) / f;
            // Sine of the direction's elevation above the eye's level.
            const double e = (ux * X - uy * Y + uz) / std::sqrt(X * X + Y * Y + 1.0);
            const double above = e + dip;
            // The sum of the two sines can exceed 1, so the index is capped at the last entry. A
            // value of 0.5 gives entry 127.
            const int i = std::min(kSteps - 1, static_cast<int>(std::fabs(above) * (kSteps - 1)));
            row[px] = above > 0 ? sky[i] : ground[i];
        }
    }
}

Raster::Clip Raster::ToEye(Vec3 world) const
{
    // Taking the difference first gives metres along the eye's right, up and forward axes. z is
    // the distance along the view axis, not the straight-line distance.
    const Vec3 d = world - eye_.at;
    return {Dot(d, eye_.axes.r[0]), Dot(d, eye_.axes.r[1]), Dot(d, eye_.axes.r[2])};
}

void Raster::Triangle(Vec3 a, Vec3 b, Vec3 c, Colour colour, bool depthTest)
{
    if (pixels_ == nullptr) return;
    const Clip in[3] = {ToEye(a), ToEye(b), ToEye(c)};
    // Clip against the near plane: a triangle gives at most a quadrilateral.
    Clip out[4];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const Clip& p = in[i];
        const Clip& q = in[(i + 1) % 3];
        // Walks the edges in order, keeping each corner in front and adding a point where an edge
        // crosses the plane. One corner behind gives four points, two give three, and all three
        // behind give none. The divisor is not zero, because the two ends lie on different sides.
        const bool pIn = p.z >= kNear, qIn = q.z >= kNear;
        if (pIn) out[n++] = p;
        if (pIn != qIn) {
            const double t = (kNear - p.z) / (q.z - p.z);
            out[n++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, kNear};
        }
    }
    if (n >= 3) FillClipped(out, n, colour, depthTest);
}

void Raster::FillClipped(const Clip* v, int n, Colour colour, bool depthTest)
{
    // The corners must already be at or beyond the near plane, as Triangle leaves them, because
    // each is divided by its z.
    const double f = eye_.Focal(), cx = width_ / 2.0, cy = height_ / 2.0;
    double sx[4], sy[4], iz[4];
    double top = 1e300, bottom = -1e300;
    for (int i = 0; i < n; ++i) {
        iz[i] = 1.0 / v[i].z;
        sx[i] = cx + f * v[i].x * iz[i];
        sy[i] = cy - f * v[i].y * iz[i];
        top = std::min(top, sy[i]);
        bottom = std::max(bottom, sy[i]);
    }
    // 1 / depth is affine in screen space: iz = a x + b y + c, from the
    // polygon's first three corners (it is flat, so any three will do).
    const double det = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    if (std::fabs(det) < 1e-9) return;  // seen edge on
    const double a = ((iz[1] - iz[0]) * (sy[2] - sy[0]) - (iz[2] - iz[0]) * (sy[1] - sy[0])) / det;
    const double b = ((sx[1] - sx[0]) * (iz[2] - iz[0]) - (sx[2] - sx[0]) * (iz[1] - iz[0])) / det;
    const double c = iz[0] - a * sx[0] - b * sy[0];
    // A row counts only if its centre lies within the polygon: top 10.3 and bottom 12.4 give rows
    // 10 and 11. A shape that slips between centres paints nothing.
    const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::floor(bottom - 0.5)));
    for (int py = y0; py <= y1; ++py) {
        // The convex polygon's span on this row of pixel centres.
        const double y = py + 0.5;
        double left = 1e300, right = -1e300;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            // Both ends of an edge count, so a row through a corner meets two edges at the same x,
            // which the minimum and maximum absorb. A level edge contributes both its ends.
            if ((sy[i] <= y && y <= sy[j]) || (sy[j] <= y && y <= sy[i])) {
                const double x = sy[j] == sy[i] ? sx[i] : sx[i] + (y - sy[i]) * (sx[j] - sx[i]) / (sy[j] - sy[i]);
                left = std::min(left, std::min(x, sy[j] == sy[i] ? sx[j] : x));
                right = std::max(right, std::max(x, sy[j] == sy[i] ? sx[j] : x));
            }
        }
        const int x0 = std::max(0, static_cast<int>(std::ceil(left - 0.5)));
        const int x1 = std::min(width_ - 1, static_cast<int>(std::floor(right - 0.5)));
        if (x0 > x1) continue;
        std::uint32_t* row = pixels_ + static_cast<std::size_t>(py) * width_;
        if (!depthTest) {
            std::fill(row + x0, row + x1 + 1, colour);
            continue;
        }
        float* depth = depth_.data() + static_cast<std::size_t>(py) * width_;
        // 1 / depth at the first pixel centre; being affine, it grows by a per pixel, so no
        // division is needed inside the loop.
        double z = a * (x0 + 0.5) + b * y + c;
        for (int px = x0; px <= x1; ++px, z += a) {
            const float zf = static_cast<float>(z);
            // On equal depth the earlier drawing stays.
            if (zf <= depth[px]) continue;
            depth[px] = zf;
            row[px] = colour;
        }
    }
}

void Raster::Line(Vec3 a, Vec3 b, Colour colour, bool depthTest)
{
    if (pixels_ == nullptr) return;
    Clip p = ToEye(a), q = ToEye(b);
    if (p.z < kNear && q.z < kNear) return;
    if (p.z < kNear || q.z < kNear) {
        // Just one end is behind here, so it is slid along the segment to the near plane;
        // projected as it was, it would land on the wrong side of the picture.
        Clip& behind = p.z < kNear ? p : q;
        const Clip& front = p.z < kNear ? q : p;
        const double t = (kNear - behind.z) / (front.z - behind.z);
        behind = {behind.x + (front.x - behind.x) * t, behind.y + (front.y - behind.y) * t, kNear};
    }
    const double f = eye_.Focal(), cx = width_ / 2.0, cy = height_ / 2.0;
    const double x0 = cx + f * p.x / p.z, y0 = cy - f * p.y / p.z, x1 = cx + f * q.x / q.z, y1 = cy - f * q.y / q.z;
    // Only the part on the screen is stepped.
    double t0 = 0, t1 = 1;
    if (!ClipToBox(x0, y0, x1, y1, width_, height_, t0, t1)) return;
    const double dx = x1 - x0, dy = y1 - y0;
    // One step per pixel along the longer axis, for the visible part only: 400 pixels across with
    // t from 0.25 to 0.75 take 200 steps.
    const double steps = std::ceil(std::max(std::fabs(dx), std::fabs(dy)) * (t1 - t0));
    const double iz0 = 1.0 / p.z, iz1 = 1.0 / q.z;
    for (int i = 0; i <= static_cast<int>(steps); ++i) {
        const double t = t0 + (steps > 0 ? i / steps : 0.0) * (t1 - t0);
        const int px = static_cast<int>(std::floor(x0 + dx * t));
        const int py = static_cast<int>(std::floor(y0 + dy * t));
        // The clip box includes its far edges, so a point at exactly x = width_ still gets here
        // and would index past the row.
        if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
        const std::size_t at = static_cast<std::size_t>(py) * width_ + px;
        if (depthTest) {
            // 1 / depth, unlike depth itself, varies linearly along the projected line, so t can
            // blend it directly.
            const float z = static_cast<float>(iz0 + (iz1 - iz0) * t);
            if (z <= depth_[at]) continue;
            depth_[at] = z;
        }
        pixels_[at] = colour;
    }
}

void Raster::Spot(double x, double y, double depth, Colour colour)
{
    // Written as a negation so that a NaN depth is turned away along with zero and negative ones.
    if (pixels_ == nullptr || !(depth > 0)) return;
    const float z = static_cast<float>(1.0 / depth);
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    for (int py = cy - 1; py <= cy + 1; ++py) {
        for (int px = cx - 1; px <= cx + 1; ++px) {
            if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
            const std::size_t at = static_cast<std::size_t>(py) * width_ + px;
            if (z <= depth_[at]) continue;
            depth_[at] = z;
            pixels_[at] = colour;
        }
    }
}

void Raster::Mark(int x, int y, Colour colour)
{
    if (pixels_ == nullptr) return;
    constexpr int kHalf = 6;
    // Four sides of 13 pixels each, drawn over whatever is there; the depth buffer is neither read
    // nor changed.
    for (int d = -kHalf; d <= kHalf; ++d) {
        for (const auto& [px, py] : {std::pair{x + d, y - kHalf}, std::pair{x + d, y + kHalf},
                                     std::pair{x - kHalf, y + d}, std::pair{x + kHalf, y + d}}) {
            if (px >= 0 && py >= 0 && px < width_ && py < height_) pixels_[static_cast<std::size_t>(py) * width_ + px] = colour;
        }
    }
}

void Raster::Text(int x, int y, const std::string& text, Colour colour, bool band, int height)
{
    if (dc_ == nullptr || text.empty()) return;
    // Two cached fonts, split at height 16. A slot's font is made at the height first asked for
    // and kept until Release.
    HFONT& font = fonts_[height > 16 ? 1 : 0];
    if (font == nullptr) {
        font = CreateFontA(-height, 0, 0, 0, height > 16 ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS,
                           "Arial");
    }
    // GDI may queue its calls, so earlier ones must be finished before the band reads and writes
    // the pixels directly.
    GdiFlush();
    HGDIOBJ old = SelectObject(dc_, font);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    if (band) {
        // A darkened band behind the text, blended into the picture.
        for (int py = std::max(0, y - 2); py < std::min(height_, y + static_cast<int>(size.cy) + 2); ++py) {
            for (int px = std::max(0, x - 4); px < std::min(width_, x + static_cast<int>(size.cx) + 4); ++px) {
                std::uint32_t& p = pixels_[static_cast<std::size_t>(py) * width_ + px];
                // Keeps 40 % of the picture: a channel at 255 over the band's 16 becomes 112. This
                // has to come before TextOutA, or the letters would be dimmed too.
                p = Mix(p, 0x101418, 0.6);
            }
        }
    }
    SetBkMode(dc_, TRANSPARENT);
    // GDI wants 0x00BBGGRR.
    SetTextColor(dc_, RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    TextOutA(dc_, x, y, text.c_str(), static_cast<int>(text.size()));
    // Makes sure the letters are in the bitmap before anyone reads the pixels.
    GdiFlush();
    SelectObject(dc_, old);
}

}  // namespace testhost
