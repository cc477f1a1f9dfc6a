// Drawing one frame of a fish-eye combination on the CPU: every view is the 101 × 101 lens grid,
// its vertices moved on screen by the view's projection and sampling the picture where the
// view's rotation puts them; the triangles are filled into the I420 canvas with linear
// interpolation of the picture, orthographically (or, for the projections that can be undone in
// closed form, each pixel's lens point is worked out directly). Outlines of the PTZ views on the reference
// view and the frame of the active view are drawn over them while the marks show.
#include "FishBandPool.h"
#include "FishCorrect.h"
#include "FishMath.h"
#include "FishSourceMap.h"

#include <libyuv.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace fisheye {

namespace {

constexpr int kGrid = 101;
// Rows of a view drawn straight from its projection, a band at a time (on the band pool).
constexpr int kLensBand = 48;
constexpr double kGridPi = 3.1415925;

struct GridVertex
{
    float mapX, mapY, mapZ;  // the picture point
    float alpha, beta;       // polar angle (to 75°) and azimuth
    // What the projections need of the vertex alone, worked out once.
    float sx, sy, sz;        // the sphere point at 1.2 × alpha
    float ptzX, ptzY;        // 2 tan(1.2 alpha) (cos beta, sin beta)
    float wallX;             // sx / sqrt(1 - sy²), NaN at the rim
    float cylX, cylY;        // beta / 3.14, -(2 sin(1.2 alpha) - 1)
    float cyl3dSin, cyl3dCos;  // sin and cos of (-beta - 3.14)
};

const std::vector<GridVertex>& lensGrid()
{
    static const std::vector<GridVertex> grid = [] {
        std::vector<GridVertex> g(kGrid * kGrid);
        for (int i = 0; i < kGrid; ++i) {
            const double a = i / 100.0 * kGridPi * 0.5 * 5.0 / 6.0;
            for (int j = 0; j < kGrid; ++j) {
                const double b = (j - 50) * 2.0 / 100.0 * kGridPi;
                GridVertex& v = g[i * kGrid + j];
                v.mapX = float(std::sin(b) * std::sin(a) / 0.966);
                v.mapY = float(std::cos(b) * std::sin(a) / 0.966);
                v.mapZ = float(std::cos(a));
                v.alpha = float(a);
                v.beta = float(b);
                const double a2 = 1.2 * a;
                v.sx = float(std::sin(a2) * std::sin(b));
                v.sy = float(std::sin(a2) * std::cos(b));
                v.sz = float(std::cos(a2));
                v.ptzX = float(2 * std::tan(a2) * std::cos(b));
                v.ptzY = float(2 * std::tan(a2) * std::sin(b));
                const double q = 1.0 - double(v.sy) * v.sy;
                v.wallX = q > 1e-9 ? float(v.sx / std::sqrt(q)) : NAN;
                v.cylX = float(b / 3.14);
                v.cylY = float(-(2 * std::sin(a2) - 1));
                v.cyl3dSin = float(std::sin(-b - 3.14));
                v.cyl3dCos = float(std::cos(-b - 3.14));
            }
        }
        return g;
    }();
    return grid;
}

const float kColours[9][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1},
                              {0, 1, 1}, {1, 1, 1}, {0.5f, 1, 0}, {0.5f, 0, 1}};

struct Yuv
{
    uint8_t y, u, v;
};

// Full range, as the view turns the canvas back into colours (no 16-235 expansion).
Yuv toYuv(const float* rgb)
{
    const float r = rgb[0], g = rgb[1], b = rgb[2];
    auto clamp8 = [](float v) { return uint8_t(std::min(255.f, std::max(0.f, v + 0.5f))); };
    return Yuv {clamp8(255.f * (0.299f * r + 0.587f * g + 0.114f * b)),
                clamp8(128 + 255.f * (-0.168736f * r - 0.331264f * g + 0.5f * b)),
                clamp8(128 + 255.f * (0.5f * r - 0.418688f * g - 0.081312f * b))};
}

// The canvas with GL's conventions: viewports and points in pixels from the bottom left.
struct Canvas
{
    bvIMAGE_S* img;
    int W, H;

    void clear()
    {
        std::memset(img->y, 0, size_t(W) * size_t(H));  // black in full range
        const size_t c = size_t(W / 2) * size_t(H / 2);
        std::memset(img->u, 128, c);
        std::memset(img->v, 128, c);
    }
    void plot(int x, int yUp, const Yuv& c)
    {
        if (x < 0 || x >= W || yUp < 0 || yUp >= H)
            return;
        const int row = H - 1 - yUp;
        img->y[size_t(row) * W + x] = c.y;
        const size_t ci = size_t(row / 2) * size_t(W / 2) + size_t(x / 2);
        if (x / 2 < W / 2 && row / 2 < H / 2) {
            img->u[ci] = c.u;
            img->v[ci] = c.v;
        }
    }
};

struct Viewport
{
    float x, y, w, h;
};

struct ScreenVertex
{
    float x, y;      // pixels, y from the bottom
    float m[3];      // the lens point the vertex samples through its view's texture rotation
    bool ok;
};

// Rasterises one triangle into the lens map: each canvas pixel it covers gets the interpolated
// lens point and the slot of its view. The covered pixels of a row form one span, found from
// the three edge weights at once, so the inner loop only steps the lens point.
// Pixels whose lens points are drawn: columns x0 .. x1 - 1 of rows y0 .. y1 - 1, from the bottom.
struct Clip
{
    int x0, x1, y0, y1;
};
constexpr Clip kWhole {0, 1 << 30, 0, 1 << 30};

