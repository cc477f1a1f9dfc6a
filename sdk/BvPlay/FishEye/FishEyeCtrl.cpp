/*
 * Turns mouse, wheel and PTZ input into changes of the current parameter record. A handler that
 * changes it takes m_lock, calls refresh(), works on m_param and ends with store(). A press picks
 * two views: m_curView, the one under the mouse, and m_targetView, the one that moves; they differ
 * when a PTZ view is picked on the reference view. A quick release goes on as a glide, whose steps
 * pass from the timer to the task pool and back. Requests enter through fishEyeUIControl, which
 * scales the position and picks the handler.
 */
#include "FishEyeCtrl.h"

#include "FishMath.h"
#include "BvPlay/PlayInstance/SysMMTimerMngr.h"
#include "Common/TaskPool.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace fisheye {

namespace {

constexpr double kCtrlPi = 3.141592653589793;

bool inView(const bvFISH_VIEW_S& v, float u, float w)
{
    return v.x <= u && u < v.x + v.w && v.y <= w && w < v.y + v.h;
}

// x and y of p have the length of the sine of its angle off the axis. The tangent places it on a
// flat picture at distance 1, where it must lie within 0.5 / zoom on both axes: 0.4 along x lands
// at 0.44, inside at zoom 1 and outside at zoom 2 (0.25).
bool withinZoom(const Vec4& p, float zoom)
{
    const double r = std::sqrt(double(p.x) * p.x + double(p.y) * p.y);
    if (r > 1.0)
        return false;
    const double rho = std::tan(std::asin(r));
    const double psi = std::atan2(p.y, p.x);
    const double lim = 0.5 / std::max(1.f, zoom);
    return std::fabs(rho * std::cos(psi)) <= lim && std::fabs(rho * std::sin(psi)) <= lim;
}

}  // namespace

CFishEyeCtrl::CFishEyeCtrl(CFishCorrect* owner) : m_owner(owner) {}

CFishEyeCtrl::~CFishEyeCtrl()
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Set under the lock first: from here a timer callback starts no task and a finished step arms
    // no timer, so the count can reach 0 and stay there.
    m_stopping = true;
    m_tasksDone.wait(lock, [this] { return m_tasksInFlight == 0; });
    // Released before the timers are cancelled, because timerCallback wants m_lock while the timer
    // holds its own lock.
    lock.unlock();
    CSysMMTimerMngr::Instance()->CancelTimers(this);
}

int CFishEyeCtrl::viewAt(float x, float y, float W, float H) const
{
    if (W <= 0 || H <= 0)
        return -1;
    const float u = x / W, v = 1.f - y / H;
    for (int i = 0; i < m_param.viewCount && i < kMaxViews; ++i)
        if (inView(m_param.views[i], u, v))
            return i;
    return -1;
}

