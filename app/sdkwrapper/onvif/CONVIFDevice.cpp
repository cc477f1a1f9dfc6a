#include "sdkwrapper/onvif/CONVIFDevice.h"

#include "BvOnvif/BvOnvif.h"
#include "Common/HandleTable.h"

#include <cstring>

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

void* create_device() { return Table::toPointer(devices().add(std::make_shared<CONVIFDevice>())); }

int destroy_device(void* handle)
{
    if (!handle)
        return 0;
    if (auto d = devices().remove(Table::fromPointer(handle)))
        d->connection().logout();
    return 0;
}

int device_login(const device_login_param* param)
{
    auto d = param ? deviceOf(param->device) : nullptr;
    if (!d)
        return -4;
    return d->connection().login(param);
}

int device_logout(void* handle)
{
    auto d = deviceOf(handle);
    if (!d)
        return -4;
    return d->connection().logout();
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

int get_device_type(void* handle)
{
    auto d = deviceOf(handle);
    return d ? d->connection().device_type() : -4;
}

int get_channel_number(void* handle)
{
    auto d = deviceOf(handle);
    return d ? d->connection().channel_number() : -4;
}

int get_analogy_channel_number(void*) { return 0; }

// Live view comes with the RTSP side of the library: no session starts yet.
void* start_preview(const _preview_param_*) { return nullptr; }
int sessionNone(void* session) { return session ? -1 : -5; }
int stop_preview(void* session) { return session ? 0 : -5; }
int open_sound(void* session) { return sessionNone(session); }
int close_sound(void* session) { return sessionNone(session); }
int set_volume(void* session, int) { return sessionNone(session); }
int switch_stream_type(void* session, const char*) { return sessionNone(session); }
int set_color(void* session, const bv_color*) { return sessionNone(session); }
int draw_rect(void* session, const bv_rect*, int) { return sessionNone(session); }
int adjust_render_frame_rect(void* session, const bv_rect*) { return sessionNone(session); }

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
    return e;
}
