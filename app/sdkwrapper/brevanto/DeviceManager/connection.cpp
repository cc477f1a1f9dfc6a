#include "sdkwrapper/brevanto/DeviceManager/connection.h"

#include "sdkwrapper/brevanto/DeviceManager/ConnectionStarter.h"
#include "sdkwrapper/brevanto/DeviceManager/LoginRequest.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"
#include "sdkwrapper/BvStatusTexts.h"

#include "BvNet/BvNet.h"

#include "Common/JsonRead.h"

#include <cstring>
#include <memory>

namespace {

std::string writeJson(const Json::Value& v)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, v);
}

using bvcommon::json::boolMember;
using bvcommon::json::textMember;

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
    case 115: return CertificateChanged;
    case 116: return DeviceInfoUnreadable;
    case 117: return PlainBasicRefused;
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
    {
        std::lock_guard<std::mutex> data(data_mutex_);
        tables_.remoteChnStatus.clear();
        tables_.hasRemoteChnStatus = false;
        tables_.alarmChanged = false;
    }
    std::lock_guard<std::mutex> lock(start_mutex_);
    handle_ = nullptr;
    clear_callbacks();
}

void connection::logout()
{
    // A queued start is dropped and a running one waited for: no start of this login runs
    // after this line, so the handle read below is final.
    if (const ConnectionStarter::Ticket pending = pending_start_.exchange(0))
        ConnectionStarter::instance().cancel(pending);
    if (!open_ && !handle())
        return;
    // The flag goes first: BvNetConnectionStop waits for a running callback, which then finds
    // the connection closed and reports nothing more.
    stop_connection();
    sdk_wrapper_log("[%s] call <connection logout> result:success\n", device_name_.c_str());
}

// What a queued start needs: the connection record and the texts its pointers point at.
struct connection::StartRecord
{
    std::string address, user, password, ddns, terminal;
    BvNetConnectionParam param;
};

int connection::login(const device_login_param* param)
{
    if (open_ || handle() || pending_start_)
        logout();
    Json::Value req;
    if (!param || !bvcommon::json::parse(param->json, &req) || !req.isObject()) {
        sdk_wrapper_log("[%s] call <connection login> error:bv_parse_json_error\n", device_name_.c_str());
        return BV_ERR_JSON;
    }
    disable_auto_send_ = boolMember(req, "disable auto send msg");
    status_callback_ = param->status_callback;
    report_callback_ = param->report_callback;
    alarm_callback_ = param->alarm_callback;
    user_ = param->user;

    address_ = textMember(req, "ip or id");
    const Json::Value& port = bvcommon::json::member(req, "port");
    const Json::Value& mediaPort = bvcommon::json::member(req, "media port");
    if (!port.isNull())
        port_ = bvcommon::json::toInt<int>(port);
    else if (!mediaPort.isNull())
        port_ = bvcommon::json::toInt<int>(mediaPort);
    device_name_ = address_;
    std::string terminal = textMember(req, "remote_terminal_info");
    if (terminal.empty())
        terminal = "mac";
    password_ = textMember(req, "password");
    if (port_ < 0 || port_ > 65535) {
        sdk_wrapper_log("[%s] call <connection login> error:bad port %d\n", device_name_.c_str(), port_);
        clear_callbacks();
        return BV_ERR_FAIL;
    }
    auto start = std::make_shared<StartRecord>();
    start->address = address_;
    start->user = textMember(req, "user");
    start->password = password_;
    start->ddns = textMember(req, "ddns id server addr");
    start->terminal = terminal;

    {
        std::lock_guard<std::mutex> lock(data_mutex_);
        device_info_.fill(0);
        http_login_info_.fill(0);
        tables_.clearChannelTables();
        http_channel_names_.fill(std::string());
        http_abilities_ = HttpAbilities{};
    }

    BvNetConnectionParam& p = start->param;
    std::memset(&p, 0, sizeof p);
    p.address = start->address.c_str();
    p.port = uint32_t(port_);
    p.user = start->user.c_str();
    p.password = start->password.c_str();
    p.userData = this;
    p.autoReconnect = 1;
    p.messageCallback = &connection::BvNetAlarmRptCallbackFun;
    p.subscribeAlarm = 1;
    if (bvcommon::json::hasMember(req, "enable_http_check"))
        p.protocolBits = boolMember(req, "enable_http_check") ? 7 : 1;
    if (bvcommon::json::hasMember(req, "protocol"))
        p.protocolBits = login_protocol_flags(textMember(req, "protocol"));
    p.p2pType = login_p2p_type_number(textMember(req, "p2p type"));
    p.p2pServer = start->ddns.empty() ? nullptr : start->ddns.c_str();
    p.editionType = login_oem_number(textMember(req, "oem type"));
    p.httpLoginCallback = &connection::BvNetHttpConnectionCallbackFun;
    p.statusCallbackEx = &connection::BvNetConnectionCallbackFun;
    p.terminalInfo = start->terminal.c_str();

    // The start makes the connection's thread and client, too slow for the caller's (GUI)
    // thread under load: it is queued, and its outcome arrives as the connection's statuses.
    // The loop may report before the start call returns; the flag must already be set.
    open_ = true;
    pending_start_ = ConnectionStarter::instance().post([this, start] { start_queued(*start); });
    return BV_OK;
}

