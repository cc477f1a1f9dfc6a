#include "stream_client.h"

#include "BvNet/NetLog.h"
#include "Common/JsonRead.h"
#include "Common/TimeConv.h"

#include <json/writer.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace bv {

namespace json = bvcommon::json;

namespace {

std::string to_text(const Json::Value& v)
{
    // Indented with tabs, members by name, " : " between name and value.
    thread_local Json::StreamWriterBuilder builder;
    return Json::writeString(builder, v);
}

uint32_t frame_u32(const uint8_t* p) { uint32_t v; std::memcpy(&v, p, 4); return v; }
uint64_t frame_u64(const uint8_t* p) { uint64_t v; std::memcpy(&v, p, 8); return v; }

}  // namespace

const char* stream_status_text(int status)
{
    switch (status) {
    case 2: return "start open stream";
    case 4: return "network closed";
    case 6: return "open stream success";
    case 7: return "open stream failed";
    case 8: return "network frame arrieved";
    case 9: return "file net end";
    case 10: return "record no data";
    case 11: case 12: case 13: return "id not found";
    case 14: return "json format invalid";
    case 15: return "get frame error";
    case 16: return "decrypt faild";
    case 17: return "msg type error";
    case 19: return "no authority";
    case 20: return "no resource";
    case 21: return "close direct";
    case 22: return "talk busy";
    case 23: return "talk fail";
    case 24: return "not enough bandwidth";
    case 25: return "device playback";
    default: return nullptr;
    }
}

int status_of_result(int result) { return result >= 400 && result <= 414 ? result - 389 : 0; }

std::string frame_time_text(uint64_t us) { return bvtime::format_us(us); }

bool parse_begin_end_time(const std::string& text, std::string& date, std::string& time)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // Each part a decimal number, the separators required.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return false;
    if (text.find(' ') == std::string::npos)
        return false;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", mo, d, y);
    date = buf;
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, mi, s);
    time = buf;
    return true;
}

void apply_session_members(session_record& r, const Json::Value& v, bool talkToDevice)
{
    auto& s = r.info;
    if (json::hasMember(v, "ip")) {
        s.host = json::textMember(v, "ip");
        s.log_name = s.host;
    }
    if (json::hasMember(v, "log_dev"))
        s.log_name = json::textMember(v, "log_dev");
    if (json::hasMember(v, "media port"))
        s.media_port = json::intMember<int>(v, "media port");
    if (json::hasMember(v, "id"))
        s.key_id = json::textMember(v, "id");
    if (json::hasMember(v, "key")) {
        std::string key = json::textMember(v, "key");
        s.set_key(key);
        if (!key.empty())
            std::memset(&key[0], 0, key.size());
    }
    if (talkToDevice)
        s.channel = -1;
    else if (json::hasMember(v, "channel"))
        s.channel = int(json::intMember<uint32_t>(v, "channel"));
    if (json::hasMember(v, "version") && json::textMember(v, "version") == "v1")
        s.plain = true;
    if (json::hasMember(v, "session_index"))
        s.session_index = json::intMember<uint32_t>(v, "session_index");
    if (json::hasMember(v, "login_type_bv_p2p"))
        s.p2p = json::boolMember(v, "login_type_bv_p2p");
}

stream_client::stream_client(int kind, session_record* record)
    : tcp_client(kind), record_(record), seq_(next_seq_base())
{
}

