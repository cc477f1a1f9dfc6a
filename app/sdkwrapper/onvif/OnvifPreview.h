#pragma once
// The live view session of one channel of an ONVIF camera: the library's stream fed to a
// network-stream play instance that decodes into the caller's window, the stream's states as
// the family's JSON status texts, and sound, local recording, snapshot, digital zoom and
// overlay on the running session. A stream switch keeps the play instance with its callbacks,
// sound and recording, as the family's own switch does.
//
// Callbacks of both libraries arrive on their threads; the active flag is atomic, and the play
// instance is destroyed only after the library's stream stop has returned (no callback follows).
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"

#include <atomic>
#include <cstdint>

class onvif_preview
{
public:
    explicit onvif_preview(void* libraryHandle) : m_library(libraryHandle) {}
    ~onvif_preview() { stop(); }
    onvif_preview(const onvif_preview&) = delete;
    onvif_preview& operator=(const onvif_preview&) = delete;

    // 0 running; -1 the library started no stream; -3 the request does not parse.
    int start(const _preview_param_* param);
    int stop();
    int open_sound();
    int close_sound();
    int switch_stream_type(const char* json);
    int start_record(const char* json);
    int stop_record(record_ex_param* answer);
    int capture_picture(const char* json);
    int adjust_render_frame_rect(const bv_rect* rect);
    int set_color(const bv_color* colour);
    int draw_rect(const bv_rect* rects, int count);

    // The stream type of a request's "stream type" text (anything else is the main stream).
    static uint8_t stream_type_of(const char* text);
    // The status text of a stream code ("" for codes without one).
    static const char* status_text(int code);

    static void preview_data_callback_fun(unsigned char* frame, uint32_t length, void* user);
    static void preview_status_callback_fun(int code, void* user);

private:
    // Starts the stream of m_request; -1 when the library gives none.
    int start_stream();
    int set_sound(bool on);

    void* m_library;
    std::atomic<bool> m_active{false};
    BvNetPreviewParam m_request{};
    int m_index = 0;
    void* m_play = nullptr;
    bv_status_callback m_status = nullptr;
    void* m_user = nullptr;
    bool m_recording = false;
    bool m_sound = false;
};
