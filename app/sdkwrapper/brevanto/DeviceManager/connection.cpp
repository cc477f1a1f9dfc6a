#include "sdkwrapper/brevanto/DeviceManager/connection.h"

#include "sdkwrapper/brevanto/DeviceManager/LoginRequest.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"
#include "sdkwrapper/BvStatusTexts.h"

#include "BvNet/BvNet.h"

#include <cstring>
#include <memory>

namespace {

std::string writeJson(const Json::Value& v)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, v);
}

bool parseJson(const char* text, Json::Value* out)
{
    if (!text)
        return false;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    return reader->parse(text, text + std::strlen(text), out, nullptr);
}

std::string textMember(const Json::Value& o, const char* key)
{
    const Json::Value v = o.get(key, Json::Value());
    return v.isString() ? v.asString() : std::string();
}

bool boolMember(const Json::Value& o, const char* key)
{
    const Json::Value v = o.get(key, Json::Value());
    return v.isBool() ? v.asBool() : (v.isIntegral() ? v.asInt64() != 0 : false);
}

// The login status text of a connection code, or null when the code sends none.
const char* loginStatusText(int code)
{
    using namespace BvLoginStatus;
    switch (code) {
    case 0: return Connecting;
    case 2:
    case 3:
    case 4: return Close;
    case 101: return Success;
    case 102: return UserLogined;
    case 103:
    case 104: return UserOrPasswordError;
    // A failed login ends the "connecting" state; the loop tries again by itself.
    case 105: return BvLoginStatus::UnknownError;
    case 106: return UserNoRight;
    case 107: return IpFilter;
    case 108: return MaxUser;
    case 110: return UserDisabled;
    case 111: return ForceChangePassword;
    case 112: return ForceCloseBrower;
    case 113: return ForbiddenIp;
    case 114: return SrpDowngradeRefused;
    case 151:
    case 152: return Success;
    case 153: return LoginFailedOrBlock;
    case 154: return FirstLogin;
    case 155: return IllegalParam;
    default: return nullptr;
    }
}

}  // namespace

connection::~connection() { logout(); }

void* connection::handle() const
{
    std::lock_guard<std::mutex> lock(start_mutex_);
    return handle_;
}

void connection::stop_connection()
{
    open_ = false;
    void* h = handle();
    if (h)
        BvNetConnectionStop(&h);
    std::lock_guard<std::mutex> lock(start_mutex_);
    handle_ = nullptr;
    status_callback_ = nullptr;
    report_callback_ = nullptr;
    alarm_callback_ = nullptr;
    user_ = nullptr;
}

void connection::logout()
{
    if (!open_ && !handle())
        return;
    // The flag goes first: BvNetConnectionStop waits for a running callback, which then finds
    // the connection closed and reports nothing more.
    stop_connection();
    sdk_wrapper_log("[%s] call <connection logout> result:success\n", device_name_.c_str());
}

