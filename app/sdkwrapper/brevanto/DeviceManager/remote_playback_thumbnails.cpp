#include "sdkwrapper/brevanto/DeviceManager/remote_playback_thumbnails.h"

#include "sdkwrapper/brevanto/DeviceManager/RecordTexts.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include "Common/JsonRead.h"
#include "Common/TimeConv.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {
namespace js = bvcommon::json;
using recordtexts::Compact;
using recordtexts::TimeText;

// One numbering of the recordings of every searching session in the process; the first is 1.
std::atomic<int64_t> s_global_index {0};

constexpr uint16_t kMainThumbnailDelete = 426;
}  // namespace

remote_playback_thumbnails::remote_playback_thumbnails(CBvDevice* device, void* connectionHandle,
                                                       const char* deviceName, record_info* store)
    : base_instance(device, kSessionRemoteThumbnails, "remote_playback_thumbnails", deviceName, 0)
    , connection_(connectionHandle)
    , store_(store)
{
}

remote_playback_thumbnails::~remote_playback_thumbnails()
{
    stop();
}

int64_t remote_playback_thumbnails::begin_seconds(const BvNetDateTime& t)
{
    return recordtexts::Seconds(t);
}

void remote_playback_thumbnails::store_request(const Json::Value& req, bv_status_callback callback, void* user)
{
    callback_ = callback;
    user_ = user;
    folder_ = js::textMember(req, "file directory");
    picture_type_ = js::textMember(req, "picture type") == "png" ? 6 : 5;
    reverse_ = js::boolMember(req, "reverse callback");
    channel_ = js::intMember<int>(req, "channel");
}

int remote_playback_thumbnails::start(const char* json, bv_status_callback callback, void* user)
{
    stop();
    Json::Value req;
    BvNetQueryRecordFileByDayParam p {};
    if (!json || !js::parse(json, &req) || !req.isObject()
        || !recordtexts::ReadDateTime(js::textMember(req, "begin time"), p.startTime)
        || !recordtexts::ReadDateTime(js::textMember(req, "end time"), p.endTime)) {
        sdk_wrapper_log("[%s] call <remote_playback_thumbnails start> error:bv_parse_json_error\n",
                        device_name_.c_str());
        return -3;
    }
    if (!callback)
        return -1;
    store_request(req, callback, user);
    p.channel = channel_;
    p.recordType = js::intMember<uint32_t>(req, "record type");
    p.streamType = uint8_t(recordtexts::StreamNumber(js::textMember(req, "stream type")));
    p.resultKind = 4;
    p.callback = reinterpret_cast<BvNetRecordCallback>(
        &remote_playback_thumbnails::BvNetNewQueryRecordDetailThumbnailsCallbackFunEx);
    p.userData = this;
    p.extra = js::intMember<uint32_t>(req, "count");
    active_ = true;  // before the search: its list may come at once
    search_ = connection_ ? BvNetAsyncQueryRecordFileByDayV1(connection_, &p) : nullptr;
    active_ = search_ != nullptr;
    sdk_wrapper_log("[%s ch:%d] call <remote_playback_thumbnails start> result:%s\n", device_name_.c_str(), channel_,
                    search_ ? "success" : "fail");
    return search_ ? 0 : -1;
}

int remote_playback_thumbnails::start_index(const char* json, bv_status_callback callback, void* user)
{
    stop();
    Json::Value req;
    if (!json || !js::parse(json, &req) || !req.isObject()) {
        sdk_wrapper_log("[%s] call <remote_playback_thumbnails start> error:bv_parse_json_error\n",
                        device_name_.c_str());
        return -3;
    }
    const Json::Value& indexes = js::member(req, "index");
    if (!indexes.isArray() || indexes.empty())
        return -14;
    if (!callback)
        return -1;
    const int channel = js::intMember<int>(req, "channel");
    detail_info* slot = channel >= 0 && channel <= 255 && store_ ? store_->find(channel) : nullptr;
    std::vector<NewRecordDetailRsp> found;
    std::vector<uint32_t> foundIndexes;
    for (Json::ArrayIndex i = 0; slot && i < indexes.size(); ++i) {
        const uint32_t index = js::toInt<uint32_t>(js::element(indexes, i));
        NewRecordDetailRsp r {};
        if (slot->find_new(index, r)) {
            found.push_back(r);
            foundIndexes.push_back(index);
        }
    }
    if (found.empty())
        return -7;
    {
        std::lock_guard<std::mutex> lk(mutex_);
        for (size_t i = 0; i < found.size(); ++i)
            time_map_.emplace(begin_seconds(found[i].start), foundIndexes[i]);
    }
    // The order stays that of the request: the reverse flag belongs to the searching form.
    store_request(req, callback, user);
    active_ = true;
    start_fetch(found);
    active_ = fetch_ != nullptr;
    sdk_wrapper_log("[%s ch:%d] call <remote_playback_thumbnails start_index> result:%s\n", device_name_.c_str(),
                    channel_, fetch_ ? "success" : "fail");
    return fetch_ ? 0 : -1;
}

