#pragma once
// Plain-function interface of the wrapper for the device family's own devices. A device
// handle is a CBvDevice, a session handle a session object; both are looked up in the
// wrapper's registries before use, never trusted. Results: 0 success, negative codes below;
// handles are null on failure. Records are zero-filled by the caller before filling.
#include "BvPlay/BvPlayTypes.h"

#include <cstddef>
#include <cstdint>

enum BvWrapperResult : int {
    BV_OK = 0,
    BV_ERR_FAIL = -1,            // failed, not supported, or the session has no play instance
    BV_ERR_JSON = -3,            // the request text does not parse
    BV_ERR_NO_DEVICE = -4,       // the device handle names no device
    BV_ERR_NO_SESSION = -5,      // the session handle names no session (or it has no device)
    BV_ERR_BUFFER = -6,          // nothing to copy, or the buffer is too small
    BV_ERR_NO_PAGE = -11,        // no parameter page for the message id
    BV_ERR_PTZ_PARAM = -12,      // a PTZ request the device cannot carry, or not logged in
    BV_ERR_NOT_LOGGED_IN = -13,
    BV_ERR_NULL_ARGUMENT = -14,
    BV_ERR_NO_RIGHT = -18,       // the device refused for lack of rights
};

namespace Json {
class Value;
}
// The login reply as a value (what bv_get_login_rsp writes as text), for callers that would only
// parse the text back. BV_OK, or BV_ERR_NO_DEVICE.
int bv_get_login_reply(void* device, Json::Value* out);

extern "C" {
typedef void (*bv_status_callback)(const char* text, void* user);
typedef void (*bv_report_callback)(const char* type, const char* json, void* user);
typedef void (*bv_alarm_callback)(int kind, const char* data, int length, void* user);
typedef void (*bv_draw_callback)(void* context, void* user);
typedef void (*bv_picture_callback)(const BvPlayPictureRecord* picture, void* user);
typedef void (*bv_zoom_callback)(const char* text, void* user);
typedef int (*bv_frame_callback)(void* frame, unsigned length, void* user);
typedef void (*bv_json_reply_callback)(const char* text, int length, void* user);
typedef void (*bv_log_callback)(const char* line, unsigned long long value);
typedef void (*bv_remote_test_callback)(unsigned int code, const char* json, void* user);
typedef void (*bv_cms_callback)(int kind, const char* json, void* user);
typedef void (*bv_upgrade_callback)(const char* json, void* reserved, void* user);
typedef void (*bv_face_alarm_data_callback)(const char* data, int length, const char* text, void* user);
typedef void (*bv_face_param_data_callback)(const char* data, int length, void* user);
}

typedef struct device_login_param
{
    void* device;
    const char* json;
    bv_status_callback status_callback;
    bv_report_callback report_callback;
    bv_alarm_callback alarm_callback;
    void* user;
    char reserved[256];
} device_login_param;

typedef struct _preview_param_
{
    void* device;
    const char* json;
    void* window;
    bv_status_callback status_callback;
    void* user;
    bv_draw_callback draw_callback;
    bv_picture_callback picture_callback;
    const char* picture;
    int32_t picture_len;
    bv_zoom_callback zoom_callback;
    BvVideoDecodeCallback video_decode_callback;
    BvBeforeDisplayCallback before_display_callback;
    void* audio_decode_callback;
    void* audio_pcm_callback;
    bv_frame_callback frame_callback;
    int32_t picture_min_interval_ms;  // picture callback limit, 0 = off
    int32_t picture_width;
    int32_t picture_height;
    char reserved[244];
} _preview_param_;

typedef struct record_ex_param
{
    uint64_t start_time;
    uint64_t end_time;
} record_ex_param;

typedef struct simple_command_param
{
    uint32_t main_type;
    uint32_t sub_type;
    const void* body;     // begins with its own 32-bit length
    int32_t length;
    char reserved[64];
} simple_command_param;

