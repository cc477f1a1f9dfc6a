#include "sdkwrapper/brevanto/DeviceManager/sync_playback.h"

#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"
#include "sdkwrapper/brevanto/DeviceManager/remote_playback.h"

#include "BvPlay/BvPlay.h"
#include "Common/JsonRead.h"

#include <json/json.h>

#include <algorithm>

sync_playback::sync_playback() : base_instance(nullptr, kSessionSyncPlayback, "sync_playback", nullptr, 0) {}

sync_playback::~sync_playback()
{
    stop(false);
    // Members a removal of the last one kept (stopped, out of their devices) go with the group.
    for (base_instance* m : members_)
        delete m;
    members_.clear();
}

const char* sync_playback::play_message_text(unsigned code)
{
    using namespace BvSessionStatus;
    switch (code) {
    case 11: return FilePlayEnd;
    case 21: return CreateDecoderFailed;
    case 31: return FileCreateFailed;
    case 32: return FileWriteFailed;
    default: return UnknownError;
    }
}

int sync_playback::start(const sync_playback_param* param)
{
    stop(false);
    void* group = BvPlayCreatePlayInstance(4);
    sync_play_handle_ = group;
    play_handle_ = group;
    if (!param || !group || !param->sessions || param->count <= 0) {
        sdk_wrapper_log("[:] call <sync_playback start> result:fail\n");
        return BV_ERR_FAIL;
    }
    status_callback_ = param->status_callback;
    user_ = param->user;
    for (int32_t i = 0; i < param->count; ++i) {
        base_instance* m = base_instance::lookup(param->sessions[i]);
        if (!m || !m->play_handle_ || !m->is_sync_play() || member_set_.count(m)) {
            sdk_wrapper_log("[:] call <sync_playback start> result:fail\n");
            return BV_ERR_FAIL;
        }
        BvPlayAddSyncPlayInstance(group, m->play_handle_);
        // The member belongs to the group from here on, also when a later one fails the start.
        keep_member(m);
        if (m->device_ && m->start_net() != 0) {
            sdk_wrapper_log("[:] call <sync_playback start> result:fail\n");
            return BV_ERR_FAIL;
        }
    }
    BvPlaySetCallbackMessageEx(group, &sync_playback::PLAY_FUN_CALLBACK_FUN, this);
    // Active before the group starts: its first reports may come before the call returns.
    active_ = true;
    BvPlayStartPlay(group);
    sdk_wrapper_log("[:] call <sync_playback start> result:success\n");
    return BV_OK;
}

void sync_playback::keep_member(base_instance* m)
{
    // A member kept by an earlier removal is in the list already: it is destroyed once.
    if (std::find(members_.begin(), members_.end(), m) == members_.end())
        members_.push_back(m);
    member_set_.insert(m);
}

int sync_playback::stop(bool keep)
{
    if (!active_ && !sync_play_handle_)
        return 0;
    active_ = false;
    for (base_instance* m : members_)
        if (m->device_)
            m->stop_net();
    if (sync_play_handle_) {
        BvPlayStopPlay(sync_play_handle_);
        for (base_instance* m : members_) {
            m->stop();
            m->remove_self_from_device();
            if (!keep)
                delete m;
        }
        BvPlayDestroyPlayInstance(sync_play_handle_);
        sync_play_handle_ = nullptr;
        play_handle_ = nullptr;
    }
    if (!keep)
        members_.clear();
    member_set_.clear();
    sdk_wrapper_log("[:] call <sync_playback stop> result:success\n");
    return 0;
}

int sync_playback::seek_by_time(const char* json)
{
    if (!sync_play_handle_)
        return BV_ERR_FAIL;
    for (base_instance* m : members_)
        if (member_set_.count(m))
            m->seek_by_time(json);
    return BV_OK;
}

int sync_playback::set_play_mode(const char* json)
{
    if (!sync_play_handle_)
        return BV_ERR_FAIL;
    Json::Value req;
    if (!bvcommon::json::parse(json, &req) || !req.isObject())
        return BV_ERR_JSON;
    const int mode = remote_playback::play_mode_of(bvcommon::json::textMember(req, "operation type"));
    if (mode < 0 || mode >= 50)
        return BV_ERR_FAIL;
    BvPlaySetPlayMode(sync_play_handle_, mode);
    return BV_OK;
}

int sync_playback::add_session(base_instance* member)
{
    if (!member || !member->device_)
        return BV_ERR_FAIL;
    if (member_set_.count(member))
        return BV_OK;
    if (!sync_play_handle_) {
        void* one[1] = {liveSessions().handleOf(member)};
        sync_playback_param p{};
        p.sessions = one;
        p.count = 1;
        // A group restarted by an addition reports to nobody until it is started anew.
        return start(&p);
    }
    BvPlayAddSyncPlayInstance(sync_play_handle_, member->play_handle_);
    member->start_net();
    keep_member(member);
    return BV_OK;
}

int sync_playback::del_session(base_instance* member)
{
    if (!member || !member->device_)
        return BV_ERR_FAIL;
    if (member_set_.size() < 2)
        return stop(true);
    // The play library tells the member (message 33), which then ends its stream and instance.
    BvPlayDelSyncPlayInstance(sync_play_handle_, member->play_handle_);
    member_set_.erase(member);
    return BV_OK;
}

void sync_playback::PLAY_FUN_CALLBACK_FUN(unsigned code, void* user)
{
    auto* self = static_cast<sync_playback*>(user);
    if (!self || !self->active_ || !self->status_callback_)
        return;
    try {
        Json::Value v(Json::objectValue);
        v["channel"] = Json::UInt(4294967295u);
        v["status"] = play_message_text(code);
        Json::StreamWriterBuilder builder;
        self->status_callback_(Json::writeString(builder, v).c_str(), self->user_);
    } catch (...) {
    }
}