// Finds the PTZ view aimed at the clicked point of the reference view, or -1. The point is read
// through the reference view's projection. With nine views it is compared with the PTZ axis in a
// fixed box; otherwise it is rotated into the PTZ view's frame and tested against its zoom. The
// lowest matching index wins.
int CFishEyeCtrl::pickPtzOnReference(float x, float y, float W, float H) const
{
    const int ref = m_param.refView;
    if (ref >= m_param.viewCount)
        return -1;
    const bvFISH_VIEW_S& R = m_param.views[ref];
    const float u = x / W, v = 1.f - y / H;
    const double X = 2.0 * (u - R.x) / R.w - 1.0;
    const double c = (v - R.y) / R.h;
    const double Yu = 2.0 * c - 1.0;
    const bool nine = m_param.viewCount == 9;
    const int mount = m_param.mount;
    for (int j = 0; j < m_param.viewCount; ++j) {
        if (j == ref)
            continue;
        const bvFISH_VIEW_S& P = m_param.views[j];
        bool match = false;
        if (m_param.refModel == ModelWallNormal) {
            if (nine) {
                const Vec4 q = Matrix4f::Rotate(P.pan, P.tilt, -90) * Vec4 {0, 0, 1, 1};
                const double s = std::sqrt(std::max(1e-9, 1.0 - double(q.y) * q.y));
                match = std::fabs(q.x / s - X) <= 0.125 && std::fabs(q.y + Yu) <= 0.125;
            } else {
                const double t = std::asin(std::max(-1.0, std::min(1.0, -Yu * 0.8414709848078965)));
                const double Xp = X * std::cos(t);
                const double phi = std::atan2(t, Xp), r = std::sqrt(t * t + Xp * Xp);
                if (r <= 1.0) {
                    const Vec4 d {float(r * std::cos(phi)), float(r * std::sin(phi)), float(std::cos(std::asin(r))), 1};
                    match = withinZoom(Matrix4f::RotateRE(-P.pan, -P.tilt, 90) * d, P.zoom);
                }
            }
        } else if (m_param.refModel == ModelCylinder) {
            const double Xp = 2.0 * (u - R.x) / R.w;
            // The view's width is one full turn, folded into the range atan2 gives. The left edge
            // gives 3 pi / 2, folded to -pi / 2, and the middle gives pi / 2.
            double D = -kCtrlPi * Xp + 3 * kCtrlPi / 2;
            if (D >= kCtrlPi)
                D -= 2 * kCtrlPi;
            const double cc = std::max(0.0, std::min(1.0, c));
            // The axis lies on the lower edge of the view for a ceiling mount and on the upper
            // edge for a desktop one, where c = 1 gives e = 0.
            const double e = mount == MountDesktop ? std::asin(1 - cc) : std::asin(cc);
            if (nine) {
                const Vec4 q = Matrix4f::Rotate(0, P.tilt, P.pan) * Vec4 {0, 0, 1, 1};
                match = std::fabs(e - std::acos(std::max(-1.f, std::min(1.f, q.z)))) <= 0.09817477 &&
                        std::fabs(D - std::atan2(q.y, q.x)) <= 0.39269906;
            } else {
                const Vec4 d {float(std::cos(D) * std::sin(e)), float(std::sin(D) * std::sin(e)), float(std::cos(e)), 1};
                match = withinZoom(Matrix4f::RotateRE(0, -P.tilt, -P.pan) * d, P.zoom);
            }
        } else if (m_param.refModel == ModelEye) {
            const double phi = std::atan2(-Yu, X), r = std::sqrt(X * X + Yu * Yu);
            if (r <= 1.0) {
                const Vec4 d {float(r * std::cos(phi)), float(r * std::sin(phi)), float(std::cos(std::asin(r))), 1};
                if (nine) {
                    Matrix4f m = mount == MountDesktop   ? Matrix4f::Rotate(0, P.tilt, P.pan)
                                 : mount == MountCeiling ? Matrix4f::Rotate(0, -P.tilt, 180 - P.pan)
                                                         : Matrix4f::Rotate(P.pan, P.tilt, -90);
                    const Vec4 q = m * Vec4 {0, 0, 1, 1};
                    match = std::fabs(d.x - q.x) <= 0.125 && std::fabs(d.y - q.y) <= 0.125;
                } else {
                    Matrix4f m = mount == MountDesktop   ? Matrix4f::RotateRE(0, -P.tilt, -P.pan)
                                 : mount == MountCeiling ? Matrix4f::RotateRE(0, 180 - P.tilt, P.pan)
                                                         : Matrix4f::RotateRE(-P.pan, -P.tilt, 90);
                    match = withinZoom(m * d, P.zoom);
                }
            }
        }
        if (match)
            return j;
    }
    return -1;
}

void CFishEyeCtrl::mousePressEvent(const bvFISHEYE_CTRL_INFO_S& info)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (info.press != 1) {
        m_dragging = false;
        return;
    }
    refresh();
    m_lastX = info.x;
    m_lastY = info.y;
    m_dragging = true;
    // A selected view takes the press wherever it falls, before calibration and hit test; the drag
    // is on, but no marks are stored yet.
    for (int i = 0; i < m_param.viewCount; ++i) {
        if (m_param.views[i].selected) {
            m_curView = m_targetView = i;
            return;
        }
    }
    bvFISHEYE_INITANGLE_S calib {};
    m_owner->fishGetInitAngle(&calib);
    if (calib.active) {
        m_dragging = calib.x <= info.x && info.x < calib.x + calib.w && calib.y <= info.y && info.y < calib.y + calib.h;
    } else {
        const int at = viewAt(info.x, info.y, info.width, info.height);
        if (at >= 0)
            m_curView = at;
        m_targetView = m_curView.load();
        // On the reference view the drag moves the PTZ view aimed at that point; with no match the
        // target stays the reference view itself.
        if (m_curView == m_param.refView && m_param.refModel != 11) {
            const int j = pickPtzOnReference(info.x, info.y, info.width, info.height);
            if (j >= 0)
                m_targetView = j;
        }
    }
    if (m_dragging) {
        m_param.showMarks = 1;
        m_param.selectedView = uint8_t(m_targetView.load());
        m_param.lastAction = m_owner->now();
        store();
    }
}