int stream_client::packer(buffer& out)
{
    auto& s = record_->info;
    if (!first_built_) {
        first_built_ = true;
        drop_count_ = 0;
        if (resume_from_record && record_->last_frame_no && record_->last_key_frame_time) {
            record_->deliver_all = false;
        } else {
            record_->deliver_all = true;
            record_->last_frame_type = '0';
            record_->last_frame_no = 0;
            record_->last_frame_time = 0;
        }
        if (s.key_id.empty() && s.session_id.empty()) {
            log(3, "<packer> first err, id or session_id is empty\n");
            return sc_fail;
        }
        Json::Value head, body;
        const bool useSession = !s.session_id.empty();
        if (useSession)
            head["session_id"] = s.session_id;
        else
            head["key_id"] = s.key_id;
        head["msg_type"] = 10;
        body["seq"] = ++seq_;
        const std::string name = p2p_stream_name(kind(), channel);
        int rc = build_message(out, s, to_text(head), to_text(body), nullptr, 0, 0, s.p2p ? &name : nullptr);
        if (rc != 0) {
            log(3, "<packer> first err, %s, use_session_id:%d, version:%d\n", stream_code_text(rc), int(useSession),
                int(s.plain));
            return rc;
        }
        log(1, "<packer> first success, use_session_id:%d, version:%d\n", int(useSession), int(s.plain));
        return sc_success;
    }
    if (s.session_id.empty() || s.check_id.empty()) {
        log(3, "<packer> second err, session_id or check_id is empty\n");
        return sc_fail;
    }
    Json::Value head, body;
    head["session_id"] = s.session_id;
    packer_json_head(head);
    body["check_id"] = s.check_id;
    body["seq"] = ++seq_;
    packer_json_body(body);
    int rc = build_message(out, s, to_text(head), to_text(body), nullptr, 0, 0, nullptr);
    if (rc != 0) {
        log(3, "<packer> second err, %s\n", stream_code_text(rc));
        return rc;
    }
    log(1, "<packer> second success\n");
    return sc_success;
}

int stream_client::send_small_msg(buffer& out, int type, const uint8_t* payload, size_t n)
{
    if (!first_result_seen_)
        return sc_success;
    auto& s = record_->info;
    if (s.session_id.empty() || s.check_id.empty()) {
        log(3, "<send_small_msg> err, session_id or check_id is empty\n");
        return sc_fail;
    }
    // A device that asks for sealed talk payloads on a plain session gets them clear.
    const size_t f = (payload && seal_limit_ && !s.plain) ? std::min<size_t>(n, seal_limit_) : 0;
    Json::Value head, body;
    head["session_id"] = s.session_id;
    head["msg_type"] = type;
    body["check_id"] = s.check_id;
    body["seq"] = ++seq_;
    if (payload) {
        body["encrypt_length"] = Json::UInt(f ? f + kSealOverhead : 0);
        if (!sealing_logged_) {
            sealing_logged_ = true;
            log_and_print(1, "<send_from_out>, send R01 encrypt_frame:%d\n", f ? 1 : 0);
        }
    }
    const std::string h = to_text(head), b = to_text(body);
    int rc = build_message(out, s, h, b, payload, payload ? n : 0, f, nullptr);
    if (rc != 0) {
        out.reset();
        log(3, "<send_small_msg> err, %s\n", stream_code_text(rc));
        return rc;
    }
    out.heartbeat = type == 9;
    if (type == 9 && bvnet::log::Enabled(bvnet::log::HttpStreamHeartBeatStatus))
        log(0, "<send_heat_beat>, type:%d, head size:%d, body size:%d\n", type, int(h.size()), int(b.size()));
    return sc_success;
}

int stream_client::heartbeat_packer(buffer& out) { return send_small_msg(out, 9, nullptr, 0); }

int stream_client::send_caller_buffer(const uint8_t* data, size_t n, buffer& out)
{
    return send_small_msg(out, 8, data, n);
}

void stream_client::handle_connect_status(int status)
{
    const char* text = stream_status_text(status);
    if (!text)
        return;
    if (record_->status_cb) {
        char json[128];
        if (record_->info.session_index)
            std::snprintf(json, sizeof json, "{\"status\":\"%s\",\"session_index\":%u}", text,
                          record_->info.session_index);
        else
            std::snprintf(json, sizeof json, "{\"status\":\"%s\"}", text);
        record_->status_cb(json, record_->user);
    }
    log(1, "<handle_connect_status>, %s\n", text);
}

void stream_client::reset_stream()
{
    seal_limit_ = 0;
    first_built_ = first_result_seen_ = first_frame_seen_ = sealing_logged_ = false;
    more_requested_ = more_forced_ = consumer_full_ = false;
}

int stream_client::unpacker(buffer& in)
{
    int rc = unpack(in, [this](message_view& m) { return dispatch_msg(m); });
    if (rc != 0)
        log(3, "<unpacker> err, %s\n", stream_code_text(rc));
    return rc;
}

