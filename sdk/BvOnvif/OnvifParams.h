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
#include <vector>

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
    std::string sourceToken;
    std::string analyticsToken;
    std::string imagingPath, analyticsPath;
    // The first and second profile the camera lists and their video encoder configurations
    // (main and sub stream encoding).
    std::string streamProfiles[2], streamEncoders[2];
};

int queryParam(const ParamTarget& t, const BvNetQueryParamParam& p, const std::atomic<bool>* cancel);
int queryParamEx(const ParamTarget& t, BvNetQueryParamParamEx& p, const std::atomic<bool>* cancel);
int setParam(const ParamTarget& t, const BvNetSetParamParam& p, const std::atomic<bool>* cancel);

// Pure parts, for the tables of the tests.
// The encoder's bit rates (kbit/s) by the index of a record's BitrateRange bit.
extern const int kStreamBitrates[30];
// The resolutions, frame-rate and bit-rate ranges of GetVideoEncoderConfigurationOptions and the
// current values of the profile's VideoEncoderConfiguration (null: none) in a record.
void readStreamEncoding(const XmlNode* options, const XmlNode* encoder, BvNetParamStreamEncoding& r);
// The encoder configuration of a GetVideoEncoderConfiguration answer changed as the record says:
// the main stream sets encoding, quality, resolution, rates, GOP and profile; the sub stream
// resolution, quality and rates only. False when the record's resolution index is no entry.
bool applyStreamEncoding(XmlNode& configuration, const BvNetParamStreamEncoding& r, bool main);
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

// PackBits (TIFF 6.0), two equal bytes always packed as a run, so packing writes at most
// 4/3 of the size + 2 bytes; unpacking produces
// at most `capacity` bytes (more is dropped) and answers the number it would produce.
std::vector<uint8_t> packBits(const uint8_t* data, size_t size);
size_t unpackBits(const uint8_t* data, size_t size, uint8_t* out, size_t capacity);
std::string base64Decode(const std::string& text, size_t maxBytes);
// Sensitivity: a level 0-7 as the camera's 0-100, and back to the level nearest to it, so that a
// level written reads back the same.
int sensitivityOfLevel(int level);
int levelOfSensitivity(int value);
// A colour level 0-100 over the camera's range, and back; false for no range or an empty one.
bool levelOfValue(double value, double min, double max, int& level);
bool valueOfLevel(int level, double min, double max, double& value);

}  // namespace bvonvif
