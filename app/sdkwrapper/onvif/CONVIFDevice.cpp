#include "sdkwrapper/onvif/CONVIFDevice.h"

#include "sdkwrapper/onvif/OnvifPreview.h"

#include "BvOnvif/BvOnvif.h"
#include "Common/HandleTable.h"
#include "Common/JsonRead.h"

#include <algorithm>
#include <cstring>

void CONVIFDevice::add_session(uint64_t handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessions.insert(handle);
}

bool CONVIFDevice::remove_session(uint64_t handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessions.erase(handle) > 0;
}

std::vector<uint64_t> CONVIFDevice::take_sessions()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint64_t> out(m_sessions.begin(), m_sessions.end());
    m_sessions.clear();
    return out;
}

namespace onvifentry {

using Table = bvcommon::HandleTable<CONVIFDevice>;

// Never destroyed: a device left at exit is not logged out by a static destructor after the
// library's tables are gone.
Table& devices()
{
    static auto* t = new Table;
    return *t;
}

std::shared_ptr<CONVIFDevice> deviceOf(void* handle)
{
    return handle ? devices().get(Table::fromPointer(handle)) : nullptr;
}

// A live view session and the device that opened it.
struct SessionEntry
{
    std::weak_ptr<CONVIFDevice> device;
    std::unique_ptr<onvif_preview> preview;
};
using SessionTable = bvcommon::HandleTable<SessionEntry>;

SessionTable& sessions()
{
    static auto* t = new SessionTable;
    return *t;
}

std::shared_ptr<SessionEntry> sessionOf(void* handle)
{
    return handle ? sessions().get(SessionTable::fromPointer(handle)) : nullptr;
}

// Stops every session of the device; none of them is reachable afterwards.
void stopSessions(CONVIFDevice& d)
{
    for (uint64_t h : d.take_sessions())
        if (auto s = sessions().remove(h))
            s->preview->stop();
}

int logoutDevice(CONVIFDevice& d)
{
    stopSessions(d);
    return d.connection().logout();
}

void* create_device() { return Table::toPointer(devices().add(std::make_shared<CONVIFDevice>())); }

int destroy_device(void* handle)
{
    if (!handle)
        return 0;
    if (auto d = devices().remove(Table::fromPointer(handle)))
        logoutDevice(*d);
    return 0;
}

int device_login(const device_login_param* param)
{
    auto d = param ? deviceOf(param->device) : nullptr;
    if (!d)
        return -4;
    stopSessions(*d);
    return d->connection().login(param);
}

int device_logout(void* handle)
{
    auto d = deviceOf(handle);
    if (!d)
        return -4;
    return logoutDevice(*d);
}

int get_login_rsp(void* handle, char* buffer, int length)
{
    auto d = deviceOf(handle);
    if (!d)
        return -4;
    const std::string text = d->connection().get_login_rsp();
    if (!buffer || length <= 0 || text.size() >= size_t(length))
        return -6;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

// The type and the channel count answer -1 for no device, as every vendor's do: the device
// object takes any other answer for a count (bvDev::getchNums).
int get_device_type(void* handle)
{
    auto d = deviceOf(handle);
    return d ? d->connection().device_type() : -1;
}

int get_channel_number(void* handle)
{
    auto d = deviceOf(handle);
    return d ? d->connection().channel_number() : -1;
}

int get_analogy_channel_number(void*) { return 0; }

void* start_preview(const _preview_param_* param)
{
    auto d = param ? deviceOf(param->device) : nullptr;
    if (!d)
        return nullptr;
    auto entry = std::make_shared<SessionEntry>();
    entry->device = d;
    entry->preview.reset(new onvif_preview(d->connection().library_handle()));
    if (entry->preview->start(param) != 0)
        return nullptr;  // its destructor stops what was started
    const auto h = sessions().add(entry);
    if (!h)
        return nullptr;
    d->add_session(h);
    return SessionTable::toPointer(h);
}

int stop_preview(void* session)
{
    if (!session)
        return -5;
    const auto h = SessionTable::fromPointer(session);
    if (auto s = sessions().remove(h)) {
        if (auto d = s->device.lock())
            d->remove_session(h);
        s->preview->stop();
    }
    return 0;
}

template <typename F>
int onSession(void* session, F&& f)
{
    auto s = sessionOf(session);
    if (!s)
        return -5;
    return f(*s->preview);
}

int open_sound(void* session) { return onSession(session, [](onvif_preview& p) { return p.open_sound(); }); }
int close_sound(void* session) { return onSession(session, [](onvif_preview& p) { return p.close_sound(); }); }
int set_volume(void* session, int) { return onSession(session, [](onvif_preview&) { return -1; }); }
int switch_stream_type(void* session, const char* json)
{
    return onSession(session, [json](onvif_preview& p) { return p.switch_stream_type(json); });
}
int set_color(void* session, const bv_color* c)
{
    return onSession(session, [c](onvif_preview& p) { return p.set_color(c); });
}
int draw_rect(void* session, const bv_rect* r, int n)
{
    return onSession(session, [r, n](onvif_preview& p) { return p.draw_rect(r, n); });
}
int adjust_render_frame_rect(void* session, const bv_rect* r)
{
    return onSession(session, [r](onvif_preview& p) { return p.adjust_render_frame_rect(r); });
}
int start_record(void* session, const char* json)
{
    return onSession(session, [json](onvif_preview& p) { return p.start_record(json); });
}
int stop_record(void* session, record_ex_param* answer)
{
    return onSession(session, [answer](onvif_preview& p) { return p.stop_record(answer); });
}
int capture_picture(void* session, const char* json)
{
    return onSession(session, [json](onvif_preview& p) { return p.capture_picture(json); });
}

int ptz_control(void* handle, const char* json)
{
    auto d = deviceOf(handle);
    if (!d)
        return -4;
    return onvif_ptz_control_impl()(json, d->connection().library_handle());
}

// The camera's own snapshot, waited for: the caller (the alarm list's snapshot worker) records
// the path as the picture when the answer is 0, so 0 comes only once the file was written; a
// download that failed or was refused answers -1 and the entry says the snapshot failed.
int capture_picture_from_device(void* handle, const char* json)
{
    auto d = deviceOf(handle);
    if (!d)
        return -4;
    Json::Value req;
    if (!json || !bvcommon::json::parse(json, &req) || !req.isObject())
        return -3;
    void* library = d->connection().library_handle();
    if (!library)
        return -13;
    BvNetDevCaptureParam p;
    std::memset(&p, 0, sizeof p);
    p.channel = bvcommon::json::intMember<uint32_t>(req, "channel");
    const std::string name = bvcommon::json::textMember(req, "picture name");
    std::memcpy(p.picturePath, name.data(), std::min(name.size(), sizeof p.picturePath - 1));
    p.kind = 8;
    return BvOnvifCapture(library, &p) ? 0 : -1;
}

// The parameter blocks come with the ONVIF settings window.
int query_param(void* handle, const char* json, char* answer, int length)
{
    auto d = deviceOf(handle);
    return d ? d->connection().query_param(json, answer, length) : -4;
}
int set_param(void* handle, const char* json, const char*)
{
    auto d = deviceOf(handle);
    return d ? d->connection().set_param(json) : -4;
}

int get_service_pages(void* handle, char* buffer, int length)
{
    auto d = deviceOf(handle);
    if (!d)
        return -4;
    Onvif_ser_s s{};
    if (!BvOnvifGetServices(d->connection().library_handle(), &s))
        return -1;
    const std::string text = std::string("{\"FirmwareUpgrade\":") + (s.firmwareUpgrade ? "true" : "false") +
                             ",\"SupportOSD\":" + (s.osd ? "true" : "false") + "}";
    if (!buffer || length <= 0 || text.size() >= size_t(length))
        return -6;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

}  // namespace onvifentry

using namespace onvifentry;

OnvifEntries onvifSupportEntries()
{
    OnvifEntries e;
    e.search_device_start = &onvif_search_modify::search_device_start;
    e.search_device_stop = &onvif_search_modify::search_device_stop;
    e.create_device = &create_device;
    e.destroy_device = &destroy_device;
    e.device_login = &device_login;
    e.device_logout = &device_logout;
    e.get_login_rsp = &get_login_rsp;
    e.get_device_type = &get_device_type;
    e.get_channel_number = &get_channel_number;
    e.get_analogy_channel_number = &get_analogy_channel_number;
    e.start_preview = &start_preview;
    e.stop_preview = &stop_preview;
    e.open_sound = &open_sound;
    e.close_sound = &close_sound;
    e.set_volume = &set_volume;
    e.switch_stream_type = &switch_stream_type;
    e.set_color = &set_color;
    e.draw_rect = &draw_rect;
    e.adjust_render_frame_rect = &adjust_render_frame_rect;
    e.start_record = &start_record;
    e.stop_record = &stop_record;
    e.capture_picture = &capture_picture;
    e.capture_picture_from_device = &capture_picture_from_device;
    e.ptz_control = &ptz_control;
    e.query_param = &query_param;
    e.set_param = &set_param;
    e.get_service_pages = &get_service_pages;
    return e;
}
