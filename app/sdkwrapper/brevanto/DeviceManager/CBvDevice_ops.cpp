// CBvDevice's device operations that are not sessions: remote tests, the web-message reports,
// PTZ commands, the device's snapshot, parameter import and export, the upgrade start.
#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"

#include "sdkwrapper/brevanto/DeviceManager/PtzCommands.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"
#include "sdkwrapper/brevanto/DeviceManager/upgrade.h"

#include "BvNet/BvNet.h"
#include "BvNet/BvNetOperations.h"
#include "Common/JsonRead.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace jr = bvcommon::json;

int CBvDevice::remote_test(unsigned code, const char* json, bv_remote_test_callback callback, void* user)
{
    Json::Value request;
    if (!jr::parse(json, &request))
        return BV_ERR_JSON;
    {
        std::lock_guard<std::mutex> lock(web_mutex_);
        remote_test_slot_.callback = callback;
        remote_test_slot_.user = user;
    }
    return remote_test_.ParamRemoteTest(int(code), request) > 0 ? BV_OK : BV_ERR_FAIL;
}

void CBvDevice::set_cms_callback(bv_cms_callback callback, void* user)
{
    std::lock_guard<std::mutex> lock(web_mutex_);
    cms_slot_.callback = callback;
    cms_slot_.user = user;
}

void CBvDevice::SendMsgToWeb(int msg, int cls, const Json::Value& report)
{
    // Class 7 carries remote-test answers; class 5 only the web pages' message 35.
    if (cls != 7 && !(cls == 5 && msg == 35))
        return;
    Json::StreamWriterBuilder builder;
    const std::string text = Json::writeString(builder, report);
    // The callback runs under the slot's lock, so that a caller replacing it knows the old one
    // is no longer called once the replacement returned.
    std::lock_guard<std::mutex> lock(web_mutex_);
    if (cls == 7) {
        // Answers can carry Wi-Fi keys and account data: the log has their kind and size only.
        sdk_wrapper_log("[%s] call <remote_test_report> kind:%d length:%zu\n", connection_.device_name().c_str(), msg,
                        text.size());
        if (remote_test_slot_.callback)
            remote_test_slot_.callback(unsigned(msg), text.c_str(), remote_test_slot_.user);
    } else if (cms_slot_.callback) {
        cms_slot_.callback(35, text.c_str(), cms_slot_.user);
    }
}

namespace {

int ptzResult(int sdk) { return sdk == 1 ? BV_OK : sdk == 2 ? BV_ERR_NO_RIGHT : BV_ERR_FAIL; }

}  // namespace

int CBvDevice::ptz_operation(const char* json)
{
    const char* name = connection_.address().c_str();
    Json::Value request;
    if (!jr::parse(json, &request)) {
        sdk_wrapper_log("[%s] call <ptz_control start> error:bv_parse_json_error\n", name);
        return BV_ERR_JSON;
    }
    void* h = connection_.handle();
    const bool newVersion =
        h && jr::intMember<int>(jr::member(connection_.login_reply(), "autoFocus"), "PTZVersion") != 0;
    ptz::Plan p = ptz::plan(request, newVersion);
    if (p.commands.empty() || !h) {
        sdk_wrapper_log("[%s] call <ptz_control start> error:bv_parse_ptz_param_error\n", name);
        return BV_ERR_PTZ_PARAM;
    }
    // A cruise start programs the line first; a refused programming does not start it.
    for (size_t i = 0; i + 1 < p.commands.size(); ++i) {
        const int r = BvNetPTZControl(h, p.commands[i].code, p.commands[i].block.data());
        if (r != 1)
            return ptzResult(r);
    }
    ptz::Command& last = p.commands.back();
    const int r = BvNetPTZControl(h, last.code, last.block.data());
    sdk_wrapper_log("[%s] call <ptz_control start %s> result:%s\n", name, p.logTag, r ? "success" : "fail");
    return ptzResult(r);
}

