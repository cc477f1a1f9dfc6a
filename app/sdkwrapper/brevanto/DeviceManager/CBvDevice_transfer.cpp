// The device's downloads and talks: sessions of the set like every other. A download takes its
// recording from the record store by the index a day search gave it.
#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"

#include "sdkwrapper/brevanto/DeviceManager/RecordTexts.h"
#include "sdkwrapper/brevanto/DeviceManager/download_record.h"
#include "sdkwrapper/brevanto/DeviceManager/talk.h"

#include "Common/JsonRead.h"
#include "Common/TimeConv.h"

#include <cstdio>
#include <memory>

namespace {
namespace js = bvcommon::json;

// "%d-%d-%d %d:%d:%d" of a member into a time record; false when absent or not a real time.
bool TransferTimeOf(const Json::Value& req, const char* key, BvNetDateTime& out)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    const std::string text = js::textMember(req, key);
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6 || y < 1 || y > 65535)
        return false;
    if (!bvtime::is_valid(bvtime::CivilTime {y, mo, d, h, mi, s}))
        return false;
    return recordtexts::ReadDateTime(text, out);
}

// The request's stored recording: the channel's slot and the index's entry in it.
bool TransferDescriptorOf(record_info& records, const Json::Value& req, download_descriptor& out)
{
    if (!js::hasMember(req, "channel"))
        return false;
    const uint32_t channel = js::intMember<uint32_t>(req, "channel");
    detail_info* slot = channel <= 255 ? records.find(int(channel)) : nullptr;
    return slot && slot->count() > 0 && slot->descriptor(js::intMember<uint32_t>(req, "index"), out);
}
}  // namespace

void* CBvDevice::start_download_by_file(const char* json, bv_status_callback text, void* user, bv_frame_callback data)
{
    Json::Value req;
    download_descriptor what;
    if (!json || !js::parse(json, &req) || !req.isObject() || !TransferDescriptorOf(records_, req, what))
        return nullptr;
    return start_session<download_record>(json, what, nullptr, nullptr, 0, text, data, user);
}

void* CBvDevice::start_download_by_time(const char* json, bv_status_callback text, void* user, bv_frame_callback data)
{
    Json::Value req;
    BvNetDateTime begin {}, end {};
    download_descriptor what;
    if (!json || !js::parse(json, &req) || !req.isObject())
        return nullptr;
    // The span must be two real times in order.
    if (!TransferTimeOf(req, "begin time", begin) || !TransferTimeOf(req, "end time", end) ||
        recordtexts::Seconds(end) < recordtexts::Seconds(begin))
        return nullptr;
    if (!TransferDescriptorOf(records_, req, what))
        return nullptr;
    if (js::hasMember(req, "streamtype"))
        what.stream_type = js::intMember<int>(req, "streamtype");
    if (js::hasMember(req, "type")) {
        const uint32_t type = js::intMember<uint32_t>(req, "type");
        what.old_record.recordType = type;
        what.new_record.recordType = type;
    }
    detail_info* slot = records_.find(what.channel);
    const uint64_t estimate =
        slot ? slot->estimate_size(what.format, recordtexts::Seconds(begin), recordtexts::Seconds(end)) : 0;
    return start_session<download_record>(json, what, &begin, &end, estimate, text, data, user);
}

int CBvDevice::stop_download(void* session)
{
    stop_session(session);
    return 0;
}

void* CBvDevice::start_talk(const char* json, bv_status_callback status, void* user, bv_frame_callback data)
{
    return start_session<talk>(json, status, user, data);
}

int CBvDevice::stop_talk(void* session)
{
    stop_session(session);
    return 0;
}