// On the starter's thread. logout() cancels or waits for this before the connection changes or
// goes, so `this` is alive throughout.
void connection::start_queued(const StartRecord& start)
{
    void* started = nullptr;
    {
        std::lock_guard<std::mutex> lock(start_mutex_);
        if (open_)
            started = handle_ = BvNetConnectionStartV1(&start.param);
    }
    if (!started) {
        open_ = false;
        clear_callbacks();
    }
    sdk_wrapper_log("[%s] call <connection login> result:%s\n", device_name_.c_str(), started ? "success" : "fail");
}

void connection::clear_callbacks()
{
    status_callback_ = nullptr;
    report_callback_ = nullptr;
    alarm_callback_ = nullptr;
    user_ = nullptr;
}

// The SDK's threads must never see an exception of ours: every entry catches.
void connection::BvNetConnectionCallbackFun(int code, void* data, void* user)
{
    try {
        if (user)
            static_cast<connection*>(user)->handle_status(code, data, nullptr, nullptr);
    } catch (...) {
    }
}

void connection::BvNetHttpConnectionCallbackFun(int code, const char* deviceInfo, const char* channelInfo, void* user)
{
    try {
        if (user)
            static_cast<connection*>(user)->handle_status(code, nullptr, deviceInfo, channelInfo);
    } catch (...) {
    }
}

void connection::BvNetAlarmRptCallbackFun(uint16_t kind, void* data, uint32_t length, void* user)
{
    try {
        if (user)
            static_cast<connection*>(user)->handle_report(kind, static_cast<const uint8_t*>(data), length);
    } catch (...) {
    }
}

ReportContext connection::report_context_locked() const
{
    const uint8_t* info = device_info_.data();
    const size_t size = device_info_.size();
    ReportContext ctx;
    ctx.deviceKind = login_reply_device_kind(info, size);
    ctx.channelNum = login_reply_channel_count(info, size);
    ctx.analogChNum = login_reply_analog_count(info, size);
    ctx.getAlarmChns = (info[0x0F7] >> 2) & 1u;
    uint32_t pageControl = 0;
    std::memcpy(&pageControl, info + 0x1A0, 4);
    ctx.wholeStatusAlarms = (pageControl >> 18) & 1u;
    ctx.open = open_;
    ctx.address = address_;
    return ctx;
}

