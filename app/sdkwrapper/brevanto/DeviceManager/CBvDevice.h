#pragma once
// One device of the family as the wrapper sees it: its network connection and login data,
// and the set of sessions running on it. The device handle given out is the object's
// address; live devices are kept in a process-wide set so that a handle coming back is
// looked up, never trusted.
#include "sdkwrapper/brevanto/DeviceManager/ParamRemoteTest.h"
#include "sdkwrapper/brevanto/DeviceManager/connection.h"
#include "sdkwrapper/brevanto/DeviceManager/record_info.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

class base_instance;
struct remote_playback_param;
struct sync_playback_param;
struct _local_playback_param_;
typedef void (*bv_local_thumbnail_callback)(unsigned char* data, unsigned int length, const char* text, void* user);

class CBvDevice
{
public:
    CBvDevice();
    ~CBvDevice();
    CBvDevice(const CBvDevice&) = delete;
    CBvDevice& operator=(const CBvDevice&) = delete;

    static CBvDevice* add_device(CBvDevice* device);
    // The registered device the handle names, or null.
    static CBvDevice* get_device(const void* handle);
    static void remove_device(CBvDevice* device);

    int login(const device_login_param* param);
    int logout();

    void* start_preview(const _preview_param_* param);
    int stop_preview(void* session);
    int stop_session(void* session);
    bool is_session_exist(const void* session);

    // Remote playback: a session of the set; one started with "sync play" belongs to the
    // synchronised group it joins, and stopping it through the device only silences it.
    void* start_remote_playback(const remote_playback_param* param);
    int stop_playback(void* session);
    // Does nothing and returns 0: synchronised playback is built by start_sync_playback from
    // sessions started with "sync play".
    int start_sync_remote_playback(const remote_playback_param* param);
    // Takes a session out of the set without stopping it.
    void remote_self_from_device_list(base_instance* session);
    // The playback capability byte of the login data, and its reverse-play flag.
    int get_device_playback_capability();
    bool can_play_reverse();
    // Sessions without a device: synchronised groups (and their members through them). The
    // session objects here; the group and member of the last two are handles.
    static void* start_sync_playback(const sync_playback_param* param);
    static int stop_local_playback(void* session);
    static int sync_playback_add_session(void* group, void* member);
    static int sync_playback_del_session(void* group, void* member);
    // Local record files: playback in a window (stopped with stop_local_playback) and pictures
    // at chosen times. Session objects, or null.
    static void* start_local_playback(const _local_playback_param_* param);
    static void* start_local_playback_thumbnails(const char* json, bv_local_thumbnail_callback callback, void* user);
    static int input_local_playback_time(void* session, uint64_t seconds);
    static int stop_local_playback_thumbnails(void* session);
    // A local record file converted into another format ({"source file", "target file"}); its
    // progress texts go to the callback until stop_convert_file. Session object, or null.
    static void* start_convert_file(const char* json, bv_status_callback callback, void* user);
    static int stop_convert_file(void* session);

    void reset_connection();
    int send_simple_command(const simple_command_param* param);
    uint32_t start_async_query_json(const async_query_json_param* param);
    uint32_t start_async_set_json(const async_set_json_param* param);
    int stop_async_json(uint32_t id);
    // The kept remote channel status entry of the channel, or zeros (312 bytes).
    void get_channel_status_rpt(int channel, uint8_t* out);
    std::string get_login_rsp() const { return connection_.get_login_rsp(); }
    Json::Value get_login_reply() const { return connection_.login_reply(); }
    int get_device_type() const { return connection_.device_kind(); }
    int get_channel_number() const { return connection_.channel_number(); }
    int get_analogy_channel_number() const { return connection_.analog_channel_number(); }

    connection& conn() { return connection_; }

    // Record searches (month: days holding recordings; day: one channel's recordings, kept in
    // the record store with their indexes). A session handle, or null.
    void* search_record_by_month(const char* json, bv_status_callback callback, void* user);
    void* search_record_by_day(const char* json, bv_status_callback callback, void* user);
    int stop_search_record(void* session);
    record_info& records() { return records_; }

