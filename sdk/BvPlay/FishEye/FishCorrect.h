#pragma once
// Fish-eye correction: the catalogue of the 41 display combinations (one to nine views of a
// circular picture), each combination's parameter record with its limits, the animated switch
// between single-view projections, the per-frame PTZ moves and auto scan, and the drawing of
// the views on the CPU into an I420 canvas (FishRender.cpp). The mouse and PTZ control lives
// in FishEyeCtrl. Everything is reached through the fishEye* functions at the end.
#include "BvPlay/BvPlayTypes.h"
#include "Common/BvFrame.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace fisheye {

constexpr int kCombCount = 41;  // 0..40; 41 stands for no combination
constexpr int kNoComb = 41;
constexpr int kMaxViews = 9;
constexpr int kModelCount = 11;

enum Model { ModelPtz = 0, ModelWallNormal = 1, ModelCylinder = 2, ModelCylinder3D = 3, ModelVR = 4, ModelEye = 5 };
enum Mount { MountCeiling = 0, MountDesktop = 1, MountWall = 2, MountWall2 = 3, MountInvalid = 4 };

}  // namespace fisheye

struct bvFISH_VIEW_S
{
    int32_t model;
    float pan, tilt, zoom;
    uint8_t selected, cruise;
    float x, y, w, h;  // fractions of the render range, y upwards from the bottom
    int32_t viewTag;
    float left, right, bottom, top, nearZ, farZ;
    float baseAngle;
};

struct bvFISH_MOVE_S
{
    int32_t op;  // 0..10: left, right, up, down, up-left, up-right, down-left, down-right, zoom in, zoom out, scan
    float k;
    float step;
    uint8_t scanView;  // 1-based, 0 none
    uint8_t moveView;  // 1-based, 0 none (9 in a request: the view under the mouse)
    uint8_t held;
};

struct bvFISHEYE_DYNAMIC_S
{
    bvFISH_VIEW_S from, to;
    float progress;
    uint8_t noCull, running;
};

struct bvFISH_SHOT_S
{
    char path[256];
    int32_t shotType;
    uint8_t shotRequest, previewToggle;
};

struct bvFISHEYE_ATTR_S
{
    int32_t mount, type;
    uint8_t viewCount, currentView;
    bvFISH_VIEW_S views[fisheye::kMaxViews];
    bvFISH_MOVE_S move;
    int32_t refProgram;  // outline program of the reference view: 1 eye, 2 cylinder, 3 wall normal
    uint8_t showMarks;
    int32_t refModel;    // 11: none
    double lastAction;   // seconds, the correction's clock
    uint8_t hasRef, selectedView, refView;
    bvFISHEYE_DYNAMIC_S morph;
    bvFISH_SHOT_S shots[fisheye::kMaxViews];
};

struct bvFISHEYE_INITANGLE_S
{
    uint8_t active;
    float x, y, w, h;  // pixels, measured from the top
    float angle;
    int32_t mount;
};

struct bvFISH_INTRIC_PARA_S
{
    float a, b, c, angle;
    int32_t d;
};

struct bvFISH_RENDER_RANGE_S
{
    float x, y, width, height;  // pixels; y from the bottom as the canvas is drawn
};

// What one frame draws from and into: the decoded picture and an I420 canvas of
// width × height (strides width and width / 2), which the caller owns.
struct bvIMAGE_S
{
    const __BV_DEC_FRAME_S__* source;
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
    int width, height;
};

struct bvFISH_OUT_INFO_S
{
    uint8_t bSnap;
};

struct bvEGL_INFO_S
{
    int32_t width, height, x, y;
};

