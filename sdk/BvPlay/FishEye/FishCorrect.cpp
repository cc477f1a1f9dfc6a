/*
 * Keeps one parameter record per display combination and turns the current one into a drawn frame.
 * Records are built from the table below, changed through setParamLocked, which holds the views
 * within their limits, and handed out as copies. fishCorrect notes the window, applies pending
 * move and scan steps to the stored record, draws from a copy and stores that back. The control
 * holds its own lock when it calls in here for m_mutex, so code running under m_mutex must not
 * wait for the control's lock.
 */
#include "FishCorrect.h"
#include "FishSourceMap.h"

#include "FishEyeCtrl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace fisheye {

namespace {

constexpr double kLayoutPi = 3.1415925;

// Per combination: PTZ views, then the reference view's model (-1 none).
struct CombRow
{
    int ptz;
    int ref;
};
// Indexed by combination number, so the order is fixed: fishCombType2MountMode cuts the table at
// 13, 25 and 33. Row 8, for example, is three PTZ views and a cylinder on a ceiling mount.
constexpr CombRow kRows[kCombCount] = {
    // ceiling
    {0, ModelEye}, {0, ModelVR}, {0, ModelCylinder3D}, {0, ModelCylinder}, {0, ModelCylinder}, {2, -1}, {4, -1},
    {1, ModelCylinder}, {3, ModelCylinder}, {6, ModelCylinder}, {8, ModelCylinder}, {3, ModelEye}, {8, ModelEye},
    // desktop
    {0, ModelEye}, {0, ModelVR}, {0, ModelCylinder3D}, {0, ModelCylinder}, {0, ModelCylinder}, {4, -1},
    {1, ModelCylinder}, {3, ModelCylinder}, {6, ModelCylinder}, {8, ModelCylinder}, {3, ModelEye}, {8, ModelEye},
    // wall, and the second wall mount in the same order
    {0, ModelEye}, {0, ModelVR}, {0, ModelWallNormal}, {4, -1}, {3, ModelWallNormal}, {8, ModelWallNormal},
    {3, ModelEye}, {8, ModelEye},
    {0, ModelEye}, {0, ModelVR}, {0, ModelWallNormal}, {4, -1}, {3, ModelWallNormal}, {8, ModelWallNormal},
    {3, ModelEye}, {8, ModelEye},
};

bool isWall(int mount) { return mount == MountWall || mount == MountWall2; }

float clampf(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }

// Shortens (pan, tilt) to the given length and keeps its direction; points inside the circle stay
// as they are. With radius 55, (60, 80) has length 100 and becomes (33, 44).
void pullOntoCircle(float& pan, float& tilt, float radius)
{
    if (pan * pan + tilt * tilt > radius * radius) {
        const double a = std::atan2(tilt, pan);
        pan = float(radius * std::cos(a));
        tilt = float(radius * std::sin(a));
    }
}

// Types 4 and 17 have the same table rows as 3 and 16, so the table can't tell them apart;
// fishSetMode needs this test to leave them out of the animated switch.
bool twoHalfCylinder(int type) { return type == 4 || type == 17; }

}  // namespace

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// kNoComb is a legal mode without a mount, so it too ends at the message and MountInvalid.
int fishCombType2MountMode(int type)
{
    if (type >= 0 && type <= 12)
        return MountCeiling;
    if (type >= 13 && type <= 24)
        return MountDesktop;
    if (type >= 25 && type <= 32)
        return MountWall;
    if (type >= 33 && type <= 40)
        return MountWall2;
    std::fprintf(stderr, "Fish Mount Mode is incorrect!\n");
    return MountInvalid;
}

int fishModelCount(int type, int model)
{
    if (type < 0 || type >= kCombCount || model < 0 || model >= kModelCount)
        return 0;
    if (model == ModelPtz)
        return kRows[type].ptz;
    return kRows[type].ref == model ? 1 : 0;
}

