#include "sdkwrapper/brevanto/DeviceManager/remote_playback.h"

#include "sdkwrapper/brevanto/DeviceManager/PlayCallbacks.h"
#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"
#include "sdkwrapper/brevanto/DeviceManager/SessionReport.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include "BvPlay/BvPlay.h"
#include "Common/JsonRead.h"
#include "Common/TimeConv.h"

#include <json/json.h>

#include <cstdlib>
#include <cstring>

using namespace BvSessionStatus;

namespace {
namespace js = bvcommon::json;

bool parseRequest(const char* text, Json::Value* out) { return js::parse(text, out) && out->isObject(); }

uint8_t streamNumber(const std::string& text)
{
    if (text == "sub stream")
        return 1;
    if (text == "mobile stream")
        return 2;
    return 0;
}

bool inNormal(int m) { return m == 1 || (m >= 4 && m <= 7) || m == 16; }
bool inFast(int m) { return m >= 17 && m <= 19; }
bool inReverse(int m) { return m >= 50 && m <= 54; }

bool boolOf(const Json::Value& v, const char* key) { return js::member(v, key).isBool() && js::boolMember(v, key); }

// Stops a network-SDK playback through a copy of its handle.
void stopStream(std::atomic<void*>& stream)
{
    void* h = stream.exchange(nullptr);
    if (h)
        BvNetStopRecordPlay(&h);
}
}  // namespace

remote_playback::remote_playback(CBvDevice* device, void* connectionHandle, const char* deviceName)
    : base_instance(device, kSessionRemotePlayback, "remote_playback", deviceName, 0), connection_(connectionHandle)
{
}

remote_playback::~remote_playback()
{
    stop();
}

bool remote_playback::parse_time(const std::string& s, BvNetDateTime* out)
{
    const size_t d1 = s.find('-');
    const size_t d2 = d1 == std::string::npos ? d1 : s.find('-', d1 + 1);
    const size_t sp = d2 == std::string::npos ? d2 : s.find(' ', d2 + 1);
    const size_t c1 = sp == std::string::npos ? sp : s.find(':', sp + 1);
    const size_t c2 = c1 == std::string::npos ? c1 : s.find(':', c1 + 1);
    if (c2 == std::string::npos)
        return false;
    auto num = [&](size_t from, size_t to) { return std::atoi(s.substr(from, to - from).c_str()); };
    BvNetDateTime t{};
    t.year = uint16_t(num(0, d1));
    t.month = uint8_t(num(d1 + 1, d2));
    t.day = uint8_t(num(d2 + 1, sp));
    t.hour = uint8_t(num(sp + 1, c1));
    t.minute = uint8_t(num(c1 + 1, c2));
    t.second = uint8_t(num(c2 + 1, s.size()));
    *out = t;
    return true;
}

int remote_playback::play_mode_of(const std::string& text)
{
    static const struct
    {
        const char* text;
        int mode;
    } kModes[] = {{"normal", 1},           {"pause", 3},            {"single frame", 48},   {"16 times slower", 7},
                  {"8 times slower", 6},   {"4 times slower", 5},   {"2 times slower", 4},  {"2 times faster", 16},
                  {"4 times faster", 17},  {"8 times faster", 18},  {"16 times faster", 19}, {"1 times reverse", 50},
                  {"2 times reverse", 51}, {"4 times reverse", 52}, {"8 times reverse", 53}, {"16 times reverse", 54}};
    for (const auto& m : kModes)
        if (text == m.text)
            return m.mode;
    return -1;
}

int remote_playback::control_mode(int mode, int capability, int lastControl)
{
    if (mode == 3 || mode == 48)
        return lastControl;
    switch (mode) {
    case 17: return capability == 2 ? 2 : capability == 1 ? 1 : 0;
    case 18: return capability == 2 ? 4 : capability == 1 ? 1 : 0;
    case 19: return capability == 2 ? 5 : capability == 1 ? 1 : 0;
    case 50:
    case 51: return capability == 2 ? 20 : 0;
    case 52: return capability == 2 ? 21 : 0;
    case 53: return capability == 2 ? 22 : 0;
    case 54: return capability == 2 ? 23 : 0;
    default: return 0;
    }
}

bool remote_playback::needs_restart(int to, int from, int capability, int lastControl)
{
    if (to == from || (inReverse(to) && inReverse(from) && to + from == 101))
        return false;
    if (capability > 0) {
        auto across = [](int a, int b) {
            return (inNormal(a) && (inFast(b) || inReverse(b))) || (inFast(a) && inReverse(b));
        };
        return across(to, from) || across(from, to);
    }
    return control_mode(to, capability, lastControl) != control_mode(from, capability, lastControl);
}