void fillTriangle(SourceMap& m, uint16_t slot, const Viewport& vp, const ScreenVertex& a, const ScreenVertex& b,
                  const ScreenVertex& c, bool cullBack, const Clip& clip = kWhole)
{
    if (!a.ok || !b.ok || !c.ok)
        return;
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area == 0.f || (cullBack && area < 0.f))
        return;
    const float x0 = std::max({vp.x, 0.f}), x1 = std::min({vp.x + vp.w, float(m.W)});
    const float y0 = std::max({vp.y, 0.f}), y1 = std::min({vp.y + vp.h, float(m.H)});
    int minX = int(std::floor(std::max(x0, std::min({a.x, b.x, c.x}))));
    int maxX = int(std::ceil(std::min(x1, std::max({a.x, b.x, c.x}))));
    int minY = int(std::floor(std::max(y0, std::min({a.y, b.y, c.y}))));
    int maxY = int(std::ceil(std::min(y1, std::max({a.y, b.y, c.y}))));
    const int ix0 = int(std::ceil(x0 - 0.5f)), ix1 = int(std::floor(x1 - 0.5f));
    const int iy0 = int(std::ceil(y0 - 0.5f)), iy1 = int(std::floor(y1 - 0.5f));
    minX = std::max(minX, ix0);
    maxX = std::min(maxX, ix1);
    // Rows outside the clip are skipped, columns cut off each span: the pixels inside get the
    // values a whole draw gives them.
    minY = std::max({minY, iy0, clip.y0});
    maxY = std::min({maxY, iy1, clip.y1 - 1});
    if (minX > maxX || minY > maxY || maxX < clip.x0 || minX >= clip.x1)
        return;
    const float inv = 1.f / area;
    // The barycentric weights and the lens point are linear in x.
    const float dw0 = -(c.y - b.y) * inv, dw1 = -(a.y - c.y) * inv, dw2 = -(dw0 + dw1);
    float dm[3];
    for (int q = 0; q < 3; ++q)
        dm[q] = dw0 * a.m[q] + dw1 * b.m[q] + dw2 * c.m[q];
    const float eps = -1e-6f;
    const int last = maxX - minX;
    for (int py = minY; py <= maxY; ++py) {
        const float fy = py + 0.5f;
        const int row = m.H - 1 - py;
        const float fx0 = minX + 0.5f;
        const float w0 = ((b.x - fx0) * (c.y - fy) - (c.x - fx0) * (b.y - fy)) * inv;
        const float w1 = ((c.x - fx0) * (a.y - fy) - (a.x - fx0) * (c.y - fy)) * inv;
        const float w2 = 1.f - w0 - w1;
        auto inside = [&](int k) {
            const float fk = float(k);
            return w0 + fk * dw0 >= eps && w1 + fk * dw1 >= eps && w2 + fk * dw2 >= eps;
        };
        // Where each weight stays at or above eps along the row; rounding is settled by the
        // exact test at the span's ends.
        float lo = 0.f, hi = float(last);
        bool none = false;
        auto bound = [&](float w, float dw) {
            if (dw > 0.f)
                lo = std::max(lo, (eps - w) / dw);
            else if (dw < 0.f)
                hi = std::min(hi, (eps - w) / dw);
            else if (w < eps)
                none = true;
        };
        bound(w0, dw0);
        bound(w1, dw1);
        bound(w2, dw2);
        lo = std::min(lo, float(last + 1));
        hi = std::max(hi, -1.f);
        if (none || !(lo <= hi + 1.f))
            continue;
        int k0 = std::max(0, int(std::ceil(lo)) - 1), k1 = std::min(last, int(std::floor(hi)) + 1);
        while (k0 <= k1 && !inside(k0))
            ++k0;
        while (k1 >= k0 && !inside(k1))
            --k1;
        k0 = std::max(k0, clip.x0 - minX);
        k1 = std::min(k1, clip.x1 - 1 - minX);
        if (k0 > k1)
            continue;
        const float m0[3] = {w0 * a.m[0] + w1 * b.m[0] + w2 * c.m[0], w0 * a.m[1] + w1 * b.m[1] + w2 * c.m[1],
                             w0 * a.m[2] + w1 * b.m[2] + w2 * c.m[2]};
        m.setLensSpan(size_t(row) * size_t(m.W) + size_t(minX), k0, k1, m0, dm, slot);
    }
}

float lerp(float a, float b, float t) { return (1 - t) * a + t * b; }

struct ViewTransform
{
    Matrix4f pos;   // world × view × orthographic projection
    Matrix4f tex;   // texture rotation
    bool cull = false;
};

// The transforms of one view; `r` is the roam triple (pan, tilt, zoom), changed in place while
// a morph runs or a cylinder-3D view turns its tilt into a morph of its own.
ViewTransform viewTransform(bvFISH_VIEW_S& r, bvFISHEYE_DYNAMIC_S& d, int mount, float wallAngle)
{
    ViewTransform out;
    Pipeline p;
    float base = d.from.baseAngle, l = d.from.left, rt = d.from.right, b = d.from.bottom, t = d.from.top;
    float n = d.from.nearZ, f = d.from.farZ;
    if (d.running) {
        const float k = d.progress;
        r.pan = lerp(d.from.pan, d.to.pan, k);
        r.tilt = lerp(d.from.tilt, d.to.tilt, k);
        r.zoom = lerp(d.from.zoom, d.to.zoom, k);
        l = lerp(d.from.left, d.to.left, k), rt = lerp(d.from.right, d.to.right, k);
        b = lerp(d.from.bottom, d.to.bottom, k), t = lerp(d.from.top, d.to.top, k);
        base = lerp(d.from.baseAngle, d.to.baseAngle, k);
        n = -10.f, f = 100.f;
    }
    const bool wall = mount == MountWall || mount == MountWall2;
    auto box = [&] {
        p.left = l, p.right = rt, p.bottom = b, p.top = t, p.nearZ = n, p.farZ = f;
    };
    switch (d.from.model) {
    case ModelPtz:
    case ModelWallNormal:
    case ModelEye:
        p.rotation[0] = base;
        box();
        p.scale[0] = p.scale[1] = p.scale[2] = r.zoom;
        if (wall) {
            if (d.from.model == ModelPtz) {
                p.rotation[0] = 0;
                out.tex = Matrix4f::Rotate(r.pan, r.tilt, wallAngle - 90 - (mount == MountWall2 ? 0.5f * r.pan : 0.f));
            } else {
                p.rotation[0] = 180;
                out.tex = Matrix4f::Rotate(0, r.tilt, wallAngle);
            }
        } else {
            out.tex = Matrix4f::Rotate(0, r.tilt, r.pan);
        }
        break;
    case ModelCylinder:
        p.rotation[0] = base;
        box();
        out.tex = Matrix4f::Rotate(0, r.tilt, -r.pan);
        break;
    case ModelCylinder3D:
        if (!d.running) {
            const float w = r.tilt / -40.f;
            d.progress = w;
            r.zoom = r.tilt * -3.f / 40.f + 1.f;
            n = lerp(d.from.nearZ, d.to.nearZ, w), f = lerp(d.from.farZ, d.to.farZ, w);
            base = lerp(d.from.baseAngle, d.to.baseAngle, w);
            l = lerp(d.from.left, d.to.left, w), rt = lerp(d.from.right, d.to.right, w);
            b = lerp(d.from.bottom, d.to.bottom, w), t = lerp(d.from.top, d.to.top, w);
        }
        p.rotation[0] = base;
        box();
        out.tex = Matrix4f::Rotate(0, 0, r.pan);
        break;
    case ModelVR:
        box();
        p.rotation[0] = base - r.tilt;
        if (mount == MountWall || mount == MountWall2) {
            p.rotation[1] = r.pan;
            out.tex = Matrix4f::Rotate(0, 0, wallAngle - (mount == MountWall2 ? 0.5f * r.pan : 0.f));
        } else if (mount == MountDesktop) {
            out.cull = !d.noCull;
            out.tex = Matrix4f::Rotate(0, 0, r.pan);
        } else {
            out.cull = !d.noCull;
            out.tex = Matrix4f::Rotate(180, 0, -r.pan);
        }
        break;
    default:
        break;
    }
    out.pos = p.WorldViewOrtho();
    return out;
}

