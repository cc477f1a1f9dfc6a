// Drawing one frame of a fish-eye combination on the CPU: every view is the 101 × 101 lens grid,
// its vertices moved on screen by the view's projection and sampling the picture where the
// view's rotation puts them; the triangles are filled into the I420 canvas with linear
// interpolation of the picture, orthographically. Outlines of the PTZ views on the reference
// view and the frame of the active view are drawn over them while the marks show.
#include "FishCorrect.h"
#include "FishMath.h"

#include <libyuv.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace fisheye {

namespace {

constexpr int kGrid = 101;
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

Yuv toYuv(const float* rgb)
{
    const float r = rgb[0], g = rgb[1], b = rgb[2];
    auto clamp8 = [](float v) { return uint8_t(std::min(255.f, std::max(0.f, v + 0.5f))); };
    return Yuv {clamp8(16 + 65.481f * r + 128.553f * g + 24.966f * b),
                clamp8(128 - 37.797f * r - 74.203f * g + 112.f * b),
                clamp8(128 + 112.f * r - 93.786f * g - 18.214f * b)};
}

// The canvas with GL's conventions: viewports and points in pixels from the bottom left.
struct Canvas
{
    bvIMAGE_S* img;
    int W, H;

    void clear()
    {
        std::memset(img->y, 16, size_t(W) * size_t(H));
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

// Bilinear sampling of one plane, clamped to its edges (weights in 1/256).
inline uint8_t samplePlane(const uint8_t* p, int stride, int w, int h, float s, float t)
{
    int fx = int(s * float(w * 256) - 128.f), fy = int(t * float(h * 256) - 128.f);
    fx = std::min((w - 1) * 256, std::max(0, fx));
    fy = std::min((h - 1) * 256, std::max(0, fy));
    const int x0 = fx >> 8, y0 = fy >> 8, ax = fx & 255, ay = fy & 255;
    const int x1 = x0 + (x0 + 1 < w), y1 = y0 + (y0 + 1 < h);
    const uint8_t* r0 = p + size_t(y0) * stride;
    const uint8_t* r1 = p + size_t(y1) * stride;
    const int top = r0[x0] * 256 + (r0[x1] - r0[x0]) * ax;
    const int bot = r1[x0] * 256 + (r1[x1] - r1[x0]) * ax;
    return uint8_t((top * 256 + (bot - top) * ay + 32768) >> 16);
}

struct ScreenVertex
{
    float x, y;  // pixels, y from the bottom
    float s, t;  // picture coordinates 0..1, t from the top row
    bool ok;
};

void fillTriangle(Canvas& cv, const __BV_DEC_FRAME_S__& pic, const Viewport& vp, const ScreenVertex& a,
                  const ScreenVertex& b, const ScreenVertex& c, bool cullBack)
{
    if (!a.ok || !b.ok || !c.ok)
        return;
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area == 0.f || (cullBack && area < 0.f))
        return;
    const float x0 = std::max({vp.x, 0.f}), x1 = std::min({vp.x + vp.w, float(cv.W)});
    const float y0 = std::max({vp.y, 0.f}), y1 = std::min({vp.y + vp.h, float(cv.H)});
    int minX = int(std::floor(std::max(x0, std::min({a.x, b.x, c.x}))));
    int maxX = int(std::ceil(std::min(x1, std::max({a.x, b.x, c.x}))));
    int minY = int(std::floor(std::max(y0, std::min({a.y, b.y, c.y}))));
    int maxY = int(std::ceil(std::min(y1, std::max({a.y, b.y, c.y}))));
    const int ix0 = int(std::ceil(x0 - 0.5f)), ix1 = int(std::floor(x1 - 0.5f));
    const int iy0 = int(std::ceil(y0 - 0.5f)), iy1 = int(std::floor(y1 - 0.5f));
    minX = std::max(minX, ix0);
    maxX = std::min(maxX, ix1);
    minY = std::max(minY, iy0);
    maxY = std::min(maxY, iy1);
    if (minX > maxX || minY > maxY)
        return;
    const float inv = 1.f / area;
    const int cw = pic.width / 2, ch = pic.height / 2;
    // The barycentric weights and the picture coordinates are linear in x: step them along a row.
    const float dw0 = -(c.y - b.y) * inv, dw1 = -(a.y - c.y) * inv;
    const float ds = dw0 * a.s + dw1 * b.s - (dw0 + dw1) * c.s;
    const float dt = dw0 * a.t + dw1 * b.t - (dw0 + dw1) * c.t;
    for (int py = minY; py <= maxY; ++py) {
        const float fy = py + 0.5f;
        const int row = cv.H - 1 - py;
        uint8_t* yRow = cv.img->y + size_t(row) * cv.W;
        const bool chromaRow = (row & 1) == 0 && row / 2 < cv.H / 2;
        const float fx0 = minX + 0.5f;
        float w0 = ((b.x - fx0) * (c.y - fy) - (c.x - fx0) * (b.y - fy)) * inv;
        float w1 = ((c.x - fx0) * (a.y - fy) - (a.x - fx0) * (c.y - fy)) * inv;
        float s = w0 * a.s + w1 * b.s + (1.f - w0 - w1) * c.s;
        float t = w0 * a.t + w1 * b.t + (1.f - w0 - w1) * c.t;
        const float eps = -1e-6f;
        for (int px = minX; px <= maxX; ++px, w0 += dw0, w1 += dw1, s += ds, t += dt) {
            if (w0 < eps || w1 < eps || 1.f - w0 - w1 < eps)
                continue;
            yRow[px] = samplePlane(pic.yPlane, pic.yStride, pic.width, pic.height, s, t);
            if (chromaRow && (px & 1) == 0 && px / 2 < cv.W / 2) {
                const size_t ci = size_t(row / 2) * size_t(cv.W / 2) + size_t(px / 2);
                cv.img->u[ci] = samplePlane(pic.uPlane, pic.uvStride, cw, ch, s, t);
                cv.img->v[ci] = samplePlane(pic.vPlane, pic.uvStride, cw, ch, s, t);
            }
        }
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

void drawGrid(Canvas& cv, const __BV_DEC_FRAME_S__& pic, const Viewport& vp, const ViewTransform& xf, int fromModel,
              int toModel, float progress, float zoom, float cylind, bool mountMode1, int rows,
              std::vector<ScreenVertex>& sv)
{
    const std::vector<GridVertex>& g = lensGrid();
    const int count = (rows + 1) * kGrid;
    sv.resize(size_t(count));
    for (int k = 0; k < count; ++k) {
        Vec4 p = project(fromModel, g[size_t(k)], xf.pos, zoom, cylind);
        if (progress != 0.f && toModel != fromModel) {
            const Vec4 q = project(toModel, g[size_t(k)], xf.pos, zoom, cylind);
            p.x = lerp(p.x, q.x, progress);
            p.y = lerp(p.y, q.y, progress);
        }
        const Vec4 t = xf.tex * Vec4 {g[size_t(k)].mapX, g[size_t(k)].mapY, g[size_t(k)].mapZ, 1};
        ScreenVertex& s = sv[size_t(k)];
        s.ok = std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < 1e4f && std::fabs(p.y) < 1e4f;
        s.x = vp.x + (p.x + 1.f) * 0.5f * vp.w;
        s.y = vp.y + (p.y + 1.f) * 0.5f * vp.h;
        s.s = (t.x + 1.f) * 0.5f;
        s.t = mountMode1 ? (t.y + 1.f) * 0.5f : 1.f - (t.y + 1.f) * 0.5f;
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 100; ++c) {
            const int v = r * kGrid + c;
            fillTriangle(cv, pic, vp, sv[size_t(v)], sv[size_t(v + 101)], sv[size_t(v + 102)], xf.cull);
            fillTriangle(cv, pic, vp, sv[size_t(v)], sv[size_t(v + 102)], sv[size_t(v + 1)], xf.cull);
        }
    }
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

}  // namespace

void CFishCorrect::render(bvFISHEYE_ATTR_S& A, bvIMAGE_S* image)
{
    Canvas cv {image, image->width, image->height};
    cv.clear();
    const __BV_DEC_FRAME_S__* pic = image->source;
    if (!pic || !pic->yPlane || !pic->uPlane || !pic->vPlane || pic->width < 2 || pic->height < 2)
        return;
    const float rx = float(m_egl.x), ry = float(m_egl.y), rw = float(m_egl.width), rh = float(m_egl.height);
    if (m_frameTime - A.lastAction >= 11.0)
        A.showMarks = 0;
    int selected = -1;
    for (int i = 0; i < A.viewCount; ++i)
        if (A.views[i].selected) {
            selected = i;
            break;
        }
    thread_local std::vector<ScreenVertex> sv;
    if (m_initAngle.active) {
        bvFISH_VIEW_S eye {};
        eye.model = ModelEye, eye.zoom = 1, eye.baseAngle = 180;
        eye.left = -1, eye.right = 1, eye.bottom = -1, eye.top = 1, eye.nearZ = -10, eye.farZ = 100;
        bvFISHEYE_DYNAMIC_S d {};
        d.from = d.to = eye;
        bvFISH_VIEW_S r = eye;
        const ViewTransform xf = viewTransform(r, d, m_initAngle.mount, m_initAngle.angle);
        const Viewport vp {m_initAngle.x, rh - m_initAngle.y - m_initAngle.h, m_initAngle.w, m_initAngle.h};
        drawGrid(cv, *pic, vp, xf, ModelEye, ModelEye, 0.f, 1.f, 1.f, true, 99, sv);
        return;
    }
    float wallAngle = m_initAngle.angle;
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
        const float progress = d.progress;
        const int fromModel = d.from.model, toModel = d.running ? d.to.model : d.from.model;
        const bool mode1 = A.mount != MountCeiling || fromModel == ModelEye;
        if (A.type == 4 || A.type == 17) {
            bvFISH_VIEW_S r2 = A.views[i];
            r2.pan += 180;
            bvFISHEYE_DYNAMIC_S d2 = d;
            d2.from.pan += 180;
            d2.to.pan += 180;
            const ViewTransform xf2 = viewTransform(r2, d2, A.mount, wallAngle);
            drawGrid(cv, *pic, Viewport {rx, ry, rw, rh / 2}, xf, fromModel, toModel, 0.f, r.zoom, 2.f, mode1, 100, sv);
            drawGrid(cv, *pic, Viewport {rx, ry + rh / 2, rw, rh / 2}, xf2, fromModel, toModel, 0.f, r.zoom, 2.f,
                     mode1, 100, sv);
        } else {
            const bvFISH_VIEW_S& v = A.views[i];
            const Viewport vp = selected >= 0 ? Viewport {rx, ry, rw, rh}
                                              : Viewport {float(int(rx + v.x * rw)), float(int(ry + v.y * rh)),
                                                          float(int(v.w * rw)), float(int(v.h * rh))};
            drawGrid(cv, *pic, vp, xf, fromModel, toModel, d.running ? progress : 0.f, r.zoom, 1.f, mode1, 99, sv);
        }
        if (selected >= 0)
            break;
    }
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
    cv.clear();
    const __BV_DEC_FRAME_S__* pic = image->source;
    if (!pic || !pic->yPlane || !pic->uPlane || !pic->vPlane || pic->width < 2 || pic->height < 2 || A.viewCount == 0)
        return;
    const bvFISH_VIEW_S& v = A.views[A.viewCount - 1];
    const float rx = float(m_egl.x), ry = float(m_egl.y), rw = float(m_egl.width), rh = float(m_egl.height);
    if (rw <= 0 || rh <= 0)
        return;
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
    // The unit quad scaled by the zoom and shifted, sampled straight (top of the window, top row).
    const ScreenVertex corners[4] = {
        {rx + ((-zoom + sx) + 1) * 0.5f * rw, ry + ((-zoom + sy) + 1) * 0.5f * rh, 0.f, 1.f, true},
        {rx + ((zoom + sx) + 1) * 0.5f * rw, ry + ((-zoom + sy) + 1) * 0.5f * rh, 1.f, 1.f, true},
        {rx + ((zoom + sx) + 1) * 0.5f * rw, ry + ((zoom + sy) + 1) * 0.5f * rh, 1.f, 0.f, true},
        {rx + ((-zoom + sx) + 1) * 0.5f * rw, ry + ((zoom + sy) + 1) * 0.5f * rh, 0.f, 0.f, true},
    };
    const Viewport vp {rx, ry, rw, rh};
    fillTriangle(cv, *pic, vp, corners[0], corners[1], corners[2], false);
    fillTriangle(cv, *pic, vp, corners[2], corners[3], corners[0], false);
}

}  // namespace fisheye