int fishGetChn(int type)
{
    if (type < 0 || type >= kCombCount)
        return 0;
    return kRows[type].ptz + (kRows[type].ref >= 0 ? 1 : 0);
}

bvFISHEYE_ATTR_S CFishCorrect::DefaultParam(int type)
{
    bvFISHEYE_ATTR_S a;
    std::memset(&a, 0, sizeof a);
    if (type < 0 || type >= kCombCount)
        return a;
    a.mount = fishCombType2MountMode(type);
    a.type = type;
    int n = 0;
    // Walking the models in number order puts the PTZ views first and the reference view last. The
    // rectangle swaps, the reference data and scanStep count on this order; type 8 gets PTZ views
    // at 0 to 2 and the cylinder at 3.
    for (int model = 0; model < kModelCount; ++model)
        for (int k = 0; k < fishModelCount(type, model) && n < kMaxViews; ++k)
            a.views[n++].model = model;
    a.viewCount = uint8_t(n);
    auto rect = [&](int i, float x, float y, float w, float h) {
        a.views[i].x = x;
        a.views[i].y = y;
        a.views[i].w = w;
        a.views[i].h = h;
    };
    // The extra 0.002 makes neighbours overlap instead of leaving a gap, and keeps a click at u =
    // 1 or v = 1 inside the view, as the control's hit test leaves out the far edges.
    if (n == 1) {
        rect(0, 0.f, 0.f, 1.002f, 1.002f);
    } else if (n == 2) {
        if (type == 5) {
            rect(0, 0.f, 0.f, 0.502f, 1.002f);
            rect(1, 0.5f, 0.f, 0.502f, 1.002f);
        } else {
            rect(0, 0.f, 0.f, 1.002f, 0.502f);
            rect(1, 0.f, 0.5f, 1.002f, 0.502f);
        }
    } else if (n == 4) {
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                rect(r * 2 + c, c * 0.5f, r * 0.5f, 0.502f, 0.502f);
    } else if (n == 7) {
        rect(0, 0.f, 0.f, 1.f, 0.34f);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                rect(1 + r * 3 + c, c / 3.f, 0.34f + r * 0.33f, 0.33533f, 0.332f);
        // The strip along the bottom was given to view 0, but the reference view is number 6: the
        // swap hands it the strip and moves PTZ view 0 to the last cell, at (2/3, 0.67).
        std::swap(a.views[0].x, a.views[6].x);
        std::swap(a.views[0].y, a.views[6].y);
        std::swap(a.views[0].w, a.views[6].w);
        std::swap(a.views[0].h, a.views[6].h);
    } else if (n == 9) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                rect(r * 3 + c, c / 3.f, r / 3.f, 0.33533f, 0.33533f);
        // Puts the reference view, number 8, in the centre cell and PTZ view 4 in the top right
        // corner.
        std::swap(a.views[4].x, a.views[8].x);
        std::swap(a.views[4].y, a.views[8].y);
        std::swap(a.views[4].w, a.views[8].w);
        std::swap(a.views[4].h, a.views[8].h);
    }
    // Angle between neighbouring PTZ views. Four PTZ views stand 90 apart, at -45, 45, 135 and
    // 225; three beside a reference view stand 120 apart, at -60, 60 and 180.
    float d = 0.f;
    if (n == 2)
        d = 180.f;
    else if (n == 4)
        d = a.views[3].model == ModelPtz ? 90.f : 120.f;
    else if (n == 7)
        d = 60.f;
    else if (n == 9)
        d = 45.f;
    const bool hasPtz = kRows[type].ptz > 0;
    int ptzSeen = 0;
    for (int i = 0; i < n; ++i) {
        bvFISH_VIEW_S& v = a.views[i];
        v.zoom = 1.f;
        if (v.model == ModelPtz) {
            const float ang = ptzSeen * d - d / 2.f;
            ++ptzSeen;
            // On a wall, pan and tilt are a point in a plane, so the views are spread on a circle
            // of radius 30: the angle -45 gives about (-21.2, 21.2). Other mounts take the angle
            // as the pan.
            if (isWall(a.mount)) {
                const double rad = ang / 180.0 * kLayoutPi;
                v.pan = float(30.0 * std::sin(rad));
                v.tilt = float(30.0 * std::cos(rad));
            } else {
                v.pan = ang;
                v.tilt = 30.f;
            }
        }
        // A PTZ view writes the values for no reference, 9 and 11; a reference view comes later in
        // the list and overwrites them. With PTZ views alone they stay.
        if (hasPtz) {
            if (v.model == ModelWallNormal) {
                a.hasRef = 1, a.refView = uint8_t(i), a.refProgram = 3, a.refModel = 1;
            } else if (v.model == ModelCylinder) {
                a.hasRef = 1, a.refView = uint8_t(i), a.refProgram = 2, a.refModel = 2;
            } else if (v.model == ModelEye) {
                a.hasRef = 1, a.refView = uint8_t(i), a.refProgram = 1, a.refModel = 5;
            } else {
                a.refView = 9, a.refModel = 11;
            }
        }
        const bool desktop = a.mount == MountDesktop;
        if (v.model <= ModelEye) {
            if (v.model == ModelWallNormal || v.model == ModelVR || v.model == ModelEye)
                v.baseAngle = 180.f;
            else if (v.model == ModelPtz || v.model == ModelCylinder)
                v.baseAngle = desktop ? 0.f : 180.f;
            else
                v.baseAngle = desktop ? 30.f : 210.f;
            if (v.model == ModelCylinder3D) {
                v.left = -1.5f, v.right = 1.5f, v.bottom = -1.4f, v.top = 1.4f;
            } else {
                v.left = -1.f, v.right = 1.f, v.bottom = -1.f, v.top = 1.f;
            }
            // The cylinder-3D view also gets a depth range: an empty one would project nothing.
            v.nearZ = -10.f, v.farZ = 100.f;
        }
    }
    return a;
}