void CFishEyeCtrl::mouseMoveEvent(const bvFISHEYE_CTRL_INFO_S& info)
{
    std::lock_guard<std::mutex> lock(m_lock);
    refresh();
    if (!m_dragging)
        return;
    // The step since the last event, not the whole drag; the release takes its glide speed from
    // it.
    m_dx = info.x - m_lastX;
    m_dy = info.y - m_lastY;
    bvFISHEYE_INITANGLE_S calib {};
    m_owner->fishGetInitAngle(&calib);
    if (calib.active) {
        // The angle turns with the pointer about the rectangle's centre: going from right of it to
        // straight above adds 90. y is negated because it counts downwards.
        const float cx = calib.x + calib.w / 2, cy = calib.y + calib.h / 2, cw = calib.w > 0 ? calib.w : 1.f;
        const double a0 = std::atan2(-(m_lastY - cy) / cw * 2, (m_lastX - cx) / cw * 2);
        const double a1 = std::atan2(-(info.y - cy) / cw * 2, (info.x - cx) / cw * 2);
        calib.angle += float((a1 - a0) / kCtrlPi * 180.0);
        m_owner->fishSetInitAngle(&calib);
        // Leaves the release nothing to glide on.
        m_dx = 0;
        m_lastX = info.x;
        m_lastY = info.y;
        return;
    }
    const int cv = m_curView, tv = m_targetView;
    if (cv < 0 || cv >= m_param.viewCount || tv < 0 || tv >= m_param.viewCount)
        return;
    const bvFISH_VIEW_S& C = m_param.views[cv];
    bvFISH_VIEW_S& T = m_param.views[tv];
    const float W = info.width > 0 ? info.width : 1.f, H = info.height > 0 ? info.height : 1.f;
    // View-local positions: fractions (0..1, y up) and [-1, 1] (Y down).
    auto local = [&](float px, float py, double& fx, double& fy, double& X, double& Y) {
        const double u = px / W, v = 1.0 - py / H;
        fx = (u - C.x) / C.w;
        fy = (v - C.y) / C.h;
        X = 2 * fx - 1;
        Y = 1 - 2 * fy;
    };
    double x0, y0, X0, Y0, x1, y1, X1, Y1;
    local(m_lastX, m_lastY, x0, y0, X0, Y0);
    local(info.x, info.y, x1, y1, X1, Y1);
    const bool wall = m_param.mount == MountWall || m_param.mount == MountWall2;
    switch (C.model) {
    case ModelPtz:
    case ModelCylinder3D:
    case ModelVR:
        T.pan += 0.2f * m_dx;
        // Off the wall, a cylinder-3D view drops the tilt when one event moves more than 20 pixels
        // sideways (0.2 * 20 = 4), so a fast pan stays level.
        if (wall)
            T.tilt += (C.model == ModelVR ? 0.2f : -0.2f) * m_dy;
        else if (!(C.model == ModelCylinder3D && 0.2f * std::fabs(m_dx) > 4.f))
            T.tilt += 0.2f * m_dy;
        break;
    case ModelWallNormal:
        T.pan -= float(90 * (X1 - X0));
        T.tilt += float(90 * (Y1 - Y0));
        break;
    case ModelCylinder:
        // The full width is one turn and the full height 90 of tilt: a drag to the right by a
        // quarter of the width changes the pan by -90.
        T.pan += float(-360 * (x1 - x0));
        T.tilt += float((m_param.mount == MountDesktop ? -90 : 90) * (y1 - y0));
        break;
    case ModelEye:
        if (wall) {
            T.pan -= float(90 * (X1 - X0));
            T.tilt += float(90 * (Y1 - Y0));
        } else {
            // Read as polar coordinates about the centre: the change in distance is the tilt, 90
            // per radius, and the change in bearing is the pan, counted the other way for a
            // ceiling mount.
            T.tilt += float(90 * (std::sqrt(X1 * X1 + Y1 * Y1) - std::sqrt(X0 * X0 + Y0 * Y0)));
            const float d = float((std::atan2(Y1, X1) - std::atan2(Y0, X0)) / kCtrlPi * 180);
            T.pan += m_param.mount == MountCeiling ? -d : d;
        }
        break;
    default:
        break;
    }
    m_lastX = info.x;
    m_lastY = info.y;
    m_param.showMarks = 1;
    m_param.selectedView = uint8_t(tv);
    m_param.lastAction = m_owner->now();
    store();
}

