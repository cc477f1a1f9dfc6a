#pragma once
// One media session with an HTTP-API device over a tcp_client: the two-step
// opening, the reaction to every device message, frames to the data callback,
// JSON status texts to the status callback, frames withheld after a restart, and
// the request-for-more flow of remote playback and download. The four kinds add
// their request members and their start step.
#include "message_head.h"
#include "tcp_client.h"

#include "BvNet/HttpAPI/bv_net_stream.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>

namespace bv {

class stream_client;

// What a wrapper keeps across its client objects.
struct session_record
{
    session_info info;
    bv_net_status_callback status_cb = nullptr;
    bv_net_data_callback data_cb = nullptr;
    void* user = nullptr;
    std::string stream_mode = "Mainstream";
    bool deliver_all = true;
    char last_frame_type = '0';
    uint64_t last_key_frame_time = 0;
    uint64_t last_frame_time = 0;
    uint32_t last_frame_no = 0;
    std::string start_date, start_time, end_date, end_time;
    uint32_t record_type = 0;
    int frame_count = 0;
    int play_speed = 0;
    bool marker_a = false, marker_b = false;
    bool by_file = false;
    std::string file_name;
    uint32_t disk_event_id = 0, record_id = 0;
    uint64_t file_size = 0;
    int max_single_file_size = 0;
    uint64_t bytes_written = 0;
    std::shared_ptr<stream_client> client;
};

// Applies the session members of a start, resume or update text; absent members
// leave their field. Talk to the device keeps channel -1.
void apply_session_members(session_record& r, const Json::Value& v, bool talkToDevice);

class stream_client : public tcp_client
{
public:
    stream_client(int kind, session_record* record);

    // Posted by the request-more entry point with forced = true.
    void handle_request_more(bool forced);
    session_record* record() { return record_; }
    bool resume_from_record = false;  // playback and download withhold what was delivered
    virtual void start_reset() = 0;

protected:
    int packer(buffer& out) override;
    int unpacker(buffer& in) override;
    int heartbeat_packer(buffer& out) override;
    void handle_connect_status(int status) override;
    void reset_stream() override;
    int send_caller_buffer(const uint8_t* data, size_t n, buffer& out) override;

    virtual void packer_json_head(Json::Value& head) = 0;
    virtual void packer_json_body(Json::Value& body) = 0;

    int send_small_msg(buffer& out, int type, const uint8_t* payload, size_t n);
    int dispatch_msg(message_view& m);
    int handle_frame(const uint8_t* frame, uint32_t len, uint32_t e);
    void deliver(const uint8_t* frame, uint32_t len);
    int begin_start(const char* text, bv_net_status_callback st, bv_net_data_callback data, void* user, bool resume,
                    bool talkToDevice, bool needData, Json::Value& v);
    // Takes the connection's address and channel from the record; start_from_record also starts.
    void take_record(bool autoReconnect);
    void start_from_record(bool autoReconnect);

    session_record* record_;
    uint32_t seq_;
    bool first_built_ = false;
    bool first_result_seen_ = false;
    bool first_frame_seen_ = false;
    bool sealing_logged_ = false;
    bool more_requested_ = false;
    bool more_forced_ = false;
    bool consumer_full_ = false;
    int drop_count_ = 0;
    uint32_t seal_limit_ = 0;
};

class live_client : public stream_client
{
public:
    explicit live_client(session_record* r) : stream_client(2, r) {}
    static int start_outside(const std::shared_ptr<live_client>& c, const bv_net_stream_param* p, bool resume);
    void start_reset() override;

protected:
    void packer_json_head(Json::Value& head) override;
    void packer_json_body(Json::Value& body) override;
};

class remote_playback_client : public stream_client
{
public:
    explicit remote_playback_client(session_record* r) : stream_client(3, r) { resume_from_record = true; }
    static int start_outside(const std::shared_ptr<remote_playback_client>& c, const bv_net_playback_param* p,
                             bool resume);
    void start_reset() override;

protected:
    void packer_json_head(Json::Value& head) override;
    void packer_json_body(Json::Value& body) override;

private:
    void log_request(const char* step) const;
};

// Download by time or by file: the frames go to the data callback (the download wrapper's,
// which writes them into the record file); a restart asks for one second before the last
// delivered key frame and withholds what was delivered.
class download_client : public stream_client
{
public:
    explicit download_client(session_record* r) : stream_client(5, r) { resume_from_record = true; }
    static int start_outside(const std::shared_ptr<download_client>& c, const bv_net_stream_param* p, bool resume,
                             bool byFile);
    void start_reset() override;

protected:
    void packer_json_head(Json::Value& head) override;
    void packer_json_body(Json::Value& body) override;

private:
    void log_request(const char* step) const;
};

class talk_client : public stream_client
{
public:
    talk_client(session_record* r, bool toDevice) : stream_client(6, r), to_device_(toDevice) {}
    static int start_outside(const std::shared_ptr<talk_client>& c, const bv_net_stream_param* p, bool resume);
    void start_reset() override;
    bool to_device() const { return to_device_; }

protected:
    void packer_json_head(Json::Value& head) override;
    void packer_json_body(Json::Value& body) override;

private:
    bool to_device_;
};

// "2024-03-05 07:08:09" to "03/05/2024" and "07:08:09"; false for a missing separator.
bool parse_begin_end_time(const std::string& text, std::string& date, std::string& time);
// µs since the epoch (UTC) as "%04d-%02d-%02d %02d:%02d:%02d".
std::string frame_time_text(uint64_t us);
// Percent of a download: written × 100 / size, capped at 100; -1 for a size of 0 (no percent).
int download_percent(uint64_t written, uint64_t size);
// The status text of a status number, or null when it has none.
const char* stream_status_text(int status);
// The status number of a refusal result (400 to 414), or 0.
int status_of_result(int result);

}  // namespace bv
