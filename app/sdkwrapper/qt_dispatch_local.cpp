#include "sdkwrapper/qt_dispatch_local.h"

#include "sdkwrapper/EmptyAdapters.h"
#include "sdkwrapper/VendorType.h"

void* qt_start_local_playback(int vendor, const _local_playback_param_* p)
{
    switch (vendor) {
    case VendorBrevanto: return bv_start_local_playback(p);
    case VendorHikvision: return hik_start_local_playback(p);
    case VendorDahua: return dh_start_local_playback(p);
    default: return nullptr;
    }
}

int qt_seek_by_key_frame_index(int vendor, void* ses, int index)
{
    return vendor == VendorBrevanto ? bv_seek_by_key_frame_index(ses, index) : -1;
}

int qt_get_file_time(int vendor, const char* path, char* buffer, int length)
{
    switch (vendor) {
    case VendorBrevanto:
    case VendorOnvif: return bv_get_file_time(path, buffer, length);
    case VendorHikvision: return hik_get_file_time(path, buffer, length);
    case VendorDahua: return dh_get_file_time(path, buffer, length);
    default: return -1;
    }
}

int qt_localplay_nextfile(int vendor, void* ses)
{
    switch (vendor) {
    case VendorHikvision: return hik_localplay_nextfile(ses);
    case VendorDahua: return dh_localplay_nextfile(ses);
    default: return 0;
    }
}

void* qt_start_local_playback_thumbnails(int vendor, const char* json, bv_local_thumbnail_callback cb, void* user)
{
    return vendor == VendorBrevanto ? bv_start_local_playback_thumbnails(json, cb, user) : nullptr;
}

int qt_input_local_playback_time(int vendor, void* ses, unsigned long long seconds)
{
    return vendor == VendorBrevanto ? bv_input_local_playback_time(ses, seconds) : -1;
}

int qt_stop_local_playback_thumbnails(int vendor, void* ses)
{
    return vendor == VendorBrevanto ? bv_stop_local_playback_thumbnails(ses) : -1;
}

void* qt_start_convert_file(int vendor, const char* json, bv_status_callback cb, void* user)
{
    return vendor == VendorBrevanto ? bv_start_convert_file(json, cb, user) : nullptr;
}

int qt_stop_convert_file(int vendor, void* ses)
{
    return vendor == VendorBrevanto ? bv_stop_convert_file(ses) : -1;
}
