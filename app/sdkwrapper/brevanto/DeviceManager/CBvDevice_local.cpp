// Sessions of local record files: they belong to no device, so these operations are static.
#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"

#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"
#include "sdkwrapper/brevanto/DeviceManager/local_playback.h"
#include "sdkwrapper/brevanto/DeviceManager/convert_file_type.h"
#include "sdkwrapper/brevanto/DeviceManager/local_playback_thumbnails.h"

#include <memory>

void* CBvDevice::start_local_playback(const _local_playback_param_* param)
{
    auto session = std::make_unique<local_playback>();
    if (session->start(param) != 0)
        return nullptr;
    return session.release();
}

void* CBvDevice::start_local_playback_thumbnails(const char* json, bv_local_thumbnail_callback callback, void* user)
{
    auto session = std::make_unique<local_playback_thumbnails>();
    if (session->start(json, callback, user) != 0)
        return nullptr;
    return session.release();
}

// The session objects of these two were looked up from their handles by the wrapper functions.
int CBvDevice::input_local_playback_time(void* session, uint64_t seconds)
{
    auto* s = static_cast<base_instance*>(session);
    if (!s || !liveSessions().handleOf(s))
        return BV_ERR_NO_SESSION;
    return s->input_local_playback_time(seconds);
}

int CBvDevice::stop_local_playback_thumbnails(void* session)
{
    auto* s = static_cast<base_instance*>(session);
    if (!s || !liveSessions().handleOf(s) || s->kind_ != kSessionLocalThumbnails)
        return BV_ERR_NO_SESSION;
    const int r = s->stop();
    delete s;
    return r;
}

void* CBvDevice::start_convert_file(const char* json, bv_status_callback callback, void* user)
{
    auto session = std::make_unique<convert_file_type>();
    if (session->start(json, callback, user) != 0)
        return nullptr;
    return session.release();
}

int CBvDevice::stop_convert_file(void* session)
{
    auto* s = static_cast<base_instance*>(session);
    if (!s || !liveSessions().handleOf(s) || s->kind_ != kSessionConvertFile)
        return BV_ERR_NO_SESSION;
    const int r = s->stop();
    delete s;
    return r;
}