// Where projection `model` puts a grid vertex, in normalised device coordinates.
Vec4 project(int model, const GridVertex& g, const Matrix4f& P, float zoom, float cylind)
{
    const float m = (zoom - 1.f) / 3.f;
    switch (model) {
    case ModelPtz:
        return P * Vec4 {g.ptzX, g.ptzY, 0, 1};
    case ModelWallNormal:
        return P * Vec4 {g.wallX, g.sy, g.sz, 1};
    case ModelCylinder:
        return P * Vec4 {cylind * g.cylX, g.cylY, 0, 1};
    case ModelCylinder3D:
        return P * Vec4 {(1 - m) * g.cyl3dSin + m * g.cylX, g.cylY, (1 - m) * g.cyl3dCos, 1};
    case ModelVR: {
        const Vec4 q = P * Vec4 {g.mapX, g.mapY, g.mapZ - 0.259f, 1};
        const double r1 = std::sqrt(double(q.x) * q.x / 1.1 + double(q.y) * q.y) / 1.1;
        const double aS = std::asin(std::min(1.0, r1));
        const double aT = std::atan(std::sqrt(double(q.x) * q.x + double(q.y) * q.y));
        const double bS = std::atan2(q.y, q.x);
        const double aM = m * aS + (1 - m) * aT;
        return Vec4 {float((m + 1) * std::tan(aM) * std::cos(bS)), float((m + 1) * std::tan(aM) * std::sin(bS)),
                     float(std::cos(aM)), 1};
    }
    case ModelEye:
    default:
        return P * Vec4 {g.sx, g.sy, g.sz, 1};
    }
}

// One view's lens grid as drawn this frame: where its vertices go and how its texture turns.
struct GridPass
{
    Viewport vp;
    ViewTransform xf;
    int fromModel, toModel;
    float progress, zoom, cylind;
    bool mode1;
    int rows;
};

// Lens points straight from a view's projection. Where a projection can be undone in closed
// form, each pixel centre of the view's rectangle is taken back to the lens point that lands on
// it, row by row in vector loops: a zoom or a tilt draws the view again without setting up its
// 20 000 triangles. The triangles interpolate the same lens points between the grid's vertices;
// both reach the same picture point to a small part of a pixel. Whether a view is drawn this way
// follows from its state alone, so a frame drawn after a change is the frame a fresh draw gives.
namespace direct {

// The pixel loops' polynomials are chains of multiply-adds: where the processor fuses them,
// its form with AVX2 and FMA is taken.
#ifdef BV_FISH_NO_CLONES
#define BV_FISH_FMA_CLONE
#else
#define BV_FISH_FMA_CLONE __attribute__((target_clones("arch=x86-64-v3", "default")))
#endif

constexpr float kHalfPi = 1.57079633f;

// atan of x >= 0, to about 1e-6.
inline float atanPos(float x)
{
    const bool big = x > 1.f;
    const float z = std::min(x, 1.f / std::max(x, 1.f)), z2 = z * z;
    const float p =
        z * (0.99997726f +
             z2 * (-0.33262347f + z2 * (0.19354346f + z2 * (-0.11643287f + z2 * (0.05265332f + z2 * -0.01172120f)))));
    return big ? kHalfPi - p : p;
}
// asin of 0 <= x <= 1, to about 1e-7.
inline float asinPos(float x)
{
    const float p =
        1.5707963050f +
        x * (-0.2145988016f +
             x * (0.0889789874f +
                  x * (-0.0501743046f +
                       x * (0.0308918810f + x * (-0.0170881256f + x * (0.0066700901f + x * -0.0012624911f))))));
    return kHalfPi - std::sqrt(std::max(0.f, 1.f - x)) * p;
}
// sin and cos of 0 <= a <= pi / 2.
inline float sinSmall(float a)
{
    const float q = a * a;
    return a *
           (1.f + q * (-1.f / 6 + q * (1.f / 120 + q * (-1.f / 5040 + q * (1.f / 362880 + q * (-1.f / 39916800))))));
}
inline float cosSmall(float a)
{
    const float q = a * a;
    return 1.f +
           q * (-0.5f + q * (1.f / 24 + q * (-1.f / 720 + q * (1.f / 40320 + q * (-1.f / 3628800 + q * (1.f / 479001600))))));
}

// One row of a view: pixel k's centre at (x0 + k dx, y) in the view's device coordinates.
struct Row
{
    int n;
    float x0, dx, y;
};

// Where a row's lens points go: pixel k of each array, and the view's slot. Pixels the view
// does not reach keep theirs; the choice is a mask, so the loops stay vector loops.
#define BV_LENS_OUT                                                                                                    \
    int16_t* __restrict lx, int16_t* __restrict ly, int16_t* __restrict lz, uint16_t* __restrict ls, uint16_t slot
inline void putLens(int16_t* __restrict lx, int16_t* __restrict ly, int16_t* __restrict lz, uint16_t* __restrict ls,
                    uint16_t slot, int k, bool reached, float x, float y, float z)
{
    const int16_t on = int16_t(-int16_t(reached));
    lx[k] = int16_t((lensUnitOf(x) & on) | (lx[k] & ~on));
    ly[k] = int16_t((lensUnitOf(y) & on) | (ly[k] & ~on));
    lz[k] = int16_t((lensUnitOf(z) & on) | (lz[k] & ~on));
    ls[k] = uint16_t((slot & uint16_t(on)) | (ls[k] & uint16_t(~on)));
}

// PTZ: the plane point (2 tan(1.2 a) cos b, 2 tan(1.2 a) sin b) through an affine map.
struct Ptz
{
    float i00, i01, i10, i11, t0, t1;  // the inverse of the map
    float rhoMax;                      // tan(1.2 a) of the grid's last row
};

BV_FISH_FMA_CLONE void ptzRow(const Row r, const Ptz p, BV_LENS_OUT)
{
    const float ey = r.y - p.t1;
    for (int k = 0; k < r.n; ++k) {
        const float ex = r.x0 + float(k) * r.dx - p.t0;
        const float X = p.i00 * ex + p.i01 * ey, Y = p.i10 * ex + p.i11 * ey;
        const float len = std::sqrt(X * X + Y * Y), rho = 0.5f * len;
        const float a = atanPos(rho) * (1.f / 1.2f);
        const float f = sinSmall(a) / (0.966f * std::max(len, 1e-20f));
        putLens(lx, ly, lz, ls, slot, k, rho <= p.rhoMax, Y * f, X * f, cosSmall(a));
    }
}

// VR: the lens cap (k x² + k y² + z² = 1, k = 0.966²) moved down by 0.259 and turned
// orthographically, then bent outwards by the zoom.
struct Vr
{
    float m;        // the zoom's share, 0 .. 1
    float g[3][2];  // a point whose turned x and y are given, and ...
    float d[3];     // ... the direction that keeps them
    float e0, e1;   // added to the turned x and y before g
    float A;        // d · K d
    float zMin;     // cos a of the grid's last row
    bool cull;      // only the side facing the viewer
};

// `seed` holds each column's t of the row below (Seeded) and gets this row's: the bend is smooth,
// so from there one Newton step reaches what three take from the rough first guess.
template <bool Bent, bool Seeded>
BV_FISH_FMA_CLONE void vrRow(const Row r, const Vr p, float* __restrict seed, BV_LENS_OUT)
{
    constexpr float kk = 0.966f * 0.966f;
    const float m = p.m, invM1 = 1.f / (m + 1.f), invA = 1.f / p.A;
    for (int k = 0; k < r.n; ++k) {
        float qx = r.x0 + float(k) * r.dx, qy = r.y;
        if (Bent) {
            // Undo the bend: find rho with m asin(c rho) + (1 - m) atan(rho) = atan(R / (m + 1)),
            // by Newton steps in t = asin(c rho), where the slope stays bounded up to the rim.
            const float R = std::sqrt(qx * qx + qy * qy), invR = 1.f / std::max(R, 1e-20f);
            const float cs = R > 0.f ? qx * invR : 1.f, sn = qy * invR;
            const float c = std::sqrt(cs * cs * (1.f / 1.1f) + sn * sn) * (1.f / 1.1f), invC = 1.f / c;
            const float T = R * invM1, aM = atanPos(T);
            float t;
            if (Seeded) {
                t = seed[k];
            } else {
                const float rho0 = (1.f - m) * T + m * T / (c * std::sqrt(1.f + T * T));
                t = asinPos(std::min(c * rho0, 0.999f));
            }
            constexpr int kSteps = Seeded ? 1 : 3;
#pragma GCC unroll 3
            for (int it = 0; it < kSteps; ++it) {
                const float rho = sinSmall(t) * invC;
                const float g = m * t + (1.f - m) * atanPos(rho) - aM;
                const float gp = m + (1.f - m) * cosSmall(t) * invC / (1.f + rho * rho);
                t = std::min(kHalfPi, std::max(0.f, t - g / gp));
            }
            seed[k] = t;
            const float rho = sinSmall(t) * invC;
            qx = rho * cs;
            qy = rho * sn;
        }
        const float ex = qx + p.e0, ey = qy + p.e1;
        const float X = p.g[0][0] * ex + p.g[0][1] * ey, Y = p.g[1][0] * ex + p.g[1][1] * ey,
                    Z = p.g[2][0] * ex + p.g[2][1] * ey;
        const float B = kk * (p.d[0] * X + p.d[1] * Y) + p.d[2] * Z, C = kk * (X * X + Y * Y) + Z * Z - 1.f;
        const float disc = B * B - p.A * C, sq = std::sqrt(std::max(disc, 0.f));
        const float sF = (-B - sq) * invA, sB = (-B + sq) * invA;
        const float zF = Z + sF * p.d[2], zB = Z + sB * p.d[2];
        const bool hit = disc >= 0.f;
        const bool okF = hit & (zF >= p.zMin), okB = hit & !p.cull & (zB >= p.zMin);
        // Uncull, the far side's triangles are filled after the near side's where they lie
        // nearer the rim.
        const float s = okB & (!okF | (zB < zF)) ? sB : sF;
        putLens(lx, ly, lz, ls, slot, k, okF | okB, X + s * p.d[0], Y + s * p.d[1], Z + s * p.d[2]);
    }
}


// Cylinder-3D: the cylinder point ((1 - m) sin(-b - 3.14) + m b / 3.14, 1 - 2 sin(1.2 a),
// (1 - m) cos(-b - 3.14)) turned about x only, so a column fixes the first coordinate and with it
// the azimuths b that reach it (up to kRoots, found per column, in rising b), and a row then
// fixes a for each of them.
constexpr int kRoots = 4;
struct Cyl3d
{
    float p11, p12, p13;  // the row's device y = p11 y + p12 z + p13
    float uMax;           // sin(1.2 a) of the grid's last row
};

// Root q of a column, where it reaches the pixel: kept in (best u = sin(1.2 a), sin b, cos b) if
// it is the later one.
struct RowConst
{
    float y, inv11, p12, uMax;
};
inline void pickRoot(float sinB, float cosB, float z, float has, const RowConst p, float& bu, float& bs, float& bc)
{
    const float u = 0.5f * (1.f - (p.y - p.p12 * z) * p.inv11);
    // The triangles are filled row by row of the grid (rising a), and along a row by rising b:
    // where two reach a pixel, the one nearer the rim, or the later root, is kept. Choices as
    // arithmetic (1 or 0 times), which keeps the loop a vector loop.
    const float take = float((has > 0.5f) & (u >= 0.f) & (u <= p.uMax) & (u >= bu));
    bu += take * (u - bu);
    bs += take * (sinB - bs);
    bc += take * (cosB - bc);
}

// `in` holds per root q and column k: sin b, cos b, z, and 1 if there is one, at
// in[(4 q + field) n + k]; `roots` columns have one at most. Arguments marked restrict, so the
// loop needs no alias checks.
template <int Roots> BV_FISH_FMA_CLONE void cyl3dRow(const float* __restrict in, int n, const RowConst rc, BV_LENS_OUT)
{
    for (int k = 0; k < n; ++k) {
        float u = -1.f, sb = 0.f, cb = 0.f;
#pragma GCC unroll 4
        for (int q = 0; q < Roots; ++q) {
            const float* f = in + size_t(4 * q) * size_t(n) + k;
            pickRoot(f[0], f[n], f[2 * n], f[3 * n], rc, u, sb, cb);
        }
        const float a = asinPos(std::max(u, 0.f)) * (1.f / 1.2f);
        const float sa = sinSmall(a) * (1.f / 0.966f);
        putLens(lx, ly, lz, ls, slot, k, u >= 0.f, sb * sa, cb * sa, cosSmall(a));
    }
}

#undef BV_LENS_OUT
#undef BV_FISH_FMA_CLONE

}  // namespace direct

