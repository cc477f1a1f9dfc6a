#include "sdkwrapper/brevanto/DeviceManager/RecordTexts.h"

#include "Common/TimeConv.h"

#include <json/writer.h>

#include <cstdio>

namespace recordtexts {

int StreamNumber(const std::string& text)
{
    if (text == "sub stream")
        return 1;
    if (text == "mobile stream")
        return 2;
    return 0;
}

bool ReadDateTime(const std::string& text, BvNetDateTime& out)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        return false;
    out = BvNetDateTime {uint16_t(y), uint8_t(mo), uint8_t(d), uint8_t(h), uint8_t(mi), uint8_t(s), 0};
    return true;
}

int64_t Seconds(const BvNetDateTime& t)
{
    return bvtime::to_seconds(bvtime::CivilTime {t.year, t.month, t.day, t.hour, t.minute, t.second});
}

std::string TimeText(const BvNetDateTime& b, const BvNetDateTime& e)
{
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d - %04d-%02d-%02d %02d:%02d:%02d", b.year, b.month,
                  b.day, b.hour, b.minute, b.second, e.year, e.month, e.day, e.hour, e.minute, e.second);
    return text;
}

std::string Compact(const Json::Value& v)
{
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    return Json::writeString(b, v);
}

}  // namespace recordtexts
