#include "sdkwrapper/brevanto/DeviceManager/talk.h"

#include "sdkwrapper/brevanto/DeviceManager/SessionReport.h"
#include "sdkwrapper/brevanto/DeviceManager/SessionStatusTexts.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include "BvPlay/BvPlay.h"
#include "Common/JsonRead.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
namespace js = bvcommon::json;
}  // namespace

talk::talk(CBvDevice* device, void* connectionHandle, const char* deviceName)
    : base_instance(device, kSessionTalk, "talk", deviceName, 0)
    , connection_(connectionHandle)
{
}

talk::~talk()
{
    stop();
}

talk::Mode talk::mode_of(const std::string& text)
{
    if (text == "full duplex")
        return {1, 1, 0, true};
    if (text == "old mode")
        return {0, 0, 0, true};
    if (text == "analogue audio")
        return {0, 0, 1, true};
    return {1, 0, 0, false};  // "half duplex", and anything else
}

int talk::audio_format_of(const std::string& text)
{
    if (text == "aac lc")
        return 10;
    if (text == "g726 asf")
        return 38;
    return 1;
}

std::string talk::level_text(int recordDb, int playDb)
{
    char text[64];
    std::snprintf(text, sizeof text, "{\"record db\": %d, \"play db\": %d}", recordDb, playDb);
    return text;
}

int talk::start(const char* json, bv_status_callback status, void* user, bv_frame_callback data)
{
    stop();
    Json::Value req;
    if (!json || !js::parse(json, &req) || !req.isObject()) {
        sdk_wrapper_log("[%s] call <talk start> error:bv_parse_json_error\n", device_name_.c_str());
        return -3;
    }
    play_ = BvPlayCreatePlayInstance(3);
    play_handle_ = play_;
    if (!play_)
        return -1;
    status_callback_ = status;
    user_ = user;
    data_callback_ = data;
    const uint32_t channel = js::intMember<uint32_t>(req, "channel");
    const Mode mode = mode_of(js::textMember(req, "talk mode"));
    const int format = audio_format_of(js::textMember(req, "audio format"));
    const int rate = js::intMember<int>(req, "sample rate");
    const bool aec = js::boolMember(req, "enable aec");
    const bool disableRecord = js::boolMember(req, "disable record");
    enable_db_ = js::boolMember(req, "enable db");

    BvNetDualtalkParam p;
    std::memset(&p, 0, sizeof p);
    p.dataCallback = &talk::BvNetDualtalkDataCallbackFun;
    p.userData = this;
    p.channelTalk = mode.channelTalk;
    p.fullDuplex = mode.fullDuplex;
    p.analogAudio = mode.analogAudio;
    p.channel = channel;
    p.statusCallback = &talk::BvNetDualtalkStatusCallbackFun;
    p.httpStatusCallback = &talk::BvNetDualtalkHttpStatusCallbackFun;
    active_ = true;
    BvNetHandle h = BvNetStartDualtalk(connection_, &p);
    if (!h) {
        active_ = false;
        sdk_wrapper_log("[%s] call <talk start> result:fail\n", device_name_.c_str());
        return -1;
    }
    talk_ = h;
    BvPlayRegisterSetDualCallback(play_, &talk::DUAL_SPEAK_CALLBACK_FUN, this);
    BvPlayRegisterSetAudioDbCallback(play_, &talk::AudioDbCallbackFun, this);

    AudioTalkConfig_Ex cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.sampleRate = rate ? rate : 8000;
    cfg.bitsPerSample = 16;
    cfg.codec = format;
    cfg.talkMode = aec && mode.full ? 0 : 1;  // the echo flag: 0 cancels the echo
    cfg.externalSource = disableRecord ? 1 : 0;
    const int r = BvPlayStartDualTalk_V1(play_, &cfg);
    sdk_wrapper_log("[%s] call <talk start> result:%s\n", device_name_.c_str(), r == 0 ? "success" : "fail");
    if (r == 0)
        return 0;
    // The caller destroys the session; its stop closes the talk channel again.
    return r == -4 ? -20 : -1;
}

int talk::stop()
{
    if (!active_ && !talk_ && !play_)
        return 0;
    active_ = false;
    // The capture ends first: its callback sends on the talk channel's handle without a lock.
    if (play_)
        BvPlayStopDualTalk(play_);
    // Then the talk channel; no callback of it (which feeds the play instance) runs after this.
    BvNetHandle h = talk_.exchange(nullptr);
    if (h)
        BvNetStopDualtalk(&h);
    if (play_) {
        BvPlayDestroyPlayInstance(play_);
        play_ = nullptr;
        play_handle_ = nullptr;
    }
    status_callback_ = nullptr;
    data_callback_ = nullptr;
    enable_db_ = false;
    sdk_wrapper_log("[%s] call <talk stop> result:success\n", device_name_.c_str());
    return 0;
}

int talk::send_record_data(const void* data, int length)
{
    if (!data || !talk_ || !play_)
        return -1;
    BvPlaySendDualTalkData(play_, static_cast<const char*>(data), length);
    return 0;
}

void talk::BvNetDualtalkDataCallbackFun(void* frame, uint32_t length, void* user)
{
    auto* self = static_cast<talk*>(user);
    if (!self || !frame || !self->active_ || !self->play_)
        return;
    try {
        if (self->data_callback_ && self->data_callback_(frame, length, self->user_) != 1)
            return;
        BvPlayInputNetFrame(self->play_, static_cast<const __BV_FRAME_S__*>(frame), int(length));
    } catch (...) {
    }
}

void talk::BvNetDualtalkStatusCallbackFun(int code, void* user)
{
    auto* self = static_cast<talk*>(user);
    if (!self || code != BvNetMsgDualtalkClosed)
        return;
    try {
        const std::string text = session_status_json("talk close");
        session_report(*self, self->status_callback_, self->user_, text.c_str());
    } catch (...) {
    }
}

void talk::BvNetDualtalkHttpStatusCallbackFun(const char* text, void* user)
{
    auto* self = static_cast<talk*>(user);
    if (self && text)
        session_report(*self, self->status_callback_, self->user_, text);
}

int talk::DUAL_SPEAK_CALLBACK_FUN(int length, const char* frame, void* user)
{
    auto* self = static_cast<talk*>(user);
    if (!self || !frame || length <= 0 || !self->active_)
        return 0;
    BvNetHandle h = self->talk_;
    if (h)
        BvNetSendDualtalkData(h, frame, uint32_t(length));
    return 0;
}

void talk::AudioDbCallbackFun(int recordDb, int playDb, void* user)
{
    auto* self = static_cast<talk*>(user);
    if (!self || !self->enable_db_)
        return;
    try {
        const std::string text = level_text(recordDb, playDb);
        session_report(*self, self->status_callback_, self->user_, text.c_str());
    } catch (...) {
    }
}