void CFishEyeCtrl::mouseReleaseEvent(const bvFISHEYE_CTRL_INFO_S&)
{
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_dragging = false;
        m_absDx = std::fabs(m_dx);
        m_absDy = std::fabs(m_dy);
        m_glideSpeed = 0.1f * m_absDx;
        m_glideSteps = 100;
        const int cv = m_curView;
        const int model = cv >= 0 && cv < m_param.viewCount ? m_param.views[cv].model : ModelEye;
        // Needs at least 2 pixels in the last step. A glide already running just gets the new
        // speed and step count, as starting again would set up a second chain of timers.
        if (m_absDx >= 2 && model <= ModelVR && model != ModelWallNormal && !m_gliding) {
            m_gliding = true;
            m_glideStarted = false;
            start = m_timerDriven;
        }
    }
    if (start)
        scheduleGlide();
}

// One step of the glide; true while another is due. The speed falls evenly over 100 steps: a last
// drag step of 40 pixels gives speed 4 and decrement 0.04, so the first step pans 3.96 and all
// together about 198. A press ends the glide.
bool CFishEyeCtrl::glideTick()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_gliding)
        return false;
    if (!m_glideStarted) {
        m_glideStarted = true;
        m_glideSign = m_dx > 0 ? 1.f : -1.f;
        const int cv = m_curView;
        // Dragging right lowers the pan of a cylinder, and the glide must go on the same way.
        if (cv >= 0 && cv < m_param.viewCount && m_param.views[cv].model == ModelCylinder)
            m_glideSign = -m_glideSign;
        m_glideDecrement = m_glideSpeed / 100.f;
    }
    if (m_glideSteps > 0 && !m_dragging) {
        --m_glideSteps;
        m_glideSpeed = std::max(0.f, m_glideSpeed - m_glideDecrement);
        refresh();
        const int tv = m_targetView;
        if (tv >= 0 && tv < m_param.viewCount) {
            m_param.views[tv].pan += m_glideSpeed * m_glideSign;
            store();
        }
        if (m_glideSteps > 0 && m_glideSpeed > 0.f)
            return true;
    }
    m_dx = m_dy = 0;
    m_glideSteps = 0;
    m_glideSpeed = 0;
    m_gliding = false;
    return false;
}

float CFishEyeCtrl::glideSpeed()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_glideSpeed;
}

int CFishEyeCtrl::glideSteps()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_glideSteps;
}

// Never called with m_lock held: the timer calls back with its own lock held.
void CFishEyeCtrl::scheduleGlide()
{
    CSysMMTimerMngr::Instance()->AddTimer(CSysMMTimerMngr::NowMs() + 10, &CFishEyeCtrl::timerCallback, this);
}

// Runs with the timer's lock held, so it hands the step to the pool, where glideTask can arm the
// next timer.
int CFishEyeCtrl::timerCallback(void* self)
{
    auto* c = static_cast<CFishEyeCtrl*>(self);
    std::lock_guard<std::mutex> lock(c->m_lock);
    if (c->m_stopping)
        return 0;
    // Counted in the same hold of m_lock as the stop test, so the destructor either prevents the
    // task or waits for it. If the pool refuses, the count is taken back, or the destructor would
    // wait for ever.
    ++c->m_tasksInFlight;
    if (sl_task_add(&CFishEyeCtrl::glideTask, c) != 0)
        --c->m_tasksInFlight;
    return 0;
}

long CFishEyeCtrl::glideTask(void* self)
{
    auto* c = static_cast<CFishEyeCtrl*>(self);
    bool again = c->glideTick();
    {
        std::lock_guard<std::mutex> lock(c->m_lock);
        again = again && !c->m_stopping;
    }
    if (again)
        c->scheduleGlide();
    // Counted out after re-arming: the destructor gets past its wait with the new timer already
    // entered, and cancels it. Notifying with the lock held keeps the object alive until the call
    // is done.
    std::lock_guard<std::mutex> lock(c->m_lock);
    --c->m_tasksInFlight;
    c->m_tasksDone.notify_all();
    return 0;
}