int stream_client::dispatch_msg(message_view& m)
{
    opened_message o;
    int rc = open_message(m, record_->info, o);
    if (rc == sc_fail)
        log(3, "<parse_json> err, not found \"msg_type\" or \"check_id\" or \"result\"\n");
    if (rc != 0)
        return rc;
    const auto& r = o.rules;
    if (r.result_read && !first_result_seen_) {
        first_result_seen_ = true;
        handle_connect_status(r.result == 200 ? 6 : 7);
    }
    if (r.result != 200) {
        if (int st = status_of_result(r.result))
            handle_connect_status(st);
        log(3, "<parse_json> err, result(%d) is not equal to 200\n", r.result);
        if (kind() == 6)
            auto_reconnect = false;
        return sc_fail;
    }
    switch (r.msg_type) {
    case 4:
        more_requested_ = true;
        handle_request_more(false);
        break;
    case 9:
        handle_request_more(false);
        break;
    case 7:
        handle_connect_status(9);
        /* fall through */
    case 6:
        if (r.msg_type == 6)
            handle_connect_status(10);
        record_->last_frame_time = 0;
        record_->last_frame_no = 0;
        if (record_->data_cb && !record_->data_cb(nullptr, 0, record_->user))
            consumer_full_ = true;
        break;
    case 8:
        if ((rc = handle_frame(o.frame, o.frame_len, r.encrypt_length)) != 0)
            return rc;
        break;
    case 10: {
        auto b = std::make_shared<buffer>();
        if ((rc = packer(*b)) != 0)
            return rc;
        queue_for_sending(b);
        break;
    }
    case 11:
        seal_limit_ = r.encrypt_length ? kPayloadSealAll : 0;
        break;
    default:
        break;
    }
    if (r.msg_type != 8 && r.msg_type != 9)
        log(0, "<dispatch_msg>, type:%d, head size:%d, body size:%d, result:%d\n", int(r.msg_type),
            int(m.head_len), int(m.body_len), r.result);
    else if (r.msg_type == 9 && bvnet::log::Enabled(bvnet::log::HttpStreamHeartBeatStatus))
        log(0, "<recv_heat_beat>, type:%d, head size:%d, body size:%d, result:%d\n", int(r.msg_type),
            int(m.head_len), int(m.body_len), r.result);
    return sc_success;
}

void stream_client::deliver(const uint8_t* f, uint32_t len)
{
    const char type = char(f[4]);
    if (type != 'A') {
        if (type != 'P')
            record_->last_key_frame_time = frame_u64(f + 16);
        record_->last_frame_type = type;
        record_->last_frame_time = frame_u64(f + 16);
        record_->last_frame_no = frame_u32(f + 8);
    }
    if (record_->data_cb && !record_->data_cb(reinterpret_cast<const char*>(f), int(len), record_->user))
        consumer_full_ = true;
}

int stream_client::handle_frame(const uint8_t* f, uint32_t len, uint32_t e)
{
    more_requested_ = false;
    int rc = check_media_frame(f, len);
    if (rc != 0)
        return rc;
    const char type = char(f[4]);
    const uint64_t t = frame_u64(f + 16);
    const uint32_t no = frame_u32(f + 8);
    if (!first_frame_seen_) {
        first_frame_seen_ = true;
        handle_connect_status(8);
        log_and_print(1, "<dispatch_msg>, receive first cur_type:%c, cur_time:%s, cur_no:%d, recv R01 encrypt_frame:%d\n",
            type, frame_time_text(t).c_str(), int(no), e ? 1 : 0);
        if (record_->marker_a || record_->marker_b) {
            uint8_t marker[40] = {};
            std::memcpy(marker, f, 8);
            if (!record_->marker_a) {
                const uint32_t one = 1;
                std::memcpy(marker + 8, &one, 4);
                record_->marker_b = false;
            } else {
                record_->marker_a = false;
            }
            if (record_->data_cb)
                record_->data_cb(reinterpret_cast<const char*>(marker), 0, record_->user);
        }
    }
    if (record_->deliver_all) {
        deliver(f, len);
        return sc_success;
    }
    ++drop_count_;
    const uint32_t lastNo = record_->last_frame_no;
    const uint64_t lastTime = record_->last_frame_time;
    bool pass = false;
    if (lastNo == 0 || lastTime == 0) {
        record_->deliver_all = true;
        pass = true;
    } else if (kind() == 3) {
        const bool forward = record_->play_speed >= 0;
        pass = (type == 'V' || type == 'I') && (forward ? t > lastTime : t < lastTime);
    } else {
        pass = (type == 'I' || type == 'P' || type == 'V') && no > lastNo && t > record_->last_key_frame_time;
    }
    if (!pass)
        return sc_success;
    record_->deliver_all = true;
    --drop_count_;
    log(1,
        "<dispatch_msg>, receive right cur_type:%c, cur_time:%s, cur_no:%d, last_type:%c, last_time:%s, "
        "last_no:%d, drop:%d\n",
        type, frame_time_text(t).c_str(), int(no), record_->last_frame_type, frame_time_text(lastTime).c_str(),
        int(lastNo), drop_count_);
    deliver(f, len);
    return sc_success;
}