CFishCorrect::CFishCorrect(Clock clock) : m_clock(clock ? std::move(clock) : Clock(&SteadySeconds))
{
    for (int t = 0; t < kCombCount; ++t)
        m_attr[t] = DefaultParam(t);
    m_ctrl.reset(new CFishEyeCtrl(this));
}

CFishCorrect::~CFishCorrect()
{
    m_ctrl.reset();  // stops a glide before the records go
}

// Sets lens and mode without the switch time, scan reset and morph of fishSetMode. A null lens
// keeps the earlier one; with kNoComb fishCorrect draws nothing.
bool CFishCorrect::fishCorrectInit(const bvFISH_INTRIC_PARA_S* lens, int type)
{
    if (type < 0 || type > kNoComb)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (lens) {
        m_lens = *lens;
        m_initAngle.angle = lens->angle;
    }
    m_type = type;
    m_mount = fishCombType2MountMode(type);
    m_flip = type == 0 || type == 13 || type == 25 || type == 33;
    return true;
}

// The old mode is saved before it is replaced, since the steps below compare the two. Either may
// be kNoComb, so both are checked before they index m_attr.
bool CFishCorrect::fishSetMode(int t)
{
    if (t < 0 || t > kNoComb)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_switchTime = m_frameTime = m_clock();
    m_prevMount = m_mount;
    m_prevType = m_type;
    m_type = t;
    m_mount = fishCombType2MountMode(t);
    if (t != m_prevType) {
        // Scan and move marks are cleared on both sides, so a scan neither shows up in the new
        // combination nor resumes when the old one comes back.
        if (t < kCombCount) {
            m_attr[t].move.scanView = m_attr[t].move.moveView = 0;
        }
        if (m_prevType < kCombCount) {
            m_attr[m_prevType].move.scanView = m_attr[m_prevType].move.moveView = 0;
        }
        if (m_ctrl)
            m_ctrl->resetView();
        // Animates between two single views of the same mount with different models. Type 0 to 1
        // qualifies; 0 to 14 changes the mount, 0 to 8 has four views, and 0 to 4 is stopped by
        // twoHalfCylinder.
        if (t < kCombCount && m_prevType < kCombCount && m_mount == m_prevMount && fishGetChn(t) == 1 &&
            fishGetChn(m_prevType) == 1 && !twoHalfCylinder(t) && !twoHalfCylinder(m_prevType) &&
            m_attr[t].views[0].model != m_attr[m_prevType].views[0].model) {
            bvFISHEYE_DYNAMIC_S& d = m_attr[t].morph;
            d.from = m_attr[m_prevType].views[0];
            d.running = 1;
            d.to = m_attr[t].views[0];
            d.to.pan = d.to.tilt = 0.f;
            d.to.zoom = 1.f;
            d.progress = 0.f;
            d.noCull = 1;
        }
    }
    m_flip = t == 0 || t == 13 || t == 25 || t == 33;
    return true;
}

