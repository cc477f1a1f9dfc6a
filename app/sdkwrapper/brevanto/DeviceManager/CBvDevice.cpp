#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/ParamRouter.h"

#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/DeviceManager/preview.h"

#include "BvNet/BvNet.h"

#include <cstring>
#include <memory>
#include <set>

LiveHandles<CBvDevice>& liveDevices()
{
    static LiveHandles<CBvDevice> s;
    return s;
}

CBvDevice::CBvDevice() = default;

CBvDevice::~CBvDevice()
{
    remove_device(this);
    logout();
}

CBvDevice* CBvDevice::add_device(CBvDevice* device)
{
    if (!device)
        return nullptr;
    liveDevices().add(device);
    return device;
}

CBvDevice* CBvDevice::get_device(const void* handle)
{
    return liveDevices().find(handle);
}

void CBvDevice::remove_device(CBvDevice* device)
{
    liveDevices().remove(device);
}

int CBvDevice::login(const device_login_param* param)
{
    logout();
    const int r = connection_.login(param);
    password_ = connection_.password();
    ip_or_id_ = connection_.address();
    port_ = connection_.port();
    records_.set_device(ip_or_id_, port_);
    return r;
}

int CBvDevice::logout()
{
    // Taken out under the set's lock and stopped outside it, as stop_session does: a stop
    // waits for the session's callbacks, and a callback (or a consumer asking for a decoded
    // frame) takes the set's lock.
    std::map<void*, base_instance*> ending;
    {
        std::lock_guard<std::mutex> lock(session_mutex_);
        ending.swap(sessions_);
    }
    for (auto& entry : ending) {
        base_instance* s = entry.second;
        if (!s)
            continue;
        sdk_wrapper_log("[%s] call <logout_clear_instance> name:%s\n", connection_.device_name().c_str(),
                        s->name_.c_str());
        if (s->is_sync_play()) {
            // Its group owns it: only its device stream ends here.
            s->stop_net();
            s->deactivate();
            continue;
        }
        s->stop();
        delete s;
    }
    ip_or_id_.clear();
    port_ = 0;
    password_.clear();
    records_.clear_device();
    connection_.logout();
    // After the connection stopped: no page call on this device can succeed and hold records again.
    forget_param_state(this);
    // The connection's stop answered every pending request once: their targets may go.
    std::lock_guard<std::mutex> lock(async_mutex_);
    async_sets_.clear();
    return 0;
}

void CBvDevice::add_session(base_instance* session)
{
    std::lock_guard<std::mutex> lock(session_mutex_);
    sessions_.emplace(session, session);
}

void* CBvDevice::start_preview(const _preview_param_* param)
{
    return start_session<preview>(param);
}

int CBvDevice::stop_preview(void* session)
{
    stop_session(session);
    return 0;
}

int CBvDevice::stop_session(void* session)
{
    if (!session)
        return 0;
    base_instance* s = nullptr;
    {
        std::lock_guard<std::mutex> lock(session_mutex_);
        auto it = sessions_.find(session);
        if (it != sessions_.end()) {
            s = it->second;
            sessions_.erase(it);
        }
    }
    if (!s)
        return 0;
    // Stopped outside the set's lock: a stop waits for the session's callbacks.
    if (s->is_sync_play()) {
        s->deactivate();
        return 0;
    }
    s->stop();
    delete s;
    return 0;
}

bool CBvDevice::is_session_exist(const void* session)
{
    std::lock_guard<std::mutex> lock(session_mutex_);
    return sessions_.count(const_cast<void*>(session)) != 0;
}

void CBvDevice::reset_connection()
{
    if (!connection_.handle())
        return;
    BvNetResetConnection(connection_.handle());
    sdk_wrapper_log("[%s] call <connection reset_connection> result:success\n", connection_.device_name().c_str());
}

int CBvDevice::send_simple_command(const simple_command_param* param)
{
    void* h = connection_.handle();
    if (!h)
        return BV_ERR_FAIL;
    if (!param)
        return BV_OK;
    BvNetSimpleCmdParam cmd;
    std::memset(&cmd, 0, sizeof cmd);
    cmd.mainType = param->main_type;
    cmd.subType = param->sub_type;
    cmd.request = param->body;
    cmd.length = uint32_t(param->length);
    BvNetSimpleCmd(h, &cmd);
    return BV_OK;
}

namespace {
template <typename P>
BvNetParamJson jsonRequest(const P* param)
{
    BvNetParamJson r;
    std::memset(&r, 0, sizeof r);
    r.mainType = param->msg_type;
    r.text = param->json;
    r.length = param->length;
    r.callback = param->callback;
    r.userData = param->user;
    r.keep = param->flag;
    return r;
}
}  // namespace

uint32_t CBvDevice::start_async_query_json(const async_query_json_param* param)
{
    void* h = connection_.handle();
    if (!h || !param)
        return 0;
    const BvNetParamJson r = jsonRequest(param);
    return BvNetAsyncStartQueryParamJson(h, &r);
}

void CBvDevice::async_set_reply(uint16_t, void* data, uint32_t length, void* user)
{
    // A set is answered in the SDK's general form (main type, body, length): handed on to the
    // caller's text callback as a terminated text, never as the call form it was not made for.
    try {
        auto* target = static_cast<JsonReplyTarget*>(user);
        if (!target || !target->callback)
            return;
        const std::string text(data ? static_cast<const char*>(data) : "", data ? length : 0);
        target->callback(text.c_str(), int(text.size()), target->user);
    } catch (...) {
    }
}

uint32_t CBvDevice::start_async_set_json(const async_set_json_param* param)
{
    void* h = connection_.handle();
    if (!h || !param)
        return 0;
    auto target = std::make_unique<JsonReplyTarget>();
    target->callback = param->callback;
    target->user = param->user;
    BvNetParamJson r = jsonRequest(param);
    r.replyCallback = &CBvDevice::async_set_reply;
    r.userData = target.get();
    // Held across the start: a reply that comes before the id is stored still finds its target,
    // and a stop of this id waits until it is stored.
    std::lock_guard<std::mutex> lock(async_mutex_);
    const uint32_t id = BvNetAsyncStartSetParamJson(h, &r);
    if (id)
        async_sets_[id] = std::move(target);
    return id;
}

int CBvDevice::stop_async_json(uint32_t id)
{
    void* h = connection_.handle();
    if (!h)
        return BV_ERR_FAIL;
    BvNetAsyncStopQueryParamJson(h, id);
    BvNetAsyncStopSetParamJson(h, id);
    // No reply runs after the stops returned: the target may go.
    std::lock_guard<std::mutex> lock(async_mutex_);
    async_sets_.erase(id);
    return BV_OK;
}

void CBvDevice::get_channel_status_rpt(int channel, uint8_t* out)
{
    if (!out)
        return;
    const RemoteChnEntry e = connection_.channel_status_entry(channel);
    std::memcpy(out, e.data(), e.size());
}