void connection::send_status_request(uint16_t subType)
{
    if (void* h = handle()) {
        BvNetSimpleCmdParam cmd;
        std::memset(&cmd, 0, sizeof cmd);
        cmd.mainType = 890;
        cmd.subType = subType;
        BvNetSimpleCmd(h, &cmd);
    }
}

void connection::deliver(const ReportOutbox& out)
{
    for (const ReportAction& a : out) {
        switch (a.kind) {
        case ReportAction::JsonReport:
            if (bv_report_callback cb = report_callback_)
                if (open_)
                    cb(a.type.c_str(), a.text.c_str(), user_);
            break;
        case ReportAction::LogLine: sdk_wrapper_log("%s", a.text.c_str()); break;
        case ReportAction::StatusRequest: send_status_request(a.subType); break;
        }
    }
}

void connection::handle_report(uint16_t kind, const uint8_t* data, uint32_t length)
{
    if (!open_)
        return;
    if (report_callback_) {
        if (kind == 65503) {
            // The switch's own JSON text, handed on byte for byte with a terminating zero.
            if (data && length)
                report_callback_("BvSDKSwitchAlarmStatusEx",
                                 std::string(reinterpret_cast<const char*>(data), length).c_str(), user_);
        } else if (kind >= kHttpDeviceInfoReport && kind <= kHttpAlarmEventReport) {
            if (data && length)
                http_report(kind, std::string(reinterpret_cast<const char*>(data), length));
        } else {
            ReportOutbox out;
            {
                std::lock_guard<std::mutex> lock(data_mutex_);
                alarm_report_to_json(tables_, report_context_locked(), kind, data, length, out);
            }
            deliver(out);
        }
    }
    if (length > uint32_t(INT32_MAX))
        return;
    if (bv_alarm_callback cb = alarm_callback_)
        if (open_)
            cb(int(kind), reinterpret_cast<const char*>(data), int(length), user_);
}

RemoteChnEntry connection::channel_status_entry(int channel) const
{
    std::lock_guard<std::mutex> lock(data_mutex_);
    const int channels = login_reply_channel_count(device_info_.data(), device_info_.size());
    if (!tables_.hasRemoteChnStatus || channel < 0 || channel >= channels ||
        size_t(channel) >= tables_.remoteChnStatus.size())
        return RemoteChnEntry{};
    return tables_.remoteChnStatus[size_t(channel)];
}

uint16_t connection::all_status_word340() const
{
    std::lock_guard<std::mutex> lock(data_mutex_);
    return uint16_t(tables_.allStatus[340] | (tables_.allStatus[341] << 8));
}

connection::HttpAbilities connection::http_abilities() const
{
    std::lock_guard<std::mutex> lock(data_mutex_);
    return http_abilities_;
}

connection::LoginData connection::login_data() const
{
    LoginData d;
    std::lock_guard<std::mutex> lock(data_mutex_);
    d.info = device_info_;
    d.lastStatus = last_status_;
    return d;
}

// The reply is built from a copy: the GUI thread asks for it while status and report
// handling on the connection's thread take the same mutex.
Json::Value connection::login_reply() const
{
    const LoginData d = login_data();
    return login_reply_object(d.info.data(), d.info.size(), d.lastStatus);
}

void connection::http_report(uint16_t kind, const std::string& text)
{
    ReportOutbox out;
    {
        std::lock_guard<std::mutex> lock(data_mutex_);
        ReportContext ctx = report_context_locked();
        http_report_to_json(tables_, HttpReportTarget{http_channel_names_, http_abilities_, device_info_.data(), device_info_.size()},
                            ctx, kind, text, out);
    }
    deliver(out);
}

std::string connection::http_channel_name(int channel) const
{
    std::lock_guard<std::mutex> lock(data_mutex_);
    return channel >= 0 && channel < kReportChannels ? http_channel_names_[size_t(channel)] : std::string();
}