void CFishCorrect::fishGetParam(bvFISHEYE_ATTR_S* out)
{
    if (!out)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_type < kCombCount)
        *out = m_attr[m_type];
    else
        std::memset(out, 0, sizeof *out);
}

int CFishCorrect::fishSetParam(const bvFISHEYE_ATTR_S* in)
{
    if (!in)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    return setParamLocked(*in);
}

// The caller holds m_mutex. Brings the views within the limits of their models and stores the
// whole record; 0 means refused with nothing stored.
int CFishCorrect::setParamLocked(const bvFISHEYE_ATTR_S& in)
{
    // A record must belong to the current mode. One read before a mode switch and set after it
    // fails here instead of overwriting the new combination.
    if (m_type >= kCombCount || in.type != m_type || in.mount != m_attr[m_type].mount ||
        in.viewCount != m_attr[m_type].viewCount || in.viewCount > kMaxViews) {
        std::fprintf(stderr, "fishSetParam Illegal Parameter Set!\n");
        return 0;
    }
    // Works on a copy, as fishControlMove passes the stored record itself.
    bvFISHEYE_ATTR_S p = in;
    const bool wall = isWall(p.mount);
    for (int i = 0; i < p.viewCount; ++i) {
        bvFISH_VIEW_S& v = p.views[i];
        // Done before the limits: a NaN would slip through pullOntoCircle, whose comparison is
        // false for it.
        if (!std::isfinite(v.pan))
            v.pan = 0.f;
        if (!std::isfinite(v.tilt))
            v.tilt = 0.f;
        if (!std::isfinite(v.zoom))
            v.zoom = 1.f;
        switch (v.model) {
        case ModelPtz:
            if (wall)
                pullOntoCircle(v.pan, v.tilt, 55.f);
            else
                v.tilt = clampf(v.tilt, 1.f, 55.f);
            v.zoom = clampf(v.zoom, 1.f, 4.f);
            break;
        case ModelWallNormal:
            v.pan = v.tilt = 0.f;
            v.zoom = 1.f;
            break;
        case ModelCylinder:
            v.tilt = 0.f;
            v.zoom = 1.f;
            // Types 3, 4, 16 and 17 show a cylinder alone and may be panned. As a reference view
            // beside PTZ views it is held at 0.
            if (!(p.type == 3 || p.type == 4 || p.type == 16 || p.type == 17))
                v.pan = 0.f;
            break;
        case ModelCylinder3D:
            v.tilt = clampf(v.tilt, -40.f, 0.f);
            v.zoom = clampf(v.zoom, 1.f, 4.f);
            break;
        case ModelVR: {
            // A selected VR view is the order to start a morph towards the target the caller left
            // in morph.to. The flag is cleared at once, or each later set would start the morph
            // again.
            if (v.selected) {
                p.morph.progress = 0.f;
                p.morph.noCull = 0;
                p.morph.running = 1;
                p.morph.from = p.views[0];
                v.selected = 0;
                p.morph.from.selected = 0;
                p.morph.to.selected = 0;
            }
            // The reach follows the zoom asked for; the zoom is clamped after it.
            const float l = 30.f + 25.f * (v.zoom - 1.f) / 3.f;
            // At zoom 1 the reach is 30, at zoom 4 it is 55. Ceiling and desktop tilt to opposite
            // sides of 0.
            if (wall)
                pullOntoCircle(v.pan, v.tilt, l);
            else if (p.mount == MountCeiling)
                v.tilt = clampf(v.tilt, 0.f, l);
            else
                v.tilt = clampf(v.tilt, -l, 0.f);
            v.zoom = clampf(v.zoom, 1.f, 4.f);
            break;
        }
        case ModelEye: {
            v.zoom = clampf(v.zoom, 1.f, 4.f);
            // The room to shift grows with the zoom: none at zoom 1, up to 1920 either way at zoom
            // 2 on a window 1920 wide. Before the first frame the size is 0, which holds both at
            // 0.
            const float w = float(m_egl.width) * (v.zoom - 1.f), h = float(m_egl.height) * (v.zoom - 1.f);
            v.pan = clampf(v.pan, -w, w);
            v.tilt = clampf(v.tilt, -h, h);
            break;
        }
        default:
            v.zoom = 1.f;
            break;
        }
    }
    m_attr[m_type] = p;
    return 1;
}

