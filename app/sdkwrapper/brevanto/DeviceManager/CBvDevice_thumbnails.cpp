// The device's playback thumbnail sessions: sessions of the set like every other.
#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"

#include "sdkwrapper/brevanto/DeviceManager/remote_playback_thumbnails.h"

#include <memory>

void* CBvDevice::start_playback_thumbnails(const char* json, bv_status_callback callback, void* user)
{
    if (!callback)
        return nullptr;
    auto session = std::make_unique<remote_playback_thumbnails>(this, connection_.handle(),
                                                                connection_.device_name().c_str(), &records_);
    if (session->start(json, callback, user) != 0)
        return nullptr;
    base_instance* s = session.release();
    add_session(s);
    return s;
}

void* CBvDevice::start_playback_thumbnails_index(const char* json, bv_status_callback callback, void* user)
{
    if (!callback)
        return nullptr;
    auto session = std::make_unique<remote_playback_thumbnails>(this, connection_.handle(),
                                                                connection_.device_name().c_str(), &records_);
    if (session->start_index(json, callback, user) != 0)
        return nullptr;
    base_instance* s = session.release();
    add_session(s);
    return s;
}

int CBvDevice::delete_playback_thumbnails(void* session, const char* json)
{
    auto* s = static_cast<base_instance*>(session);
    if (!s)
        return -5;
    return s->kind_ == kSessionRemoteThumbnails ? s->delete_thumbnails(json) : -1;
}

int CBvDevice::stop_playback_thumbnails(void* session)
{
    stop_session(session);
    return 0;
}