void stream_client::handle_request_more(bool forced)
{
    if (stopped())
        return;
    if (forced)
        more_forced_ = true;
    if (more_requested_ && (more_forced_ || !consumer_full_)) {
        auto b = std::make_shared<buffer>();
        int rc = send_small_msg(*b, 5, nullptr, 0);
        log(1, "<handle_request_more>, result:%s\n", stream_code_text(rc));
        if (rc == 0 && b->readable())
            queue_for_sending(b);
        more_requested_ = more_forced_ = consumer_full_ = false;
    }
}

// The start steps every kind shares: parse, session members, ids, callbacks.
int stream_client::begin_start(const char* text, bv_net_status_callback st, bv_net_data_callback data, void* user,
                               bool resume, bool talkToDevice, bool needData, Json::Value& v)
{
    if (needData && !data)
        return sc_fail;
    auto* r = record_;
    if (!text || !json::parse(text, &v) || !v.isObject())
        return -3;
    apply_session_members(*r, v, talkToDevice);
    if (!resume) {
        r->info.session_id.clear();
        r->info.check_id.clear();
    }
    static const struct { const char* in; const char* out; } kModes[] = {
        {"main stream", "Mainstream"}, {"sub stream", "Substream"}, {"mobile stream", "Mobilestream"},
        {"fourth stream", "Fourthstream"}, {"zero stream", "Zerostream"}};
    r->stream_mode = "Mainstream";
    const std::string mode = json::textMember(v, "stream type");
    for (const auto& m : kModes)
        if (mode == m.in)
            r->stream_mode = m.out;
    r->status_cb = st;
    r->data_cb = data;
    r->user = user;
    return sc_success;
}

void stream_client::take_record(bool autoReconnect)
{
    host = record_->info.host;
    port = record_->info.media_port;
    channel = record_->info.channel;
    log_name = record_->info.log_name.empty() ? record_->info.host : record_->info.log_name;
    auto_reconnect = autoReconnect;
}

void stream_client::start_from_record(bool autoReconnect)
{
    take_record(autoReconnect);
    start();
}

// Live view.
int live_client::start_outside(const std::shared_ptr<live_client>& c, const bv_net_stream_param* p, bool resume)
{
    Json::Value v;
    const int rc = p && c ? c->begin_start(p->json, p->status_cb, p->data_cb, p->user, resume, false, true, v) : sc_fail;
    if (rc != 0)
        return rc;
    auto* r = c->record();
    // A live stream never withholds frames.
    r->deliver_all = true;
    r->last_frame_type = '0';
    r->last_key_frame_time = r->last_frame_time = 0;
    r->last_frame_no = 0;
    c->start_from_record(json::boolMember(v, "auto connect", true));
    c->log(1, "<start_outside>, preview_ch_%d, stream:%s\n", c->channel, r->stream_mode.c_str());
    return sc_success;
}

void live_client::start_reset()
{
    auto* r = record();
    start_from_record(false);
    log(1, "<start_reset>, preview_ch_%d, stream:%s\n", channel, r->stream_mode.c_str());
}