// Moves view v (0-based) by one step of its auto scan. The limits are not applied here, so the
// callers follow up with setParamLocked.
void CFishCorrect::scanStep(bvFISHEYE_ATTR_S& r, int v)
{
    if (v < 0 || v >= r.viewCount)
        return;
    bvFISH_VIEW_S& view = r.views[v];
    const bool wall = isWall(r.mount);
    float lo = 0.f, hi = 0.f;
    bool ends = false, moves = true;
    if (r.views[0].model == ModelVR) {
        if (wall) {
            const float z = clampf(view.zoom, 1.f, 4.f);
            const float l = 30.f + 25.f * (z - 1.f) / 3.f;
            // Half the chord of the reach circle at this tilt: zoom 1 and tilt 18 give sqrt(900 -
            // 324) = 24, so the pan runs between -24 and 24.
            hi = std::sqrt(std::max(0.f, l * l - view.tilt * view.tilt));
            lo = -hi;
            ends = true;
        }
    } else if (view.model == ModelPtz) {
        if (wall) {
            lo = -55.f, hi = 55.f;
            ends = true;
        }
    } else {
        // A cylinder scans when it is the first view, thus shown alone. Beside PTZ views the first
        // view is a PTZ one, and the reference stays still.
        moves = r.views[0].model == ModelCylinder || r.views[0].model == ModelCylinder3D;
    }
    if (!moves)
        return;
    if (ends) {
        // The sign is set by the end reached, not toggled, so a pan still beyond the end on the
        // next step keeps heading back.
        if (view.pan <= lo)
            r.move.step = std::fabs(r.move.step);
        else if (view.pan >= hi)
            r.move.step = -std::fabs(r.move.step);
    }
    view.pan += r.move.step;
}

