// The draw callback of local file sessions, apart from the registry so that the registry alone
// builds without the device layer.
#include "videowindow/PlaybackDrawRects.h"

#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/devBase.h"

namespace PlaybackDrawRegistry {

void drawLocalZoom(void *, void *user)
{
    // The device layer hands the session's context, whose user value is the start's token.
    auto *context = static_cast<_Session_Context_ *>(user);
    if (!context)
        return;
    PlaybackDrawRects rects;
    if (!PlaybackDrawRegistry::get(quint64(quintptr(context->user)), &rects) || !rects.session || !rects.zoom)
        return;
    devBase::drawLoaclPlayZoomRect(int(rects.vendor), rects.session, bv_color{1.0f, 0.0f, 0.0f}, &rects.zoomRect, 1);
}

}  // namespace PlaybackDrawRegistry
