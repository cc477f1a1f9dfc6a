#include "sdkwrapper/onvif/OnvifConnection.h"

#include "BvOnvif/BvOnvif.h"

#include <json/json.h>

#include <QDebug>

#include <cstdio>
#include <cstring>
#include <memory>

std::mutex onvif_connection::s_conn_mutex;
std::map<uint64_t, onvif_connection*> onvif_connection::s_onvifDevs;
uint64_t onvif_connection::s_nextId = 0;

namespace onvifconn {

std::string write(const Json::Value& v)
{
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    return Json::writeString(b, v);
}

bool parse(const char* text, size_t length, Json::Value& out)
{
    if (!text)
        return false;
    Json::CharReaderBuilder b;
    const std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    std::string errors;
    return reader->parse(text, text + length, &out, &errors);
}

// The family's report names of the library's alarm kinds. Motion is not the only one passed
// on: the device objects act on input, video-loss and tamper reports of other vendors' devices
// too, and on the disk report, which the library sends for a camera's storage failures.
const char* alarm_type_name(uint16_t kind)
{
    switch (kind) {
    case 189: return "MsgVLossAlarm";
    case 191: return "MsgMotionAlarm";
    case 192: return "MsgIOAlarm";
    case 207: return "MsgVideoHideAlarm";
    default: return nullptr;
    }
}

// A DateTime record (16-bit year, then month, day, hour, minute, second) as text, month first
// or year first.
std::string time_text(const uint8_t* t, const char* format, bool monthFirst)
{
    const unsigned year = unsigned(t[0] | (t[1] << 8));
    char when[48];
    if (monthFirst)
        std::snprintf(when, sizeof when, format, unsigned(t[2]), unsigned(t[3]), year, unsigned(t[4]), unsigned(t[5]),
                      unsigned(t[6]));
    else
        std::snprintf(when, sizeof when, format, year, unsigned(t[2]), unsigned(t[3]), unsigned(t[4]), unsigned(t[5]),
                      unsigned(t[6]));
    return when;
}

uint64_t idOf(void* user) { return uint64_t(reinterpret_cast<uintptr_t>(user)); }

}  // namespace onvifconn

using namespace onvifconn;

onvif_connection::~onvif_connection() { logout(); }

const char* onvif_connection::status_text(int code)
{
    switch (code) {
    case 0: return "connecting";
    case 2:
    case 3:
    case 4: return "close";
    case 101: return "success";
    case 102: return "user logined";
    case 103:
    case 104: return "user or password error";
    case 106: return "user no right";
    case 107: return "ip filter";
    case 108: return "max user";
    case 110: return "user disabled";
    case 111: return "force change password";
    case 112: return "force close brower";
    case 113: return "forbidden ip";
    case 121: return "p2p mode";
    case 122: return "relay mode";
    default: return "";
    }
}

int onvif_connection::login(const device_login_param* param)
{
    logout();
    Json::Value o;
    const char* json = param ? param->json : nullptr;
    if (!json || !parse(json, std::strlen(json), o) || !o.isObject())
        return -3;
    const std::string address = o["ip or id"].isString() ? o["ip or id"].asString() : std::string();
    const int port = o["media port"].isInt() ? o["media port"].asInt() : 0;
    const std::string user = o["user"].isString() ? o["user"].asString() : std::string();
    const std::string password = o["password"].isString() ? o["password"].asString() : std::string();

    std::lock_guard<std::mutex> lock(s_conn_mutex);
    m_status = param->status_callback;
    m_report = param->report_callback;
    m_user = param->user;
    m_block.fill(0);
    m_blockLive = false;
    m_channels = 0;
    m_id = ++s_nextId;
    BvNetConnectionParam p{};
    p.address = address.c_str();
    p.port = uint32_t(port > 0 && port <= 65535 ? port : 0);
    p.user = user.c_str();
    p.password = password.c_str();
    p.userData = reinterpret_cast<void*>(uintptr_t(m_id));
    p.autoReconnect = 1;
    p.messageCallback = &onvif_connection::alarm_callback_fun;
    p.subscribeAlarm = 1;
    p.statusCallback = &onvif_connection::connect_callback_fun;
    // Registered before the start: the first status code may come before the call returns.
    s_onvifDevs[m_id] = this;
    // Without a usable port there is no camera to reach: the login fails at once instead of a
    // library session that could never connect.
    m_handle = p.port ? BvOnvifConnectionStart(&p) : nullptr;
    m_active = m_handle != nullptr;
    return m_handle ? 0 : -1;
}

