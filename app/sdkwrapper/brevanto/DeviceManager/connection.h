#pragma once
// One device's network SDK connection: the login request turned into the SDK's connection
// record, the SDK's status codes turned into login status texts, and the login data the
// login reply is built from. Status handling runs on the SDK's connection thread; the login
// data and the report tables it writes are guarded by one mutex so that the GUI thread reads a
// consistent copy; readers copy one entry out under it. Callbacks are never called under it.
// The SDK connection itself is started on the starter's thread (ConnectionStarter.h).
#include "sdkwrapper/brevanto/DeviceManager/HttpReports.h"
#include "sdkwrapper/brevanto/DeviceManager/LoginReply.h"
#include "sdkwrapper/brevanto/DeviceManager/ReportTables.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include <json/json.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class connection
{
public:
    connection() = default;
    ~connection();
    connection(const connection&) = delete;
    connection& operator=(const connection&) = delete;

    int login(const device_login_param* param);
    void logout();

    static void BvNetConnectionCallbackFun(int code, void* data, void* user);
    static void BvNetHttpConnectionCallbackFun(int code, const char* deviceInfo, const char* channelInfo,
                                               void* user);
    static void BvNetAlarmRptCallbackFun(uint16_t kind, void* data, uint32_t length, void* user);

    void handle_status(int code, const void* data, const char* deviceInfo, const char* channelInfo);

    std::string get_login_rsp() const;
    int device_kind() const;
    int channel_number() const;
    int analog_channel_number() const;
    int login_kind() const { return login_kind_.load(); }
    Json::Value last_status() const;
    Json::Value login_reply() const;
    // The device information record of the login, as the device sent it.
    std::array<uint8_t, kDeviceInfoSize> device_info() const { return login_data().info; }

    // One report as the network SDK hands it over (also the entry of the tests and tools).
    void handle_report(uint16_t kind, const uint8_t* data, uint32_t length);
    // The kept remote channel entry of a channel below ChannelNum, else zeros (312 bytes).
    RemoteChnEntry channel_status_entry(int channel) const;
    // The 16-bit field at byte 340 of the last whole-device status.
    uint16_t all_status_word340() const;
    // Per-channel abilities and device flags of devices of the HTTP API, filled from their reports.
    using HttpAbilities = ::HttpAbilities;
    HttpAbilities http_abilities() const;
    // The channel names an HTTP-API device gave (empty for others).
    std::string http_channel_name(int channel) const;

    void* handle() const;
    const std::string& device_name() const { return device_name_; }
    const std::string& address() const { return address_; }
    const std::string& password() const { return password_; }
    int port() const { return port_; }

private:
    struct StartRecord;
    void start_queued(const StartRecord& start);
    void clear_callbacks();
    void stop_connection();
    // The login record and last status, copied under the data mutex.
    struct LoginData
    {
        std::array<uint8_t, kDeviceInfoSize> info{};
        Json::Value lastStatus;
    };
    LoginData login_data() const;
    // After a login success; status requests follow a private-protocol login only.
    bool refresh_device_info(bool statusRequests);
    // The HTTP login information of an HTTP-API connection; "info" of the status texts.
    void refresh_http_login_info();
    Json::Value http_login_info_json() const;
    void http_report(uint16_t kind, const std::string& text);
    void send_status(const Json::Value& status, bool keepAsLast);
    void send_channel_online();
    ReportContext report_context_locked() const;
    void deliver(const ReportOutbox& out);
    void send_status_request(uint16_t subType);

    // Held while the connection starts, so that a login reported before the start call has
    // returned still finds the handle; never held while the connection stops.
    mutable std::mutex start_mutex_;
    void* handle_ = nullptr;
    std::string device_name_;
    std::string address_;
    std::string password_;
    int port_ = 0;
    bool disable_auto_send_ = false;

    mutable std::mutex data_mutex_;  // device information, last status, P2P mode
    std::array<uint8_t, kDeviceInfoSize> device_info_{};
    Json::Value last_status_{Json::objectValue};
    std::string p2p_mode_;
    uint16_t vid_ = 0, pid_ = 0, gid_ = 0;
    ReportTables tables_;
    HttpAbilities http_abilities_;
    std::array<std::string, kReportChannels> http_channel_names_;
    static constexpr size_t kHttpLoginInfoSize = 1512;
    std::array<uint8_t, kHttpLoginInfoSize> http_login_info_{};

    std::atomic<bool> open_{false};
    // The ticket of a start still queued or running on the starter's thread; 0 once it is
    // cancelled or the login was a logout. Written on the caller's thread only.
    std::atomic<uint64_t> pending_start_{0};
    std::atomic<int> login_kind_{0};
    bv_status_callback status_callback_ = nullptr;
    bv_report_callback report_callback_ = nullptr;
    bv_alarm_callback alarm_callback_ = nullptr;
    void* user_ = nullptr;
};