void live_client::packer_json_head(Json::Value& head) { head["msg_type"] = 1; }

void live_client::packer_json_body(Json::Value& body)
{
    body["channel"] = channel;
    body["stream_mode"] = record()->stream_mode;
    log(1, "<packer_json_body>, preview_ch_%d, stream:%s\n", channel, record()->stream_mode.c_str());
}

// Remote playback.
namespace {
const char* speed_name(int s)
{
    static const char* const kNames[] = {"reverse I skip 6", "reverse I skip 5", "reverse I skip 4",
                                         "reverse I skip 3", "reverse I skip 2", "reverse I skip 1",
                                         "reverse I continuous", "normal", "I continuous", "I skip 1",
                                         "I skip 2", "I skip 3", "I skip 4", "I skip 5", "I skip 6",
                                         "I skip 7", "I skip 8", "unknown"};
    return s >= -7 && s <= 10 ? kNames[s + 7] : "err msg";
}

// What playback and download read alike: the span, the record type and the batch size;
// false for a malformed time.
bool read_span_members(const Json::Value& v, session_record& r)
{
    if (!parse_begin_end_time(json::textMember(v, "begin time"), r.start_date, r.start_time) ||
        !parse_begin_end_time(json::textMember(v, "end time"), r.end_date, r.end_time))
        return false;
    r.record_type = json::intMember<uint32_t>(v, "record type");
    r.frame_count = json::intMember<int>(v, "request frame count");
    return true;
}

void utc_date_time(uint64_t us, std::string& date, std::string& time)
{
    const bvtime::CivilTime tm = bvtime::from_seconds(int64_t(us / 1000000));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", tm.month, tm.day, int(tm.year));
    date = buf;
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.hour, tm.minute, tm.second);
    time = buf;
}
}  // namespace

int remote_playback_client::start_outside(const std::shared_ptr<remote_playback_client>& c,
                                          const bv_net_playback_param* p, bool resume)
{
    Json::Value v;
    const int rc = p && c ? c->begin_start(p->json, p->status_cb, p->data_cb, p->user, resume, false, true, v) : sc_fail;
    if (rc != 0)
        return rc;
    auto* r = c->record();
    if (!read_span_members(v, *r))
        return sc_frame_head_size_incorrect;
    r->play_speed = json::intMember<int>(v, "speed control");
    r->marker_a = p->first_frame_marker_a != 0;
    r->marker_b = p->first_frame_marker_b != 0;
    // Logged before the start: once started, the I/O thread rewrites the record's span.
    c->take_record(false);
    c->log_request("<start_outside>");
    c->start();
    return sc_success;
}

void remote_playback_client::start_reset()
{
    // Logged before the start: once started, the I/O thread rewrites the record's span.
    take_record(false);
    log_request("<start_reset>");
    start();
}

void remote_playback_client::log_request(const char* step) const
{
    const auto* r = record_;
    log(1, "%s, playback_ch_%d, stream:%s, time:%s %s --- %s %s, speed:%s\n", step, channel, r->stream_mode.c_str(),
        r->start_date.c_str(), r->start_time.c_str(), r->end_date.c_str(), r->end_time.c_str(),
        speed_name(r->play_speed));
}

void remote_playback_client::packer_json_head(Json::Value& head) { head["msg_type"] = 2; }

void remote_playback_client::packer_json_body(Json::Value& body)
{
    auto* r = record();
    // The last key frame delivered stays the resume point until a later one is delivered: a
    // connection that breaks again before delivering anything must still withhold what went
    // before, not hand it over a second time.
    if (r->last_key_frame_time)
        utc_date_time(r->last_key_frame_time, r->start_date, r->start_time);
    body["channel"] = channel;
    body["stream_mode"] = r->stream_mode;
    if (r->play_speed >= 0) {
        body["start_date"] = r->start_date;
        body["start_time"] = r->start_time;
        body["end_date"] = r->end_date;
        body["end_time"] = r->end_time;
    } else {
        // Backwards from the start time of that day.
        body["start_date"] = r->start_date;
        body["start_time"] = "00:00:00";
        body["end_date"] = r->end_date;
        body["end_time"] = r->start_time;
    }
    body["need_frame_num"] = r->frame_count;
    body["play_speed"] = r->play_speed;
    body["record_type"] = r->record_type;
    log_request("<packer_json_body>");
}

