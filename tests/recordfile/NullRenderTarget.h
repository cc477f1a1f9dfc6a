#pragma once
// A render view of 320 x 240 that draws nothing, for play instances whose pictures the tests
// take from the capture callback. A named class: fixtures hold it, and unity builds reject
// anonymous types in their fields.
#include "BvPlay/Video/RenderTarget.h"

namespace rectest {

class NullRenderTarget : public CRenderTarget
{
public:
    void ViewSize(int *w, int *h) override { *w = 320, *h = 240; }
    int BeginFrame(const __BV_DEC_FRAME_S__ &, const RECT &, const RECT &) override { return 0; }
    int DrawLines(const bv_rect *, int, const bv_color &) override { return 0; }
    int DrawRects(const bv_rect *, int, const bv_color &) override { return 0; }
    int DrawSolidRects(const bv_rect *, int, const bv_color &, float) override { return 0; }
    int DrawImage(const uint8_t *, int, int, int, const bv_rect &, float) override { return 0; }
    int DrawOsdText(const __osd_info_t &) override { return 0; }
    int EndFrame() override { return 0; }
};

}  // namespace rectest
