#include "sdkwrapper/brevanto/DeviceManager/search_record.h"

#include "sdkwrapper/brevanto/DeviceManager/RecordTexts.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include "Common/JsonRead.h"
#include "Common/TimeConv.h"

#include <json/writer.h>

#include <cstdio>
#include <cstring>
#include <sstream>

namespace {
namespace js = bvcommon::json;

using recordtexts::Compact;
using recordtexts::ReadDateTime;
using recordtexts::StreamNumber;
using recordtexts::TimeText;

// The 256-bit mask of a month request's "channel": one number, or numbers separated by
// blanks; empty, "all" or absent for every channel. Numbers outside 0..255 are ignored.
void ChannelMask(const Json::Value& channel, uint32_t (&mask)[8])
{
    std::memset(mask, 0, sizeof mask);
    auto set = [&mask](long long ch) {
        if (ch >= 0 && ch <= 255)
            mask[ch / 32] |= 1u << (ch % 32);
    };
    if (channel.isNumeric()) {
        set(js::toInt<long long>(channel, -1));
        return;
    }
    const std::string text = js::toText(channel);
    if (channel.isNull() || text.empty() || text == "all") {
        std::memset(mask, 0xFF, sizeof mask);
        return;
    }
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ' ')) {
        char* end = nullptr;
        const long long v = std::strtoll(piece.c_str(), &end, 10);
        set(end && end != piece.c_str() ? v : 0);
    }
}
}  // namespace

search_record::search_record(CBvDevice* device, void* connectionHandle, const char* deviceName, record_info* store)
    : base_instance(device, kSessionSearchRecord, "search_record", deviceName, 0)
    , connection_(connectionHandle)
    , store_(store)
{
}

search_record::~search_record()
{
    stop();
}

int search_record::get_days_in_month(int year, int month)
{
    return bvtime::days_in_month(year, month);
}

int search_record::start(const char* json, bv_status_callback monthCallback, bv_status_callback dayCallback,
                         void* user, bool newDetail)
{
    stop();
    Json::Value req;
    if (!json || !js::parse(json, &req) || !req.isObject()) {
        sdk_wrapper_log("[%s] call <search_record start> error:bv_parse_json_error\n", device_name_.c_str());
        return -3;
    }
    stream_type_ = StreamNumber(js::textMember(req, "stream type"));
    const uint32_t recordType = js::intMember<uint32_t>(req, "record type");
    const uint32_t count = js::intMember<uint32_t>(req, "count");
    user_ = user;
    const bool month = monthCallback != nullptr;
    if (month) {
        short year = 0;
        signed char mon = 0;
        if (std::sscanf(js::textMember(req, "time").c_str(), "%hd-%hhd", &year, &mon) != 2 || mon < 1 || mon > 12) {
            sdk_wrapper_log("[%s] call <search_record start> error:bv_parse_json_error\n", device_name_.c_str());
            return -3;
        }
        month_callback_ = monthCallback;
        day_callback_ = nullptr;
        channel_ = 0;
        BvNetQueryRecordFileByMonthParam p {};
        ChannelMask(js::member(req, "channel"), p.channelMask);
        p.recordType = recordType;
        p.streamType = uint8_t(stream_type_);
        p.startTime = BvNetDateTime {uint16_t(year), uint8_t(mon), 1, 0, 0, 0, 0};
        p.endTime = BvNetDateTime {uint16_t(year), uint8_t(mon), uint8_t(get_days_in_month(year, mon)), 23, 59, 59, 0};
        p.userData = this;
        p.outlineCallback = &search_record::BvNetQueryRecordDayOutlineCallbackFunEx;
        p.statusCallback = &search_record::BvNetQueryRecordStatusCallbackFun;
        active_ = true;  // before the search: its first result may come at once
        search_ = BvNetAsyncQueryRecordFileByMonthV1(connection_, &p);
    } else {
        BvNetQueryRecordFileByDayParam p {};
        if (!ReadDateTime(js::textMember(req, "begin time"), p.startTime) ||
            !ReadDateTime(js::textMember(req, "end time"), p.endTime)) {
            sdk_wrapper_log("[%s] call <search_record start> error:bv_parse_json_error\n", device_name_.c_str());
            return -3;
        }
        day_callback_ = dayCallback;
        month_callback_ = nullptr;
        channel_ = js::intMember<int>(req, "channel");
        p.channel = channel_;
        p.recordType = recordType;
        p.streamType = uint8_t(stream_type_);
        const Json::Value& region = js::member(req, "smart_region");
        p.smartSearch = js::boolMember(req, "enable_smart_search") && !region.isNull() ? 1 : 0;
        if (region.isArray())
            for (Json::ArrayIndex i = 0; i < region.size() && i < 18; ++i)
                p.smartRegion[i] = js::toInt<uint32_t>(js::element(region, i));
        const bool asNew = newDetail || count != 0;
        p.resultKind = asNew ? 4 : 3;
        p.callback = reinterpret_cast<BvNetRecordCallback>(asNew ? &search_record::BvNetNewQueryRecordDetailCallbackFunEx
                                                                 : &search_record::BvNetQueryRecordDetailCallbackFunEx);
        p.userData = this;
        p.statusCallback = &search_record::BvNetQueryRecordStatusCallbackFun;
        p.extra = count;
        if (detail_info* slot = store_->slot(channel_))
            slot->clear_lists();
        active_ = true;
        search_ = BvNetAsyncQueryRecordFileByDayV1(connection_, &p);
    }
    active_ = search_ != nullptr;
    sdk_wrapper_log("[%s ch:%d] call <%s start> result:%s\n", device_name_.c_str(), channel_,
                    month ? "search_record_month" : "search_record_day", search_ ? "success" : "fail");
    return search_ ? 0 : -1;
}