// On a VR view a double click goes from the plain pose to zoom 4 at the clicked point, or from
// another pose back. In other layouts it selects the view hit, and the next one, wherever it
// falls, deselects it.
void CFishEyeCtrl::mouseDoubleClickEvent(const bvFISHEYE_CTRL_INFO_S& info)
{
    if (info.doubleClick != 1)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    refresh();
    if (m_param.viewCount == 0 || info.width <= 0 || info.height <= 0)
        return;
    const double a = info.x / info.width, b = 1.0 - info.y / info.height;
    const double Ya = 2 * a - 1, Xb = 2 * b - 1;
    // Ya runs across and Xb upwards, both from -1 to 1. The bearings are measured from straight
    // up; th1 is seen from the middle of the bottom edge.
    const double th = std::atan2(Ya, Xb), th1 = std::atan2(Ya, Xb + 1);
    bvFISH_VIEW_S& v0 = m_param.views[0];
    if (v0.model == ModelVR) {
        v0.selected = 1;
        bvFISHEYE_DYNAMIC_S& d = m_param.morph;
        d.from = d.to = v0;
        const int mount = m_param.mount;
        bool aimed = false;
        double e = 0, f = 0;
        if (mount == MountWall2 && d.from.zoom == 1.f) {
            e = 10 * std::sqrt((Xb + 1) * (Xb + 1) + Ya * Ya);
            f = th1 / -kCtrlPi * 180;
            aimed = true;
        } else if (mount == MountWall && d.from.zoom == 1.f && d.from.tilt == 0.f && d.from.pan == 0.f) {
            d.to.zoom = 4;
            d.to.pan = float(d.from.pan - 55 * Ya);
            d.to.tilt = float(d.from.tilt + 55 * Xb);
        } else if ((mount == MountCeiling || mount == MountDesktop) && d.from.zoom == 1.f && d.from.tilt == 0.f) {
            // Halfway from the centre to the top, r is 27.5: a ceiling mount tilts by 27.5 with no
            // turn, a desktop one by -27.5 with a turn of -180. The signs fit the tilt limits in
            // setParamLocked.
            const double r = 55 * std::sqrt(Ya * Ya + Xb * Xb);
            e = mount == MountCeiling ? r : -r;
            f = mount == MountCeiling ? th / -kCtrlPi * 180 : (kCtrlPi - th) / kCtrlPi * -180;
            aimed = true;
        } else if (mount == MountWall || mount == MountWall2) {
            d.to.pan = d.to.tilt = 0;
            d.to.zoom = 1;
        } else {
            // Goes to the next multiple of 360 towards 0, keeping the fraction, so turns already
            // made are not unwound: 400.5 becomes 360.5.
            d.to.pan = d.from.pan - float(std::fmod(std::trunc(d.from.pan), 360.0));
            d.to.tilt = 0;
            d.to.zoom = 1;
        }
        if (aimed) {
            d.to.zoom = 4;
            d.to.tilt = float(d.from.tilt + e);
            d.to.pan = float(std::fmod(std::trunc(d.from.pan + f), 360.0));
        }
        store();
        return;
    }
    for (int i = 0; i < m_param.viewCount; ++i) {
        if (m_param.views[i].selected && m_param.views[i].model != ModelVR) {
            m_param.views[i].selected = 0;
            store();
            return;
        }
    }
    const int at = viewAt(info.x, info.y, info.width, info.height);
    if (at >= 0) {
        m_param.views[at].selected = 1;
        store();
    }
}

void CFishEyeCtrl::wheelEvent(const bvFISHEYE_CTRL_INFO_S& info)
{
    std::lock_guard<std::mutex> lock(m_lock);
    refresh();
    for (int i = 0; i < m_param.viewCount; ++i) {
        if (m_param.views[i].selected) {
            m_targetView = i;
            break;
        }
    }
    const int tv = m_targetView;
    if (tv < 0 || tv >= m_param.viewCount || !std::isfinite(info.delta))
        return;
    m_param.views[tv].zoom *= info.delta;
    m_param.showMarks = 1;
    m_param.lastAction = m_owner->now();
    store();
}

void CFishEyeCtrl::ptzEvent(bvFISH_MOVE_S move)
{
    std::lock_guard<std::mutex> lock(m_lock);
    refresh();
    m_param.currentView = uint8_t(m_curView.load());
    // 9 stands for the current view and is replaced by its 1-based number: current view 3 becomes
    // 4.
    if (move.moveView == 9)
        move.moveView = uint8_t(m_curView + 1);
    // A stop also ends the scan, while a new move leaves a running scan on its view.
    if (move.moveView == 0)
        move.scanView = 0;
    else if (m_param.move.scanView)
        move.scanView = m_param.move.scanView;
    move.held = m_gliding ? 1 : 0;
    m_param.move = move;
    store();
}

