#pragma once
// What a render view offers the play library. The UI registers each view it
// hands out as a play window; the library accepts only registered views and draws
// into them on its render-step threads.
#include "BvPlay/BvPlayTypes.h"

#include <memory>
#include <mutex>

class CRenderTarget
{
public:
    virtual ~CRenderTarget() = default;

    // Current drawable size in pixels.
    virtual void ViewSize(int* width, int* height) = 0;
    // Identifies the picture of the next BeginFrame (0: unknown). The same
    // identity again means the same pixels: a view may reuse its conversion.
    virtual void SetPictureIdentity(uint64_t) {}
    // The box-reduced planes of the next BeginFrame's picture (null: none), valid until that
    // call returns; a view may start from them instead of reducing the picture itself.
    virtual void SetPictureReduction(const BvPictureReduction*) {}
    // Starts a frame: the part `pic` of the I420 picture, scaled into `blt` of
    // the back buffer; everything else black. Non-zero when it cannot draw.
    virtual int BeginFrame(const __BV_DEC_FRAME_S__& picture, const RECT& pic, const RECT& blt) = 0;
    // Overlays of the open frame, in window-relative coordinates.
    virtual int DrawLines(const bv_rect* lines, int count, const bv_color& colour) = 0;
    virtual int DrawRects(const bv_rect* rects, int count, const bv_color& colour) = 0;
    virtual int DrawSolidRects(const bv_rect* rects, int count, const bv_color& colour, float alpha) = 0;
    // rgba: width × height pixels R, G, B, A, rows stride bytes apart.
    virtual int DrawImage(const uint8_t* rgba, int width, int height, int stride, const bv_rect& rect,
                          float alpha) = 0;
    // Text in view pixel coordinates.
    virtual int DrawOsdText(const __osd_info_t& osd) = 0;
    // Publishes the back buffer and asks the GUI thread to show it.
    virtual int EndFrame() = 0;
};

// A registered view as the renderers hold it: drawing happens under `mutex`, and
// unregistering clears `target` under the same mutex, so no draw reaches a view
// after its unregistration returned.
struct RenderTargetSlot
{
    std::mutex mutex;
    CRenderTarget* target = nullptr;
};

int BvPlayRegisterRenderView(CRenderTarget* view);
int BvPlayUnregisterRenderView(CRenderTarget* view);
// The slot of a registered view handle, or null for anything else.
std::shared_ptr<RenderTargetSlot> BvPlayLookupRenderView(void* handle);
