#include "RecordSearchCodec.h"

#include "Common/JsonRead.h"
#include "Common/TimeConv.h"

#include <json/writer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bvnet {
namespace records {
namespace {

namespace js = bvcommon::json;

void PutU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

std::vector<uint8_t> Conditions(uint32_t word0, const BvNetDateTime& start, const BvNetDateTime& end,
                                uint32_t recordType, uint8_t streamType)
{
    std::vector<uint8_t> b(kConditionsSize, 0);
    PutU32(&b[0], word0);
    std::memcpy(&b[4], &start, 8);
    std::memcpy(&b[12], &end, 8);
    PutU32(&b[20], recordType);
    b[56] = streamType;
    return b;
}

const char* StreamName(uint8_t streamType)
{
    return streamType == 0 ? "Mainstream" : streamType == 1 ? "Substream" : nullptr;
}

std::string DateText(const BvNetDateTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", t.month, t.day, t.year);
    return text;
}

std::string TimeText(const BvNetDateTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

bool AllChannels(const uint32_t (&mask)[8])
{
    for (uint32_t w : mask)
        if (w != 0xFFFFFFFFu)
            return false;
    return true;
}

// The reply's JSON when it is a 200 answer (true); otherwise the outcome it ends with: 400 is a
// refusal only for "no_permission", everything else fails (and so ends with the end marker,
// never with no call at all).
bool ReadReply(int status, const std::string& body, Json::Value& root, Outcome& end)
{
    end = Outcome::Failed;
    if (!js::parse(body, &root))
        return false;
    if (status == 400 && js::textMember(root, "error_code") == "no_permission")
        end = Outcome::Refused;
    return status == 200;
}

}  // namespace

std::vector<uint8_t> MonthConditions(const BvNetQueryRecordFileByMonthParam& p)
{
    std::vector<uint8_t> b = Conditions(p.channelMask[0], p.startTime, p.endTime, p.recordType, p.streamType);
    bool upper = false;
    for (int w = 1; w < 8; ++w)
        upper = upper || p.channelMask[w] != 0;
    if (upper)
        std::memcpy(&b[24], &p.channelMask[1], 28);
    PutU32(&b[60], p.extra);
    return b;
}

std::vector<uint8_t> DayConditions(const BvNetQueryRecordFileByDayParam& p)
{
    std::vector<uint8_t> b =
        Conditions(uint32_t(p.channel), p.startTime, p.endTime, p.recordType, p.streamType);
    b[57] = p.smartSearch;
    std::memcpy(&b[58], &p.extra16, 2);
    PutU32(&b[60], p.extra);
    std::memcpy(&b[64], p.smartRegion, sizeof p.smartRegion);
    return b;
}

bool AdaptItems(const uint8_t* body, uint32_t length, uint32_t clientSize, std::vector<uint8_t>& out)
{
    if (!body || length < 4)
        return length == 0;  // an empty list is a list
    uint32_t stride = 0;
    std::memcpy(&stride, body, 4);
    if (stride < 4 || stride > kMaxItemStride)
        return false;
    const uint32_t count = length / stride;
    out.reserve(out.size() + size_t(count) * clientSize);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = out.size();
        out.resize(at + clientSize, 0);
        std::memcpy(&out[at], body + size_t(i) * stride, std::min(stride, clientSize));
        PutU32(&out[at], clientSize);
    }
    return true;
}

bool MonthRequestBody(const BvNetQueryRecordFileByMonthParam& p, const ChannelIdFn& channelId, std::string& body)
{
    const char* stream = StreamName(p.streamType);
    if (!stream)
        return false;
    // Composed in the device's member order; every text quoted by the JSON writer, so no
    // identifier can break out of its string and no list length is cut short.
    std::string channels;
    if (AllChannels(p.channelMask)) {
        channels = "\"\"";
    } else {
        for (uint32_t ch = 0; ch < 256; ++ch) {
            if (!(p.channelMask[ch / 32] >> (ch % 32) & 1u))
                continue;
            std::string id;
            if (!channelId(ch, id) || id.empty())
                return false;
            if (!channels.empty())
                channels += ',';
            channels += Json::valueToQuotedString(id.c_str());
        }
    }
    body = "{\"version\":\"1.0\",\"data\":{\"channel\":[" + channels + "],\"start_date\":" +
           Json::valueToQuotedString(DateText(p.startTime).c_str()) + ",\"stream_type\":\"" + stream +
           "\",\"search_type\":\"Record\"}}";
    return true;
}

bool DayRequestBody(const BvNetQueryRecordFileByDayParam& p, const ChannelIdFn& channelId, std::string& body)
{
    std::string id;
    if (p.channel < 0 || !channelId(uint32_t(p.channel), id) || id.empty())
        return false;
    const char* stream = StreamName(p.streamType);
    if (!stream)
        return false;
    Json::Value data(Json::objectValue);
    data["channel"].append(id);
    data["start_date"] = DateText(p.startTime);
    data["start_time"] = TimeText(p.startTime);
    data["end_date"] = DateText(p.endTime);
    data["end_time"] = TimeText(p.endTime);
    data["record_type"] = Json::UInt(p.recordType);
    data["stream_mode"] = stream;
    if (p.smartSearch) {
        Json::Value& rows = data["smart_region"];
        rows = Json::Value(Json::arrayValue);
        for (uint32_t row : p.smartRegion)
            rows.append(Json::UInt(row));
    }
    Json::Value root(Json::objectValue);
    root["version"] = "1.0";
    root["data"] = data;
    body = Json::writeString(Json::StreamWriterBuilder(), root);
    return true;
}

Outcome ParseMonthReply(int status, const std::string& body, uint16_t year, uint8_t month,
                        std::vector<RecordDayOutlineRsp>& days)
{
    Json::Value root;
    Outcome end;
    if (!ReadReply(status, body, root, end))
        return end;
    const Json::Value& data = js::member(root, "data");
    const Json::Value& has = js::member(data, "is_has_rec");
    const Json::Value& types = js::member(data, "record_type");
    if (!has.isArray() || !types.isArray() || has.size() != types.size() || has.empty())
        return Outcome::Failed;
    // A month has at most 31 days; longer arrays describe nothing more.
    const Json::ArrayIndex n = std::min<Json::ArrayIndex>(has.size(), 31);
    for (Json::ArrayIndex j = 0; j < n; ++j) {
        if (js::toInt<int64_t>(js::element(has, j)) == 0)
            continue;
        RecordDayOutlineRsp d {};
        d.length = sizeof d;
        d.year = year;
        d.month = month;
        d.day = uint8_t(j + 1);
        d.recordType = uint8_t(js::toInt<uint32_t>(js::element(types, j)));
        days.push_back(d);
    }
    return Outcome::Ok;
}

bool ParseDateTime(const std::string& date, const std::string& time, BvNetDateTime& out)
{
    // Reordered into the module's own text form, whose reader checks every field.
    if (date.size() != 10 || date[2] != '/' || date[5] != '/')
        return false;
    const std::string text = date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2) + " " + time;
    bvtime::CivilTime t;
    if (!bvtime::parse(text, t))
        return false;
    out = BvNetDateTime {uint16_t(t.year), uint8_t(t.month), uint8_t(t.day), uint8_t(t.hour),
                         uint8_t(t.minute), uint8_t(t.second), 0};
    return true;
}

