#pragma once
// Mouse and PTZ control of a fish-eye combination: drag pans and tilts the view under the
// mouse, a fast release leaves it gliding for up to a second (100 steps of 10 ms on the play
// library's timer thread), the wheel zooms, a double click fills the window with a view (or
// flies a VR view into the clicked direction), a click on the reference view picks the PTZ
// view whose outline was hit, and PTZ requests start or stop the per-frame moves. Every
// handler changes a working copy of the current record and stores it through the owner, whose
// set step applies the limits. The working copy and the glide fields have a lock of their own.
#include "FishCorrect.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace fisheye {

struct bvFISHEYE_CTRL_INFO_S
{
    float width, height;  // render window, pixels
    float x, y;           // mouse, pixels from the top left
    float delta;
    int32_t channel;
    uint8_t press, doubleClick;
    int32_t combType;
    bvFISHEYE_INITANGLE_S calib;
};

class CFishEyeCtrl
{
public:
    explicit CFishEyeCtrl(CFishCorrect* owner);
    ~CFishEyeCtrl();
    CFishEyeCtrl(const CFishEyeCtrl&) = delete;
    CFishEyeCtrl& operator=(const CFishEyeCtrl&) = delete;

    void mousePressEvent(const bvFISHEYE_CTRL_INFO_S& info);
    void mouseMoveEvent(const bvFISHEYE_CTRL_INFO_S& info);
    void mouseReleaseEvent(const bvFISHEYE_CTRL_INFO_S& info);
    void mouseDoubleClickEvent(const bvFISHEYE_CTRL_INFO_S& info);
    void wheelEvent(const bvFISHEYE_CTRL_INFO_S& info);
    void ptzEvent(bvFISH_MOVE_S move);
    void mouseSpeedClear();
    void SelectFishEyeType(const bvFISHEYE_CTRL_INFO_S& info);
    void SetWallInitAngle(const bvFISHEYE_CTRL_INFO_S& info);
    void GetWallInitAngle(bvFISHEYE_CTRL_INFO_S& info);

    bool gliding() const { return m_gliding.load(); }
    int curView() const { return m_curView.load(); }
    int targetView() const { return m_targetView.load(); }
    // A combination switch: the view under the mouse goes back to the first (called under the
    // owner's lock: touches nothing but the atomic).
    void resetView() { m_curView = 0; }

    // One glide step; false when the glide has ended. The timer drives it every 10 ms; with
    // the timer off (tests) the caller steps it.
    bool glideTick();
    void setTimerDriven(bool on) { m_timerDriven = on; }
    float glideSpeed();
    int glideSteps();

private:
    static int timerCallback(void* self);
    static long glideTask(void* self);
    void scheduleGlide();
    void refresh() { m_owner->fishGetParam(&m_param); }
    void store() { m_owner->fishSetParam(&m_param); }
    int viewAt(float x, float y, float W, float H) const;
    int pickPtzOnReference(float x, float y, float W, float H) const;

    CFishCorrect* m_owner;
    std::mutex m_lock;
    bvFISHEYE_ATTR_S m_param {};
    std::atomic<int> m_curView {0};
    std::atomic<int> m_targetView {0};
    std::atomic<bool> m_gliding {false};
    bool m_dragging = false;
    bool m_timerDriven = true;
    bool m_stopping = false;
    int m_tasksInFlight = 0;
    std::condition_variable m_tasksDone;
    float m_lastX = 0, m_lastY = 0, m_dx = 0, m_dy = 0, m_absDx = 0, m_absDy = 0;
    int m_glideSteps = 0;
    float m_glideSpeed = 0, m_glideDecrement = 0, m_glideSign = 1;
    bool m_glideStarted = false;
};

}  // namespace fisheye