void connection::refresh_http_login_info()
{
    std::array<uint8_t, kHttpLoginInfoSize> info{};
    if (BvNetGetHttpDevInfo(handle(), info.data(), uint32_t(info.size())) != 1)
        return;
    std::lock_guard<std::mutex> lock(data_mutex_);
    http_login_info_ = info;
}

Json::Value connection::http_login_info_json() const
{
    BvNetHttpDevInfo r;
    {
        std::lock_guard<std::mutex> lock(data_mutex_);
        std::memcpy(&r, http_login_info_.data(), sizeof r);
    }
    auto text = [](const char* p, size_t n) { return std::string(p, strnlen(p, n)); };
    Json::Value info(Json::objectValue);
    info["real_ip_or_id"] = text(r.realIpOrId, sizeof r.realIpOrId);
    info["ip"] = text(r.ip, sizeof r.ip);
    info["port"] = r.port;
    // Token and cookie travel to the device object in "info" only; they are never logged.
    info["token"] = text(r.token, sizeof r.token);
    info["cookie"] = text(r.cookie, sizeof r.cookie);
    info["is_https"] = int(int8_t(r.isHttps));
    info["password_enc"] = int(int8_t(r.passwordEnc));
    const std::string user = text(r.userName, sizeof r.userName);
    if (!user.empty())
        info["username"] = user;
    info["support_recover_password"] = int(int8_t(r.supportRecoverPassword));
    info["use_recover_password"] = int(int8_t(r.useRecoverPassword));
    return info;
}

bool connection::refresh_device_info(bool statusRequests)
{
    {
        std::lock_guard<std::mutex> lock(data_mutex_);
        device_info_.fill(0);
        http_login_info_.fill(0);
        tables_.clearAll();
        http_abilities_ = HttpAbilities{};
    }
    std::array<uint8_t, kDeviceInfoSize> info{};
    if (BvNetGetDevInfo(handle(), info.data(), uint32_t(info.size())) != 1)
        return false;
    int kind = 0;
    uint32_t flags = 0;
    {
        std::lock_guard<std::mutex> lock(data_mutex_);
        device_info_ = info;
        tables_.clearAlarmTable();
        kind = login_reply_device_kind(info.data(), info.size());
        std::memcpy(&flags, info.data() + 0xE4, 4);
    }
    if (!statusRequests || disable_auto_send_)
        return true;
    // The device's first status reports: remote channels and the whole device.
    if (kind == 3 || kind == 6) {
        send_status_request(611);
        send_status_request(610);
    } else if (kind == 4) {
        send_status_request(610);
    }
    if ((flags >> 22) & 1u) {  // "IntelligentAnalysis"
        send_status_request(612);
        send_status_request(613);
    }
    return true;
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
    ReportOutbox out;
    {
        std::lock_guard<std::mutex> lock(data_mutex_);
        const ReportContext ctx = report_context_locked();
        if (ctx.deviceKind == 3 || ctx.deviceKind == 6 || !report_callback_)
            return;
        send_all_channels_online(tables_, ctx, out);
    }
    deliver(out);
}

void connection::handle_status(int code, const void* data, const char* deviceInfo, const char* channelInfo)
{
    if (!open_ || !status_callback_)
        return;
    switch (code) {
    case 101:
        login_kind_ = 3;
        refresh_device_info(true);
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
        if (refresh_device_info(false))
            refresh_http_login_info();
        break;
    case 154:
        refresh_http_login_info();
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
            Json::Value info = http_login_info_json();
            // The conversions' reports reach the device object before the status text.
            if (deviceInfo) {
                info["device_info"] = deviceInfo;
                http_report(kHttpDeviceInfoReport, deviceInfo);
            }
            if (channelInfo) {
                info["channel_info"] = channelInfo;
                http_report(kHttpChannelInfoReport, channelInfo);
            }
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
    const LoginData d = login_data();
    return login_reply_text(d.info.data(), d.info.size(), d.lastStatus);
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
