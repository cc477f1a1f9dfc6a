#pragma once
// The renderer of the application types other than 4: it makes one of two views over the
// play window (the plain view, converting each picture to RGB and drawing the text table and
// the registered draw function, or the fish-eye view) and hands it pictures, combination
// changes and fish-eye control requests. Nothing is drawn through the overlay calls.
#include "BaseRender.h"
#include "RenderTarget.h"

#include <memory>
#include <mutex>
#include <vector>

// What the renderer asks of its view.
class RenderImplView
{
public:
    virtual ~RenderImplView() = default;
    // 0 drawn, -1 refused.
    virtual int Update(const __BV_DEC_FRAME_S__& picture) = 0;
    virtual int FishSetMode(int type) = 0;
    virtual int FishControl(void* request) = 0;
};

// Converts each picture to R, G, B bytes on the CPU and draws it as one picture into the
// view, then the registered draw function and the renderer's text table over it.
class AppleRenderImplView : public RenderImplView
{
public:
    AppleRenderImplView(std::shared_ptr<RenderTargetSlot> parent, CBaseRender* render);
    int Update(const __BV_DEC_FRAME_S__& picture) override;
    int FishSetMode(int) override { return -1; }
    int FishControl(void*) override { return -1; }

    // The R, G, B bytes of the last picture converted (rows of width × 3).
    std::vector<uint8_t> pixels();

private:
    bool Init_(int width, int height, int yStride);
    int DrawPicture(CRenderTarget* target);

    std::shared_ptr<RenderTargetSlot> m_parent;
    CBaseRender* m_pBaseRender;
    int m_nPicWidth = 0;
    int m_nPicHeight = 0;
    std::mutex m_Mutex;  // guards m_pPixels between conversion and drawing
    std::vector<uint8_t> m_pPixels;
    std::vector<uint8_t> m_pPixelsTemp;
    std::vector<uint8_t> m_rgba;  // the picture as the view takes it
};

// Draws the picture plainly over the whole view until the first combination is set, then
// through the fish-eye correction, switching its combination at the next picture.
class FishEyeAppleRenderImplView : public RenderImplView
{
public:
    explicit FishEyeAppleRenderImplView(std::shared_ptr<RenderTargetSlot> parent);
    ~FishEyeAppleRenderImplView() override;
    int Update(const __BV_DEC_FRAME_S__& picture) override;
    int FishSetMode(int type) override;
    int FishControl(void* request) override;

    void* fishHandle();

private:
    std::shared_ptr<RenderTargetSlot> m_parent;
    std::mutex m_mutex;  // the handle and the combinations: pictures and requests come from two threads
    void* m_pFishEyeHandle = nullptr;
    int m_preFishEyeType = 41;
    int m_curFishEyeType = 41;
    std::vector<uint8_t> m_canvas;
};

class CSafariRender : public CBaseRender
{
public:
    CSafariRender(void* window, std::shared_ptr<RenderTargetSlot> slot, bool fishEyeView,
                  BvRenderCaptureCallback capture, void* captureUser);
    ~CSafariRender() override;

    int Update(__BV_PICTURE_S__* picture, bool& handled, std::vector<_CAPTURE_PICTURE_INFO_*>* captures) override;
    int FishSetMode(int type) override;
    int FishControl(void* request) override;
    int WindowInZoomStatus() { return 0; }

    bool fishEyeView() const { return m_fishEyeView; }
    RenderImplView* view() { return m_view.get(); }
    // The text table, draw function, view area, proportion and callbacks of a renderer this
    // one replaces (the overlay pictures are not drawn here and are not taken over).
    void TakeStateOf(const CBaseRender& old) { CopyStateFrom(old); }

private:
    std::unique_ptr<RenderImplView> m_view;
};