int onvif_connection::logout()
{
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_conn_mutex);
        if (m_id)
            s_onvifDevs.erase(m_id);
        m_id = 0;
        m_active = false;
        // The last look at the library's copy: a logged-out device is answered as last seen.
        refresh_block_locked();
        handle = m_handle;
        m_handle = nullptr;
        m_status = nullptr;
        m_report = nullptr;
        m_user = nullptr;
    }
    // Stopped after the lock is let go: the library's stop waits for a callback of this
    // connection already running, which may itself be waiting for the lock. Unregistered
    // above, such a callback passes nothing on.
    if (handle)
        BvOnvifConnectionStop(&handle);
    return 0;
}

void onvif_connection::refresh_block_locked()
{
    if (!m_handle || !m_blockLive)
        return;
    std::array<uint8_t, kBlockSize> b{};
    std::memset(b.data() + 120, 0x0F, 40);
    // A handle the library no longer holds answers 0 and leaves the block as last seen: a
    // block of the preset alone would grant every right on a device that is not there.
    if (BvOnvifGetDevInfo(m_handle, b.data(), int(b.size())) != 0) {
        stamp_type(b);
        m_block = b;
    }
}

void onvif_connection::stamp_type(std::array<uint8_t, kBlockSize>& block)
{
    const uint64_t stamp = block[166] == 1 ? 0x4B48040100010100ULL : 0x4276030500120105ULL;
    for (int i = 0; i < 8; ++i)
        block[size_t(i)] = uint8_t(stamp >> (8 * i));
}

std::string onvif_connection::get_login_rsp()
{
    std::lock_guard<std::mutex> lock(s_conn_mutex);
    refresh_block_locked();
    return login_rsp_of(m_block);
}

int onvif_connection::channel_number()
{
    std::lock_guard<std::mutex> lock(s_conn_mutex);
    refresh_block_locked();
    return m_block[166];
}

int onvif_connection::device_type()
{
    std::lock_guard<std::mutex> lock(s_conn_mutex);
    refresh_block_locked();
    return m_block[5] & 0x0F;
}

void* onvif_connection::library_handle()
{
    std::lock_guard<std::mutex> lock(s_conn_mutex);
    return m_handle;
}

// Library callbacks: the device objects' callbacks only post events, so calling them with the
// mutex held cannot come back here. Nothing calls into the library from here.
void onvif_connection::connect_callback_fun(int status, void* user)
{
    try {
        std::lock_guard<std::mutex> lock(s_conn_mutex);
        auto it = s_onvifDevs.find(idOf(user));
        if (it == s_onvifDevs.end())
            return;
        onvif_connection* c = it->second;
        if (!c->m_active || !c->m_status)
            return;
        if (status == 101)
            c->m_blockLive = true;
        const std::string text = status_text(status);
        if (!text.empty()) {
            Json::Value o;
            o["status"] = text;
            if ((status == 2 || status == 104) && !c->m_reason.empty())
                o["reason"] = c->m_reason;
            c->m_reason.clear();
            c->m_status(write(o).c_str(), c->m_user);
        }
        if (status == 101 && c->m_report && c->m_channels > 0) {
            Json::Value list(Json::arrayValue);
            for (int i = 0; i < c->m_channels; ++i) {
                Json::Value e;
                e["online"] = true;
                list.append(e);
            }
            c->m_report("BvSDKChannelStatus", write(list).c_str(), c->m_user);
        }
    } catch (...) {
    }
}

