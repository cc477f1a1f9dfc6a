#include "sdkwrapper/qt_dispatch_playback.h"

#include "sdkwrapper/EmptyAdapters.h"
#include "sdkwrapper/OnvifAdapter.h"
#include "sdkwrapper/VendorType.h"

void* qt_search_record_by_month(int vendor, void* dev, const char* json, bv_status_callback cb, void* user)
{
    return vendor == VendorBrevanto ? bv_search_record_by_month(dev, json, cb, user) : nullptr;
}

void* qt_search_record_by_day(int vendor, void* dev, const char* json, bv_status_callback cb, void* user)
{
    return vendor == VendorBrevanto ? bv_search_record_by_day(dev, json, cb, user) : nullptr;
}

int qt_stop_search_record(int vendor, void* ses)
{
    return vendor == VendorBrevanto ? bv_stop_search_record(ses) : -1;
}

void* qt_start_remote_playback(int vendor, const remote_playback_param* p)
{
    return vendor == VendorBrevanto ? bv_start_remote_playback(p) : nullptr;
}

void* qt_start_sync_playback(int vendor, const sync_playback_param* p)
{
    return vendor == VendorBrevanto ? bv_start_sync_playback(p) : nullptr;
}

int qt_stop_playback(int vendor, void* ses) { return vendor == VendorBrevanto ? bv_stop_playback(ses) : -1; }

int qt_seek_by_time(int vendor, void* ses, const char* json)
{
    return vendor == VendorBrevanto ? bv_seek_by_time(ses, json) : -1;
}

int qt_set_play_mode(int vendor, void* ses, const char* json)
{
    return vendor == VendorBrevanto ? bv_set_play_mode(ses, json) : -1;
}

int qt_get_current_time(int vendor, void* ses, char* buffer, int length)
{
    // A camera's recordings play locally with the family's player, whose time this is.
    return vendor == VendorBrevanto || vendor == VendorOnvif ? bv_get_current_time(ses, buffer, length) : -1;
}

unsigned long long qt_get_current_time_millisecond(int vendor, void* ses)
{
    if (vendor == VendorBrevanto)
        return bv_get_current_time_millisecond(ses);
    return vendor == VendorDahua ? dh_get_current_time_millisecond(ses) : 0;
}

int qt_request_more_frame(int vendor, void* ses)
{
    return vendor == VendorBrevanto ? bv_request_more_frame(ses) : -1;
}

int qt_start_record(int vendor, void* ses, const char* json)
{
    if (vendor == VendorOnvif)
        return onvif_start_record(ses, json);
    return vendor == VendorBrevanto ? bv_start_record(ses, json) : -1;
}

int qt_stop_record(int vendor, void* ses)
{
    if (vendor == VendorOnvif)
        return onvif_stop_record(ses, nullptr);
    return vendor == VendorBrevanto ? bv_stop_record(ses) : -1;
}

int qt_stop_record_ex(int vendor, void* ses, uint64_t* start, uint64_t* end)
{
    if (vendor != VendorBrevanto && vendor != VendorOnvif)
        return -1;
    record_ex_param times{};
    const int r = vendor == VendorOnvif ? onvif_stop_record(ses, &times) : bv_stop_record_ex(ses, &times);
    *start = times.start_time;
    *end = times.end_time;
    return r;
}

int qt_manual_switch_record(int vendor, void* ses, const char* json)
{
    return vendor == VendorBrevanto ? bv_manual_switch_record(ses, json) : -1;
}

int qt_capture_picture(int vendor, void* ses, const char* json)
{
    if (vendor == VendorOnvif)
        return onvif_capture_picture(ses, json);
    return vendor == VendorBrevanto ? bv_capture_picture(ses, json) : -1;
}

int qt_capture_picture_to_buf(int vendor, void* ses, const capture_picture_buf_param* p)
{
    return vendor == VendorBrevanto ? bv_capture_picture_to_buf(ses, p) : -1;
}

int qt_get_file_key_frame_count(int vendor, const char* path)
{
    return vendor == VendorBrevanto ? bv_get_file_key_frame_count(path) : -1;
}

int qt_set_video_proportion(int vendor, void* ses, const char* json)
{
    return vendor == VendorBrevanto ? bv_set_video_proportion(ses, json) : -1;
}

int qt_set_fishsye_mode(int vendor, void* ses, int mode)
{
    return vendor == VendorBrevanto ? bv_set_fishsye_mode(ses, mode) : -1;
}

int qt_fisheye_mouse_control(int vendor, void* ses, const char* json)
{
    return vendor == VendorBrevanto ? bv_fisheye_mouse_control(ses, json) : -1;
}

int qt_fisheye_ptz_control(int vendor, void* ses, const char* json)
{
    return vendor == VendorBrevanto ? bv_fisheye_ptz_control(ses, json) : -1;
}