int connection::login(const device_login_param* param)
{
    if (open_ || handle())
        logout();
    Json::Value req;
    if (!param || !parseJson(param->json, &req) || !req.isObject()) {
        sdk_wrapper_log("[%s] call <connection login> error:bv_parse_json_error\n", device_name_.c_str());
        return BV_ERR_JSON;
    }
    disable_auto_send_ = boolMember(req, "disable auto send msg");
    status_callback_ = param->status_callback;
    report_callback_ = param->report_callback;
    alarm_callback_ = param->alarm_callback;
    user_ = param->user;

    address_ = textMember(req, "ip or id");
    const Json::Value port = req.get("port", Json::Value());
    const Json::Value mediaPort = req.get("media port", Json::Value());
    if (!port.isNull())
        port_ = port.isIntegral() ? port.asInt() : 0;
    else if (!mediaPort.isNull())
        port_ = mediaPort.isIntegral() ? mediaPort.asInt() : 0;
    device_name_ = address_;
    std::string terminal = textMember(req, "remote_terminal_info");
    if (terminal.empty())
        terminal = "mac";
    const std::string user = textMember(req, "user");
    password_ = textMember(req, "password");
    const std::string ddns = textMember(req, "ddns id server addr");

    {
        std::lock_guard<std::mutex> lock(data_mutex_);
        device_info_.fill(0);
        chn_online_.clear();
        chn_status_ex_.clear();
    }

    BvNetConnectionParam p;
    std::memset(&p, 0, sizeof p);
    p.address = address_.c_str();
    p.port = uint32_t(port_);
    p.user = user.c_str();
    p.password = password_.c_str();
    p.userData = this;
    p.autoReconnect = 1;
    p.messageCallback = &connection::BvNetAlarmRptCallbackFun;
    p.subscribeAlarm = 1;
    if (req.isMember("enable_http_check"))
        p.protocolBits = boolMember(req, "enable_http_check") ? 7 : 1;
    if (req.isMember("protocol"))
        p.protocolBits = login_protocol_flags(textMember(req, "protocol"));
    p.p2pType = login_p2p_type_number(textMember(req, "p2p type"));
    p.p2pServer = ddns.empty() ? nullptr : ddns.c_str();
    p.editionType = login_oem_number(textMember(req, "oem type"));
    p.httpLoginCallback = &connection::BvNetHttpConnectionCallbackFun;
    p.statusCallbackEx = &connection::BvNetConnectionCallbackFun;
    p.terminalInfo = terminal.c_str();

    // The loop may report before the call returns; the flag must already be set.
    void* started = nullptr;
    {
        std::lock_guard<std::mutex> lock(start_mutex_);
        open_ = true;
        started = handle_ = BvNetConnectionStartV1(&p);
    }
    if (!started) {
        open_ = false;
        status_callback_ = nullptr;
        report_callback_ = nullptr;
        alarm_callback_ = nullptr;
        user_ = nullptr;
    }
    sdk_wrapper_log("[%s] call <connection login> result:%s\n", device_name_.c_str(), started ? "success" : "fail");
    return started ? BV_OK : BV_ERR_FAIL;
}

void connection::BvNetConnectionCallbackFun(int code, void* data, void* user)
{
    if (user)
        static_cast<connection*>(user)->handle_status(code, data, nullptr, nullptr);
}

void connection::BvNetHttpConnectionCallbackFun(int code, const char* deviceInfo, const char* channelInfo, void* user)
{
    if (user)
        static_cast<connection*>(user)->handle_status(code, nullptr, deviceInfo, channelInfo);
}

void connection::BvNetAlarmRptCallbackFun(uint16_t kind, void* data, uint32_t length, void* user)
{
    auto* self = static_cast<connection*>(user);
    if (!self || !self->open_ || !self->alarm_callback_)
        return;
    if (length > uint32_t(INT32_MAX))
        return;
    self->alarm_callback_(int(kind), static_cast<const char*>(data), int(length), self->user_);
}

void connection::refresh_device_info()
{
    std::array<uint8_t, kDeviceInfoSize> info{};
    const bool ok = BvNetGetDevInfo(handle(), info.data(), uint32_t(info.size())) == 1;
    std::lock_guard<std::mutex> lock(data_mutex_);
    device_info_ = ok ? info : std::array<uint8_t, kDeviceInfoSize>{};
    chn_online_.clear();
    chn_status_ex_.clear();
    // The status requests that follow a login need a simple-command entry of the network SDK,
    // which it does not offer yet; the device's reports still arrive when it sends them itself.
}

void connection::send_status(const Json::Value& status, bool keepAsLast)
{
    const std::string text = writeJson(status);
    if (keepAsLast) {
        std::lock_guard<std::mutex> lock(data_mutex_);
        last_status_ = status;
    }
    if (bv_status_callback cb = status_callback_)
        cb(text.c_str(), user_);
}

