// Wrappers and entry points of the HTTP-API media streams. A wrapper owns the
// session record and the current client; handles are integers of a table, so a
// stale or made-up handle is refused instead of followed.
#include "bv_net_stream.h"

#include "Net/src/stream_client.h"
#include "bv_io_service.h"

#include "Common/HandleTable.h"
#include "Common/JsonRead.h"

#include <new>

namespace bv {

class base_client_wrapper
{
public:
    base_client_wrapper(int kind, bool toDevice, const char* dtorMsg)
        : kind_(kind), to_device_(toDevice), dtor_msg_(dtorMsg)
    {
    }
    virtual ~base_client_wrapper() { stop_client(dtor_msg_); }

    std::shared_ptr<stream_client> make_client()
    {
        try {
            switch (kind_) {
            case 2: return std::make_shared<live_client>(&rec);
            case 3: return std::make_shared<remote_playback_client>(&rec);
            case 6: return std::make_shared<talk_client>(&rec, to_device_);
            default: return nullptr;
            }
        } catch (...) {
            return nullptr;
        }
    }

    // Stops the current client synchronously and drops it; -1 when there was none.
    int stop_client(const char* msg)
    {
        auto c = std::move(rec.client);
        if (!c)
            return -1;
        c->stop_sync(msg);
        return 0;
    }

    virtual int update_session_info(const char* text)
    {
        Json::Value v;
        if (!text || !bvcommon::json::parse(text, &v) || !v.isObject())
            return -3;
        stop_client("net_update_session_info");
        apply_session_members(rec, v, to_device_);
        rec.info.session_id.clear();
        rec.info.check_id.clear();
        auto c = make_client();
        if (!c)
            return -1;
        rec.client = c;
        c->start_reset();
        return 0;
    }

    int kind() const { return kind_; }
    session_record rec;

private:
    const int kind_;
    const bool to_device_;
    const char* dtor_msg_;
};

namespace {

bvcommon::HandleTable<base_client_wrapper>& table()
{
    static auto* t = new bvcommon::HandleTable<base_client_wrapper>;
    return *t;
}

bv_net_stream_handle to_handle(uint64_t h) { return reinterpret_cast<bv_net_stream_handle>(uintptr_t(h)); }
uint64_t from_handle(bv_net_stream_handle h) { return uint64_t(reinterpret_cast<uintptr_t>(h)); }

std::shared_ptr<base_client_wrapper> lookup(bv_net_stream_handle h, int kind)
{
    auto w = table().get(from_handle(h));
    return w && w->kind() == kind ? w : nullptr;
}

template <class Client, class Param>
int start_on(base_client_wrapper& w, const Param* p, bool resume)
{
    auto c = std::dynamic_pointer_cast<Client>(w.make_client());
    if (!c)
        return -1;
    w.rec.client = c;
    int rc = Client::start_outside(c, p, resume);
    if (rc != 0)
        w.rec.client.reset();
    return rc;
}

template <class Client, class Param>
bv_net_stream_handle start(int kind, bool toDevice, const char* dtorMsg, const Param* p)
{
    std::shared_ptr<base_client_wrapper> w(new (std::nothrow) base_client_wrapper(kind, toDevice, dtorMsg));
    if (!w)
        return nullptr;
    if (start_on<Client>(*w, p, false) != 0)
        return nullptr;
    const auto h = table().add(w);
    if (!h) {
        w->stop_client(dtorMsg);
        return nullptr;
    }
    return to_handle(h);
}

int stop(bv_net_stream_handle h, int kind, const char* msg)
{
    if (!h)
        return -5;
    auto w = lookup(h, kind);
    if (!w)
        return -5;
    table().remove(from_handle(h));
    return w->stop_client(msg);
}

int pause(bv_net_stream_handle h, int kind, const char* msg)
{
    auto w = lookup(h, kind);
    if (!w)
        return -5;
    return w->stop_client(msg);
}

template <class Client, class Param>
int resume(bv_net_stream_handle h, int kind, const Param* p)
{
    auto w = lookup(h, kind);
    if (!w)
        return -5;
    // Meant for a paused handle: a running client stays as it is.
    if (w->rec.client)
        return -1;
    return start_on<Client>(*w, p, true);
}

}  // namespace

}  // namespace bv

using namespace bv;

int bv_net_init()
{
    io_service_pool::instance().start();
    return 0;
}

int bv_net_uninit()
{
    io_service_pool::instance().stop();
    return 0;
}

int bv_net_search_device() { return -1; }

bv_net_stream_handle bv_net_start_preview(const bv_net_stream_param* p)
{
    return start<live_client>(2, false, "~bv_live_client_wrapper", p);
}
int bv_net_pause_preview(bv_net_stream_handle h) { return pause(h, 2, "pause_preview"); }
int bv_net_resume_preview(bv_net_stream_handle h, const bv_net_stream_param* p)
{
    return resume<live_client>(h, 2, p);
}
int bv_net_stop_preview(bv_net_stream_handle h) { return stop(h, 2, "bv_net_stop_preview"); }

bv_net_stream_handle bv_net_start_remote_playback(const bv_net_playback_param* p)
{
    return start<remote_playback_client>(3, false, "~bv_remote_playback_client_wrapper", p);
}
int bv_net_remote_playback_request_more(bv_net_stream_handle h, int)
{
    auto w = lookup(h, 3);
    if (!w)
        return -5;
    auto c = w->rec.client;
    if (!c)
        return -1;
    c->post([](tcp_client& t) { static_cast<stream_client&>(t).handle_request_more(true); });
    return 0;
}
int bv_net_pause_remote_playback(bv_net_stream_handle h) { return pause(h, 3, "pause_remote_playback"); }
int bv_net_resume_remote_playback(bv_net_stream_handle h, const bv_net_playback_param* p)
{
    return resume<remote_playback_client>(h, 3, p);
}
int bv_net_stop_playback(bv_net_stream_handle h) { return stop(h, 3, "bv_net_stop_playback"); }

bv_net_stream_handle bv_net_start_talk_to_device(const bv_net_stream_param* p)
{
    return start<talk_client>(6, true, "~bv_talk_client_wrapper", p);
}
bv_net_stream_handle bv_net_start_talk_to_channel(const bv_net_stream_param* p)
{
    return start<talk_client>(6, false, "~bv_talk_client_wrapper", p);
}
int bv_net_send_talk_data(bv_net_stream_handle h, const void* frame, int length)
{
    auto w = lookup(h, 6);
    if (!w)
        return -5;
    auto c = w->rec.client;
    if (!c || length <= 0)
        return -1;
    return c->send_from_outside(frame, size_t(length));
}
int bv_net_stop_talk(bv_net_stream_handle h) { return stop(h, 6, "bv_net_stop_talk"); }

int bv_net_update_session_info(bv_net_stream_handle h, const char* json)
{
    auto w = table().get(from_handle(h));
    if (!w)
        return -5;
    return w->update_session_info(json);
}