// Asynchronous JSON parameter requests (message type 429 from the device object).
typedef struct async_query_json_param
{
    uint32_t msg_type;
    const char* json;
    uint32_t length;
    bv_json_reply_callback callback;
    void* user;
    uint8_t flag;         // passed through to the network SDK
    char reserved[64];
} async_query_json_param;
typedef async_query_json_param async_set_json_param;

typedef struct init_log_ex_param
{
    const char* json;           // as for bv_init_log
    bv_log_callback callback;   // every wrapper log line
} init_log_ex_param;

typedef struct _wrapper_init_param_
{
    const char* json;     // start-up JSON, may be null
    void* value1;
    void* value2;
    char reserved[64];
} _wrapper_init_param_;

// Start-up: reads the start-up JSON ("max hardware decode num" …); -3 when it does not parse.
int bv_sdk_wrapper_init(const char* json);
int bv_sdk_wrapper_init_v1(const _wrapper_init_param_* param);
// Online check of one P2P ID: {"p2p id", "p2p type", "time out"}. -3 unparsable; -14 for an
// empty or 64-character-or-longer ID, an empty type, a null callback or time-out 0; else 0 when
// online (the callback gets {"status": n} first), -1 otherwise.
int bv_check_p2p_status(const char* json, bv_status_callback callback, void* user);
// The other P2P entries hand their request to the network SDK, whose P2P services do nothing
// here: {"p2p type"} (-3 unparsable, -14 empty type) and the callback registration answer -1,
// the TUTK switch 0; the background release always 0.
int bv_init_p2p_resource_manual(const char* json);
int bv_register_p2p_process_callback(bv_status_callback callback, void* user);
int bv_enable_tutk_many_connection(bool enable);
int bv_destroy_p2p_resource_enter_background();
// The last call into the wrapper: closes its log file; the text is not read.
int bv_sdk_wrapper_uninit(const char* text);
// Log files of the network SDK and the play library: {"directory", "max size", "enable ... log"}.
int bv_init_log(const char* json);
int bv_init_log_ex(const init_log_ex_param* param);
// LAN search: {"oem type", "start ip", "stop ip"}; one JSON text per device found, then a null
// text; 0 started, -3 unparsable. Network change of a found device: 0, -1 refused, -3 bad JSON
// or address (nothing sent).
int bv_search_device(const char* json, bv_status_callback callback, void* user);
int bv_modify_device(const char* json);

// Device functions.
void* bv_create_device();
int bv_destroy_device(void* device);
int bv_device_login(void* device, const char* json, bv_status_callback status, bv_report_callback report,
                    void* user);
int bv_device_login_ex(const device_login_param* param);
int bv_device_logout(void* device);
int bv_get_login_rsp(void* device, char* buffer, int length);
int bv_get_device_type(void* device);
int bv_get_channel_number(void* device);
int bv_get_analogy_channel_number(void* device);
int bv_reset_connection(void* device);
int bv_send_simple_command(void* device, const simple_command_param* param);
uint32_t bv_start_async_query_json(void* device, const async_query_json_param* param);
uint32_t bv_start_async_set_json(void* device, const async_set_json_param* param);
int bv_stop_async_json(void* device, uint32_t id);
// {"term", "channel"}: 1 when the user has the right / the device the ability, else 0.
int bv_has_authority(void* device, const char* json);
int bv_has_ability(void* device, const char* json);
int bv_get_sdk_version(char* buffer, int length);

