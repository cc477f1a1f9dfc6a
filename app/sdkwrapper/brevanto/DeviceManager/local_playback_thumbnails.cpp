#include "sdkwrapper/brevanto/DeviceManager/local_playback_thumbnails.h"

#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/brevanto/DeviceManager/LocalFiles.h"
#include "sdkwrapper/brevanto/DeviceManager/SessionStatusTexts.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"
#include "sdkwrapper/brevanto/DeviceManager/local_playback.h"

#include "BvPlay/BvPlay.h"
#include "BvPlay/BvPlayFile.h"
#include "Common/JsonRead.h"

namespace js = bvcommon::json;

local_playback_thumbnails::local_playback_thumbnails()
    : base_instance(nullptr, kSessionLocalThumbnails, "local_playback_thumbnails", nullptr, 0)
{
}

local_playback_thumbnails::~local_playback_thumbnails() { stop(); }

int local_playback_thumbnails::start(const char* json, bv_local_thumbnail_callback callback, void* user)
{
    stop();
    Json::Value req;
    if (!js::parse(json, &req) || !req.isObject()) {
        sdk_wrapper_log("[:] call <local_playback_thumbnails start> error:bv_parse_json_error\n");
        return BV_ERR_JSON;
    }
    const int format = js::textMember(req, "picture type") == "png" ? 1 : 2;
    void* play = BvPlayCreatePlayInstance(7);
    if (!play) {
        sdk_wrapper_log("[:] call <local_playback_thumbnails start> result:fail\n");
        return BV_ERR_FAIL;
    }
    play_ = play;
    play_handle_ = play;
    callback_ = callback;
    user_ = user;
    std::vector<PlayFileListItem> entries {
        localfiles::entry(js::textMember(req, "file name"), js::textMember(req, "password"))};
    const int opened = localfiles::open(play, entries, "local_playback_thumbnails");
    if (opened != 0)
        return opened;
    BvPlaySetCapturePictureCallback(play, format, &local_playback_thumbnails::CAPTURE_PICTURE_CALLBACK_FUN, this);
    BvPlaySetCallbackMessageEx(play, &local_playback_thumbnails::THUMBNAILS_PLAY_FUN_CALLBACK_FUN, this);
    // Active before the play starts: its first picture may come before the call returns.
    active_ = true;
    BvPlayStartPlay(play);
    sdk_wrapper_log("[:] call <local_playback_thumbnails start> result:success\n");
    return BV_OK;
}

int local_playback_thumbnails::stop()
{
    if (!active_ && !play_)
        return 0;
    active_ = false;
    localfiles::end_play(play_, play_handle_);
    callback_ = nullptr;
    user_ = nullptr;
    sdk_wrapper_log("[:] call <local_playback_thumbnails stop> result:success\n");
    return 0;
}

int local_playback_thumbnails::input_local_playback_time(uint64_t seconds)
{
    if (!active_ || !play_)
        return BV_ERR_FAIL;
    // The thumbnail instance seeks by the file's microsecond times.
    return BvPlaySetCurPlayedTime(play_, seconds * 1000000ull) == 0 ? BV_OK : BV_ERR_FAIL;
}

void local_playback_thumbnails::CAPTURE_PICTURE_CALLBACK_FUN(void* data, int length, unsigned long long,
                                                            void* user)
{
    auto* self = static_cast<local_playback_thumbnails*>(user);
    if (!self || length <= 0 || !data || !self->active_)
        return;
    if (bv_local_thumbnail_callback cb = self->callback_)
        cb(static_cast<unsigned char*>(data), unsigned(length), nullptr, self->user_);
}

void local_playback_thumbnails::THUMBNAILS_PLAY_FUN_CALLBACK_FUN(unsigned code, void* user)
{
    auto* self = static_cast<local_playback_thumbnails*>(user);
    if (!self || !self->active_)
        return;
    // The local playback's texts, without its picture kinds.
    const char* text = code == 34 || code == 35 ? BvSessionStatus::UnknownError : local_playback::play_message_text(code);
    if (bv_local_thumbnail_callback cb = self->callback_)
        cb(nullptr, 0, session_status_json(text).c_str(), self->user_);
}
