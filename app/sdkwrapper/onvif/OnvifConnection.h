#pragma once
// The login session of one ONVIF device inside its CONVIFDevice: logs in and out through the
// ONVIF library and turns what the library reports on its own threads into the family's JSON
// status texts and channel reports. It also holds the device information block in the
// family's login-reply layout, from which the login answer is built.
//
// The library's callbacks carry a connection id, not an address: a registry under
// s_conn_mutex maps live ids to connections, so a report for a connection that has logged out
// (or a later one at the same address) is dropped. Logout unregisters under the mutex and stops
// the library connection outside it, so a callback waiting for the mutex never holds up the
// library's stop.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class onvif_connection
{
public:
    static constexpr size_t kBlockSize = 1232;

    onvif_connection() = default;
    ~onvif_connection();
    onvif_connection(const onvif_connection&) = delete;
    onvif_connection& operator=(const onvif_connection&) = delete;

    // 0 the library gave a handle; -1 it gave none; -3 the login JSON does not parse.
    int login(const device_login_param* param);
    int logout();

    // The login answer's JSON text from the block (refreshed first once the login has come
    // to "success" or to a report: before that it is the all-zero block of the login).
    std::string get_login_rsp();
    int channel_number();
    int device_type();
    void* library_handle();

    // The parameter JSON of the settings window: query 0, -1 refused or failed, -3 not JSON,
    // -6 the answer does not fit; set 0, -1, -3.
    int query_param(const char* json, char* answer, int length);
    int set_param(const char* json);
    // Four bytes as dotted text, and back: false unless four decimal numbers 0-255.
    static std::string byteToQString(const uint8_t bytes[4]);
    static bool QStringTobyte(const std::string& text, uint8_t out[4]);

    // The status text of a library status code ("" for codes without one).
    static const char* status_text(int code);
    // The login answer of a block, and the block's refresh from the library's copy.
    static std::string login_rsp_of(const std::array<uint8_t, kBlockSize>& block);
    static void stamp_type(std::array<uint8_t, kBlockSize>& block);

    static void connect_callback_fun(int status, void* user);
    static void alarm_callback_fun(uint16_t kind, void* data, uint32_t length, void* user);

    static std::mutex s_conn_mutex;

private:
    void refresh_block_locked();

    static std::map<uint64_t, onvif_connection*> s_onvifDevs;
    static uint64_t s_nextId;

    uint64_t m_id = 0;
    void* m_handle = nullptr;
    std::array<uint8_t, kBlockSize> m_block{};
    // The block follows the library's copy once "success" or a report has come since the
    // login; the refresh itself is done when the block is read, never inside a library
    // callback, which must not call back into the library.
    bool m_blockLive = false;
    bool m_active = false;
    std::string m_reason;  // why the next close or refusal came, from the library's message
    int m_channels = 0;  // from the library's channel list, announced at "success"
    bv_status_callback m_status = nullptr;
    bv_report_callback m_report = nullptr;
    void* m_user = nullptr;
};