// Draws view `g`'s lens points inside the clip straight from its projection; false when its
// projection has no closed inverse here (a morph between two, or another model).
bool drawDirect(SourceMap& map, uint16_t slot, const GridPass& g, const Clip& clip)
{
    if (g.progress != 0.f && g.toModel != g.fromModel)
        return false;
    const Matrix4f& P = g.xf.pos;
    const double amax = g.rows / 100.0 * kGridPi * 0.5 * 5.0 / 6.0;
    direct::Ptz ptz {};
    direct::Vr vr {};
    if (g.fromModel == ModelPtz) {
        const double det = double(P.m[0][0]) * P.m[1][1] - double(P.m[0][1]) * P.m[1][0];
        if (!(std::fabs(det) > 1e-12))
            return false;
        ptz = direct::Ptz {float(P.m[1][1] / det),
                           float(-P.m[0][1] / det),
                           float(-P.m[1][0] / det),
                           float(P.m[0][0] / det),
                           P.m[0][3],
                           P.m[1][3],
                           float(std::tan(1.2 * amax))};
    } else if (g.fromModel == ModelVR) {
        // The turned x and y of a lens point p are M p + t (M the first two rows): the points
        // that give (x, y) are G (x, y) - G t' + s d, with G M's right inverse and d its kernel.
        const double a[3] = {P.m[0][0], P.m[0][1], P.m[0][2]}, b[3] = {P.m[1][0], P.m[1][1], P.m[1][2]};
        const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2], bb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
        const double ab = a[0] * b[0] + a[1] * b[1] + a[2] * b[2], det = aa * bb - ab * ab;
        const double d[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double kk = 0.966 * 0.966, A = kk * (d[0] * d[0] + d[1] * d[1]) + d[2] * d[2];
        if (!(det > 1e-12) || !(A > 1e-12))
            return false;
        for (int q = 0; q < 3; ++q) {
            vr.g[q][0] = float((bb * a[q] - ab * b[q]) / det);
            vr.g[q][1] = float((aa * b[q] - ab * a[q]) / det);
            vr.d[q] = float(d[q]);
        }
        vr.e0 = float(-P.m[0][3] + 0.259 * a[2]);
        vr.e1 = float(-P.m[1][3] + 0.259 * b[2]);
        vr.A = float(A);
        vr.m = std::max(0.f, (g.zoom - 1.f) / 3.f);
        vr.zMin = float(std::cos(amax));
        vr.cull = g.xf.cull;
    } else if (g.fromModel == ModelCylinder3D) {
        if (P.m[0][1] != 0.f || P.m[0][2] != 0.f || !(std::fabs(P.m[0][0]) > 1e-9f) || !(std::fabs(P.m[1][1]) > 1e-9f))
            return false;
    } else {
        return false;
    }
    const Viewport& vp = g.vp;
    if (!(vp.w > 0.f) || !(vp.h > 0.f))
        return true;
    const float x0 = std::max(vp.x, 0.f), x1 = std::min(vp.x + vp.w, float(map.W));
    const float y0 = std::max(vp.y, 0.f), y1 = std::min(vp.y + vp.h, float(map.H));
    const int minX = std::max(int(std::ceil(x0 - 0.5f)), clip.x0),
              maxX = std::min(int(std::floor(x1 - 0.5f)), clip.x1 - 1);
    const int minY = std::max(int(std::ceil(y0 - 0.5f)), clip.y0),
              maxY = std::min(int(std::floor(y1 - 0.5f)), clip.y1 - 1);
    if (minX > maxX || minY > maxY)
        return true;
    const int n = maxX - minX + 1;
    // A bent VR view's rows start their Newton steps from the row below, afresh at the first row
    // of each band (kLensBand rows from the view's first row): where the clip starts inside a
    // band, the band's rows below it are worked out into scratch arrays, so every pixel gets the
    // value a whole draw gives it, whichever thread draws its band.
    const bool bent = g.fromModel == ModelVR && vr.m > 0.f;
    const int viewFirst = int(std::ceil(y0 - 0.5f));
    const float sx = 2.f / vp.w, sy = 2.f / vp.h;
    direct::Cyl3d cyl {};
    thread_local std::vector<float> roots;
    int most = 0;  // the most roots a column has
    if (g.fromModel == ModelCylinder3D) {
        // Each column's azimuths: where the first coordinate, sampled at the grid's columns,
        // crosses the column's value, then refined.
        const float m = (g.zoom - 1.f) / 3.f;
        auto first = [m](double b) { return (1 - m) * std::sin(-b - 3.14) + m * b / 3.14; };
        static const double kCos314 = std::cos(3.14), kSin314 = std::sin(3.14);
        thread_local std::vector<double> at;
        at.resize(kGrid);
        for (int j = 0; j < kGrid; ++j)
            at[size_t(j)] = first((j - 50) * 2.0 / 100.0 * kGridPi);
        roots.assign(size_t(4 * direct::kRoots) * size_t(n), 0.f);
        auto root = [&](int q, int field, int c) -> float& {
            return roots[size_t(4 * q + field) * size_t(n) + size_t(c)];
        };
        for (int c = 0; c < n; ++c) {
            const double X = (((minX + c + 0.5) - vp.x) * sx - 1.0 - P.m[0][3]) / P.m[0][0];
            int found = 0;
            for (int j = 0; j + 1 < kGrid && found < direct::kRoots; ++j) {
                const double f0 = at[size_t(j)] - X, f1 = at[size_t(j + 1)] - X;
                if ((f0 > 0) == (f1 > 0) && f1 != 0)
                    continue;
                const double b0 = (j - 50) * 2.0 / 100.0 * kGridPi, b1 = (j - 49) * 2.0 / 100.0 * kGridPi;
                double b = f0 == f1 ? b0 : b0 + (b1 - b0) * f0 / (f0 - f1);
                // One sine and cosine of b a step: those of -b - 3.14 follow from them.
                double sb, cb;
                for (int it = 0; it < 2; ++it) {
                    sincos(b, &sb, &cb);
                    const double cs = cb * kCos314 - sb * kSin314;  // cos(-b - 3.14)
                    const double fp = -(1 - m) * cs + m / 3.14;
                    const double fb = -(1 - m) * (sb * kCos314 + cb * kSin314) + m * b / 3.14;
                    if (std::fabs(fp) > 1e-9)
                        b = std::min(b1, std::max(b0, b - (fb - X) / fp));
                }
                sincos(b, &sb, &cb);
                root(found, 0, c) = float(sb);
                root(found, 1, c) = float(cb);
                root(found, 2, c) = float((1 - m) * (cb * kCos314 - sb * kSin314));
                root(found, 3, c) = 1.f;
                ++found;
            }
            most = std::max(most, found);
        }
        cyl.p11 = P.m[1][1], cyl.p12 = P.m[1][2], cyl.p13 = P.m[1][3];
        cyl.uMax = float(std::sin(1.2 * amax));
    }
    // The caller's roots: a thread_local named inside the band would be the running thread's own.
    const float* const rootData = roots.data();
    auto band = [&](int b) {
        const int bandFirst = viewFirst + b * kLensBand;
        const int from = std::max(minY, bandFirst), last = std::min(maxY, bandFirst + kLensBand - 1);
        if (from > last)
            return;
        thread_local std::vector<float> seed;
        thread_local std::vector<int16_t> scratch;
        thread_local std::vector<uint16_t> scratchSlot;
        const int firstY = bent ? bandFirst : from;
        if (bent) {
            seed.resize(size_t(n));
            if (firstY < from) {
                scratch.resize(size_t(3 * n));
                scratchSlot.resize(size_t(n));
            }
        }
        for (int py = firstY; py <= last; ++py) {
            const direct::Row row {n, (minX + 0.5f - vp.x) * sx - 1.f, sx, (py + 0.5f - vp.y) * sy - 1.f};
            if (py < from) {
                if (py == firstY)
                    direct::vrRow<true, false>(row, vr, seed.data(), scratch.data(), scratch.data() + n,
                                               scratch.data() + 2 * n, scratchSlot.data(), slot);
                else
                    direct::vrRow<true, true>(row, vr, seed.data(), scratch.data(), scratch.data() + n,
                                              scratch.data() + 2 * n, scratchSlot.data(), slot);
                continue;
            }
            const size_t at = size_t(map.H - 1 - py) * size_t(map.W) + size_t(minX);
            int16_t* lx = map.lensX.data() + at;
            int16_t* ly = map.lensY.data() + at;
            int16_t* lz = map.lensZ.data() + at;
            uint16_t* ls = map.lensSlot.data() + at;
            if (g.fromModel == ModelPtz) {
                direct::ptzRow(row, ptz, lx, ly, lz, ls, slot);
            } else if (g.fromModel == ModelCylinder3D) {
                const direct::RowConst rc {row.y - cyl.p13, 1.f / cyl.p11, cyl.p12, cyl.uMax};
                switch (most) {
                case 0:
                    break;
                case 1:
                    direct::cyl3dRow<1>(rootData, n, rc, lx, ly, lz, ls, slot);
                    break;
                case 2:
                    direct::cyl3dRow<2>(rootData, n, rc, lx, ly, lz, ls, slot);
                    break;
                case 3:
                    direct::cyl3dRow<3>(rootData, n, rc, lx, ly, lz, ls, slot);
                    break;
                default:
                    direct::cyl3dRow<4>(rootData, n, rc, lx, ly, lz, ls, slot);
                    break;
                }
            } else if (bent && py == firstY) {
                direct::vrRow<true, false>(row, vr, seed.data(), lx, ly, lz, ls, slot);
            } else if (bent) {
                direct::vrRow<true, true>(row, vr, seed.data(), lx, ly, lz, ls, slot);
            } else {
                direct::vrRow<false, false>(row, vr, nullptr, lx, ly, lz, ls, slot);
            }
        }
    };
    const int b0 = (minY - viewFirst) / kLensBand, b1 = (maxY - viewFirst) / kLensBand;
    FishBandPool::run(b1 - b0 + 1, [&](int i) { band(b0 + i); });
    return true;
}

