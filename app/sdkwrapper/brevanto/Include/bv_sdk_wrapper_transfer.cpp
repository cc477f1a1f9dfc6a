// The wrapper's plain functions of downloads and talk: device and session handles are looked up
// in their tables, never trusted; nothing escapes to the caller.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_transfer.h"

#include "sdkwrapper/brevanto/Include/SessionStart.h"

void* bv_start_download_by_file(void* device, const char* json, bv_status_callback callback, void* user)
{
    return StartDeviceSession(device,
                              [&](CBvDevice& d) { return d.start_download_by_file(json, callback, user, nullptr); });
}

void* bv_start_download_by_time(void* device, const char* json, bv_status_callback callback, void* user)
{
    return StartDeviceSession(device,
                              [&](CBvDevice& d) { return d.start_download_by_time(json, callback, user, nullptr); });
}

void* bv_start_download_by_file_v1(const download_by_file_param* p)
{
    if (!p)
        return nullptr;
    return StartDeviceSession(p->device, [&](CBvDevice& d) {
        return d.start_download_by_file(p->json, p->status_callback, p->user, p->data_callback);
    });
}

void* bv_start_download_by_time_v1(const download_by_time_param* p)
{
    if (!p)
        return nullptr;
    return StartDeviceSession(p->device, [&](CBvDevice& d) {
        return d.start_download_by_time(p->json, p->status_callback, p->user, p->data_callback);
    });
}

int bv_stop_download(void* session)
{
    return StopDeviceSession(session, kSessionDownload, [](CBvDevice& d, base_instance* s) { return d.stop_download(s); });
}

void* bv_start_talk_to_device(void* device, const char* json, bv_status_callback callback, void* user)
{
    return StartDeviceSession(device, [&](CBvDevice& d) { return d.start_talk(json, callback, user, nullptr); });
}

void* bv_start_talk_to_channel(void* device, const char* json, bv_status_callback callback, void* user)
{
    return bv_start_talk_to_device(device, json, callback, user);
}

void* bv_start_talk_to_device_v1(const talk_to_device_param* p)
{
    if (!p)
        return nullptr;
    return StartDeviceSession(
        p->device, [&](CBvDevice& d) { return d.start_talk(p->json, p->status_callback, p->user, p->data_callback); });
}

void* bv_start_talk_to_channel_v1(const talk_to_channel_param* p) { return bv_start_talk_to_device_v1(p); }

int bv_talk_send_record_data(const talk_send_record_data_param* p)
{
    if (!p)
        return BV_ERR_NO_SESSION;
    try {
        base_instance* s = base_instance::lookup(p->session);
        return s ? s->send_record_data(p->data, p->length) : int(BV_ERR_NO_SESSION);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_stop_talk(void* session)
{
    return StopDeviceSession(session, kSessionTalk, [](CBvDevice& d, base_instance* s) { return d.stop_talk(s); });
}