void remote_playback_thumbnails::start_fetch(std::vector<NewRecordDetailRsp>& records)
{
    // A second record list replaces the first fetch; its pictures are no longer wanted.
    if (void* old = std::exchange(fetch_, nullptr))
        BvNetStopGetPlaybackThumbnails(&old);
    BvNetPlaybackThumbnailsParam p {};
    p.records = records.data();
    p.count = int32_t(records.size());
    p.callback = &remote_playback_thumbnails::BvNetPlaybackThumbnailsCallbackFun;
    p.userData = this;
    p.folder = folder_.c_str();
    p.pictureType = picture_type_;
    fetch_ = connection_ ? BvNetStartGetPlaybackThumbnails(connection_, &p) : nullptr;
}

int remote_playback_thumbnails::stop()
{
    if (!active_ && !search_ && !fetch_)
        return 0;
    active_ = false;
    // The search first: once it is cancelled no record list can start another fetch.
    if (search_ && connection_)
        BvNetAsyncQueryRecordFileStopV1(connection_, &search_);
    search_ = nullptr;
    if (fetch_)
        BvNetStopGetPlaybackThumbnails(&fetch_);
    fetch_ = nullptr;
    if (delete_request_ && connection_)
        BvNetRemoteTestStopEx(connection_, nullptr, delete_request_);
    delete_request_ = 0;
    picture_type_ = 5;
    reverse_ = false;
    callback_ = nullptr;
    user_ = nullptr;
    {
        std::lock_guard<std::mutex> lk(mutex_);
        time_map_.clear();
    }
    sdk_wrapper_log("[%s ch:%d] call <remote_playback_thumbnails stop> result:success\n", device_name_.c_str(),
                    channel_);
    return 0;
}

void remote_playback_thumbnails::send(const char* text)
{
    try {
        callback_(text, user_);
    } catch (...) {
    }
}

Json::Value remote_playback_thumbnails::detail(uint32_t index, const NewRecordDetailRsp& r)
{
    Json::Value v(Json::objectValue);
    v["index"] = Json::UInt(index);
    v["time"] = TimeText(r.start, r.end);
    v["size"] = Json::UInt(r.fileSize);
    v["type"] = Json::UInt(r.recordType);
    return v;
}

uint32_t remote_playback_thumbnails::index_of(const BvNetDateTime& begin)
{
    std::lock_guard<std::mutex> lk(mutex_);
    const auto it = time_map_.find(begin_seconds(begin));
    return it == time_map_.end() ? 0 : it->second;
}

void remote_playback_thumbnails::BvNetNewQueryRecordDetailThumbnailsCallbackFunEx(const void* records, int count,
                                                                                  void* user)
{
    try {
        if (auto* self = static_cast<remote_playback_thumbnails*>(user))
            self->records_arrived(static_cast<const uint8_t*>(records), count);
    } catch (...) {
    }
}