Outcome ParseDayReply(int status, const std::string& body, uint32_t recordSize, std::vector<uint8_t>& records)
{
    if (recordSize != sizeof(RecordDetailRsp) && recordSize != sizeof(NewRecordDetailRsp))
        return Outcome::Failed;
    Json::Value root;
    Outcome end;
    if (!ReadReply(status, body, root, end))
        return end;
    const Json::Value& groups = js::member(js::member(root, "data"), "record");
    if (!groups.isArray())
        return Outcome::Failed;
    for (Json::ArrayIndex g = 0; g < groups.size(); ++g) {
        const Json::Value& group = js::element(groups, g);
        if (!group.isArray() || group.empty())
            continue;
        for (Json::ArrayIndex i = 0; i < group.size(); ++i) {
            const Json::Value& r = js::element(group, i);
            NewRecordDetailRsp rec {};
            if (!ParseDateTime(js::textMember(r, "start_date"), js::textMember(r, "start_time"), rec.start) ||
                !ParseDateTime(js::textMember(r, "end_date"), js::textMember(r, "end_time"), rec.end)) {
                records.clear();
                return Outcome::Failed;
            }
            rec.length = recordSize;
            rec.recordType = js::intMember<uint32_t>(r, "record_type");
            rec.fileSize = js::intMember<uint32_t>(r, "size");
            if (recordSize == sizeof(NewRecordDetailRsp)) {
                rec.diskEventId = js::intMember<uint32_t>(r, "disk_event_id");
                rec.recordId = js::intMember<uint32_t>(r, "record_id");
            }
            const auto* bytes = reinterpret_cast<const uint8_t*>(&rec);
            records.insert(records.end(), bytes, bytes + recordSize);
        }
        return Outcome::Ok;
    }
    return Outcome::Failed;
}

}  // namespace records
}  // namespace bvnet
