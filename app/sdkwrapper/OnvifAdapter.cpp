#include "sdkwrapper/OnvifAdapter.h"

// Weak: the ONVIF support's own definitions take precedence when they are linked.
#define BV_ONVIF_PENDING __attribute__((weak))

BV_ONVIF_PENDING int onvif_search_device_start(const char*, bv_status_callback, void*) { return -1; }
BV_ONVIF_PENDING int onvif_search_device_stop() { return -1; }
BV_ONVIF_PENDING void* onvif_create_device() { return nullptr; }
BV_ONVIF_PENDING int onvif_destroy_device(void*) { return -1; }
BV_ONVIF_PENDING int onvif_device_login(const device_login_param*) { return -1; }
BV_ONVIF_PENDING int onvif_device_logout(void*) { return -1; }
BV_ONVIF_PENDING int onvif_get_login_rsp(void*, char*, int) { return -1; }
BV_ONVIF_PENDING int onvif_get_device_type(void*) { return -1; }
BV_ONVIF_PENDING int onvif_get_channel_number(void*) { return -1; }
BV_ONVIF_PENDING int onvif_get_analogy_channel_number(void*) { return -1; }
BV_ONVIF_PENDING void* onvif_start_preview(const _preview_param_*) { return nullptr; }
BV_ONVIF_PENDING int onvif_stop_preview(void*) { return -1; }
BV_ONVIF_PENDING int onvif_open_sound(void*) { return -1; }
BV_ONVIF_PENDING int onvif_close_sound(void*) { return -1; }
BV_ONVIF_PENDING int onvif_set_volume(void*, int) { return -1; }
BV_ONVIF_PENDING int onvif_switch_stream_type(void*, const char*) { return -1; }
BV_ONVIF_PENDING int onvif_set_color(void*, const bv_color*) { return -1; }
BV_ONVIF_PENDING int onvif_draw_rect(void*, const bv_rect*, int) { return -1; }
BV_ONVIF_PENDING int onvif_adjust_render_frame_rect(void*, const bv_rect*) { return -1; }