// With no steps left, the next tick ends the glide. m_gliding stays set until then, so a release
// in between can't start a second chain of timers.
void CFishEyeCtrl::mouseSpeedClear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_absDx = 0;
    m_glideSteps = 0;
    m_glideSpeed = 0;
}

void CFishEyeCtrl::SelectFishEyeType(const bvFISHEYE_CTRL_INFO_S& info)
{
    {
        // Released before fishEyeSetMode, which locks m_lock again through mouseSpeedClear; a
        // thread can't take a std::mutex twice.
        std::lock_guard<std::mutex> lock(m_lock);
        m_absDx = 0;
    }
    fishEyeSetMode(m_owner, info.combType);
}

void CFishEyeCtrl::SetWallInitAngle(const bvFISHEYE_CTRL_INFO_S& info)
{
    std::fprintf(stderr, "InitAngle state=%d\n", int(info.calib.active));
    m_owner->fishSetInitAngle(&info.calib);
}

void CFishEyeCtrl::GetWallInitAngle(bvFISHEYE_CTRL_INFO_S& info)
{
    m_owner->fishGetInitAngle(&info.calib);
}

}  // namespace fisheye

using fisheye::bvFISHEYE_CTRL_INFO_S;
using fisheye::CFishCorrect;

// Scales the mouse fractions by the window of the last frame and calls the matching handler. Kind
// 2 returns false even when it was carried out; its answer, if any, is in req.
bool fishEyeUIControl(void* h, _FISH_CONTROL_REQ_S_& req)
{
    if (!h)
        return false;
    auto* c = static_cast<CFishCorrect*>(h);
    fisheye::CFishEyeCtrl* ctrl = c->control();
    float mx = req.mouse.x, my = req.mouse.y;
    if (req.kind == 1 && (!std::isfinite(mx) || !std::isfinite(my)))
        return false;
    // At most the window's far edge; a point left of or above it lies in no view.
    mx = std::min(1.f, mx);
    my = std::min(1.f, my);
    bvEGL_INFO_S egl {};
    c->fishGetEglInfo(&egl);
    req.winWidth = egl.width;
    req.winHeight = egl.height;
    if (egl.width <= 0 || egl.height <= 0)
        std::fprintf(stderr, "Render Windows (width,height)->(%f,%f),Error!\n", double(egl.width), double(egl.height));
    bvFISHEYE_CTRL_INFO_S info {};
    info.width = float(egl.width);
    info.height = float(egl.height);
    info.x = info.width * mx - float(egl.x);
    info.y = info.height * my - float(egl.y);
    info.channel = req.channel;
    switch (req.kind) {
    case 0: {
        bvFISH_MOVE_S move {};
        move.op = req.ptz.op;
        move.k = req.ptz.zoom;
        move.step = req.ptz.speed * 0.1f;
        move.moveView = req.ptz.start ? 9 : 0;
        ctrl->ptzEvent(move);
        return true;
    }
    case 1:
        switch (req.mouse.event) {
        case 0: ctrl->mouseMoveEvent(info); return true;
        case 1:
            // Restarts the one-second pause of the current view's scan in fishControlMove; plain
            // moves don't.
            c->touchSwitchTime();
            info.delta = req.mouse.delta;
            ctrl->wheelEvent(info);
            return true;
        case 2:
            c->touchSwitchTime();
            info.press = 1;
            ctrl->mousePressEvent(info);
            return true;
        case 3: ctrl->mouseReleaseEvent(info); return true;
        case 4:
            info.doubleClick = 1;
            ctrl->mouseDoubleClickEvent(info);
            return true;
        case 5: c->touchSwitchTime(); return true;
        default: return false;
        }
    case 2:
        if (req.other.event == 0) {
            req.other.path[sizeof req.other.path - 1] = 0;
            SnapShotEvent(h, req.channel, req.other.path, req.other.shotType);
        } else if (req.other.event == 1) {
            bvFISHEYE_ATTR_S a;
            c->fishGetParam(&a);
            if (a.currentView < fisheye::kMaxViews) {
                a.shots[a.currentView].previewToggle ^= 1;
                c->fishSetParam(&a);
            }
        } else if (req.other.event == 2) {
            req.other.result = uint8_t(ctrl->curView());
        }
        return false;
    default:
        return false;
    }
}
