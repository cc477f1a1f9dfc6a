#include "sdkwrapper/brevanto/DeviceManager/Devlog.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/RecordTexts.h"

#include "BvNet/BvNetOperations.h"
#include "Common/JsonRead.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
namespace js = bvcommon::json;

constexpr size_t kLogRecordRead = 64;

// The 8-byte log time: spare, second, minute, hour, day, month, 16-bit year.
std::string LogTime(const uint8_t* t)
{
    uint16_t year = 0;
    std::memcpy(&year, t + 6, 2);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, t[5], t[4], t[3], t[2], t[1]);
    return text;
}

void PutLogTime(uint8_t* t, const Json::Value& req, const char* suffix)
{
    const auto field = [&](const char* name) { return js::intMember<uint32_t>(req, (name + std::string(suffix)).c_str()); };
    t[1] = uint8_t(field("second"));
    t[2] = uint8_t(field("minute"));
    t[3] = uint8_t(field("hour"));
    t[4] = uint8_t(field("day"));
    t[5] = uint8_t(field("month"));
    const uint16_t year = uint16_t(field("year"));
    std::memcpy(t + 6, &year, 2);
}

// A text field of the 64-byte work area: up to its first zero byte, never past the area.
std::string Text(const uint8_t* area, size_t at)
{
    const char* p = reinterpret_cast<const char*>(area + at);
    return std::string(p, strnlen(p, kLogRecordRead - at));
}

uint32_t U32(const uint8_t* area, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, area + at, 4);
    return v;
}
}  // namespace

Json::Value Devlog::entry(const uint8_t* record, size_t size)
{
    uint8_t a[kLogRecordRead] = {};
    std::memcpy(a, record, std::min(size, kLogRecordRead));
    Json::Value e(Json::objectValue);
    uint16_t operation = 0;
    std::memcpy(&operation, a + 12, 2);
    e["time"] = LogTime(a);
    e["Operation"] = operation;
    e["MainType"] = a[9];
    e["Level"] = a[8];
    Json::Value info(Json::objectValue);
    switch (a[9]) {
    case 0:
        info["UserName"] = Text(a, 16);
        info["TimeSrc"] = LogTime(a + 28);
        info["TimeDst"] = LogTime(a + 36);
        info["IPaddr"] = Text(a, 44);
        break;
    case 1:
        info["UserName"] = Text(a, 16);
        info["IPaddr"] = Text(a, 32);
        break;
    case 2:
        info["ChnID"] = U32(a, 16);
        info["Record"] = a[20];
        break;
    case 3:
        info["UserName"] = Text(a, 16);
        info["DstUser"] = Text(a, 28);
        info["IPaddr"] = Text(a, 40);
        break;
    case 4:
        info["UserName"] = Text(a, 16);
        info["StartTime"] = LogTime(a + 32);
        info["EndTime"] = LogTime(a + 40);
        info["IPaddr"] = Text(a, 48);
        break;
    case 5:
        info["UserName"] = Text(a, 16);
        info["HddID"] = U32(a, 28);
        info["SeriorNo"] = Text(a, 32);
        info["Result"] = int8_t(a[47]);
        info["IPaddr"] = Text(a, 48);
        break;
    case 6:
        info["UserName"] = Text(a, 16);
        info["Record"] = a[32];
        info["IPaddr"] = Text(a, 48);
        break;
    default:
        break;
    }
    info["MaxSize"] = Text(a, 16);
    e["LogInfo"] = info;
    return e;
}

void Devlog::take_reply(const uint8_t* data, uint32_t length)
{
    if (!data || length == 0)
        return;
    int32_t count = 0, size = 0;
    if (length >= 4)
        std::memcpy(&count, data, 4);
    if (length >= 8)
        std::memcpy(&size, data + 4, 4);
    count_ = count;
    size_ = size;
    // The device's count and size are believed only as far as the body holds whole records.
    const uint32_t body = length >= 8 ? length - 8 : 0;
    const uint32_t fit = size > 0 ? body / uint32_t(size) : 0;
    const uint32_t n = count > 0 ? std::min(uint32_t(count), fit) : 0;
    const uint8_t* first = data + std::min<uint32_t>(length, 8);
    records_.assign(first, first + size_t(n) * size_t(std::max(size, 0)));
    count_ = int32_t(n);
    have_records_ = true;
}

void Devlog::BvSearchLogCallback(const void* data, uint32_t length, void* user)
{
    try {
        if (user)
            static_cast<Devlog*>(user)->take_reply(static_cast<const uint8_t*>(data), length);
    } catch (...) {
    }
}

std::string Devlog::answer()
{
    work_.clear();
    for (int32_t i = 0; i < count_; ++i)
        work_["logArr"].append(entry(records_.data() + size_t(i) * uint32_t(size_), size_t(size_)));
    return recordtexts::Compact(work_) + "\n";
}

std::string Devlog::QueryAll(std::string data)
{
    Json::Value req;
    if (!js::parse(data, &req))
        return "err";
    std::memset(condition_, 0, sizeof condition_);
    PutLogTime(condition_, req, "1");
    PutLogTime(condition_ + 8, req, "2");
    const int32_t mainType = js::intMember<int32_t>(req, "MainType");
    const uint16_t subType = uint16_t(js::intMember<uint32_t>(req, "SubType"));
    std::memcpy(condition_ + 16, &mainType, 4);
    std::memcpy(condition_ + 20, &subType, 2);
    count_ = 0;
    size_ = 0;
    records_.clear();
    have_records_ = false;
    BvNetQueryLogParam q {};
    std::memcpy(q.conditions, condition_, sizeof condition_);
    q.callback = &Devlog::BvSearchLogCallback;
    q.userData = this;
    if (!m_device || BvNetQueryLog(m_device->conn().handle(), &q) == 0)
        return "err";
    if (!have_records_)
        return "suc";
    return answer();
}