void drawGrid(SourceMap& map, uint16_t slot, const GridPass& g, std::vector<ScreenVertex>& sv, const Clip& clip)
{
    if (drawDirect(map, slot, g, clip))
        return;
    const std::vector<GridVertex>& grid = lensGrid();
    const int count = (g.rows + 1) * kGrid;
    sv.resize(size_t(count));
    for (int k = 0; k < count; ++k) {
        const GridVertex& v = grid[size_t(k)];
        Vec4 p = project(g.fromModel, v, g.xf.pos, g.zoom, g.cylind);
        if (g.progress != 0.f && g.toModel != g.fromModel) {
            const Vec4 q = project(g.toModel, v, g.xf.pos, g.zoom, g.cylind);
            p.x = lerp(p.x, q.x, g.progress);
            p.y = lerp(p.y, q.y, g.progress);
        }
        ScreenVertex& s = sv[size_t(k)];
        s.ok = std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < 1e4f && std::fabs(p.y) < 1e4f;
        s.x = g.vp.x + (p.x + 1.f) * 0.5f * g.vp.w;
        s.y = g.vp.y + (p.y + 1.f) * 0.5f * g.vp.h;
        s.m[0] = v.mapX, s.m[1] = v.mapY, s.m[2] = v.mapZ;
    }
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < 100; ++c) {
            const int v = r * kGrid + c;
            fillTriangle(map, slot, g.vp, sv[size_t(v)], sv[size_t(v + 101)], sv[size_t(v + 102)], g.xf.cull, clip);
            fillTriangle(map, slot, g.vp, sv[size_t(v)], sv[size_t(v + 102)], sv[size_t(v + 1)], g.xf.cull, clip);
        }
    }
}