const char* remote_playback::net_status_text(uint32_t code)
{
    switch (code) {
    case 300: return PreviewClosed;
    case 301: return RecordNoData;
    case 302: return "";
    case 303: return StartOpenStream;
    case 304: return OpenStreamSuccess;
    case 305: return OpenStreamFailed;
    case 306: return DevicePlayback;
    case 307: return HddFormat;
    case 308: return NotEnoughBandwidth;
    case 309: return RecordIFrameEnd;
    case 310: return NoAuthority;
    case 311: return ModifyHdd;
    case 323: return PreviewActiveFailed;
    case 324: return NetworkFrameArrived;
    case 325: return MaxPlaybackNumber;
    default: return UnknownError;
    }
}

const char* remote_playback::play_message_text(unsigned code)
{
    switch (code) {
    case 11: return FilePlayEnd;
    case 21: return CreateDecoderFailed;
    case 31: return FileCreateFailed;
    case 32: return FileWriteFailed;
    case 34: return FisheyeFrame;
    case 35: return NormalFrame;
    default: return UnknownError;
    }
}

int remote_playback::capability(bool vintor)
{
    return vintor || !device_ ? 0 : device_->get_device_playback_capability();
}

int remote_playback::start(const remote_playback_param* param)
{
    stop();
    Json::Value req;
    if (!param || !parseRequest(param->json, &req)) {
        sdk_wrapper_log("[%s] call <remote_playback start> error:bv_parse_json_error\n", device_name_.c_str());
        return BV_ERR_JSON;
    }
    cached_decoded_frame_ = js::intMember<int>(req, "cached decoded frame");
    disable_hardware_decode_ = boolOf(req, "disable hardware decode") ? 1 : 0;
    sync_play_ = boolOf(req, "sync play");
    status_callback_ = param->status_callback;
    zoom_callback_ = param->zoom_callback;
    frame_callback_ = param->frame_callback;
    user_ = param->user;

    void* play = BvPlayCreatePlayInstance(1);
    if (!play)
        return BV_ERR_FAIL;
    play_ = play;
    play_handle_ = play;
    channel_ = js::intMember<uint32_t>(req, "channel");
    BvPlaySetCallbackMessageEx(play, &remote_playback::PLAY_FUN_CALLBACK_FUN, this);
    PlayWndExParam wnd;
    std::memset(&wnd, 0, sizeof wnd);
    wnd.disableHardwareDecode = uint8_t(disable_hardware_decode_);
    BvPlaySetPlayWndEx(play, param->window, &wnd);
    if (param->draw_callback)
        BvPlayRegisterSdkwrapperDrawCallback(play, param->draw_callback, param->user);
    // No zoom callback is registered: the play library of this system never reports zoom
    // changes (as for live view, preview.cpp), and no caller gives one.
    register_many_callbacks(play, param);
    if (!sync_play_)
        BvPlayStartPlay(play);

    std::memset(&request_, 0, sizeof request_);
    request_.streamType = streamNumber(js::textMember(req, "stream type"));
    const std::string begin = js::textMember(req, "begin time");
    const std::string end = js::textMember(req, "end time");
    if (!begin.empty() && !end.empty()) {
        BvNetDateTime b, e;
        if (!parse_time(begin, &b) || !parse_time(end, &e))
            return BV_ERR_FAIL;
        request_.begin = b;
        request_.end = e;
    }
    request_.channel = channel_;
    request_.recordType = js::intMember<uint32_t>(req, "record type");
    request_.dataCallback = &remote_playback::BvNetRecordPlayDataCallbackFun;
    request_.statusCallback = &remote_playback::BvNetRecordStatusCallbackFun;
    request_.httpStatusCallback = &remote_playback::BvNetRecordHttpStatusCallbackFun;
    request_.userData = this;

    if (sync_play_) {
        active_ = true;
        sdk_wrapper_log("[%s ch:%u] call <remote_playback start> result:success\n", device_name_.c_str(), channel_);
        return BV_OK;
    }
    // Active before the stream starts: its first status codes may come before the call returns.
    active_ = true;
    void* h = BvNetStartRecordPlayEx(connection_, &request_);
    stream_ = h;
    last_control_ = request_.control;
    if (!h)
        active_ = false;
    sdk_wrapper_log("[%s ch:%u] call <remote_playback start> result:%s\n", device_name_.c_str(), channel_,
                    h ? "success" : "fail");
    return h ? BV_OK : BV_ERR_FAIL;
}

