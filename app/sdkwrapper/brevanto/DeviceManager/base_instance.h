#pragma once
// The base of every wrapper session. A session handle given to the UI is the object's
// address; live sessions are kept in a process-wide set so that a handle coming back is
// looked up rather than trusted.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class CBvDevice;

enum BvSessionKind : int {
    kSessionConvertFile = 0,
    kSessionDownload = 1,
    kSessionFaceAlarm = 2,
    kSessionFaceParam = 3,
    kSessionLocalPlayback = 4,
    kSessionLocalThumbnails = 5,
    kSessionPreview = 6,
    kSessionRemotePlayback = 7,
    kSessionRemoteThumbnails = 8,
    kSessionSearchRecord = 9,
    kSessionTalk = 10,
    kSessionUpgrade = 11,
    kSessionSyncPlayback = 12,
    kSessionP2PTunnel = 13,
    kSessionHttpClient = 14,
    kSessionImportExport = 15,
};

class base_instance
{
public:
    base_instance(CBvDevice* device, int kind, const char* name, const char* deviceName, int port);
    virtual ~base_instance();
    base_instance(const base_instance&) = delete;
    base_instance& operator=(const base_instance&) = delete;

    virtual int stop() = 0;
    virtual void* get_decoded_frame() { return nullptr; }
    virtual int switch_stream_type(const char*) { return -1; }
    virtual int seek_by_time(const char*) { return -1; }
    virtual int set_play_mode(const char*) { return -1; }
    virtual int seek_by_key_frame_index(int) { return -1; }
    virtual int input_local_playback_time(uint64_t) { return -1; }
    virtual int send_human_face_param(const char*, int) { return -1; }
    virtual int start_net() { return -1; }
    virtual int stop_net() { return -1; }
    virtual bool is_sync_play() { return false; }
    virtual void remove_self_from_device() {}
    virtual int add_session(base_instance*) { return -1; }
    virtual int del_session(base_instance*) { return -1; }
    virtual int deactivate() { return -1; }
    virtual int delete_thumbnails(const char*) { return -1; }
    virtual int request_more_frame() { return -1; }
    virtual int send_record_data(const void*, int) { return -1; }

    // The live session the handle names, or null.
    static base_instance* lookup(const void* handle);

    CBvDevice* device_ = nullptr;
    std::atomic<bool> active_{false};
    std::mutex mutex_;
    void* play_handle_ = nullptr;
    std::string device_name_;
    int port_ = 0;
    int kind_ = 0;
    std::string name_;
};
