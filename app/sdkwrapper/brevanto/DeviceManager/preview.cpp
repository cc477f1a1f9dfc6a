#include "sdkwrapper/brevanto/DeviceManager/preview.h"

#include "sdkwrapper/brevanto/DeviceManager/PlayCallbacks.h"
#include "sdkwrapper/brevanto/DeviceManager/SessionReport.h"
#include "sdkwrapper/brevanto/DeviceManager/SessionStatusTexts.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include "BvPlay/BvPlay.h"
#include "Common/JsonRead.h"

#include <json/json.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
bool parsePreviewRequest(const char* text, Json::Value* out)
{
    return bvcommon::json::parse(text, out) && out->isObject();
}
}  // namespace

preview::preview(CBvDevice* device, void* connectionHandle, const char* deviceName)
    : base_instance(device, kSessionPreview, "preview", deviceName, 0), connection_(connectionHandle)
{
}

preview::~preview()
{
    stop();
    decoded_frames_.clear();
}

uint8_t preview::stream_number(const std::string& text)
{
    if (text == "sub stream")
        return 1;
    if (text == "mobile stream")
        return 2;
    if (text == "zero stream" || text == "zero channel stream")
        return 4;
    return 0;
}

int preview::start(const _preview_param_* param)
{
    stop();
    Json::Value req;
    if (!param || !parsePreviewRequest(param->json, &req)) {
        sdk_wrapper_log("[%s] call <preview start> error:bv_parse_json_error\n", device_name_.c_str());
        return BV_ERR_JSON;
    }
    cached_decoded_frame_ = bvcommon::json::intMember<int>(req, "cached decoded frame");
    disable_hardware_decode_ = bvcommon::json::member(req, "disable hardware decode").isBool() &&
                                       bvcommon::json::boolMember(req, "disable hardware decode") ? 1 : 0;

    play_ = BvPlayCreatePlayInstance(2);
    play_handle_ = play_;
    if (!play_)
        return BV_ERR_FAIL;
    status_callback_ = param->status_callback;
    zoom_callback_ = param->zoom_callback;
    frame_callback_ = param->frame_callback;
    user_ = param->user;

    BvPlaySetCallbackMessageEx(play_, &preview::PLAY_FUN_CALLBACK_FUN, this);
    PlayWndExParam wnd;
    std::memset(&wnd, 0, sizeof wnd);
    wnd.disableHardwareDecode = uint8_t(disable_hardware_decode_);
    // With a picture callback the instance decodes without drawing and hands pictures over.
    BvPlaySetPlayWndEx(play_, param->picture_callback ? nullptr : param->window, &wnd);
    BvPlaySetCushionRange(play_, 1, 200);
    if (param->draw_callback)
        BvPlayRegisterSdkwrapperDrawCallback(play_, param->draw_callback, param->user);
    if (param->zoom_callback) {
        BvPlayZoomCallbackParam zoom{&preview::BVPLAY_ZOOM_CALLBACK_fun, this};
        BvPlaySetZoomCallback(play_, &zoom);
    }
    if (param->picture_callback || (param->picture && param->picture_len > 0)) {
        PictureCallbackParam pic;
        std::memset(&pic, 0, sizeof pic);
        pic.callback = param->picture_callback;
        pic.user = param->user;
        pic.placeholderBmp = reinterpret_cast<const uint8_t*>(param->picture);
        pic.placeholderSize = param->picture_len;
        BvPlayRegisterPictureCallback(play_, &pic);
        BvPlaySetPictureCallbackLimit(play_, param->picture_min_interval_ms, param->picture_width,
                                      param->picture_height);
    }
    register_many_callbacks(play_, param);
    BvPlayStartPlay(play_);

    std::memset(&request_, 0, sizeof request_);
    // A channel of -1 reads as 0xFFFFFFFF (the value the wire would carry) instead of throwing.
    channel_ = bvcommon::json::intMember<uint32_t>(req, "channel");
    request_.channel = channel_;
    request_.streamType = stream_number(bvcommon::json::textMember(req, "stream type"));
    request_.autoReconnect = bvcommon::json::member(req, "auto connect").isBool() &&
                                     bvcommon::json::boolMember(req, "auto connect") ? 1 : 0;
    request_.dataCallback = &preview::BvNetPreviewDataCallbackFun;
    request_.userData = this;
    request_.statusCallback = &preview::BvNetPreviewStatusCallbackFun;
    request_.httpStatusCallback = &preview::BvNetPreviewHttpStatusCallbackFun;

    // Active before the stream starts: its first status codes may arrive before the call returns.
    active_ = true;
    stream_ = BvNetStartPreviewV1(connection_, &request_);
    if (!stream_)
        active_ = false;
    sdk_wrapper_log("[%s ch:%u] call <preview start> result:%s\n", device_name_.c_str(), channel_,
                    stream_ ? "success" : "fail");
    return stream_ ? BV_OK : BV_ERR_FAIL;
}

