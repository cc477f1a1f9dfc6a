#pragma once
// Synchronised playback: one group play instance puts the play instances of several sessions
// started with "sync play" on one time line. The group owns its members: it starts their
// device streams, stops them with itself and destroys them (those a removal of the last one
// kept stay stopped and out of their devices).
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_playback.h"

#include <set>
#include <vector>

class sync_playback : public base_instance
{
public:
    sync_playback();
    ~sync_playback() override;

    int start(const sync_playback_param* param);
    int stop() override { return stop(false); }
    // keep: the members are stopped and detached but not destroyed.
    int stop(bool keep);
    int seek_by_time(const char* json) override;
    int set_play_mode(const char* json) override;
    int add_session(base_instance* member) override;
    int del_session(base_instance* member) override;

    static void PLAY_FUN_CALLBACK_FUN(unsigned code, void* user);
    static const char* play_message_text(unsigned code);

private:
    void keep_member(base_instance* m);

    void* sync_play_handle_ = nullptr;
    std::vector<base_instance*> members_;
    std::set<base_instance*> member_set_;
    bv_status_callback status_callback_ = nullptr;
    void* user_ = nullptr;
};