// Applies one frame's scan and PTZ move to r, the stored record; the caller holds m_mutex. s is
// the time since the mode switch or the last touchSwitchTime, such as a press or wheel turn.
void CFishCorrect::fishControlMove(bvFISHEYE_ATTR_S& r, double s)
{
    if (r.move.scanView >= 1) {
        r.move.held = m_ctrl && m_ctrl->gliding() ? 1 : 0;
        // The current view's scan waits until a second has passed since then, so it doesn't pull
        // against the user; a scan of another view goes on.
        if (!r.move.held && (s > 1.0 || r.move.scanView - 1 != r.currentView)) {
            scanStep(r, r.move.scanView - 1);
            setParamLocked(r);
        }
    }
    if (r.move.moveView >= 1) {
        const int v = r.move.moveView - 1;
        if (v < r.viewCount) {
            bvFISH_VIEW_S& view = r.views[v];
            const float st = r.move.step;
            bool set = true;
            switch (r.move.op) {
            case 0: view.pan -= st; break;
            case 1: view.pan += st; break;
            case 2: view.tilt -= st; break;
            case 3: view.tilt += st; break;
            case 4: view.pan -= st, view.tilt -= st; break;
            case 5: view.pan += st, view.tilt -= st; break;
            case 6: view.pan -= st, view.tilt += st; break;
            case 7: view.pan += st, view.tilt += st; break;
            case 8:
                if (r.move.k <= 0.f)
                    std::fprintf(stderr, "THIS Case The k must larger than 0!\n");
                view.zoom += r.move.k * 0.5f;
                break;
            case 9:
                if (r.move.k >= 0.f)
                    std::fprintf(stderr, "THIS Case The k must smaller than 0!\n");
                view.zoom += r.move.k * 0.5f;
                break;
            case 10:
                // The mark stays in the record: ptzEvent keeps it when another move is requested
                // and clears it on a stop.
                r.move.scanView = r.move.moveView;
                if (!(m_ctrl && m_ctrl->gliding()) && (s > 1.0 || r.move.scanView - 1 != r.currentView))
                    scanStep(r, v);
                break;
            default:
                // Drops the request, so the message isn't repeated on each frame.
                r.move.moveView = 0;
                std::fprintf(stderr, "This PTZ Type is not exist!\n");
                set = false;
                break;
            }
            if (set)
                setParamLocked(r);
            else
                m_attr[m_type].move.moveView = 0;
        }
    }
}

// The order matters: the window first, since the zoom limits use it, then the moves, then the
// drawing. Returns false with nothing drawn when a canvas plane or size is missing or no
// combination is set.
bool CFishCorrect::fishCorrect(bvIMAGE_S* image, bvFISH_OUT_INFO_S*, const bvFISH_RENDER_RANGE_S* range)
{
    if (!image || !image->y || !image->u || !image->v || image->width <= 0 || image->height <= 0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (range) {
        m_egl.x = int(range->x);
        m_egl.y = int(range->y);
        m_egl.width = int(range->width);
        m_egl.height = int(range->height);
    } else {
        m_egl = bvEGL_INFO_S {image->width, image->height, 0, 0};
    }
    if (m_type >= kCombCount)
        return false;
    m_frameTime = m_clock();
    // On the stored record itself: what the moves note without a set (the glide flag) stays.
    fishControlMove(m_attr[m_type], m_frameTime - m_switchTime);
    bvFISHEYE_ATTR_S r = m_attr[m_type];
    if (m_flip)
        flip(r, image);
    else
        render(r, image);
    m_attr[m_type] = r;  // the frame's bookkeeping: morph progress, marks
    return true;
}

bool CFishCorrect::fishSetInitAngle(const bvFISHEYE_INITANGLE_S* a)
{
    if (!a)
        return false;
    // Written as a negated test so that a NaN, for which these comparisons are false, is refused
    // as well.
    if (!(a->x >= 0 && a->y >= 0 && a->w >= 0 && a->h >= 0)) {
        std::fprintf(stderr, "Set InitAngle Illegal Para!(x,y,w,h)->(%f,%f,%f,%f)\n", a->x, a->y, a->w, a->h);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Wall mounts take the new angle; for the others the rest is taken over and the present angle
    // stays.
    if (a->mount == MountWall || a->mount == MountWall2) {
        m_initAngle = *a;
    } else {
        const float angle = m_initAngle.angle;
        m_initAngle = *a;
        m_initAngle.angle = angle;
    }
    return true;
}

void CFishCorrect::fishGetInitAngle(bvFISHEYE_INITANGLE_S* a)
{
    if (!a)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    *a = m_initAngle;
}

void CFishCorrect::fishGetEglInfo(bvEGL_INFO_S* info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (info)
        *info = m_egl;
}

int CFishCorrect::fishGetChnNums()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_type < kCombCount ? m_attr[m_type].viewCount : 0;
}

int CFishCorrect::fishGetSelectScreenNum()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_type < kCombCount ? m_attr[m_type].selectedView : 0;
}

}  // namespace fisheye