// Device operations that wait for the device (call them off the GUI thread where a stall
// matters): parameter pages, PTZ.
// {"message": page id, "type": operation, "data": condition}: the page's answer and a zero byte
// into `answer` (0), else -1, -3, -4, -6 (empty or too long: the buffer is untouched), -11, -18.
int bv_query_param(void* device, const char* request, char* answer, int answerSize);
int bv_set_param(void* device, const char* request, const char* data);
// {"ptz type", "channel", "operation", "flag", "speed", "index", "time", "Ppsarray", "PpCount"}:
// 0, -1, -3, -4, -12 or -18.
int bv_ptz_control(void* device, const char* json);
int bv_new_ptz_control(void* device, const char* json);
// {"channel", "picture name"}: the device's picture of the channel into that file (0), -1 it
// failed (no file is left), -3 not JSON, -4 no such device, -13 not logged in.
int bv_capture_picture_from_device(void* device, const char* json);
typedef struct remote_import_param
{
    void* device;
    const char* data;    // the parameter file's bytes
    int32_t length;      // at most 393,216
} remote_import_param;
typedef struct remote_export_param
{
    void* device;
    void (*callback)(const void* data, unsigned int length, void* user);  // once, during the call
    void* user;
} remote_export_param;
// 0 done, -1 failed, -4 no such device, -14 no data or a length outside 0 to 393,216, -18 the
// device refused for lack of rights (an export then gives no data).
int bv_remote_import(const remote_import_param* param);
int bv_remote_export(const remote_export_param* param);
// Firmware upgrade {"file name", "file type" ("normal", "dovix ipc", "bv ipc", "brevanto ipc",
// "98c", "srp6"), "channel" (camera kinds: channel numbers separated by spaces), "sleep time"}:
// a session handle whose status texts ({"status", "percent", "channel"}) go to the callback on
// an SDK thread until the stop; null when refused. The stop answers -5 for an unknown session.
void* bv_start_upgrade(void* device, const char* json, bv_upgrade_callback callback, void* user);
int bv_stop_upgrade(void* session);
// The device's face alarm report: its reports (data and length as the device sent them, text
// {"report type", "version"}) and its state ({"status": "success" | "fail"}) go to the
// callbacks on an SDK thread until the stop. Null when refused (no device, one already running,
// no SDK session). The stop answers -5 for an unknown session.
typedef struct human_face_alarm_report_param
{
    void* device;
    bv_face_alarm_data_callback data_callback;
    bv_status_callback status_callback;
    void* user;
    char reserved[64];
} human_face_alarm_report_param;
void* bv_start_human_face_alarm_report(const human_face_alarm_report_param* param);
int bv_stop_human_face_alarm_report(void* session);
// The device's face-parameter channel: JSON requests go over it with bv_send_human_face_param
// (always 0; nothing is sent for a null or empty text, nor while the channel is down), the
// device's answers reach the data callback unchanged and its state the status callback
// ({"status": "success" | "fail"}) on an SDK thread until the stop. Null when refused (no
// device, no SDK channel). The send and the stop answer -5 for an unknown session.
typedef struct human_face_param
{
    void* device;
    bv_face_param_data_callback data_callback;
    bv_status_callback status_callback;
    void* user;
    char reserved[64];
} human_face_param;
void* bv_start_human_face_param(const human_face_param* param);
int bv_send_human_face_param(void* session, const char* data, int length);
int bv_stop_human_face_param(void* session);
// Remote test `code` with its request JSON; its answer comes later, once, on an SDK thread.
// 0 started, -1 refused, -3 request not JSON, -4 no such device.
int bv_remote_test(void* device, unsigned code, const char* json, bv_remote_test_callback callback, void* user);
typedef struct cms_register_callback_param
{
    bv_cms_callback callback;
    void* user;
} cms_register_callback_param;
// The device's web-message callback (parameter page completions); -5 for an unknown device.
int bv_cms_register_callback(void* device, const cms_register_callback_param* param);

