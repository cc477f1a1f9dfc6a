// Wrappers and entry points of the HTTP-API media streams. A wrapper owns the
// session record and the current client; handles are integers of a table, so a
// stale or made-up handle is refused instead of followed.
#include "bv_net_stream.h"

#include "Net/src/stream_client.h"
#include "bv_io_service.h"

#include "BvNet/NetLog.h"
#include "Common/HandleTable.h"
#include "Common/JsonRead.h"
#include "Common/RecordFile/BaseRecordFile.h"

#include <cstdio>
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
            case 5: return std::make_shared<download_client>(&rec);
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

    // After the stop of an entry point, the client gone.
    virtual void after_stop() {}

    int kind() const { return kind_; }
    session_record rec;

private:
    const int kind_;
    const bool to_device_;
    const char* dtor_msg_;
};

// A download: the stream client's callbacks are the wrapper's, which hand each frame to the
// caller, write it into the record file chosen by the file name's extension and report the
// percent. They run on the client's I/O thread; the file is closed only once the client has
// stopped, and stays open across a restart (update_session_info).
class download_wrapper : public base_client_wrapper
{
public:
    download_wrapper() : base_client_wrapper(5, false, "~bv_download_client_wrapper") {}
    ~download_wrapper() override
    {
        stop_client("~bv_download_client_wrapper");
        close_record_file();
    }

    void after_stop() override { close_record_file(); }

    void close_record_file()
    {
        if (!file_)
            return;
        if (file_->Close() != 0)
            bvnet::log::ModuleLine(5, 3, "[%s ch:%d] <close_record_file> err, the record file was not completed\n",
                                   rec.info.log_name.c_str(), rec.info.channel);
        file_.reset();
    }

    static void status_fun(const char* text, void* user)
    {
        auto* w = static_cast<download_wrapper*>(user);
        if (w->caller_status)
            w->caller_status(text, w->caller_user);
    }

    static bool data_fun(const char* frame, int length, void* user)
    {
        static_cast<download_wrapper*>(user)->on_frame(frame, length);
        return true;
    }

    bv_net_status_callback caller_status = nullptr;
    bv_net_data_callback caller_data = nullptr;
    void* caller_user = nullptr;

private:
    void on_frame(const char* frame, int length)
    {
        if (!frame || length <= 0)
            return;  // end markers
        // A caller that answers false keeps the frame out of the file; it still counts.
        if (!caller_data || caller_data(frame, length, caller_user))
            write_frame(frame, length);
        rec.bytes_written += uint64_t(length);
        const int percent = download_percent(rec.bytes_written, rec.file_size);
        // Compared after capping, so 100 is reported once.
        if (percent >= 0 && percent != last_percent_) {
            last_percent_ = percent;
            if (caller_status) {
                char text[64];
                std::snprintf(text, sizeof text, "{\"status\":\"download percent\", \"percent\":%d}", percent);
                caller_status(text, caller_user);
            }
        }
    }

    void write_frame(const char* frame, int length)
    {
        if (!file_) {
            // No file for a name without '.'; one that cannot be opened is tried again next frame.
            file_ = CreateRecordFileByName(rec.file_name.c_str());
            if (file_ && file_->Open(rec.file_name.c_str(), false, nullptr, false, nullptr) != 0)
                file_.reset();
            if (!file_)
                return;
        }
        int n = length;
        if (write_standard_frame(file_.get(), frame, n) < 0 && !write_failed_logged_) {
            write_failed_logged_ = true;
            bvnet::log::ModuleLine(5, 3, "[%s ch:%d] <write_frame> err, the record file refused a frame\n",
                                   rec.info.log_name.c_str(), rec.info.channel);
        }
    }

    std::unique_ptr<CBaseRecordFile> file_;
    int last_percent_ = 0;
    bool write_failed_logged_ = false;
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

bv_net_stream_handle add_started(const std::shared_ptr<base_client_wrapper>& w, const char* dtorMsg)
{
    const auto h = table().add(w);
    if (!h) {
        w->stop_client(dtorMsg);
        return nullptr;
    }
    return to_handle(h);
}

template <class Client, class Param>
bv_net_stream_handle start(int kind, bool toDevice, const char* dtorMsg, const Param* p)
{
    std::shared_ptr<base_client_wrapper> w(new (std::nothrow) base_client_wrapper(kind, toDevice, dtorMsg));
    if (!w)
        return nullptr;
    if (start_on<Client>(*w, p, false) != 0)
        return nullptr;
    return add_started(w, dtorMsg);
}

bv_net_stream_handle start_download(const bv_net_stream_param* p, bool byFile)
{
    std::shared_ptr<download_wrapper> w(new (std::nothrow) download_wrapper);
    if (!w || !p)
        return nullptr;
    w->caller_status = p->status_cb;
    w->caller_data = p->data_cb;
    w->caller_user = p->user;
    w->close_record_file();
    auto c = std::dynamic_pointer_cast<download_client>(w->make_client());
    if (!c)
        return nullptr;
    w->rec.client = c;
    const bv_net_stream_param own{p->json, &download_wrapper::status_fun, &download_wrapper::data_fun, w.get()};
    const int rc = download_client::start_outside(c, &own, false, byFile);
    if (rc != 0) {
        w->rec.client.reset();
        // Refused after its callbacks were set (a malformed time, a file size of 0): the
        // caller hears the end of the download.
        if (rc == sc_frame_head_size_incorrect && p->status_cb)
            p->status_cb("{\"status\":\"network closed\"}", p->user);
        return nullptr;
    }
    return add_started(w, "~bv_download_client_wrapper");
}

int stop(bv_net_stream_handle h, int kind, const char* msg)
{
    if (!h)
        return -5;
    auto w = lookup(h, kind);
    if (!w)
        return -5;
    table().remove(from_handle(h));
    const int rc = w->stop_client(msg);
    w->after_stop();
    return rc;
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

bv_net_stream_handle bv_net_start_download_by_file(const bv_net_stream_param* p) { return start_download(p, true); }
bv_net_stream_handle bv_net_start_download_by_time(const bv_net_stream_param* p) { return start_download(p, false); }
int bv_net_stop_download(bv_net_stream_handle h) { return stop(h, 5, "bv_net_stop_download"); }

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
