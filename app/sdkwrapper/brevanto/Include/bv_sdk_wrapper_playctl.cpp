// Play control functions of the wrapper: local recording, snapshots, play-time texts, key-frame
// counts, picture proportion and stream statistics on a session's play instance. Times are the
// device's wall clock written as UTC; nothing here applies a time zone.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_playback.h"

#include "sdkwrapper/brevanto/DeviceManager/LocalFiles.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/PlayRecordRequest.h"

#include "BvPlay/BvPlay.h"
#include "Common/JsonRead.h"
#include "Common/TimeConv.h"

#include <json/json.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
namespace js = bvcommon::json;

// f(play instance, request) for a session with a play instance and, when `json` is given, a
// request that parses.
template <typename F>
int playOnInstance(void* session, const char* json, bool needsJson, F f)
{
    try {
        base_instance* s = base_instance::lookup(session);
        if (!s)
            return BV_ERR_NO_SESSION;
        void* play = s->play_handle_;
        if (!play)
            return BV_ERR_FAIL;
        Json::Value req;
        if (needsJson && (!js::parse(json, &req) || !req.isObject()))
            return BV_ERR_JSON;
        return f(play, req);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

std::string playTimeText(unsigned long long us) { return bvtime::format_seconds(bvtime::rounded_seconds(us)); }

// Copies `text` and its zero into the buffer, zeroing it first; -6 when it does not fit.
int playPutText(const std::string& text, char* buffer, int length, bool zeroFirst)
{
    if (!buffer || length <= 0 || text.empty() || text.size() >= size_t(length))
        return BV_ERR_BUFFER;
    if (zeroFirst)
        std::memset(buffer, 0, size_t(length));
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return BV_OK;
}


int playStreamInfo(void* session, char* buffer, int length, int (*get)(void*, BvPlayFrameInfo*))
{
    if (!base_instance::lookup(session))
        return BV_ERR_NO_SESSION;
    if (!buffer || length <= 0)
        return BV_ERR_FAIL;
    return playOnInstance(session, nullptr, false, [&](void* play, const Json::Value&) -> int {
        BvPlayFrameInfo info;
        std::memset(&info, 0, sizeof info);
        get(play, &info);
        char text[64];
        std::snprintf(text, sizeof text, "{\"frame rate\": %d, \"bit rate\": %d}", info.frameRate, info.bitRate);
        return playPutText(text, buffer, length, true);
    });
}
}  // namespace

int bv_start_record(void* session, const char* json)
{
    return playOnInstance(session, json, true, [](void* play, const Json::Value& req) -> int {
        return start_play_record(play, req) == 0 ? BV_OK : BV_ERR_FAIL;
    });
}

int bv_manual_switch_record(void* session, const char* json)
{
    return playOnInstance(session, json, true, [](void* play, const Json::Value& req) -> int {
        const std::string file = js::textMember(req, "file name");
        return BvPlaySwitchRecordFile(play, file.c_str(), 0) == 0 ? BV_OK : BV_ERR_FAIL;
    });
}

int bv_stop_record_ex(void* session, record_ex_param* times)
{
    return playOnInstance(session, nullptr, false, [times](void* play, const Json::Value&) -> int {
        unsigned long long first = 0, last = 0;
        const int r = BvPlayStoplocalrecord(play, &first, &last);
        if (times) {
            times->start_time = first;
            times->end_time = last;
        }
        return r == 0 ? BV_OK : BV_ERR_FAIL;
    });
}

int bv_stop_record(void* session) { return bv_stop_record_ex(session, nullptr); }

int bv_capture_picture(void* session, const char* json)
{
    return playOnInstance(session, json, true, [](void* play, const Json::Value& req) -> int {
        const std::string path = js::textMember(req, "picture name");
        return BvPlayCapturePicture(play, path.c_str()) == 0 ? BV_OK : BV_ERR_FAIL;
    });
}

int bv_capture_picture_to_buf(void* session, const capture_picture_buf_param* param)
{
    return playOnInstance(session, nullptr, false, [param](void* play, const Json::Value&) -> int {
        if (!param)
            return BV_ERR_FAIL;
        return BvPlayCapturePictureToBuf(play, param->callback, param->user, param->format) == 0 ? BV_OK
                                                                                                 : BV_ERR_FAIL;
    });
}

int bv_get_current_time(void* session, char* buffer, int length)
{
    return playOnInstance(session, nullptr, false, [=](void* play, const Json::Value&) -> int {
        const unsigned long long t = BvPlayGetCurPlayedTime(play);
        if (!t)
            return BV_ERR_FAIL;
        return playPutText(playTimeText(t), buffer, length, true);
    });
}

unsigned long long bv_get_current_time_millisecond(void* session)
{
    try {
        base_instance* s = base_instance::lookup(session);
        void* play = s ? s->play_handle_ : nullptr;
        const unsigned long long t = play ? BvPlayGetCurPlayedTime(play) : 0;
        return (t + 500) / 1000;
    } catch (...) {
        return 0;
    }
}

int bv_get_file_time(const char* path, char* buffer, int length)
{
    try {
        void* play = BvPlayCreatePlayInstance(0);
        if (!play)
            return BV_ERR_FAIL;
        const int r = BvPlayOpenPlayFile(play, path ? path : "");
        if (r != 0) {
            BvPlayDestroyPlayInstance(play);
            return localfiles::open_result_code(r);
        }
        unsigned long long first = 0, last = 0;
        BvPlayGetPlayFileTimeRange(play, &first, &last);
        BvPlayClosePlayFile(play);
        BvPlayDestroyPlayInstance(play);
        Json::Value v(Json::objectValue);
        v["begin time"] = playTimeText(first);
        v["end time"] = playTimeText(last);
        v["begin time millisecond"] = Json::UInt64((first + 500) / 1000);
        v["end time millisecond"] = Json::UInt64((last + 500) / 1000);
        Json::StreamWriterBuilder builder;
        return playPutText(Json::writeString(builder, v), buffer, length, false);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_get_file_key_frame_count(const char* path)
{
    void* play = BvPlayCreatePlayInstance(0);
    if (!play)
        return 0;
    int count = 0;
    if (BvPlayOpenPlayFile(play, path ? path : "") == 0) {
        count = BvPlayGetKeyFrameCount(play);
        BvPlayClosePlayFile(play);
    }
    BvPlayDestroyPlayInstance(play);
    return count < 0 ? 0 : count;
}

int bv_set_video_proportion(void* session, const char* json)
{
    return playOnInstance(session, json, true, [](void* play, const Json::Value& req) -> int {
        const std::string p = js::textMember(req, "proportion");
        const int mode = p == "picture proportion" ? 1 : p == "4:3 proportion" ? 2 : p == "16:9 proportion" ? 3 : 0;
        BvPlayRenderActualProportion(play, mode);
        return BV_OK;
    });
}

int bv_fisheye_request_from_json(int kind, const char* json, _FISH_CONTROL_REQ_S_* out)
{
    if (!out)
        return BV_ERR_FAIL;
    Json::Value req;
    if (!js::parse(json, &req) || !req.isObject())
        return BV_ERR_JSON;
    _FISH_CONTROL_REQ_S_ r;
    std::memset(&r, 0, sizeof r);
    if (kind == 1) {
        static const char* const flags[] = {"mouse move",         "mouse wheel",           "mouse lbutton down",
                                            "mouse lbutton up",   "mouse lbutton dbclick", "mouse rbutton dbclick"};
        const std::string flag = js::textMember(req, "mouse flag");
        int code = -1;
        for (int i = 0; i < 6; ++i)
            if (flag == flags[i])
                code = i;
        if (code < 0)
            return BV_ERR_JSON;
        r.kind = 1;
        r.mouse.event = code;
        r.mouse.x = float(js::realMember(req, "mouse x"));
        r.mouse.y = float(js::realMember(req, "mouse y"));
        r.mouse.delta = float(js::realMember(req, "mouse delta"));
    } else {
        static const char* const ops[] = {"left",      "right",      "up",      "down",     "up left",  "up right",
                                          "down left", "down right", "zoom in", "zoom out", "auto scan"};
        const std::string op = js::textMember(req, "operation");
        int code = -1;
        for (int i = 0; i < 11; ++i)
            if (op == ops[i])
                code = i;
        if (code < 0)
            return BV_ERR_JSON;
        r.kind = 0;
        r.ptz.op = code;
        r.ptz.speed = float(js::intMember<int>(req, "speed") / 10.0);
        r.ptz.zoom = code == 8 ? 1.f : code == 9 ? -1.f : 0.f;
        r.ptz.start = js::textMember(req, "flag") == "start";
    }
    *out = r;
    return BV_OK;
}

int bv_set_fishsye_mode(void* session, int mode)
{
    return playOnInstance(session, nullptr, false, [mode](void* play, const Json::Value&) -> int {
        BvPlayFishSetMode(play, mode);
        return BV_OK;  // whatever the play library answers
    });
}

namespace {
int fishControl(void* session, const char* json, int kind)
{
    return playOnInstance(session, json, true, [json, kind](void* play, const Json::Value&) -> int {
        _FISH_CONTROL_REQ_S_ r;
        const int rc = bv_fisheye_request_from_json(kind, json, &r);
        if (rc != BV_OK)
            return rc;
        BvPlayFishControl(play, &r);
        return BV_OK;
    });
}
}  // namespace

int bv_fisheye_mouse_control(void* session, const char* json) { return fishControl(session, json, 1); }

int bv_fisheye_ptz_control(void* session, const char* json) { return fishControl(session, json, 0); }

int bv_get_stream_info(void* session, char* buffer, int length)
{
    return playStreamInfo(session, buffer, length, &BvPlayGetFrameInfo);
}

int bv_get_net_stream_info(void* session, char* buffer, int length)
{
    return playStreamInfo(session, buffer, length, &BvPlayGetNetFrameInfo);
}
