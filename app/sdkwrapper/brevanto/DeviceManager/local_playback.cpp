#include "sdkwrapper/brevanto/DeviceManager/local_playback.h"

#include "sdkwrapper/brevanto/DeviceManager/PlayCallbacks.h"
#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/brevanto/DeviceManager/LocalFiles.h"
#include "sdkwrapper/brevanto/DeviceManager/SessionStatusTexts.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"
#include "sdkwrapper/brevanto/DeviceManager/remote_playback.h"

#include "BvPlay/BvPlay.h"
#include "BvPlay/BvPlayFile.h"
#include "Common/JsonRead.h"
#include "Common/TimeConv.h"

#include <cstdio>
#include <cstring>

namespace js = bvcommon::json;

local_playback::local_playback() : base_instance(nullptr, kSessionLocalPlayback, "local_playback", nullptr, 0) {}

local_playback::~local_playback() { stop(); }

const char* local_playback::play_message_text(unsigned code)
{
    // The remote playback's texts; a file player reports its running short as well.
    return code == 1 ? BvSessionStatus::NetFileNotEnough : remote_playback::play_message_text(code);
}

int local_playback::start(const _local_playback_param_* param)
{
    stop();
    Json::Value req;
    if (!param || !js::parse(param->json, &req) || !req.isObject()) {
        sdk_wrapper_log("[:] call <local_playback start> error:bv_parse_json_error\n");
        return BV_ERR_JSON;
    }
    cached_decoded_frame_ = js::intMember<int>(req, "cached decoded frame");
    disable_hardware_decode_ = js::boolMember(req, "disable hardware decode");
    sync_play_ = js::boolMember(req, "sync play");

    void* play = BvPlayCreatePlayInstance(0);
    if (!play) {
        sdk_wrapper_log("[:] call <local_playback start> result:fail\n");
        return BV_ERR_FAIL;
    }
    play_ = play;
    play_handle_ = play;
    status_callback_ = param->status_callback;
    spare_ = param->spare;
    user_ = param->user;
    PlayWndExParam wnd;
    std::memset(&wnd, 0, sizeof wnd);
    wnd.disableHardwareDecode = disable_hardware_decode_ ? 1 : 0;
    BvPlaySetPlayWndEx(play, param->window, &wnd);

    const std::string password = js::textMember(req, "password");
    const std::string file = js::textMember(req, "file name");
    std::vector<PlayFileListItem> entries;
    if (!file.empty()) {
        entries.push_back(localfiles::entry(file, password));
    } else {
        const Json::Value& list = req["file list"];
        if (list.isArray()) {
            for (const Json::Value& item : list) {
                if (item.isObject())
                    entries.push_back(localfiles::entry(js::textMember(item, "path"), password,
                                                        js::intMember<uint64_t>(item, "begin time"),
                                                        js::intMember<uint64_t>(item, "end time")));
            }
        }
        if (entries.empty()) {
            sdk_wrapper_log("[:] call <local_playback start> result:\"file list\" is empty\n");
            return BV_ERR_FAIL;
        }
    }
    const int opened = localfiles::open(play, entries, "local_playback");
    if (opened != 0)
        return opened;

    BvPlaySetCallbackMessageEx(play, &local_playback::PLAY_FUN_CALLBACK_FUN, this);
    if (param->draw_callback)
        BvPlayRegisterSdkwrapperDrawCallback(play, param->draw_callback, param->user);
    if (param->zoom_callback)
        zoom_callback_ = param->zoom_callback;  // the play library here never reports zoom changes
    register_many_callbacks(play, param);
    // Active before the play starts: its first reports (a fish-eye file's "fisheye frame", sent
    // once, with the first picture) may come before the call returns.
    active_ = true;
    if (!sync_play_)
        BvPlayStartPlay(play);
    sdk_wrapper_log("[:] call <local_playback start> result:success\n");
    return BV_OK;
}

int local_playback::stop()
{
    if (!active_ && !play_)
        return 0;
    active_ = false;
    // Ended before the callbacks below are forgotten: no report comes after this.
    localfiles::end_play(play_, play_handle_);
    status_callback_ = nullptr;
    zoom_callback_ = nullptr;
    spare_ = nullptr;
    user_ = nullptr;
    sync_play_ = false;
    std::lock_guard<std::mutex> lock(mutex_);
    cached_decoded_frame_ = 0;
    sdk_wrapper_log("[:] call <local_playback stop> result:success\n");
    return 0;
}

int64_t local_playback::convert_utc_to_microsecond(const char* text)
{
    int f[6] = {0, 0, 0, 0, 0, 0};
    if (!text || std::sscanf(text, "%d-%d-%d %d:%d:%d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]) < 1)
        return -1;
    // A month outside the year has no days to count.
    if (f[1] < 1 || f[1] > 12)
        return -1;
    const int64_t days = bvtime::days_from_civil(f[0], f[1], 1) + (f[2] - 1);
    return ((days * 86400) + int64_t(f[3]) * 3600 + int64_t(f[4]) * 60 + f[5]) * 1000000;
}

int local_playback::seek_by_time(const char* text)
{
    if (!play_)
        return BV_ERR_FAIL;
    const int64_t us = convert_utc_to_microsecond(text);
    if (us < 0)
        return BV_ERR_FAIL;
    return BvPlaySetCurPlayedTimeEX(play_, static_cast<unsigned long long>(us)) == 0 ? BV_OK : BV_ERR_FAIL;
}

int local_playback::set_play_mode(const char* json)
{
    if (!play_)
        return BV_ERR_FAIL;
    Json::Value req;
    if (!js::parse(json, &req) || !req.isObject())
        return BV_ERR_JSON;
    const int mode = remote_playback::play_mode_of(js::textMember(req, "operation type"));
    if (mode < 0 || mode >= 50)
        return BV_ERR_FAIL;  // local files play forwards only
    BvPlaySetPlayModeEx(play_, mode, 0);
    return BV_OK;
}

int local_playback::seek_by_key_frame_index(int index)
{
    if (!play_)
        return BV_ERR_FAIL;
    return BvPlaySeekByKeyFrameIndex(play_, index) == 0 ? BV_OK : BV_ERR_FAIL;
}

void local_playback::PLAY_FUN_CALLBACK_FUN(unsigned code, void* user)
{
    auto* self = static_cast<local_playback*>(user);
    if (!self || !self->active_)
        return;
    if (bv_status_callback cb = self->status_callback_)
        cb(session_status_json(play_message_text(code)).c_str(), self->user_);
}