void connection::send_channel_online()
{
    const int kind = device_kind();
    if (kind == 3 || kind == 6 || !report_callback_)
        return;
    const int channels = channel_number();
    Json::Value online(Json::arrayValue), onlineEx(Json::arrayValue);
    std::string marks = "{";
    {
        std::lock_guard<std::mutex> lock(data_mutex_);
        chn_online_.assign(size_t(channels), 1);
        chn_status_ex_.assign(size_t(channels), 1);
    }
    for (int i = 0; i < channels; ++i) {
        Json::Value a(Json::objectValue), b(Json::objectValue);
        a["online"] = true;
        b["online"] = 1;
        online.append(a);
        onlineEx.append(b);
        marks += "1";
    }
    marks += "}";
    if (!online.empty())
        report_callback_("BvSDKChannelStatus", writeJson(online).c_str(), user_);
    sdk_wrapper_log("[%s] ===channel_status:%s\n", device_name_.c_str(), marks.c_str());
    if (!onlineEx.empty())
        report_callback_("BvSDKChannelStatusEx", writeJson(onlineEx).c_str(), user_);
}

void connection::handle_status(int code, const void* data, const char* deviceInfo, const char* channelInfo)
{
    if (!open_ || !status_callback_)
        return;
    switch (code) {
    case 101:
        login_kind_ = 3;
        refresh_device_info();
        break;
    case 121:
    case 122:
    case 127: {
        uint16_t ids[3] = {0, 0, 0};
        if (data)
            std::memcpy(ids, static_cast<const uint8_t*>(data) + 8, sizeof ids);
        std::lock_guard<std::mutex> lock(data_mutex_);
        p2p_mode_ = code == 121 ? BvLoginStatus::P2PMode : code == 122 ? BvLoginStatus::RelayMode : BvLoginStatus::LanMode;
        vid_ = ids[0];
        pid_ = ids[1];
        gid_ = ids[2];
        break;
    }
    case 151:
    case 152:
        login_kind_ = code == 151 ? 2 : 1;
        refresh_device_info();
        break;
    case 156:
    case 157: {
        std::lock_guard<std::mutex> lock(data_mutex_);
        p2p_mode_.clear();
        vid_ = pid_ = gid_ = 0;
        break;
    }
    default:
        break;
    }

    if (const char* text = loginStatusText(code)) {
        Json::Value status(Json::objectValue);
        status["status"] = text;
        if (code == 151 || code == 152 || code == 154) {
            // The HTTP login details come from the network SDK's HTTP side, which this build
            // reaches only through the texts of the call.
            Json::Value info(Json::objectValue);
            info["real_ip_or_id"] = address_;
            info["ip"] = address_;
            info["port"] = port_;
            info["token"] = "";
            info["cookie"] = "";
            info["is_https"] = 0;
            info["password_enc"] = 0;
            info["support_recover_password"] = 0;
            info["use_recover_password"] = 0;
            if (deviceInfo)
                info["device_info"] = deviceInfo;
            if (channelInfo)
                info["channel_info"] = channelInfo;
            status["info"] = info;
        }
        send_status(status, true);
        if (code == 101 || code == 151 || code == 152) {
            Json::Value p2p(Json::objectValue);
            {
                std::lock_guard<std::mutex> lock(data_mutex_);
                if (!p2p_mode_.empty()) {
                    p2p["status"] = p2p_mode_;
                    if (vid_ || pid_ || gid_) {
                        p2p["vid"] = vid_;
                        p2p["pid"] = pid_;
                        p2p["gid"] = gid_;
                    }
                }
            }
            if (!p2p.empty())
                send_status(p2p, false);
        }
    }
    if (code == 101)
        send_channel_online();
}

std::string connection::get_login_rsp() const
{
    std::lock_guard<std::mutex> lock(data_mutex_);
    return login_reply_text(device_info_.data(), device_info_.size(), last_status_);
}

int connection::device_kind() const
{
    std::lock_guard<std::mutex> lock(data_mutex_);
    return login_reply_device_kind(device_info_.data(), device_info_.size());
}

int connection::channel_number() const
{
    std::lock_guard<std::mutex> lock(data_mutex_);
    return login_reply_channel_count(device_info_.data(), device_info_.size());
}

int connection::analog_channel_number() const
{
    std::lock_guard<std::mutex> lock(data_mutex_);
    return login_reply_analog_count(device_info_.data(), device_info_.size());
}

Json::Value connection::last_status() const
{
    std::lock_guard<std::mutex> lock(data_mutex_);
    return last_status_;
}
