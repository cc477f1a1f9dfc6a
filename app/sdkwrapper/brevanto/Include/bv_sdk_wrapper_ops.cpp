// Wrapper functions of the device operations: parameter pages, PTZ, remote tests and the
// web-message callback. Like every wrapper function they never let an exception out.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/LiveHandles.h"
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/DeviceManager/ParamRouter.h"

#include "Common/JsonRead.h"

#include <cstring>

namespace jr = bvcommon::json;

namespace {

struct Envelope
{
    CParamBase* page = nullptr;
    int type = 0;
    std::string data;
};

// The envelope's page and operation: 0, or -3 (not JSON) / -11 (no such page).
int readEnvelope(const char* request, Envelope* e)
{
    Json::Value v;
    if (!jr::parse(request, &v))
        return BV_ERR_JSON;
    e->type = jr::intMember<int>(v, "type");
    e->data = jr::textMember(v, "data");
    e->page = find_param_page(jr::intMember<int>(v, "message"));
    return e->page ? BV_OK : BV_ERR_NO_PAGE;
}

// Runs fn on the device the handle names; -4 for none, -1 for anything thrown.
template <typename Fn>
int onDevice(const void* device, Fn&& fn)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        return d ? fn(*d) : BV_ERR_NO_DEVICE;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

}  // namespace

int bv_query_param(void* device, const char* request, char* answer, int answerSize)
{
    try {
        init_global_param_page();
        CBvDevice* d = CBvDevice::get_device(device);
        if (!d)
            return BV_ERR_NO_DEVICE;
        Envelope e;
        if (const int r = readEnvelope(request, &e))
            return r;
        return copy_query_answer(route_query(*e.page, d, device, e.type, e.data), answer, answerSize);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_set_param(void* device, const char* request, const char* data)
{
    try {
        init_global_param_page();
        CBvDevice* d = CBvDevice::get_device(device);
        if (!d)
            return BV_ERR_NO_DEVICE;
        Envelope e;
        if (const int r = readEnvelope(request, &e))
            return r;
        const int r = route_set(*e.page, d, device, e.type, data ? data : "");
        return r == 1 ? BV_OK : r == 2 ? BV_ERR_NO_RIGHT : BV_ERR_FAIL;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_ptz_control(void* device, const char* json)
{
    return onDevice(device, [&](CBvDevice& d) { return d.ptz_operation(json); });
}

int bv_new_ptz_control(void* device, const char* json)
{
    return onDevice(device, [&](CBvDevice& d) { return d.new_ptz_operation(json); });
}

int bv_capture_picture_from_device(void* device, const char* json)
{
    return onDevice(device, [&](CBvDevice& d) { return d.capture_picture_from_device(json); });
}

int bv_remote_import(const remote_import_param* param)
{
    return onDevice(param ? param->device : nullptr, [&](CBvDevice& d) { return d.start_import(param); });
}

int bv_remote_export(const remote_export_param* param)
{
    return onDevice(param ? param->device : nullptr, [&](CBvDevice& d) { return d.start_export(param); });
}

void* bv_start_upgrade(void* device, const char* json, bv_upgrade_callback callback, void* user)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        void* s = d ? d->start_upgrade(json, callback, user) : nullptr;
        if (!s)
            return nullptr;
        void* h = liveSessions().handleOf(static_cast<base_instance*>(s));
        if (!h)
            d->stop_session(s);  // no handle left in the table
        return h;
    } catch (...) {
        return nullptr;
    }
}

int bv_stop_upgrade(void* session)
{
    try {
        base_instance* s = base_instance::lookup(session);
        if (!s || !s->device_ || !liveDevices().handleOf(s->device_))
            return BV_ERR_NO_SESSION;
        return s->device_->stop_session(s);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_remote_test(void* device, unsigned code, const char* json, bv_remote_test_callback callback, void* user)
{
    return onDevice(device, [&](CBvDevice& d) { return d.remote_test(code, json, callback, user); });
}

int bv_cms_register_callback(void* device, const cms_register_callback_param* param)
{
    try {
        CBvDevice* d = CBvDevice::get_device(device);
        if (!d)
            return BV_ERR_NO_SESSION;
        d->set_cms_callback(param ? param->callback : nullptr, param ? param->user : nullptr);
        return BV_OK;
    } catch (...) {
        return BV_ERR_FAIL;
    }
}
