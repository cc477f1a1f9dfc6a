#include "sdkwrapper/qt_dispatch_transfer.h"

#include "sdkwrapper/EmptyAdapters.h"
#include "sdkwrapper/VendorType.h"

void* qt_start_download_by_file(int vendor, void* dev, const char* json, bv_status_callback cb, void* user)
{
    switch (vendor) {
    case VendorBrevanto: return bv_start_download_by_file(dev, json, cb, user);
    case VendorHikvision: return hik_start_download_by_file(dev, json, cb, user);
    case VendorDahua: return dh_start_download_by_file(dev, json, cb, user);
    default: return nullptr;
    }
}

void* qt_start_download_by_time(int vendor, void* dev, const char* json, bv_status_callback cb, void* user)
{
    switch (vendor) {
    case VendorBrevanto: return bv_start_download_by_time(dev, json, cb, user);
    case VendorHikvision: return hik_start_download_by_time(dev, json, cb, user);
    case VendorDahua: return dh_start_download_by_time(dev, json, cb, user);
    default: return nullptr;
    }
}

int qt_stop_download(int vendor, void* ses)
{
    switch (vendor) {
    case VendorBrevanto: return bv_stop_download(ses);
    case VendorHikvision: return hik_stop_download(ses);
    case VendorDahua: return dh_stop_download(ses);
    default: return -1;
    }
}

void* qt_start_talk_to_device(int vendor, void* dev, const char* json, bv_status_callback cb, void* user)
{
    return vendor == VendorBrevanto ? bv_start_talk_to_device(dev, json, cb, user) : nullptr;
}

void* qt_start_talk_to_channel(int vendor, void* dev, const char* json, bv_status_callback cb, void* user)
{
    return vendor == VendorBrevanto ? bv_start_talk_to_channel(dev, json, cb, user) : nullptr;
}

int qt_stop_talk(int vendor, void* ses) { return vendor == VendorBrevanto ? bv_stop_talk(ses) : -1; }