// A slot's factors for lens points in lens units.
SourceMap::Slot inLensUnits(SourceMap::Slot k)
{
    for (int q = 0; q < 3; ++q) {
        k.s[q] /= SourceMap::kLensScale;
        k.t[q] /= SourceMap::kLensScale;
    }
    return k;
}

// The picture coordinates of a view's lens points: its texture rotation, then 0..1 with t from
// the top row (mode1: from the bottom of the rotated lens).
SourceMap::Slot textureSlot(const GridPass& g)
{
    const Matrix4f& t = g.xf.tex;
    SourceMap::Slot k;
    for (int q = 0; q < 3; ++q) {
        k.s[q] = 0.5f * t.m[0][q];
        k.t[q] = (g.mode1 ? 0.5f : -0.5f) * t.m[1][q];
    }
    k.s[3] = 0.5f * (t.m[0][3] + 1.f);
    k.t[3] = g.mode1 ? 0.5f * (t.m[1][3] + 1.f) : 0.5f * (1.f - t.m[1][3]);
    return inLensUnits(k);
}

void drawPoint(Canvas& cv, const Viewport& vp, float nx, float ny, int half, const Yuv& c)
{
    if (!std::isfinite(nx) || !std::isfinite(ny))
        return;
    const int px = int(vp.x + (nx + 1.f) * 0.5f * vp.w), py = int(vp.y + (ny + 1.f) * 0.5f * vp.h);
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            const int x = px + dx, y = py + dy;
            if (x >= int(vp.x) && x < int(vp.x + vp.w) && y >= int(vp.y) && y < int(vp.y + vp.h))
                cv.plot(x, y, c);
        }
}

void drawFrame(Canvas& cv, const Viewport& vp, const Yuv& c)
{
    const int x0 = int(vp.x + vp.w * 0.001f), x1 = int(vp.x + vp.w * 0.999f) - 1;
    const int y0 = int(vp.y + vp.h * 0.001f), y1 = int(vp.y + vp.h * 0.999f) - 1;
    for (int x = x0; x <= x1; ++x) {
        cv.plot(x, y0, c);
        cv.plot(x, y1, c);
    }
    for (int y = y0; y <= y1; ++y) {
        cv.plot(x0, y, c);
        cv.plot(x1, y, c);
    }
}

// Where an outline program puts a point of the sphere after the view's rotation.
bool placeOutline(int program, float fMount, const Vec4& p, float& nx, float& ny)
{
    if (program == 1) {
        nx = p.x, ny = p.y;
    } else if (program == 2) {
        const double be = std::atan2(p.x, p.y), al = std::acos(std::max(-1.f, std::min(1.f, p.z)));
        nx = float(be / 3.14);
        ny = float(fMount * (1 - 2 * std::sin(al)));
    } else {
        const double q = 1 - double(p.y) * p.y;
        if (q <= 1e-9)
            return false;
        nx = float(p.x / std::sqrt(q));
        ny = p.y;
    }
    return true;
}

Matrix4f outlineRotation(const bvFISH_VIEW_S& r, int mount, int program)
{
    const bool wall = mount == MountWall || mount == MountWall2;
    if (program == 3 || ((program == 1 || program == 4) && wall))
        return Matrix4f::Rotate(r.pan, -r.tilt, -90);
    if (program == 1 || program == 4)
        return mount == MountCeiling ? Matrix4f::Rotate(0, r.tilt, r.pan) : Matrix4f::Rotate(0, r.tilt, -r.pan);
    if (program == 2)
        return mount == MountCeiling ? Matrix4f::Rotate(0, r.tilt, r.pan)
                                     : Matrix4f::Rotate(180, r.tilt, r.pan + 180);
    return Matrix4f::Identity();
}