int remote_playback::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        active_ = false;
    }
    stop_net();
    {
        std::lock_guard<std::mutex> lock(stream_mutex_);
        if (void* play = play_.exchange(nullptr)) {
            BvPlayStopPlay(play);
            BvPlayDestroyPlayInstance(play);
        }
        play_handle_ = nullptr;
    }
    decoded_frames_.clear();
    play_mode_ = 1;
    last_control_ = 0;
    sync_play_ = false;
    reverse_on_ = false;
    cached_decoded_frame_ = 0;
    sdk_wrapper_log("[%s ch:%u] call <remote_playback stop> result:success\n", device_name_.c_str(), channel_);
    return 0;
}

void* remote_playback::get_decoded_frame() { return decoded_frames_.pop(); }

void remote_playback::begin_from_current_time()
{
    const unsigned long long t = BvPlayGetCurPlayedTime(play_);
    if (!t)
        return;
    const bvtime::CivilTime c = bvtime::from_seconds(bvtime::rounded_seconds(t));
    request_.begin = BvNetDateTime{uint16_t(c.year), uint8_t(c.month), uint8_t(c.day),
                                   uint8_t(c.hour),  uint8_t(c.minute), uint8_t(c.second), 0};
}

// Called under the stream mutex: message 33, on the group's time-line thread, may otherwise
// destroy the play instance while the restart clears and reads it.
bool remote_playback::restart_locked(bool keepPosition, bool clearTime, uint8_t* flag)
{
    stopStream(stream_);
    void* play = play_;
    BvPlayClearFrameBuffer(play);
    BvPlayClearFlagEx(play, 1);
    if (clearTime)
        BvPlayClearTime(play);
    if (keepPosition)
        begin_from_current_time();
    if (flag)
        *flag = 1;
    BvNetRecordPlayParam copy = request_;
    if (flag)
        *flag = 0;
    void* h = BvNetStartRecordPlayEx(connection_, &copy);
    stream_ = h;
    last_control_ = request_.control;
    return h != nullptr;
}

int remote_playback::switch_stream_type(const char* json)
{
    if (!stream_ || !play_)
        return BV_ERR_FAIL;
    Json::Value req;
    if (!parseRequest(json, &req))
        return BV_ERR_JSON;
    const uint8_t number = streamNumber(js::textMember(req, "stream type"));
    if (number == request_.streamType)
        return BV_OK;
    std::lock_guard<std::mutex> lock(stream_mutex_);
    request_.streamType = number;
    return restart_locked(true, false, nullptr) ? BV_OK : BV_ERR_FAIL;
}

int remote_playback::seek_by_time(const char* json)
{
    if (!stream_ || !play_)
        return BV_ERR_FAIL;
    Json::Value req;
    if (!parseRequest(json, &req))
        return BV_ERR_JSON;
    BvNetDateTime t;
    if (!parse_time(js::textMember(req, "curDateTime"), &t))
        return BV_ERR_FAIL;
    std::lock_guard<std::mutex> lock(stream_mutex_);
    request_.begin = t;
    request_.end.hour = 23;
    request_.end.minute = 59;
    request_.end.second = 59;
    request_.control = uint8_t(control_mode(play_mode_, capability(boolOf(req, "isVintor")), last_control_));
    return restart_locked(false, true, &request_.firstFrameMarkerB) ? BV_OK : BV_ERR_FAIL;
}

void remote_playback::pass_play_mode(int mode, bool vintor)
{
    void* play = play_;
    int lib = mode;
    if (inReverse(mode)) {
        if (!reverse_on_) {
            BvPlaySetPlayMode(play, 50);
            reverse_on_ = true;
        }
        static const int kReverseLib[] = {1, 16, 17, 18, 19};
        lib = kReverseLib[mode - 50];
    } else if (mode != 3 && mode != 48 && reverse_on_) {
        BvPlaySetPlayMode(play, 2);
        reverse_on_ = false;
    }
    if (vintor)
        BvPlaySetPlayModeEx(play, lib, 1);
    else
        BvPlaySetPlayMode(play, lib);
}

