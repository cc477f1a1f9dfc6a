// The device's remote playbacks, and the synchronised groups that play several of them (and
// own those that joined).
#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"

#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"
#include "sdkwrapper/brevanto/DeviceManager/remote_playback.h"
#include "sdkwrapper/brevanto/DeviceManager/sync_playback.h"

#include "BvNet/BvNet.h"
#include "Common/JsonRead.h"

#include <memory>
#include <vector>

void* CBvDevice::start_remote_playback(const remote_playback_param* param)
{
    return start_session<remote_playback>(param);
}

int CBvDevice::stop_playback(void* session)
{
    stop_session(session);
    return 0;
}

int CBvDevice::start_sync_remote_playback(const remote_playback_param*)
{
    return 0;
}

void CBvDevice::remote_self_from_device_list(base_instance* session)
{
    std::lock_guard<std::mutex> lock(session_mutex_);
    sessions_.erase(session);
}

int CBvDevice::get_device_playback_capability()
{
    void* h = connection_.handle();
    if (!h)
        return 0;
    std::vector<uint8_t> info(2048, 0);
    if (BvNetGetDevInfo(h, info.data(), uint32_t(info.size())) == 0)
        return 0;
    return info[0x11A];
}

bool CBvDevice::can_play_reverse()
{
    Json::Value v;
    if (!bvcommon::json::parse(get_login_rsp(), &v))
        return false;
    return (bvcommon::json::intMember<uint32_t>(v, "ControlBit2") & 2u) != 0;
}

void* CBvDevice::start_sync_playback(const sync_playback_param* param)
{
    auto group = std::make_unique<sync_playback>();
    if (group->start(param) != 0)
        return nullptr;  // the members it took are stopped and destroyed with it
    return group.release();
}

int CBvDevice::stop_local_playback(void* session)
{
    auto* s = static_cast<base_instance*>(session);
    if (!s || !liveSessions().handleOf(s) || s->device_ || s->is_sync_play())
        return BV_ERR_NO_SESSION;
    const int r = s->stop();
    delete s;
    return r;
}

int CBvDevice::sync_playback_add_session(void* group, void* member)
{
    base_instance* g = base_instance::lookup(group);
    base_instance* m = base_instance::lookup(member);
    if (!g || !m)
        return BV_ERR_FAIL;
    return g->add_session(m);
}

int CBvDevice::sync_playback_del_session(void* group, void* member)
{
    base_instance* g = base_instance::lookup(group);
    base_instance* m = base_instance::lookup(member);
    if (!g || !m)
        return BV_ERR_FAIL;
    return g->del_session(m);
}