void drawOutline(Canvas& cv, const Viewport& vp, const bvFISH_VIEW_S& view, int mount, int program, bool marker,
                 int band, const Yuv& c)
{
    const Matrix4f rot = outlineRotation(view, mount, program);
    const float fMount = (program == 2 && mount == MountCeiling) ? -1.f : 1.f;
    const float k = std::max(1.f, view.zoom);
    if (marker) {
        const Vec4 axis = rot * Vec4 {0, 0, 1, 1};
        float cx = 0, cy = 0;
        if (!placeOutline(program, fMount, axis, cx, cy))
            return;
        // The small square of the patch's flat part, a quarter of its size, around the centre.
        for (int i = 0; i <= 100; ++i) {
            const float u = (i - 50) / 100.f * 0.25f;
            for (int e = 0; e < band; ++e) {
                const float o = 0.125f - e * 0.0025f;
                drawPoint(cv, vp, cx + u, cy - o, 0, c);
                drawPoint(cv, vp, cx + u, cy + o, 0, c);
                drawPoint(cv, vp, cx - o, cy + u, 0, c);
                drawPoint(cv, vp, cx + o, cy + u, 0, c);
            }
        }
        return;
    }
    // The border of the tangent patch, shrunk by the zoom and lifted onto the sphere.
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i <= 200; ++i) {
            const float s = (i - 100) / 200.f;  // -0.5 .. 0.5
            float u = 0, v = 0;
            switch (side) {
            case 0: u = s, v = -0.5f; break;
            case 1: u = s, v = 0.5f; break;
            case 2: u = -0.5f, v = s; break;
            default: u = 0.5f, v = s; break;
            }
            const double al = std::atan2(std::sqrt(u * u + v * v), 1.0), be = std::atan2(u, v);
            double px = std::sin(al) * std::cos(be) / k, py = std::sin(al) * std::sin(be) / k;
            const double len = std::sqrt(px * px + py * py);
            const Vec4 lifted {float(px), float(py), float(std::cos(std::asin(std::min(1.0, len)))), 1};
            float nx = 0, ny = 0;
            if (placeOutline(program, fMount, rot * lifted, nx, ny))
                drawPoint(cv, vp, nx, ny, band - 1, c);
        }
    }
}

// What a frame's lens points or taps depend on, as bytes: any change makes them again.
class MapKey
{
public:
    template <typename T> void put(const T& v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        m_bytes.insert(m_bytes.end(), p, p + sizeof v);
    }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Brings the map up to date and draws the picture through it. `lensKey` is what the whole
// map's lens points depend on, `viewKeys` what each view's do (its projection), `rects` each
// view's viewport; `drawLens(k, clip)` rasterises view k's lens points inside the clip. When
// only some views' keys differ from the last frame's, only their rectangles are drawn again
// (with every view that reaches into them, in order, clipped to them); else the whole map. The
// taps of each view follow its slot, all of them a new picture size.
template <typename DrawLens>
void drawThroughMap(SourceMap& map, const MapKey& lensKey, const std::vector<MapKey>& viewKeys,
                    const std::vector<Viewport>& rects, const std::vector<SourceMap::Slot>& slots, bvIMAGE_S* image,
                    DrawLens drawLens)
{
    const __BV_DEC_FRAME_S__& pic = *image->source;
    const size_t n = slots.size();
    thread_local std::vector<uint8_t> redrawn;
    redrawn.assign(n, 0);
    if (map.lensKey.empty() || map.lensKey != lensKey.bytes() || map.W != image->width || map.H != image->height ||
        map.viewKeys.size() != n) {
        map.resetLens(image->width, image->height);
        for (size_t k = 0; k < n; ++k)
            drawLens(k, kWhole);
        map.lensKey = lensKey.bytes();
    } else {
        auto pixels = [](const Viewport& v) {
            return Clip {int(std::floor(v.x)), int(std::ceil(v.x + v.w)), int(std::floor(v.y)),
                         int(std::ceil(v.y + v.h))};
        };
        for (size_t k = 0; k < n; ++k) {
            if (map.viewKeys[k] == viewKeys[k].bytes())
                continue;
            const Clip c = pixels(rects[k]);
            map.clearLens(c.x0, c.x1, c.y0, c.y1);
            for (size_t j = 0; j < n; ++j) {
                const Clip o = pixels(rects[j]);
                if (o.x0 < c.x1 && c.x0 < o.x1 && o.y0 < c.y1 && c.y0 < o.y1) {
                    drawLens(j, c);
                    redrawn[j] = 1;
                }
            }
        }
    }
    map.viewKeys.resize(n);
    for (size_t k = 0; k < n; ++k)
        map.viewKeys[k] = viewKeys[k].bytes();
    MapKey picture;
    picture.put(pic.width), picture.put(pic.height), picture.put(pic.yStride), picture.put(pic.uvStride);
    const bool all = map.tapPicture != picture.bytes() || map.tapSlots.size() != n;
    thread_local std::vector<uint8_t> changed;
    changed.assign(n, 0);
    bool any = false;
    for (size_t k = 0; k < n; ++k) {
        changed[k] = all || redrawn[k] || std::memcmp(&slots[k], &map.tapSlots[k], sizeof slots[k]) != 0;
        any = any || changed[k];
    }
    if (any) {
        map.drawThroughLens(slots, changed, pic, image->y, image->u, image->v);
        map.tapPicture = picture.bytes();
        map.tapSlots = slots;
    } else {
        map.apply(pic, image->y, image->u, image->v);
    }
}

}  // namespace