int search_record::stop()
{
    if (!active_ && !search_)
        return 0;
    active_ = false;
    if (connection_ && search_)
        BvNetAsyncQueryRecordFileStopV1(connection_, &search_);
    search_ = nullptr;
    connection_ = nullptr;
    stream_type_ = 0;
    const bool month = month_callback_ != nullptr;
    month_callback_ = day_callback_ = nullptr;
    user_ = nullptr;
    sdk_wrapper_log("[%s ch:%d] call <%s stop> result:success\n", device_name_.c_str(), channel_,
                    month ? "search_record_month" : "search_record_day");
    return 0;
}

void search_record::send(bv_status_callback cb, const char* text)
{
    try {
        cb(text, user_);
    } catch (...) {
    }
}

void search_record::BvNetQueryRecordDayOutlineCallbackFunEx(const RecordDayOutlineRsp* days, int count, void* user)
{
    auto* self = static_cast<search_record*>(user);
    if (!self || !self->active_ || !self->month_callback_)
        return;
    for (int i = 0; days && i < count && self->active_; ++i) {
        Json::Value v(Json::objectValue);
        v["day"] = days[i].day;
        self->send(self->month_callback_, Compact(v).c_str());
    }
    self->send(self->month_callback_, nullptr);
}

void search_record::BvNetQueryRecordDetailCallbackFunEx(const void* records, int count, void* user)
{
    if (auto* self = static_cast<search_record*>(user))
        self->details(static_cast<const uint8_t*>(records), count, sizeof(RecordDetailRsp));
}

void search_record::BvNetNewQueryRecordDetailCallbackFunEx(const void* records, int count, void* user)
{
    if (auto* self = static_cast<search_record*>(user))
        self->details(static_cast<const uint8_t*>(records), count, sizeof(NewRecordDetailRsp));
}

void search_record::details(const uint8_t* records, int count, uint32_t recordSize)
{
    if (!active_ || !day_callback_)
        return;
    std::vector<uint32_t> indexes;
    bool stored = false;
    if (records && count > 0)
        if (detail_info* slot = store_->slot(channel_))
            stored = slot->store(records, count, recordSize, stream_type_, indexes);
    if (stored) {
        uint32_t stride = 0;
        std::memcpy(&stride, records, 4);
        for (int i = 0; i < count && active_; ++i) {
            NewRecordDetailRsp r {};
            std::memcpy(&r, records + size_t(i) * stride, std::min<uint32_t>(stride, recordSize));
            Json::Value v(Json::objectValue);
            v["index"] = Json::UInt(indexes[size_t(i)]);
            v["time"] = TimeText(r.start, r.end);
            v["size"] = Json::UInt(r.fileSize);
            v["type"] = Json::UInt(r.recordType);
            if (recordSize == sizeof(NewRecordDetailRsp)) {
                v["record id"] = Json::Int(int32_t(r.recordId));
                v["disk event id"] = Json::Int(int32_t(r.diskEventId));
            }
            send(day_callback_, Compact(v).c_str());
        }
    }
    send(day_callback_, nullptr);
}

void search_record::BvNetQueryRecordStatusCallbackFun(const QueryStatusCallbackInfo* info, void* user)
{
    auto* self = static_cast<search_record*>(user);
    if (!info || !self || !self->active_ || !info->noPermission)
        return;
    Json::Value v(Json::objectValue);
    v["status"] = "no authority";
    const std::string status = Compact(v);
    if (self->day_callback_)
        self->send(self->day_callback_, status.c_str());
    if (self->month_callback_)
        self->send(self->month_callback_, status.c_str());
}