// Download.
int download_percent(uint64_t written, uint64_t size)
{
    if (!size)
        return -1;
    if (written >= size)
        return 100;
    return int(static_cast<unsigned __int128>(written) * 100 / size);
}

int download_client::start_outside(const std::shared_ptr<download_client>& c, const bv_net_stream_param* p,
                                   bool resume, bool byFile)
{
    if (!c || !p || !p->json)
        return sc_fail;
    Json::Value v;
    // The data callback is the wrapper's own; the caller's is optional.
    const int rc = c->begin_start(p->json, p->status_cb, p->data_cb, p->user, resume, false, false, v);
    if (rc != 0)
        return rc;
    auto* r = c->record();
    if (!read_span_members(v, *r))
        return sc_frame_head_size_incorrect;
    r->file_name = json::textMember(v, "file name");
    r->bytes_written = 0;
    r->by_file = byFile;
    r->file_size = json::intMember<uint64_t>(v, "file size");
    if (byFile) {
        r->disk_event_id = json::intMember<uint32_t>(v, "disk event id");
        r->record_id = json::intMember<uint32_t>(v, "record id");
        if (!r->file_size)
            return sc_frame_head_size_incorrect;
    } else {
        r->max_single_file_size = json::intMember<int>(v, "max single file size");
    }
    // Logged before the start: once started, the I/O thread rewrites the record's span.
    c->take_record(false);
    c->log_request("<start_outside>");
    c->start();
    return sc_success;
}

void download_client::start_reset()
{
    // Logged before the start: once started, the I/O thread rewrites the record's span.
    take_record(false);
    log_request("<start_reset>");
    start();
}

void download_client::log_request(const char* step) const
{
    const auto* r = record_;
    log(1, "%s, download_ch_%d, stream:%s, disk:%u, record:%u, time:%s %s --- %s %s\n", step, channel,
        r->stream_mode.c_str(), r->disk_event_id, r->record_id, r->start_date.c_str(), r->start_time.c_str(),
        r->end_date.c_str(), r->end_time.c_str());
}

void download_client::packer_json_head(Json::Value& head) { head["msg_type"] = 3; }

void download_client::packer_json_body(Json::Value& body)
{
    auto* r = record();
    // A restart asks for one second before the last delivered key frame, which stays the resume
    // point (as for playback) until a later one is delivered.
    if (r->last_key_frame_time > 1000000)
        utc_date_time(r->last_key_frame_time - 1000000, r->start_date, r->start_time);
    body["channel"] = channel;
    body["start_date"] = r->start_date;
    body["start_time"] = r->start_time;
    body["end_date"] = r->end_date;
    body["end_time"] = r->end_time;
    body["need_frame_num"] = r->frame_count;
    body["stream_mode"] = r->stream_mode;
    body["record_type"] = r->record_type;
    if (r->by_file) {
        body["disk_event_id"] = r->disk_event_id;
        body["record_id"] = r->record_id;
    }
    log_request("<packer_json_body>");
}

// Talk.
int talk_client::start_outside(const std::shared_ptr<talk_client>& c, const bv_net_stream_param* p, bool resume)
{
    Json::Value v;
    const int rc =
        p && c ? c->begin_start(p->json, p->status_cb, p->data_cb, p->user, resume, c->to_device(), false, v) : sc_fail;
    if (rc != 0)
        return rc;
    c->start_from_record(false);
    c->log(1, "<start_outside>, talk_ch_%d\n", c->channel);
    return sc_success;
}

void talk_client::start_reset()
{
    start_from_record(false);
    log(1, "<start_reset>, talk_ch_%d\n", channel);
}

void talk_client::packer_json_head(Json::Value& head) { head["msg_type"] = 11; }

void talk_client::packer_json_body(Json::Value& body)
{
    if (channel >= 0)
        body["channel"] = channel;
    log(1, "<packer_json_body>, talk_ch_%d\n", channel);
}

}  // namespace bv