using fisheye::CFishCorrect;

void* fishEyeCreate() { return new CFishCorrect(); }

// Takes the address of the handle and clears it, so a second call with the same variable does
// nothing.
void fishEyeRealese(void** handle)
{
    if (!handle || !*handle)
        return;
    delete static_cast<CFishCorrect*>(*handle);
    *handle = nullptr;
}

bool fishEyeInit(void* h, const bvFISH_INTRIC_PARA_S* lens, int type)
{
    return h && static_cast<CFishCorrect*>(h)->fishCorrectInit(lens, type);
}

bool fishEyeSetMode(void* h, int type)
{
    if (!h || type < 0 || type > fisheye::kNoComb)
        return false;
    auto* c = static_cast<CFishCorrect*>(h);
    // Stops a glide first, or its remaining steps would pan a view of the new combination. This
    // locks the control, so the caller must not hold that lock.
    c->control()->mouseSpeedClear();
    return c->fishSetMode(type);
}

bool fishEyeGetParam(void* h, bvFISHEYE_ATTR_S* attr)
{
    if (!h || !attr)
        return false;
    static_cast<CFishCorrect*>(h)->fishGetParam(attr);
    return true;
}

bool fishEyeSetParam(void* h, const bvFISHEYE_ATTR_S* attr)
{
    if (!h || !attr)
        return false;
    static_cast<CFishCorrect*>(h)->fishSetParam(attr);
    return true;
}

bool fishEyeCorrect(void* h, bvIMAGE_S* image, bvFISH_OUT_INFO_S* out, const bvFISH_RENDER_RANGE_S* range)
{
    return h && static_cast<CFishCorrect*>(h)->fishCorrect(image, out, range);
}

int fishEyeGetChn(int type) { return fisheye::fishGetChn(type); }

bool ChnSelectEvent(void* h, uint8_t& out)
{
    if (!h)
        return false;
    out = uint8_t(static_cast<CFishCorrect*>(h)->control()->curView());
    return true;
}

bool fishGetImage(void* h, bvIMAGE_S*) { return h != nullptr; }

bool PreivewControlEvent(void* h, int, int)
{
    if (!h)
        return false;
    auto* c = static_cast<CFishCorrect*>(h);
    bvFISHEYE_ATTR_S a;
    c->fishGetParam(&a);
    if (a.currentView < fisheye::kMaxViews) {
        a.shots[a.currentView].previewToggle ^= 1;
        c->fishSetParam(&a);
    }
    return true;
}

bool fishSetInitAngle(void* h, const bvFISHEYE_INITANGLE_S* a)
{
    if (!h || !a)
        return false;
    static_cast<CFishCorrect*>(h)->fishSetInitAngle(a);
    return true;
}

bool fishGetInitAngle(void* h, bvFISHEYE_INITANGLE_S* a)
{
    if (!h || !a)
        return false;
    static_cast<CFishCorrect*>(h)->fishGetInitAngle(a);
    return true;
}

// Leaves a request in the view's shot record and makes that view current; no picture is taken
// here. A null path is stored as an empty one, and a long one is cut to fit.
bool SnapShotEvent(void* h, int view, const char* path, int type)
{
    if (!h || view < 0 || view >= fisheye::kMaxViews)
        return false;
    auto* c = static_cast<CFishCorrect*>(h);
    bvFISHEYE_ATTR_S a;
    c->fishGetParam(&a);
    a.currentView = uint8_t(view);
    std::snprintf(a.shots[view].path, sizeof a.shots[view].path, "%s", path ? path : "");
    a.shots[view].shotType = type;
    a.shots[view].shotRequest = 1;
    c->fishSetParam(&a);
    return true;
}