int CBvDevice::new_ptz_operation(const char* json)
{
    const char* name = connection_.address().c_str();
    Json::Value request;
    if (!jr::parse(json, &request)) {
        sdk_wrapper_log("[%s] call <new_ptz_control start> error:bv_parse_json_error\n", name);
        return BV_ERR_JSON;
    }
    void* h = connection_.handle();
    ptz::Plan p = ptz::planNew(request);
    if (p.commands.empty() || !h) {
        sdk_wrapper_log("[%s] call <new_ptz_control start> error:bv_parse_ptz_param_error\n", name);
        return BV_ERR_PTZ_PARAM;
    }
    ptz::Command& c = p.commands.front();
    const int r = BvNetPTZControl(h, c.code, c.block.data());
    sdk_wrapper_log("[%s] call <new_ptz_control start normal> result:%s\n", name, r ? "success" : "fail");
    return ptzResult(r);
}

int CBvDevice::capture_picture_from_device(const char* json)
{
    const char* name = connection_.address().c_str();
    Json::Value request;
    if (!jr::parse(json, &request)) {
        sdk_wrapper_log("[%s] call <capture_from_device> error:bv_parse_json_error\n", name);
        return BV_ERR_JSON;
    }
    const uint32_t channel = jr::intMember<uint32_t>(request, "channel");
    const std::string path = jr::textMember(request, "picture name");
    void* h = connection_.handle();
    if (!h) {
        sdk_wrapper_log("[%s ch:%d] call <capture_from_device> error:bv_need_login_first\n", name, int(channel));
        return BV_ERR_NOT_LOGGED_IN;
    }
    BvNetCaptureParam p;
    std::memset(&p, 0, sizeof p);
    p.channel = channel;
    // At most 259 characters of the path: the field ends with a zero byte.
    std::memcpy(p.path, path.data(), std::min(path.size(), sizeof p.path - 1));
    const uint32_t eight = 8;
    std::memcpy(p.extra, &eight, 4);
    return BvNetCapture(h, &p) ? BV_OK : BV_ERR_FAIL;
}

namespace {

// The SDK's transfer answer: 1 done, 2 refused for lack of rights, 0 failed.
// A refusal for lack of rights is not "done": an import that changed nothing, or an export
// without data, would otherwise be reported to the user as carried out.
int transferResult(int sdk) { return sdk == 1 ? BV_OK : sdk == 2 ? BV_ERR_NO_RIGHT : BV_ERR_FAIL; }

void exportData(const void* data, uint32_t length, void* user, uint32_t)
{
    const auto* p = static_cast<const remote_export_param*>(user);
    if (p->callback)
        p->callback(data, length, p->user);
}

}  // namespace

int CBvDevice::start_import(const remote_import_param* param)
{
    // A length the import block cannot hold is refused before anything is copied or sent.
    if (!param->data || param->length < 0 || param->length > kBvNetImportMaxData)
        return BV_ERR_NULL_ARGUMENT;
    void* h = connection_.handle();
    if (!h)
        return BV_ERR_FAIL;
    std::vector<uint8_t> block(kBvNetImportHead + size_t(param->length), 0);
    const uint32_t total = uint32_t(block.size()), length = uint32_t(param->length);
    std::memcpy(block.data(), &total, 4);
    std::memcpy(block.data() + 4, &length, 4);
    std::memcpy(block.data() + kBvNetImportHead, param->data, length);
    const int r = BvNetRemoteParamImportNew(h, block.data());
    sdk_wrapper_log("[%s] call <import_param> result:%s\n", connection_.address().c_str(), r == 1 ? "success" : "fail");
    return transferResult(r);
}

int CBvDevice::start_export(const remote_export_param* param)
{
    void* h = connection_.handle();
    if (!h)
        return BV_ERR_FAIL;
    BvNetExportParam p;
    std::memset(&p, 0, sizeof p);
    p.callback = &exportData;
    p.userData = const_cast<remote_export_param*>(param);
    const int r = BvNetExportBackupNew(h, &p);
    sdk_wrapper_log("[%s] call <export_param> result:%s\n", connection_.address().c_str(), r == 1 ? "success" : "fail");
    return transferResult(r);
}

void* CBvDevice::start_upgrade(const char* json, bv_upgrade_callback callback, void* user)
{
    auto session = std::make_unique<upgrade>(this, connection_.handle(), connection_.address().c_str());
    if (session->start(json, callback, user) != 0)
        return nullptr;
    base_instance* s = session.release();
    add_session(s);
    return s;
}