void remote_playback_thumbnails::records_arrived(const uint8_t* records, int count)
{
    if (count <= 0 || !records || !active_ || !callback_)
        return;
    // The list is read at its first record's size; the SDK's records are 48 bytes at most.
    uint32_t stride = 0;
    std::memcpy(&stride, records, 4);
    if (stride < 4 || stride > sizeof(NewRecordDetailRsp))
        stride = sizeof(NewRecordDetailRsp);
    std::vector<NewRecordDetailRsp> list(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        std::memcpy(&list[size_t(i)], records + size_t(i) * stride, stride);
    if (reverse_)
        std::reverse(list.begin(), list.end());
    Json::Value text(Json::objectValue);
    text["callback type"] = "day search";
    Json::Value& details = text["detail info"] = Json::Value(Json::arrayValue);
    {
        std::lock_guard<std::mutex> lk(mutex_);
        for (const NewRecordDetailRsp& r : list) {
            const uint32_t index = uint32_t(++s_global_index);
            time_map_.emplace(begin_seconds(r.start), index);
            index_map_[index] = r;
            details.append(detail(index, r));
        }
    }
    send(Compact(text).c_str());
    if (active_)
        start_fetch(list);
}

void remote_playback_thumbnails::BvNetPlaybackThumbnailsCallbackFun(const ThumbnailsDecode* result, void* user)
{
    try {
        if (auto* self = static_cast<remote_playback_thumbnails*>(user))
            self->thumbnail(result);
    } catch (...) {
    }
}

void remote_playback_thumbnails::thumbnail(const ThumbnailsDecode* result)
{
    if (!active_ || !callback_)
        return;
    if (!result) {
        send(nullptr);
        return;
    }
    // The response record carries the recording it answers from byte 64.
    NewRecordDetailRsp r {};
    if (result->response)
        std::memcpy(&r, static_cast<const uint8_t*>(result->response) + 64, sizeof r);
    Json::Value text(Json::objectValue);
    text["callback type"] = "thumbnail search";
    text["file name"] = result->fileName ? result->fileName : "";
    text["detail info"].append(detail(index_of(r.start), r));
    send(Compact(text).c_str());
}

int remote_playback_thumbnails::delete_thumbnails(const char* json)
{
    Json::Value req;
    if (!json || !js::parse(json, &req) || !req.isObject()) {
        sdk_wrapper_log("[%s] call <delete_playback_thumbnails> error:bv_parse_json_error\n", device_name_.c_str());
        return -3;
    }
    const Json::Value& indexes = js::member(req, "index");
    if (!indexes.isArray() || indexes.empty())
        return -14;
    std::vector<uint8_t> entries;
    try {
        entries.assign(size_t(indexes.size()) * kThumbnailDeleteEntry, 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    size_t filled = 0;
    {
        std::lock_guard<std::mutex> lk(mutex_);
        for (Json::ArrayIndex i = 0; i < indexes.size(); ++i) {
            const auto it = index_map_.find(js::toInt<uint32_t>(js::element(indexes, i)));
            if (it == index_map_.end())
                continue;
            uint8_t* e = entries.data() + filled * kThumbnailDeleteEntry;
            const uint32_t size = kThumbnailDeleteEntry;
            std::memcpy(e, &size, 4);
            std::memcpy(e + kThumbnailDeleteRecordAt, &it->second, sizeof(NewRecordDetailRsp));
            ++filled;
        }
    }
    if (filled == 0)
        return -7;
    // A new delete replaces the pending one.
    if (delete_request_ && connection_)
        BvNetRemoteTestStopEx(connection_, nullptr, delete_request_);
    delete_request_ = 0;
    if (connection_ && active_) {
        BvNetRemoteTestParam p {};
        p.mainType = kMainThumbnailDelete;
        p.body = entries.data();
        p.bodyLength = uint32_t(filled * kThumbnailDeleteEntry);
        p.userData = this;
        p.callback = &remote_playback_thumbnails::BvRemoteTestCallbackFun;
        p.timeoutMs = 10000;
        delete_request_ = BvNetRemoteTestEx(connection_, &p);
    }
    return delete_request_ ? 0 : -1;
}

Json::Value remote_playback_thumbnails::delete_reply(const uint8_t* data, uint32_t length)
{
    Json::Value text(Json::objectValue);
    text["callback type"] = "thumbnail delete";
    uint32_t stride = 0;
    if (data && length >= 4)
        std::memcpy(&stride, data, 4);
    // Entries are walked at the first one's size; a size that cannot hold an entry (0 among
    // them) means the reply carries none.
    if (stride < kThumbnailDeleteEntry)
        return text;
    Json::Value& details = text["detail info"] = Json::Value(Json::arrayValue);
    for (uint64_t at = 0; at + kThumbnailDeleteEntry <= length; at += stride) {
        const uint8_t* e = data + at;
        uint32_t result = 0;
        std::memcpy(&result, e + 4, 4);
        NewRecordDetailRsp r {};
        std::memcpy(&r, e + kThumbnailDeleteRecordAt, sizeof r);
        Json::Value v = detail(index_of(r.start), r);
        v["status"] = result == 0 ? "success" : "fail";
        details.append(v);
    }
    return text;
}

void remote_playback_thumbnails::BvRemoteTestCallbackFun(uint16_t mainType, void* data, uint32_t length, void* user)
{
    try {
        auto* self = static_cast<remote_playback_thumbnails*>(user);
        if (!self || mainType != kMainThumbnailDelete || !self->active_ || !self->callback_)
            return;
        self->send(Compact(self->delete_reply(static_cast<const uint8_t*>(data), length)).c_str());
    } catch (...) {
    }
}