namespace fisheye {

class CFishEyeCtrl;
struct SourceMap;

// The clock of the correction and its control, in seconds; tests replace it.
using Clock = std::function<double()>;
double SteadySeconds();

int fishCombType2MountMode(int type);
int fishGetChn(int type);
// Views of one model in one combination (the catalogue cell), 0 outside the table.
int fishModelCount(int type, int model);

class CFishCorrect
{
public:
    explicit CFishCorrect(Clock clock = Clock());
    ~CFishCorrect();
    CFishCorrect(const CFishCorrect&) = delete;
    CFishCorrect& operator=(const CFishCorrect&) = delete;

    bool fishCorrectInit(const bvFISH_INTRIC_PARA_S* lens, int type);
    bool fishSetMode(int type);
    void fishGetParam(bvFISHEYE_ATTR_S* out);
    int fishSetParam(const bvFISHEYE_ATTR_S* in);
    void fishControlMove(bvFISHEYE_ATTR_S& r, double seconds);
    bool fishCorrect(bvIMAGE_S* image, bvFISH_OUT_INFO_S* out, const bvFISH_RENDER_RANGE_S* range);
    bool fishSetInitAngle(const bvFISHEYE_INITANGLE_S* a);
    void fishGetInitAngle(bvFISHEYE_INITANGLE_S* a);
    void fishGetEglInfo(bvEGL_INFO_S* info);
    int fishGetChnNums();
    int fishGetSelectScreenNum();
    int type() const { return m_type; }
    int mount() const { return m_mount; }
    double now() const { return m_clock(); }
    void touchSwitchTime() { m_switchTime = m_clock(); }
    CFishEyeCtrl* control() { return m_ctrl.get(); }

    // The default record of a combination (as the constructor sets it).
    static bvFISHEYE_ATTR_S DefaultParam(int type);

private:
    int setParamLocked(const bvFISHEYE_ATTR_S& p);
    void scanStep(bvFISHEYE_ATTR_S& r, int v);
    void render(bvFISHEYE_ATTR_S& r, bvIMAGE_S* image);
    void flip(const bvFISHEYE_ATTR_S& r, bvIMAGE_S* image);

    Clock m_clock;
    double m_switchTime = 0, m_frameTime = 0;
    int m_prevMount = MountInvalid, m_mount = MountInvalid, m_prevType = kNoComb, m_type = kNoComb;
    bvFISHEYE_ATTR_S m_attr[kCombCount];
    bvFISHEYE_INITANGLE_S m_initAngle {};
    bvFISH_INTRIC_PARA_S m_lens {};
    bvEGL_INFO_S m_egl {};
    bool m_flip = false;
    std::mutex m_mutex;
    std::unique_ptr<CFishEyeCtrl> m_ctrl;
    // Where the canvas samples the picture for the views as last drawn (render()).
    std::unique_ptr<SourceMap> m_map;
};

}  // namespace fisheye

// The handle functions (a null handle: false / 0, nothing done). Combinations outside 0..41 are
// refused with false.
void* fishEyeCreate();
void fishEyeRealese(void** handle);
bool fishEyeInit(void* h, const bvFISH_INTRIC_PARA_S* lens, int type);
bool fishEyeSetMode(void* h, int type);
bool fishEyeGetParam(void* h, bvFISHEYE_ATTR_S* attr);
bool fishEyeSetParam(void* h, const bvFISHEYE_ATTR_S* attr);
bool fishEyeCorrect(void* h, bvIMAGE_S* image, bvFISH_OUT_INFO_S* out, const bvFISH_RENDER_RANGE_S* range);
int fishEyeGetChn(int type);
bool ChnSelectEvent(void* h, uint8_t& out);
bool SnapShotEvent(void* h, int view, const char* path, int type);
bool fishGetImage(void* h, bvIMAGE_S* image);
// Toggles the preview flag of the current view's shot record (the two further values unread).
bool PreivewControlEvent(void* h, int view, int on);
bool fishSetInitAngle(void* h, const bvFISHEYE_INITANGLE_S* a);
bool fishGetInitAngle(void* h, bvFISHEYE_INITANGLE_S* a);
bool fishEyeUIControl(void* h, _FISH_CONTROL_REQ_S_& req);