    // Remote tests: the latest caller's callback gets every test's answer (class 7 below).
    int remote_test(unsigned code, const char* json, bv_remote_test_callback callback, void* user);
    // The web-message callback (bv_cms_register_callback) gets the reports of message class 5.
    void set_cms_callback(bv_cms_callback callback, void* user);
    // Hands a report up as JSON text: class 7 to the remote-test callback with `msg` as its
    // kind, class 5 (message 35 only) to the web-message callback; other classes reach nobody.
    // There is no form without a value (a null text to the remote-test callback): nothing
    // would send one.
    void SendMsgToWeb(int msg, int cls, const Json::Value& report);
    // PTZ commands; they wait for the device (up to 5 s a command).
    int ptz_operation(const char* json);
    int new_ptz_operation(const char* json);
    // The device's own snapshot {"channel", "picture name"} written to a local file; waits for it.
    int capture_picture_from_device(const char* json);
    // The parameter file into the device, or the device's parameters out; both wait for the
    // transfer over a side connection of its own.
    int start_import(const remote_import_param* param);
    int start_export(const remote_export_param* param);
    // The upgrade session (registered with the device's sessions), or null.
    void* start_upgrade(const char* json, bv_upgrade_callback callback, void* user);
    // Playback thumbnails (registered with the device's sessions): the searching form and the
    // index form, a session handle or null; deletes answer as remote_playback_thumbnails does.
    void* start_playback_thumbnails(const char* json, bv_status_callback callback, void* user);
    void* start_playback_thumbnails_index(const char* json, bv_status_callback callback, void* user);
    int delete_playback_thumbnails(void* session, const char* json);
    int stop_playback_thumbnails(void* session);
    // The face alarm report (registered with the device's sessions; at most one), or null.
    void* start_human_face_alarm_report(const human_face_alarm_report_param* param);
    int stop_human_face_alarm_report(void* session);
    // The face-parameter channel (registered with the device's sessions), or null.
    void* start_human_face_param(const human_face_param* param);
    int stop_human_face_param(void* session);
    // Downloads of a recording found by the channel's last day search ({"channel", "index",
    // "file name", "max single file size"}; by time also "begin time", "end time", "streamtype",
    // "type") and two-way talk with the device or a channel. A session handle, or null.
    void* start_download_by_file(const char* json, bv_status_callback text, void* user, bv_frame_callback data);
    void* start_download_by_time(const char* json, bv_status_callback text, void* user, bv_frame_callback data);
    int stop_download(void* session);
    void* start_talk(const char* json, bv_status_callback status, void* user, bv_frame_callback data);
    int stop_talk(void* session);

private:
    void add_session(base_instance* session);
    // A session on the device's connection: started with the arguments, registered when the
    // start succeeds; null otherwise.
    template <class Session, class... Args>
    void* start_session(Args&&... args)
    {
        auto session = std::make_unique<Session>(this, connection_.handle(), connection_.device_name().c_str());
        if (session->start(std::forward<Args>(args)...) != 0)
            return nullptr;
        base_instance* s = session.release();
        add_session(s);
        return s;
    }
    void* start_search_record(const char* json, bv_status_callback month, bv_status_callback day, void* user);
    // The caller's reply callback of an asynchronous JSON set, which the network SDK answers in
    // its general reply form; kept until the request is stopped or the device logs out.
    struct JsonReplyTarget
    {
        bv_json_reply_callback callback = nullptr;
        void* user = nullptr;
    };
    static void async_set_reply(uint16_t mainType, void* data, uint32_t length, void* user);
    std::mutex async_mutex_;
    std::map<uint32_t, std::unique_ptr<JsonReplyTarget>> async_sets_;

    template <typename Cb>
    struct ReportSlot
    {
        Cb callback = nullptr;
        void* user = nullptr;
    };
    std::mutex web_mutex_;  // the two slots: tests start on the GUI thread, answers come on SDK threads
    ReportSlot<bv_remote_test_callback> remote_test_slot_;
    ReportSlot<bv_cms_callback> cms_slot_;
    CParamRemoteTest remote_test_{this};

    std::string password_;
    std::string ip_or_id_;
    int port_ = 0;
    connection connection_;
    std::mutex session_mutex_;
    std::map<void*, base_instance*> sessions_;
    record_info records_;
};
