#pragma once
// What the render tests share: a play instance drawing into a test view.
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"

namespace playtest {

// An instance on a view of 800 × 400 that keeps the picture's own proportion, so a 4:3
// picture sits 533 × 400 in the middle with a letterbox on each side. Null when the view
// is refused.
inline BVPLAY_HANDLE letterboxedPlay(BvRenderView& view)
{
    view.setViewSize(800, 400);
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
    if (BvPlaySetPlayWnd(h, view.playWindow()) != 0) {
        BvPlayDestroyPlayInstance(h);
        return nullptr;
    }
    BvPlayRenderActualProportion(h, 1);
    return h;
}

}  // namespace playtest