void CFishCorrect::render(bvFISHEYE_ATTR_S& A, bvIMAGE_S* image)
{
    Canvas cv {image, image->width, image->height};
    const __BV_DEC_FRAME_S__* pic = image->source;
    // Four pixels each way at least: every bilinear block lies inside its plane, chroma too.
    if (!pic || !pic->yPlane || !pic->uPlane || !pic->vPlane || pic->width < 4 || pic->height < 4) {
        cv.clear();
        return;
    }
    if (!m_map)
        m_map.reset(new SourceMap);
    const float rx = float(m_egl.x), ry = float(m_egl.y), rw = float(m_egl.width), rh = float(m_egl.height);
    if (m_frameTime - A.lastAction >= 11.0)
        A.showMarks = 0;
    int selected = -1;
    for (int i = 0; i < A.viewCount; ++i)
        if (A.views[i].selected) {
            selected = i;
            break;
        }
    thread_local std::vector<GridPass> passes;
    passes.clear();
    if (m_initAngle.active) {
        bvFISH_VIEW_S eye {};
        eye.model = ModelEye, eye.zoom = 1, eye.baseAngle = 180;
        eye.left = -1, eye.right = 1, eye.bottom = -1, eye.top = 1, eye.nearZ = -10, eye.farZ = 100;
        bvFISHEYE_DYNAMIC_S d {};
        d.from = d.to = eye;
        bvFISH_VIEW_S r = eye;
        const ViewTransform xf = viewTransform(r, d, m_initAngle.mount, m_initAngle.angle);
        const Viewport vp {m_initAngle.x, rh - m_initAngle.y - m_initAngle.h, m_initAngle.w, m_initAngle.h};
        passes.push_back(GridPass {vp, xf, ModelEye, ModelEye, 0.f, 1.f, 1.f, true, 99});
    } else {
        const float wallAngle = m_initAngle.angle;
        for (int i = 0; i < A.viewCount; ++i) {
            if (selected >= 0 && i != selected)
                continue;
            bvFISHEYE_DYNAMIC_S& d = A.morph;
            if (d.running) {
                d.progress += 0.02f;
                if (d.progress > 1.f) {
                    A.move.held = 0;
                    d.progress = 0;
                    d.noCull = d.running = 0;
                    A.views[0] = d.to;
                    d.from = d.to;
                }
            }
            if (!d.running) {
                d.from = d.to = A.views[i];
                if (A.views[i].model == ModelCylinder3D) {
                    d.to.baseAngle = d.from.baseAngle - 30;
                    d.to.left = -1, d.to.right = 1, d.to.bottom = -1, d.to.top = 1;
                }
            }
            bvFISH_VIEW_S r = A.views[i];
            const ViewTransform xf = viewTransform(r, d, A.mount, wallAngle);
            const int fromModel = d.from.model, toModel = d.running ? d.to.model : d.from.model;
            const bool mode1 = A.mount != MountCeiling || fromModel == ModelEye;
            if (A.type == 4 || A.type == 17) {
                bvFISH_VIEW_S r2 = A.views[i];
                r2.pan += 180;
                bvFISHEYE_DYNAMIC_S d2 = d;
                d2.from.pan += 180;
                d2.to.pan += 180;
                const ViewTransform xf2 = viewTransform(r2, d2, A.mount, wallAngle);
                passes.push_back(GridPass {Viewport {rx, ry, rw, rh / 2}, xf, fromModel, toModel, 0.f, r.zoom, 2.f,
                                           mode1, 100});
                passes.push_back(GridPass {Viewport {rx, ry + rh / 2, rw, rh / 2}, xf2, fromModel, toModel, 0.f,
                                           r.zoom, 2.f, mode1, 100});
            } else {
                const bvFISH_VIEW_S& v = A.views[i];
                const Viewport vp = selected >= 0 ? Viewport {rx, ry, rw, rh}
                                                  : Viewport {float(int(rx + v.x * rw)), float(int(ry + v.y * rh)),
                                                              float(int(v.w * rw)), float(int(v.h * rh))};
                passes.push_back(GridPass {vp, xf, fromModel, toModel, d.running ? d.progress : 0.f, r.zoom, 1.f,
                                           mode1, 99});
            }
            if (selected >= 0)
                break;
        }
    }
    // The lens points follow each view's projection; a drag that only turns a view changes
    // its texture rotation, which the taps follow.
    // A zoom or tilt of one view draws again only the lens points of its own rectangle.
    MapKey lensKey;
    lensKey.put(uint8_t(0));
    thread_local std::vector<SourceMap::Slot> slots;
    thread_local std::vector<MapKey> viewKeys;
    thread_local std::vector<Viewport> rects;
    slots.clear();
    viewKeys.assign(passes.size(), MapKey());
    rects.clear();
    for (size_t k = 0; k < passes.size(); ++k) {
        const GridPass& g = passes[k];
        lensKey.put(g.vp);
        MapKey& v = viewKeys[k];
        v.put(g.xf.pos), v.put(g.xf.cull), v.put(g.fromModel), v.put(g.toModel), v.put(g.progress), v.put(g.zoom);
        v.put(g.cylind), v.put(g.rows);
        slots.push_back(textureSlot(g));
        rects.push_back(g.vp);
    }
    drawThroughMap(*m_map, lensKey, viewKeys, rects, slots, image, [&](size_t k, const Clip& clip) {
        thread_local std::vector<ScreenVertex> sv;
        drawGrid(*m_map, uint16_t(k), passes[k], sv, clip);
    });
    if (m_initAngle.active)
        return;
    const int active = A.selectedView;
    auto viewRect = [&](int i) {
        const bvFISH_VIEW_S& v = A.views[i];
        return selected >= 0 ? Viewport {rx, ry, rw, rh} : Viewport {rx + v.x * rw, ry + v.y * rh, v.w * rw, v.h * rh};
    };
    if (active < A.viewCount && A.refView != active && A.showMarks && selected < 0 && (A.hasRef || A.viewCount == 4))
        drawFrame(cv, viewRect(active), toYuv(kColours[active % 9]));
    if (A.showMarks && A.hasRef && A.refView < A.viewCount && (selected < 0 || selected == A.refView) &&
        A.refProgram >= 1 && A.refProgram <= 3) {
        const Viewport vp = viewRect(A.refView);
        const bool nine = A.viewCount == 9;
        for (int i = 0; i < A.viewCount; ++i) {
            if (A.views[i].model != ModelPtz)
                continue;
            const int band = nine ? (i == active ? 8 : 6) / 3 : (i == active ? 2 : 1);
            drawOutline(cv, vp, A.views[i], A.mount, A.refProgram, nine, band, toYuv(kColours[i % 9]));
        }
    }
}

void CFishCorrect::flip(const bvFISHEYE_ATTR_S& A, bvIMAGE_S* image)
{
    Canvas cv {image, image->width, image->height};
    const __BV_DEC_FRAME_S__* pic = image->source;
    if (!pic || !pic->yPlane || !pic->uPlane || !pic->vPlane || pic->width < 4 || pic->height < 4 ||
        A.viewCount == 0) {
        cv.clear();
        return;
    }
    const bvFISH_VIEW_S& v = A.views[A.viewCount - 1];
    const float rx = float(m_egl.x), ry = float(m_egl.y), rw = float(m_egl.width), rh = float(m_egl.height);
    if (rw <= 0 || rh <= 0) {
        cv.clear();
        return;
    }
    const float zoom = v.zoom > 0 ? v.zoom : 1.f;
    const float sx = v.pan / rw, sy = -v.tilt / rh;
    if (zoom == 1.f && sx == 0.f && sy == 0.f && m_egl.x == 0 && m_egl.y == 0 && int(rw) == cv.W &&
        int(rh) == cv.H) {
        // The whole picture over the whole canvas: a plain scale.
        libyuv::I420Scale(pic->yPlane, pic->yStride, pic->uPlane, pic->uvStride, pic->vPlane, pic->uvStride,
                          pic->width, pic->height, image->y, cv.W, image->u, cv.W / 2, image->v, cv.W / 2, cv.W,
                          cv.H, libyuv::kFilterBilinear);
        return;
    }
    if (!m_map)
        m_map.reset(new SourceMap);
    // The unit quad scaled by the zoom and shifted, sampled straight (top of the window, top
    // row): its lens points are the picture coordinates themselves.
    const ScreenVertex corners[4] = {
        {rx + ((-zoom + sx) + 1) * 0.5f * rw, ry + ((-zoom + sy) + 1) * 0.5f * rh, {0.f, 1.f, 0.f}, true},
        {rx + ((zoom + sx) + 1) * 0.5f * rw, ry + ((-zoom + sy) + 1) * 0.5f * rh, {1.f, 1.f, 0.f}, true},
        {rx + ((zoom + sx) + 1) * 0.5f * rw, ry + ((zoom + sy) + 1) * 0.5f * rh, {1.f, 0.f, 0.f}, true},
        {rx + ((-zoom + sx) + 1) * 0.5f * rw, ry + ((zoom + sy) + 1) * 0.5f * rh, {0.f, 0.f, 0.f}, true},
    };
    MapKey lensKey;
    lensKey.put(uint8_t(1));
    for (const ScreenVertex& c : corners)
        lensKey.put(c.x), lensKey.put(c.y);
    const std::vector<SourceMap::Slot> slots {inLensUnits(SourceMap::Slot {{1.f, 0.f, 0.f, 0.f}, {0.f, 1.f, 0.f, 0.f}})};
    const Viewport vp {rx, ry, rw, rh};
    drawThroughMap(*m_map, lensKey, std::vector<MapKey>(1), {vp}, slots, image, [&](size_t, const Clip& clip) {
        fillTriangle(*m_map, 0, vp, corners[0], corners[1], corners[2], false, clip);
        fillTriangle(*m_map, 0, vp, corners[2], corners[3], corners[0], false, clip);
    });
}

}  // namespace fisheye