// Live view.
// One HTTP(S) request to any URL: {"url", "http_method" ("GET" or "POST"), "post_data",
// "verify_peer" (true: a public service, whose certificate must verify for the host; else a
// device's, trusted on first use)};
// the SDK's JSON reply text goes to the callback once, on an SDK thread. The caller stops the
// session (also after the reply), never from its own callback.
typedef struct http_client_param
{
    const char* json;
    bv_status_callback callback;
    void* user;
} http_client_param;
void* bv_start_http_client(const http_client_param* param);
int bv_stop_http_client(void* session);
// A P2P tunnel to a device: {"ip or id", "media port", "p2p type", "ddns id server addr"}; its
// reports {"status": "connecting", "close", "success" with "port", or ""} go to the callback on
// an SDK thread. Null when the SDK opens no tunnel (this one opens none). The stop answers -5
// for a handle that names no tunnel.
void* bv_start_p2p_tunnel(const char* json, bv_status_callback callback, void* user);
int bv_stop_p2p_tunnel(void* session);

void* bv_start_preview(const _preview_param_* param);
int bv_stop_preview(void* session);
// Record searches: month {"time": "yyyy-M", "channel", "stream type", "record type"} gives
// {"day": n} texts, day {"channel", "begin time", "end time", "stream type", "record type",
// "count", "enable_smart_search", "smart_region"} one text per recording; then a null text;
// a refusal gives {"status": "no authority"} alone. A session handle, or null.
void* bv_search_record_by_month(void* device, const char* json, bv_status_callback callback, void* user);
void* bv_search_record_by_day(void* device, const char* json, bv_status_callback callback, void* user);
int bv_stop_search_record(void* session);
// Playback thumbnails of one channel's recordings into a folder. Searching form {"channel",
// "begin time", "end time", "record type", "stream type", "count", "file directory", "picture
// type" ("png" or JPEG), "reverse callback"}: a "day search" text listing the recordings with
// their indexes, then one "thumbnail search" text per picture ("file name" empty when none was
// saved), then a null text. Index form {"index": [...], "channel", "file directory", "picture
// type"}: recordings of an earlier day search of the channel, by their record-store index.
// Texts come on SDK threads until the stop. A session handle, or null.
void* bv_start_playback_thumbnails(void* device, const char* json, bv_status_callback callback, void* user);
void* bv_start_playback_thumbnails_index(void* device, const char* json, bv_status_callback callback, void* user);
// The device deletes the thumbnails of {"index": [...]} (indexes of the session's "day search");
// its answer comes as one "thumbnail delete" text. 0 sent, -1 not sent, -3 not JSON, -7 no
// index the session listed, -14 no "index", -5 no such session.
int bv_delete_playback_thumbnails(void* session, const char* json);
int bv_stop_playback_thumbnails(void* session);
void* bv_get_decoded_frame(void* session, int* exists);
int bv_switch_stream_type(void* session, const char* json);

// Play control on a session's play instance.
int bv_open_sound(void* session);
int bv_close_sound(void* session);
int bv_set_volume(void* session, int volume);
int bv_get_volume(void* session);
int bv_set_mute_on(void* session);
int bv_set_mute_off(void* session);
int bv_window_in_zoom_status(void* session);
int bv_adjust_render_frame_rect(void* session, const bv_rect* rect);
int bv_get_frame_width_and_height(void* session, int* width, int* height);
int bv_clear_resources_shortage();

// Overlay drawing; report success once the session is known (see the functions).
int bv_set_color(void* session, const bv_color* colour);
int bv_draw_line(void* session, const bv_rect* rects, int count);
int bv_draw_rect(void* session, const bv_rect* rects, int count);
int bv_draw_solid_rect(void* session, const bv_rect* rects, int count, float alpha);
int bv_draw_hollow_circle(void* session, const bv_rect* rects, int count);
int bv_draw_text(void* session, const char* text, const bv_rect* rect);
int bv_upload_picture_from_memory(void* session, const char* data, int length);
int bv_delete_picture(void* session, int picture);
int bv_draw_picture(void* session, int picture, const bv_rect* rect, float alpha);
// A picture callback's bytes kept past the callback: a key (> 0) until bv_release_picture, or 0
// (copy them instead). The play library's BvPlayKeepPicture and BvPlayReleasePicture.
long long bv_keep_picture(const BvPlayPictureRecord* picture);
void bv_release_picture(long long key);
