#pragma once
// The ONVIF adapter's entries as the vendor dispatch calls them. Until the ONVIF support is
// linked in, weak stand-ins answer "not supported" (-1, or null for handles); its real
// functions replace them at link time.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

int onvif_search_device_start(const char* json, bv_status_callback callback, void* user);
int onvif_search_device_stop();
void* onvif_create_device();
int onvif_destroy_device(void* device);
int onvif_device_login(const device_login_param* param);
int onvif_device_logout(void* device);
int onvif_get_login_rsp(void* device, char* buffer, int length);
int onvif_get_device_type(void* device);
int onvif_get_channel_number(void* device);
int onvif_get_analogy_channel_number(void* device);
void* onvif_start_preview(const _preview_param_* param);
int onvif_stop_preview(void* session);
int onvif_open_sound(void* session);
int onvif_close_sound(void* session);
int onvif_set_volume(void* session, int volume);
int onvif_switch_stream_type(void* session, const char* json);
int onvif_set_color(void* session, const bv_color* colour);
int onvif_draw_rect(void* session, const bv_rect* rects, int count);
int onvif_adjust_render_frame_rect(void* session, const bv_rect* rect);