void onvif_connection::alarm_callback_fun(uint16_t kind, void* data, uint32_t length, void* user)
{
    try {
        std::lock_guard<std::mutex> lock(s_conn_mutex);
        auto it = s_onvifDevs.find(idOf(user));
        if (it == s_onvifDevs.end())
            return;
        onvif_connection* c = it->second;
        if (!c->m_active)
            return;
        const char* text = static_cast<const char*>(data);
        if ((kind == 2 || kind == 104) && text && length > 0) {
            // Why the close or the refusal that follows came: it goes with that status text.
            Json::Value o;
            if (parse(text, strnlen(text, length), o) && o.isObject() && o["reason"].isString())
                c->m_reason = o["reason"].asString().substr(0, 512);
            return;
        }
        // Every report proper (not the reason of a close) refreshes the block.
        if (c->m_report)
            c->m_blockLive = true;
        if ((kind == 190 || kind == 611) && text && length > 0) {
            Json::Value o;
            // The library's text ends with its NUL; never read past the length it gave.
            if (!parse(text, strnlen(text, length), o) || !o.isObject() || !o["data"].isArray())
                return;
            const Json::Value& list = o["data"];
            // The library's channel list (611 comes before 190) tells how many channels there are.
            c->m_channels = int(std::min<Json::ArrayIndex>(list.size(), 255));
            if (kind == 190)
                return;
            if (!c->m_report)
                return;
            Json::Value out(Json::arrayValue);
            for (int i = 0; i < c->m_channels; ++i) {
                const Json::Value& e = Json::ArrayIndex(i) < list.size() ? list[Json::ArrayIndex(i)] : Json::Value();
                Json::Value item;
                item["online"] = e.isObject() && e["ChnStatus"].isInt() && e["ChnStatus"].asInt() == 2 ? 1 : 0;
                if (e.isObject() && e["Ptz"].isInt() && e["Ptz"].asInt() == 1)
                    item["ptz"] = 1;
                out.append(item);
            }
            if (!out.empty())
                c->m_report("BvSDKChannelStatusEx", write(out).c_str(), c->m_user);
            return;
        }
        if (!data || !c->m_report)
            return;
        if (const char* type = alarm_type_name(kind)) {
            uint8_t rpt[616] = {};
            std::memcpy(rpt, data, std::min<uint32_t>(length, sizeof rpt));
            uint32_t mask;
            int32_t state;
            std::memcpy(&mask, rpt, 4);
            std::memcpy(&state, rpt + 4, 4);
            // The bit of the channel the report is about; a report naming none is channel 0's.
            int channel = 0;
            while (mask && !(mask & (1u << channel)))
                ++channel;
            const uint32_t bit = mask ? mask & (1u << channel) : 1u;
            Json::Value e;
            e["Channel"] = channel;
            e["Status"] = (uint32_t(state) & bit) ? 1 : 0;
            const std::string when = time_text(rpt + 8, "%02u-%02u-%04u %02u:%02u:%02u", true);
            e["AlarmTime"] = when;
            Json::Value list(Json::arrayValue);
            list.append(e);
            c->m_report(type, write(list).c_str(), c->m_user);
            if (kind == 191)
                qDebug() << "onvif alarm:" << type << "time:" << when.c_str();
            return;
        }
        if (kind == 213 && length >= 44) {
            const uint8_t* r = static_cast<const uint8_t*>(data);
            Json::Value e;
            // The library's 4 (full) and 3 (error) in the family's disk states: 2 is a full disk
            // there (4 would read as an unformatted one), 3 an error.
            e["HddStatus"] = r[0] == 4 ? 2 : r[0];
            e["HddSN"] = std::string(reinterpret_cast<const char*>(r + 4), strnlen(reinterpret_cast<const char*>(r + 4), 32));
            e["AlarmTime"] = time_text(r + 36, "%04u-%02u-%02u %02u:%02u:%02u", false);
            c->m_report("MsgHddStatusReport", write(e).c_str(), c->m_user);
        }
    } catch (...) {
    }
}