int remote_playback::set_play_mode(const char* json)
{
    if (!play_)
        return BV_ERR_FAIL;
    Json::Value req;
    if (!parseRequest(json, &req))
        return BV_ERR_JSON;
    const int n = play_mode_of(js::textMember(req, "operation type"));
    if (n < 0)
        return BV_ERR_FAIL;
    if (inReverse(n) && !(device_ && device_->can_play_reverse()))
        return BV_ERR_NO_REVERSE;
    const bool vintor = boolOf(req, "isVintor");
    const int a = capability(vintor);
    std::lock_guard<std::mutex> lock(stream_mutex_);
    if (!needs_restart(n, play_mode_, a, last_control_)) {
        if (n != 3)
            play_mode_ = n;
        pass_play_mode(n, vintor);
        return BV_OK;
    }
    if (n != 3)
        play_mode_ = n;
    stopStream(stream_);
    BvPlayClearFrameBuffer(play_);
    BvPlayClearFlagEx(play_, 1);
    const unsigned long long now = BvPlayGetCurPlayedTime(play_);
    pass_play_mode(n, vintor);
    if (now) {
        const bvtime::CivilTime c = bvtime::from_seconds(bvtime::rounded_seconds(now));
        request_.begin = BvNetDateTime{uint16_t(c.year), uint8_t(c.month), uint8_t(c.day),
                                       uint8_t(c.hour),  uint8_t(c.minute), uint8_t(c.second), 0};
    }
    request_.control = uint8_t(control_mode(n, a, last_control_));
    BvNetRecordPlayParam copy = request_;
    copy.firstFrameMarkerA = 1;
    void* h = BvNetStartRecordPlayEx(connection_, &copy);
    stream_ = h;
    last_control_ = request_.control;
    return h ? BV_OK : BV_ERR_FAIL;
}

int remote_playback::start_net()
{
    if (!sync_play_)
        return BV_ERR_FAIL;
    std::lock_guard<std::mutex> lock(stream_mutex_);
    void* h = BvNetStartRecordPlayEx(connection_, &request_);
    stream_ = h;
    last_control_ = request_.control;
    return h ? BV_OK : BV_ERR_FAIL;
}

int remote_playback::stop_net()
{
    std::lock_guard<std::mutex> lock(stream_mutex_);
    stopStream(stream_);
    return 0;
}

void remote_playback::remove_self_from_device()
{
    // The group may outlive the device object.
    if (device_ && liveDevices().handleOf(device_))
        device_->remote_self_from_device_list(this);
}

int remote_playback::deactivate()
{
    std::lock_guard<std::mutex> lock(mutex_);
    active_ = false;
    return 0;
}

int remote_playback::request_more_frame()
{
    void* h = stream_;
    if (!h)
        return BV_ERR_FAIL;
    BvNetReqRecordData(h);
    return BV_OK;
}

void remote_playback::report(const char* text)
{
    // Reached from the libraries' threads: nothing may escape to them.
    try {
        if (!text || !*text || !active_)
            return;
        Json::Value v(Json::objectValue);
        v["channel"] = channel_;
        v["status"] = text;
        Json::StreamWriterBuilder builder;
        session_report(*this, status_callback_, user_, Json::writeString(builder, v).c_str());
    } catch (...) {
    }
}

void remote_playback::PLAY_FUN_CALLBACK_FUN(unsigned code, void* user)
{
    auto* self = static_cast<remote_playback*>(user);
    if (!self)
        return;
    if (code == 1) {
        self->request_more_frame();
        return;
    }
    if (code == 33) {
        // Taken out of its group: the stream and the play instance end here.
        self->stop_net();
        std::lock_guard<std::mutex> lock(self->stream_mutex_);
        if (void* play = self->play_.exchange(nullptr)) {
            BvPlayStopPlay(play);
            BvPlayDestroyPlayInstance(play);
        }
        self->play_handle_ = nullptr;
        return;
    }
    self->report(play_message_text(code));
}

int remote_playback::BvNetRecordPlayDataCallbackFun(void* frame, uint32_t length, void* user, uint32_t)
{
    auto* self = static_cast<remote_playback*>(user);
    void* play = self ? self->play_.load() : nullptr;
    if (!self || !self->active_ || !play)
        return 0;
    if (bv_frame_callback filter = self->frame_callback_) {
        const int r = filter(frame, length, self->user_);
        if (r == 2)
            return 0;
        if (r != 1)
            return 1;
    }
    return BvPlayInputNetFrame(play, static_cast<const __BV_FRAME_S__*>(frame), int(length)) == -1 ? 0 : 1;
}

void remote_playback::BvNetRecordStatusCallbackFun(uint32_t code, void* user)
{
    auto* self = static_cast<remote_playback*>(user);
    if (self)
        self->report(net_status_text(code));
}

void remote_playback::BvNetRecordHttpStatusCallbackFun(const char* text, void* user)
{
    if (auto* self = static_cast<remote_playback*>(user))
        session_report(*self, self->status_callback_, self->user_, text);
}
