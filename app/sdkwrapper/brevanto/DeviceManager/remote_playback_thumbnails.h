#pragma once
// Playback thumbnails: one still picture per recording of a channel, saved by the network SDK
// into a folder and reported as JSON texts ("day search", "thumbnail search", then a null
// text), and the device's deletion of such thumbnails ("thumbnail delete", message 426). The
// searching form runs its own day search; the index form takes recordings of an earlier day
// search from the device's record store.
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/DeviceManager/record_info.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"
#include "BvNet/BvNetThumbnails.h"

#include <json/value.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The delete entry on the wire (request and reply).
constexpr uint32_t kThumbnailDeleteEntry = 120;
constexpr uint32_t kThumbnailDeleteRecordAt = 72;

class remote_playback_thumbnails : public base_instance
{
public:
    remote_playback_thumbnails(CBvDevice* device, void* connectionHandle, const char* deviceName, record_info* store);
    ~remote_playback_thumbnails() override;

    // 0 started; -3 a request that does not parse (or without a well-formed span); -1 not started.
    int start(const char* json, bv_status_callback callback, void* user);
    // 0 started; -3 unparsable; -14 no "index"; -7 none of the indexes is stored; -1 not started.
    int start_index(const char* json, bv_status_callback callback, void* user);
    int delete_thumbnails(const char* json) override;
    int stop() override;

    // Seconds since 1970 of a recording's begin, the device's wall clock taken as it is.
    static int64_t begin_seconds(const BvNetDateTime& t);
    // The "thumbnail delete" text of a reply's bytes, with the index of each recording's begin.
    Json::Value delete_reply(const uint8_t* data, uint32_t length);

    static void BvNetNewQueryRecordDetailThumbnailsCallbackFunEx(const void* records, int count, void* user);
    static void BvNetPlaybackThumbnailsCallbackFun(const ThumbnailsDecode* result, void* user);
    static void BvRemoteTestCallbackFun(uint16_t mainType, void* data, uint32_t length, void* user);

private:
    void records_arrived(const uint8_t* records, int count);
    void thumbnail(const ThumbnailsDecode* result);
    // Starts the SDK's fetch of `records`; an earlier fetch of the session is stopped first.
    void start_fetch(std::vector<NewRecordDetailRsp>& records);
    uint32_t index_of(const BvNetDateTime& begin);
    static Json::Value detail(uint32_t index, const NewRecordDetailRsp& r);
    void send(const char* text);
    void store_request(const Json::Value& req, bv_status_callback callback, void* user);

    void* connection_ = nullptr;
    void* search_ = nullptr;           // the session's own day search
    void* fetch_ = nullptr;            // the SDK's thumbnail fetch
    uint32_t delete_request_ = 0;
    std::string folder_;
    int picture_type_ = 5;
    bool reverse_ = false;
    bv_status_callback callback_ = nullptr;
    void* user_ = nullptr;
    int channel_ = 0;
    record_info* store_ = nullptr;
    // Guarded by mutex_: written by the starts and the record list, read by the reports and
    // the deletes. Indexes are unsigned: the record store's are hashes over the whole range.
    std::map<int64_t, uint32_t> time_map_;
    std::map<uint32_t, NewRecordDetailRsp> index_map_;
};
