#pragma once
// The ONVIF adapter's entries as the vendor dispatch calls them. They forward to the entries
// registered at start-up: today the adapter's own "not supported" set (-1, or null for
// handles), later the ONVIF support's set. Before any registration they answer the same and
// say so on the debug output.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#define BV_ONVIF_ENTRIES(X)                                                              \
    X(int, search_device_start, (const char* json, bv_status_callback cb, void* user),  \
      (json, cb, user), -1)                                                              \
    X(int, search_device_stop, (), (), -1)                                               \
    X(void*, create_device, (), (), nullptr)                                             \
    X(int, destroy_device, (void* device), (device), -1)                                 \
    X(int, device_login, (const device_login_param* param), (param), -1)                 \
    X(int, device_logout, (void* device), (device), -1)                                  \
    X(int, get_login_rsp, (void* device, char* buffer, int length),                      \
      (device, buffer, length), -1)                                                      \
    X(int, get_device_type, (void* device), (device), -1)                                \
    X(int, get_channel_number, (void* device), (device), -1)                             \
    X(int, get_analogy_channel_number, (void* device), (device), -1)                     \
    X(void*, start_preview, (const _preview_param_* param), (param), nullptr)            \
    X(int, stop_preview, (void* session), (session), -1)                                 \
    X(int, open_sound, (void* session), (session), -1)                                   \
    X(int, close_sound, (void* session), (session), -1)                                  \
    X(int, set_volume, (void* session, int volume), (session, volume), -1)               \
    X(int, switch_stream_type, (void* session, const char* json), (session, json), -1)   \
    X(int, set_color, (void* session, const bv_color* colour), (session, colour), -1)    \
    X(int, draw_rect, (void* session, const bv_rect* rects, int count),                  \
      (session, rects, count), -1)                                                       \
    X(int, adjust_render_frame_rect, (void* session, const bv_rect* rect), (session, rect), -1)       \
    X(int, start_record, (void* session, const char* json), (session, json), -1)         \
    X(int, stop_record, (void* session, record_ex_param* answer), (session, answer), -1) \
    X(int, capture_picture, (void* session, const char* json), (session, json), -1)      \
    X(int, capture_picture_from_device, (void* device, const char* json), (device, json), -1) \
    X(int, ptz_control, (void* device, const char* json), (device, json), -1)            \
    X(int, query_param, (void* device, const char* json, char* buffer, int length),      \
      (device, json, buffer, length), -1)                                                \
    X(int, set_param, (void* device, const char* json, const char* data), (device, json, data), -1) \
    X(int, get_service_pages, (void* device, char* buffer, int length), (device, buffer, length), -1)

#define BV_ONVIF_DECLARE(ret, name, params, args, none) ret onvif_##name params;
BV_ONVIF_ENTRIES(BV_ONVIF_DECLARE)
#undef BV_ONVIF_DECLARE

// One function per entry; every one must be set.
struct OnvifEntries
{
#define BV_ONVIF_MEMBER(ret, name, params, args, none) ret(*name) params = nullptr;
    BV_ONVIF_ENTRIES(BV_ONVIF_MEMBER)
#undef BV_ONVIF_MEMBER
};

// The adapter's own entries while there is no ONVIF support: each answers "not supported".
OnvifEntries onvifNotSupportedEntries();
// Start-up: the entries the dispatch uses from now on (copied; unset entries are refused and
// the call returns false).
bool registerOnvifEntries(const OnvifEntries& entries);