int preview::stop()
{
    if (!active_ && !stream_ && !play_)
        return 0;
    active_ = false;
    if (stream_)
        BvNetStopPreview(connection_, &stream_);
    stream_ = nullptr;
    if (play_) {
        BvPlayStopPlay(play_);
        BvPlayDestroyPlayInstance(play_);
    }
    play_ = nullptr;
    play_handle_ = nullptr;
    // Cleared only now: both libraries have returned and call back no more.
    status_callback_ = nullptr;
    zoom_callback_ = nullptr;
    frame_callback_ = nullptr;
    user_ = nullptr;
    decoded_frames_.clear();
    cached_decoded_frame_ = 0;
    sdk_wrapper_log("[%s ch:%u] call <preview stop> result:success\n", device_name_.c_str(), channel_);
    return 0;
}

void* preview::get_decoded_frame() { return decoded_frames_.pop(); }

int preview::switch_stream_type(const char* json)
{
    if (!stream_ || !play_)
        return BV_ERR_FAIL;
    Json::Value req;
    if (!parsePreviewRequest(json, &req))
        return BV_ERR_JSON;
    const uint8_t number = stream_number(bvcommon::json::textMember(req, "stream type"));
    if (number == request_.streamType)
        return 0;
    request_.streamType = number;
    BvNetStopPreview(connection_, &stream_);
    BvPlayClearFrameBuffer(play_);
    BvPlayClearFlagEx(play_, 1);
    stream_ = BvNetStartPreviewV1(connection_, &request_);
    return stream_ ? BV_OK : BV_ERR_FAIL;
}

void preview::report(const char* text)
{
    // Reached from the SDK's and the play library's threads: nothing may escape to them.
    try {
        if (text && *text && active_)
            session_report(*this, status_callback_, user_, session_status_json(text).c_str());
    } catch (...) {
    }
}

void preview::PLAY_FUN_CALLBACK_FUN(unsigned code, void* user)
{
    auto* self = static_cast<preview*>(user);
    if (!self || !self->active_ || !self->status_callback_)
        return;
    self->report(preview_play_message_text(code));
}

void preview::BVPLAY_ZOOM_CALLBACK_fun(void* user)
{
    // The play library of this system never reports zoom changes.
    (void)user;
}

void preview::BvNetPreviewDataCallbackFun(unsigned char* frame, uint32_t length, void* user)
{
    auto* self = static_cast<preview*>(user);
    if (!self || !self->active_ || !self->play_ || !frame)
        return;
    if (bv_frame_callback filter = self->frame_callback_)
        if (filter(frame, length, self->user_) != 1)
            return;
    BvPlayInputNetFrame(self->play_, reinterpret_cast<const __BV_FRAME_S__*>(frame), int(length));
}

void preview::BvNetPreviewStatusCallbackFun(int code, void* user)
{
    auto* self = static_cast<preview*>(user);
    if (!self || !self->active_ || !self->status_callback_)
        return;
    self->report(preview_net_status_text(code));
}

void preview::BvNetPreviewHttpStatusCallbackFun(const char* text, void* user)
{
    if (auto* self = static_cast<preview*>(user))
        session_report(*self, self->status_callback_, self->user_, text);
}
