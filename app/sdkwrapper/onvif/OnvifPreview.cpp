/*
 * Runs one live preview: the ONVIF library delivers frames and status codes, and a play instance
 * decodes, draws, records and sounds them. start() builds the play instance and m_request, and
 * start_stream() opens the stream; the two static callbacks then pass frames on to the player and
 * codes to the caller as JSON. m_active gates both callbacks, m_index above 0 marks an open
 * stream, and m_play lives from start() to stop(). Teardown must stop the stream before destroying
 * the player, because arriving frames are fed to it.
 */
#include "sdkwrapper/onvif/OnvifPreview.h"

#include "sdkwrapper/PlayRecordRequest.h"

#include "BvOnvif/BvOnvif.h"
#include "BvPlay/BvPlay.h"
#include "Common/BvFrame.h"
#include "Common/JsonRead.h"

#include <cstring>
#include <string>

namespace js = bvcommon::json;

namespace {

// A null text, a parse error and JSON that is not an object all count as no request; callers turn
// that into -3.
bool parseRequest(const char* json, Json::Value* out)
{
    return json && js::parse(json, out) && out->isObject();
}

std::string statusJson(const char* text)
{
    Json::Value v(Json::objectValue);
    v["status"] = text;
    Json::FastWriter w;
    std::string s = w.write(v);
    // FastWriter ends its text with a line break, which is removed so the callback gets the bare
    // object.
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

}  // namespace

// The match is exact, so a null, an empty or a differently written text gives 0, the same as the
// main case.
uint8_t onvif_preview::stream_type_of(const char* text)
{
    const std::string t = text ? text : "";
    if (t == "sub stream")
        return 1;
    if (t == "mobile stream")
        return 2;
    return 0;
}

// The empty text marks a code that is not reported; preview_status_callback_fun drops those.
const char* onvif_preview::status_text(int code)
{
    switch (code) {
    case 201: return "start open stream";
    case 202: return "open stream success";
    case 203: return "open stream failed";
    case 204: return "preivew closed";
    case 208: return "max preivew number";
    case 209: return "network frame arrieved";
    case 210: return "plain password refused";
    case 306: return "device playback";
    case 308: return "not enough bandwidth";
    case 309: return "no authority";
    case 323: return "preview active failed";
    default: return "";
    }
}

int onvif_preview::start(const _preview_param_* param)
{
    // Comes before the checks, so even a call with a null or bad request ends the running preview.
    stop();
    Json::Value req;
    if (!param || !parseRequest(param->json, &req))
        return -3;
    m_play = BvPlayCreatePlayInstance(2);
    if (m_play) {
        m_status = param->status_callback;
        m_user = param->user;
        if (param->window)
            BvPlaySetPlayWnd(m_play, param->window);
        BvPlaySetCushionRange(m_play, 1, 200);
        if (param->draw_callback)
            BvPlayRegisterSdkwrapperDrawCallback(m_play, param->draw_callback, param->user);
        if (param->picture_callback) {
            PictureCallbackParam pic;
            std::memset(&pic, 0, sizeof pic);
            pic.callback = param->picture_callback;
            pic.user = param->user;
            BvPlayRegisterPictureCallback(m_play, &pic);
        }
        BvPlayStartPlay(m_play);
    }
    // Kept as a member because switch_stream_type starts the next stream from the same request
    // with only the type changed. It carries `this` as user data, so the object must outlive the
    // stream.
    std::memset(&m_request, 0, sizeof m_request);
    m_request.channel = js::intMember<uint32_t>(req, "channel");
    m_request.streamType = stream_type_of(js::textMember(req, "stream type").c_str());
    m_request.autoReconnect = js::boolMember(req, "auto connect") ? 1 : 0;
    m_request.dataCallback = &onvif_preview::preview_data_callback_fun;
    m_request.userData = this;
    m_request.window = param->window;
    m_request.statusCallback = &onvif_preview::preview_status_callback_fun;
    return start_stream();
}

int onvif_preview::start_stream()
{
    // Active before the stream starts: its first status codes may come before the call returns.
    m_active.store(true);
    m_index = BvOnvifStartPreview(m_library, &m_request);
    // Only a positive index is a running stream. On failure the index goes back to 0, while the
    // play instance stays until the next stop() or start().
    if (m_index <= 0) {
        m_active.store(false);
        m_index = 0;
        return -1;
    }
    return 0;
}

int onvif_preview::stop()
{
    // Cleared first, so callbacks arriving during the stop turn away at their first check. A
    // second stop() finds index 0 and no player and calls neither library.
    m_active.store(false);
    if (m_index > 0)
        BvOnvifStopPreview(m_library, m_index);
    m_index = 0;
    if (m_play) {
        BvPlayStopPlay(m_play);
        BvPlayDestroyPlayInstance(m_play);
    }
    m_play = nullptr;
    // Forgotten only now: the library's stream has stopped and calls back no more.
    m_status = nullptr;
    m_user = nullptr;
    return 0;
}

// Gives -1 without a running stream or when the type is already in use, and -3 for bad JSON. A
// missing or unknown type counts as 0 here too.
int onvif_preview::switch_stream_type(const char* json)
{
    if (m_index <= 0 || !m_play)
        return -1;
    Json::Value req;
    if (!parseRequest(json, &req))
        return -3;
    const uint8_t type = stream_type_of(js::textMember(req, "stream type").c_str());
    if (type == m_request.streamType)
        return -1;
    // The play instance stays with its window, callbacks, sound and recording; only the frames
    // of the old stream are dropped.
    m_active.store(false);
    BvOnvifStopPreview(m_library, m_index);
    m_index = 0;
    // Done between the two streams, so frames still waiting from the old one are not shown ahead
    // of the new one's. If the restart then fails, m_index stays 0 and a further switch is refused
    // until start() is called.
    BvPlayClearFrameBuffer(m_play);
    m_request.streamType = type;
    return start_stream();
}

int onvif_preview::open_sound() { return set_sound(true); }

int onvif_preview::close_sound() { return set_sound(false); }

int onvif_preview::set_sound(bool on)
{
    if (!m_active.load() || m_index <= 0 || !m_play)
        return -1;
    if (m_sound == on)
        return 0;
    // These player calls report success with 0, unlike the parameter calls of the ONVIF library,
    // which return 1. m_sound changes only after success, so a failed call can be repeated.
    if ((on ? BvPlayOpenSound(m_play) : BvPlayCloseSound(m_play)) != 0)
        return -1;
    m_sound = on;
    return 0;
}

int onvif_preview::start_record(const char* json)
{
    if (m_recording || !m_play)
        return -1;
    Json::Value req;
    if (!parseRequest(json, &req))
        return -3;
    if (start_play_record(m_play, req) != 0)
        return -1;
    m_recording = true;
    return 0;
}

int onvif_preview::stop_record(record_ex_param* answer)
{
    if (!m_recording || !m_play)
        return -1;
    // Cleared before the library is asked, so a failed stop is not tried again and a new recording
    // can be started. `answer` is filled only on success and may be null.
    m_recording = false;
    unsigned long long first = 0, last = 0;
    if (BvPlayStoplocalrecord(m_play, &first, &last) != 0)
        return -1;
    if (answer) {
        answer->start_time = first;
        answer->end_time = last;
    }
    return 0;
}

int onvif_preview::capture_picture(const char* json)
{
    if (m_index <= 0 || !m_play)
        return -1;
    Json::Value req;
    if (!parseRequest(json, &req))
        return -3;
    const std::string path = js::textMember(req, "picture name");
    return BvPlayCapturePicture(m_play, path.c_str()) == 0 ? 0 : -1;
}

int onvif_preview::adjust_render_frame_rect(const bv_rect* rect)
{
    if (!m_play || !rect)
        return 0;
    int w = 0, h = 0;
    // The rectangle holds fractions of the picture, scaled here to pixels: at 1920 wide, x0 0.25
    // and x1 0.75 become 480 and 1440. Note the argument order, both x values before both y
    // values. While the size is still 0 nothing is adjusted, and the result is 0 either way.
    BvPlayGetPlayPicSize(m_play, &w, &h);
    if (w > 0 && h > 0)
        BvPlayAdjustViewArea(m_play, int(rect->x0 * float(w)), int(rect->x1 * float(w)), int(rect->y0 * float(h)),
                             int(rect->y1 * float(h)));
    return 0;
}

int onvif_preview::set_color(const bv_color* colour)
{
    // Without an active stream the call has no effect but still returns 0, as in draw_rect.
    if (m_active.load() && m_play && colour)
        BvPlaySetColor(m_play, colour);
    return 0;
}

int onvif_preview::draw_rect(const bv_rect* rects, int count)
{
    if (m_active.load() && m_play && rects)
        BvPlayDrawRect(m_play, rects, count);
    return 0;
}

// Receives each frame from the library, with the object as user pointer. Frames are dropped while
// the stream is inactive or no player exists.
void onvif_preview::preview_data_callback_fun(unsigned char* frame, uint32_t length, void* user)
{
    auto* self = static_cast<onvif_preview*>(user);
    if (!self || !frame || !self->m_active.load() || !self->m_play)
        return;
    // The frame is checked against its length before it is treated as a frame record, so a
    // malformed one never reaches the player.
    if (bv_frame_check(frame, length) != BV_FRAME_OK)
        return;
    BvPlayInputNetFrame(self->m_play, reinterpret_cast<const __BV_FRAME_S__*>(frame), int(length));
}

// Code 202 reaches the caller as {"status":"open stream success"}. Nothing is sent when the caller
// gave no callback or a null user pointer.
void onvif_preview::preview_status_callback_fun(int code, void* user)
{
    auto* self = static_cast<onvif_preview*>(user);
    if (!self || !self->m_active.load() || !self->m_status || !self->m_user)
        return;
    const char* text = status_text(code);
    if (!*text)
        return;
    // An exception from the caller's callback ends here and does not unwind through the library
    // that made the call.
    try {
        self->m_status(statusJson(text).c_str(), self->m_user);
    } catch (...) {
    }
}
