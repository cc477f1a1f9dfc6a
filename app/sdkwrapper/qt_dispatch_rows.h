#pragma once
// The vendor dispatch as one table: each row names the function (qt_ + name), its
// arguments after the vendor, and what each vendor does: 0 the family's wrapper, 1 and 2 the
// empty adapters, 3 ONVIF, and the value for any other vendor (nothing is called then).
// The functions are generated from it (qt_dispatch.cpp) and the tests walk it.
//
// X(result type, name, (int vendor, parameters...), expression 0, expression 1, expression 2, expression 3, other)

#define BV_QT_DISPATCH_ROWS(X)                                                                                   \
    X(int, sdk_wrapper_init, (int vendor, const char* json), bv_sdk_wrapper_init(json), -1, -1, -1, -1)          \
    X(void*, create_device, (int vendor), bv_create_device(), hik_create_device(), dh_create_device(),                    \
      onvif_create_device(), nullptr)                                                                            \
    X(int, destroy_device, (int vendor, void* dev), bv_destroy_device(dev), hik_destroy_device(dev), dh_destroy_device(dev),  \
      onvif_destroy_device(dev), -1)                                                                             \
    X(int, device_login_ex, (int vendor, const device_login_param* p), bv_device_login_ex(p), hik_device_login(p),          \
      dh_device_login(p), onvif_device_login(p), -1)                                                             \
    X(int, device_logout, (int vendor, void* dev), bv_device_logout(dev), hik_device_logout(dev), dh_device_logout(dev),      \
      onvif_device_logout(dev), -1)                                                                              \
    X(int, get_login_rsp, (int vendor, void* dev, char* buf, int len), bv_get_login_rsp(dev, buf, len),                      \
      hik_get_login_rsp(dev, buf, len), dh_get_login_rsp(dev, buf, len), onvif_get_login_rsp(dev, buf, len), -1) \
    X(int, get_device_type, (int vendor, void* dev), bv_get_device_type(dev), hik_get_device_type(dev),                       \
      dh_get_device_type(dev), onvif_get_device_type(dev), -1)                                                   \
    X(int, get_channel_number, (int vendor, void* dev), bv_get_channel_number(dev), hik_get_channel_number(dev),              \
      dh_get_channel_number(dev), onvif_get_channel_number(dev), -1)                                             \
    X(int, get_analogy_channel_number, (int vendor, void* dev), bv_get_analogy_channel_number(dev),                           \
      hik_get_analogy_channel_number(dev), dh_get_analogy_channel_number(dev),                                    \
      onvif_get_analogy_channel_number(dev), -1)                                                                 \
    X(int, search_device, (int vendor, const char* json, bv_status_callback cb, void* user),                                 \
      bv_search_device(json, cb, user), hik_search_device_start(json, cb, user),                                   \
      dh_search_device_start(json, cb, user), onvif_search_device_start(json, cb, user), -1)                      \
    X(int, search_device_stop, (int vendor), -1, hik_search_device_stop(), dh_search_device_stop(),                         \
      onvif_search_device_stop(), -1)                                                                            \
    X(int, modify_device, (int vendor, const char* json), bv_modify_device(json), -1, -1, -1, -1)                            \
    X(void*, start_preview, (int vendor, const _preview_param_* p), bv_start_preview(p), hik_start_preview(p),               \
      dh_start_preview(p), onvif_start_preview(p), nullptr)                                                      \
    X(int, stop_preview, (int vendor, void* ses), bv_stop_preview(ses), hik_stop_preview(ses), dh_stop_preview(ses),          \
      onvif_stop_preview(ses), -1)                                                                               \
    X(void*, get_decoded_frame, (int vendor, void* ses, int* flag), bv_get_decoded_frame(ses, flag), nullptr, nullptr,        \
      nullptr, nullptr)                                                                                          \
    X(int, open_sound, (int vendor, void* ses), bv_open_sound(ses), hik_open_sound(ses), dh_open_sound(ses),                  \
      onvif_open_sound(ses), -1)                                                                                 \
    X(int, close_sound, (int vendor, void* ses), bv_close_sound(ses), hik_close_sound(ses), dh_close_sound(ses),              \
      onvif_close_sound(ses), -1)                                                                                \
    X(int, set_volume, (int vendor, void* ses, int volume), bv_set_volume(ses, volume), hik_set_volume(ses, volume),          \
      dh_set_volume(ses, volume), onvif_set_volume(ses, volume), -1)                                             \
    X(int, get_volume, (int vendor, void* ses), bv_get_volume(ses), hik_get_volume(ses), dh_get_volume(ses), -1, -1)          \
    X(int, set_mute_on, (int vendor, void* ses), bv_set_mute_on(ses), -1, -1, -1, -1)                                        \
    X(int, set_mute_off, (int vendor, void* ses), bv_set_mute_off(ses), -1, -1, -1, -1)                                      \
    X(int, switch_stream_type, (int vendor, void* ses, const char* json), bv_switch_stream_type(ses, json),                  \
      hik_switch_stream_type(ses, json), dh_switch_stream_type(ses, json), onvif_switch_stream_type(ses, json), \
      -1)                                                                                                        \
    X(int, window_in_zoom_status, (int vendor, void* ses), bv_window_in_zoom_status(ses), 0, 0, 0, 0)                        \
    X(int, reset_connection, (int vendor, void* dev), bv_reset_connection(dev), -1, -1, -1, -1)                              \
    X(int, send_simple_command, (int vendor, void* dev, const simple_command_param* p), bv_send_simple_command(dev, p),      \
      hik_send_simple_command(dev, p), -1, -1, -1)                                                               \
    X(uint32_t, start_async_query_json, (int vendor, void* dev, const async_query_json_param* p),                            \
      bv_start_async_query_json(dev, p), 0, 0, 0, 0)                                                             \
    X(uint32_t, start_async_set_json, (int vendor, void* dev, const async_set_json_param* p),                                \
      bv_start_async_set_json(dev, p), 0, 0, 0, 0)                                                               \
    X(int, stop_async_json, (int vendor, void* dev, uint32_t id), bv_stop_async_json(dev, id), -1, -1, -1, -1)              \
    X(int, query_param, (int vendor, void* dev, const char* json, char* buf, int len),                                      \
      bv_query_param(dev, json, buf, len), -1, -1, onvif_query_param(dev, json, buf, len), -1)                                                       \
    X(int, set_param, (int vendor, void* dev, const char* json, const char* data), bv_set_param(dev, json, data), -1, -1, \
      onvif_set_param(dev, json, data), -1)                                                                                                    \
    X(int, query_param_config, (int vendor, void* dev, const char* json, char* buf, int len), -1, -1, -1,         \
      onvif_query_param(dev, json, buf, len), -1)                                                                \
    X(int, set_param_config, (int vendor, void* dev, const char* json, const char* data), -1, -1, -1,            \
      onvif_set_param(dev, json, data), -1)                                                                      \
    X(int, get_service_config, (int vendor, void* dev, char* buf, int len), -1, -1, -1,                          \
      onvif_get_service_pages(dev, buf, len), -1)                                                                \
    X(int, ptz_control, (int vendor, void* dev, const char* json), bv_ptz_control(dev, json), -1, -1,                \
      onvif_ptz_control(dev, json), -1)              \
    X(int, new_ptz_control, (int vendor, void* dev, const char* json), bv_new_ptz_control(dev, json), -1, -1, -1, -1)      \
    X(void*, start_upgrade, (int vendor, void* dev, const char* json, bv_upgrade_callback cb, void* user),                 \
      bv_start_upgrade(dev, json, cb, user), nullptr, nullptr, nullptr, nullptr)                                 \
    X(int, stop_upgrade, (int vendor, void* ses), bv_stop_upgrade(ses), -1, -1, -1, -1)                                    \
    X(void*, start_human_face_alarm_report, (int vendor, const human_face_alarm_report_param* p),                         \
      bv_start_human_face_alarm_report(p), nullptr, nullptr, nullptr, nullptr)                                   \
    X(int, stop_human_face_alarm_report, (int vendor, void* ses), bv_stop_human_face_alarm_report(ses), -1, -1, -1, -1)    \
    X(void*, start_human_face_param, (int vendor, const human_face_param* p), bv_start_human_face_param(p), nullptr,       \
      nullptr, nullptr, nullptr)                                                                                \
    X(int, send_human_face_param, (int vendor, void* ses, const char* data, int length),                                   \
      bv_send_human_face_param(ses, data, length), -1, -1, -1, -1)                                             \
    X(int, stop_human_face_param, (int vendor, void* ses), bv_stop_human_face_param(ses), -1, -1, -1, -1)                  \
    X(void*, start_playback_thumbnails, (int vendor, void* dev, const char* json, bv_status_callback cb, void* user),       \
      bv_start_playback_thumbnails(dev, json, cb, user), nullptr, nullptr, nullptr, nullptr)                     \
    X(int, stop_playback_thumbnails, (int vendor, void* ses), bv_stop_playback_thumbnails(ses), -1, -1, -1, -1)            \
    X(int, capture_picture_from_device, (int vendor, void* dev, const char* json),                                         \
      bv_capture_picture_from_device(dev, json), -1, -1, onvif_capture_picture_from_device(dev, json), -1)                                                 \
    X(int, remote_test, (int vendor, void* dev, unsigned code, const char* json, bv_remote_test_callback cb, void* user),  \
      bv_remote_test(dev, code, json, cb, user), -1, -1, -1, -1)                                                 \
    X(int, cms_register_callback, (int vendor, void* dev, const cms_register_callback_param* p),                           \
      bv_cms_register_callback(dev, p), -1, -1, -1, -1)                                                          \
    X(int, has_authority, (int vendor, void* dev, const char* json), bv_has_authority(dev, json), 0, 0, 0, 0)                \
    X(int, has_ability, (int vendor, void* dev, const char* json), bv_has_ability(dev, json), 0, 0, 0, 0)                    \
    X(int, sdk_wrapper_uninit, (int vendor, const char* text), bv_sdk_wrapper_uninit(text), -1, -1, -1, -1)                  \
    X(int, init_log, (int vendor, const char* json), bv_init_log(json), -1, -1, -1, -1)                                      \
    X(int, init_log_ex, (int vendor, const init_log_ex_param* p), bv_init_log_ex(p), -1, -1, -1, -1)                          \
    X(int, set_color, (int vendor, void* ses, const bv_color* c), bv_set_color(ses, c), -1, -1, onvif_set_color(ses, c), -1)  \
    X(int, draw_line, (int vendor, void* ses, const bv_rect* r, int n), bv_draw_line(ses, r, n), -1, -1, -1, -1)              \
    X(int, draw_rect, (int vendor, void* ses, const bv_rect* r, int n), bv_draw_rect(ses, r, n), -1, -1,                      \
      onvif_draw_rect(ses, r, n), -1)                                                                            \
    X(int, draw_solid_rect, (int vendor, void* ses, const bv_rect* r, int n, float a), bv_draw_solid_rect(ses, r, n, a), -1,  \
      -1, -1, -1)                                                                                                \
    X(int, draw_hollow_circle, (int vendor, void* ses, const bv_rect* r, int n), bv_draw_hollow_circle(ses, r, n), -1, -1,    \
      -1, -1)                                                                                                    \
    X(int, draw_text, (int vendor, void* ses, const char* text, const bv_rect* r), bv_draw_text(ses, text, r), -1, -1, -1,    \
      -1)                                                                                                        \
    X(int, upload_picture_from_memory, (int vendor, void* ses, const char* data, int len),                                   \
      bv_upload_picture_from_memory(ses, data, len), 0, 0, 0, 0)                                                 \
    X(int, delete_picture, (int vendor, void* ses, int picture), bv_delete_picture(ses, picture), -1, -1, -1, -1)            \
    X(int, draw_picture, (int vendor, void* ses, int picture, const bv_rect* r, float a),                                    \
      bv_draw_picture(ses, picture, r, a), -1, -1, -1, -1)                                                       \
    X(int, get_frame_width_and_height, (int vendor, void* ses, int* w, int* h), bv_get_frame_width_and_height(ses, w, h),     \
      -1, -1, -1, -1)                                                                                            \
    X(int, adjust_render_frame_rect, (int vendor, void* ses, const bv_rect* r), bv_adjust_render_frame_rect(ses, r), -1, -1,  \
      onvif_adjust_render_frame_rect(ses, r), -1)                                                                \
    X(int, clear_resources_shortage, (int vendor), bv_clear_resources_shortage(), -1, -1, -1, -1)                             \
    X(int, destroy_p2p_resource_enter_background, (int vendor), bv_destroy_p2p_resource_enter_background(), -1, -1, -1, -1) \
    X(void*, start_p2p_tunnel, (int vendor, const char* json, bv_status_callback cb, void* user),                           \
      bv_start_p2p_tunnel(json, cb, user), nullptr, nullptr, nullptr, nullptr)                                   \
    X(int, stop_p2p_tunnel, (int vendor, void* ses), bv_stop_p2p_tunnel(ses), -1, -1, -1, -1)                          \
    X(void*, start_http_client, (int vendor, const http_client_param* p), bv_start_http_client(p), nullptr, nullptr,        \
      nullptr, nullptr)                                                                                          \
    X(int, stop_http_client, (int vendor, void* ses), bv_stop_http_client(ses), -1, -1, -1, -1)
