#pragma once
// The parameter mappers: the family's parameter records by code, read and written through the
// camera's device and media services. One call per request on the caller's thread, nothing
// kept between calls. Results: 1 done, 0 refused or failed; a write whose read failed sends
// nothing.
#include "BvNet/BvNet.h"
#include "BvNet/BvNetParamRecords.h"
#include "SoapCall.h"

#include <atomic>
#include <string>

namespace bvonvif {

struct ParamTarget
{
    std::string host, user, password;
    uint16_t port = 0;
    CameraClock clock;
    std::string devicePath = "/onvif/device_service";
    std::string mediaPath, media2Path;
    bool media2 = false;
    std::string sourceConfigToken;  // of the channel's main profile
};

int queryParam(const ParamTarget& t, const BvNetQueryParamParam& p, const std::atomic<bool>* cancel);
int queryParamEx(const ParamTarget& t, BvNetQueryParamParamEx& p, const std::atomic<bool>* cancel);
int setParam(const ParamTarget& t, const BvNetSetParamParam& p, const std::atomic<bool>* cancel);

// Pure parts, for the tables of the tests.
// "192.168.1.10" as four bytes; false unless it is four decimal numbers 0-255.
bool addressBytes(const std::string& text, uint8_t out[4]);
std::string addressText(const uint8_t in[4]);
int prefixOfMask(const uint8_t mask[4]);    // ones counted byte by byte until the first zero byte
void maskOfPrefix(int prefix, uint8_t out[4]);
// xsd:duration ("PT1M30S", "P1DT2H") in milliseconds (a year 360 days, a month 30); -1 unreadable.
long long durationMs(const std::string& text);
// The on-screen grid (704 x 576) and ONVIF's (-1..1, y upwards).
void gridOfOnvif(double x, double y, int& gx, int& gy);
void onvifOfGrid(int gx, int gy, float& x, float& y);
// The UTC time of a local date and time in an east-positive POSIX zone; false in a daylight-
// saving gap or for a date or zone that cannot be read.
bool localToUtc(const std::string& eastZone, int y, int mo, int d, int h, int mi, int s, std::time_t& utc);

}  // namespace bvonvif
