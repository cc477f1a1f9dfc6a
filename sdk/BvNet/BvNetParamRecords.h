#pragma once
// The family's parameter records that the ONVIF parameter mappers read and write, by code.
// Little-endian, packed; texts are fixed-width fields, not terminated when they fill the field.
// Every record a query produces begins with its own size, except the user record.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// 502: device information.
typedef struct BvNetParamDeviceInfo
{
    uint32_t size;              // 620
    char deviceName[36];
    uint8_t reserved0[41];
    char macAddr[36];
    char softwareVer[36];
    char hardwareVer[36];
    uint8_t reserved1[36];
    char ipAddr[16];
    uint8_t reserved2[11];
    uint32_t webPort;
    uint8_t reserved3[261];
    char serialNumberEx[32];
    uint8_t reserved4[71];
} BvNetParamDeviceInfo;

// 505: one login user (no size word).
typedef struct BvNetParamUser
{
    char name[32];
    char password[32];
    uint8_t admin;  // 1 Administrator
} BvNetParamUser;

// 511: network settings.
typedef struct BvNetParamNetwork
{
    uint32_t size;          // 280
    uint8_t ipAddr[4];      // first octet first
    uint8_t netMask[4];
    uint8_t gateway[4];
    uint32_t port;          // RTSP
    uint32_t webPort;       // HTTP
    uint8_t networkMode;    // 1 manual, 0 DHCP
    uint8_t reserved0[3];
    uint8_t dns1[4];
    uint8_t reserved1[236];
    uint8_t enableDhcp;     // query only
    uint8_t reserved2[11];
} BvNetParamNetwork;

// 524: date and time.
typedef struct BvNetParamDateTime
{
    char timeZone[16];      // POSIX text; a write's is east-positive
    int8_t dateTimeType;    // 0 manual, 1 NTP
    int8_t daylightSavings;
    int16_t syncTime;       // write: 1 from the computer, 0 from this record
    int32_t year;
    int8_t month;
    int8_t day;
    int8_t hour;
    int8_t second;          // second before minute
    int8_t minute;
    uint8_t reserved0;
    int8_t hostMode;        // 0 IPv4, 1 IPv6, 2 DNS name
    uint8_t reserved1;
    char ntpServer[64];
} BvNetParamDateTime;

// 573: on-screen text of the live picture.
typedef struct BvNetParamLiveOsd
{
    uint32_t size;          // 1552
    uint8_t reserved0[4];
    uint16_t chnNamePosX;
    uint16_t chnNamePosY;
    uint16_t dateTimePosX;
    uint16_t dateTimePosY;
    char chnName[40];
    uint8_t showChnName;
    uint8_t showDateTime;
    uint8_t modes;          // date mode in bits 4 to 7, time mode in bits 0 to 3
    uint8_t reserved1[205];
    char dateFormats[20][64];  // query only
    uint8_t reserved2[8];
} BvNetParamLiveOsd;

// 331: firmware upgrade start.
typedef struct BvNetParamFirmwareStart
{
    uint32_t size;          // 280
    uint8_t reserved0[4];
    int64_t uploadDelayMs;
    int64_t expectedDownTimeMs;
    char url[256];
} BvNetParamFirmwareStart;

// 508: colour levels, 0 to 100 of the camera's ranges.
typedef struct BvNetParamColor
{
    uint32_t size;          // 24
    uint8_t reserved0[5];
    uint8_t brightness;
    uint8_t contrast;
    uint8_t saturation;
    uint8_t reserved1;
    uint8_t sharpness;
    uint8_t reserved2[10];
} BvNetParamColor;

// 516: motion detection with its cell grid.
typedef struct BvNetParamMotion
{
    uint32_t size;          // 440
    uint8_t reserved0[4];
    uint8_t sensitivity;    // level 0 (least) to 7
    uint8_t chnSwitch;
    uint8_t reserved1[42];
    uint8_t mbRow;
    uint8_t mbCol;
    uint8_t reserved2[18];
    uint8_t blockRegion[200];  // row by row, cell 0 in bit 0 of byte 0
    uint8_t reserved3[168];
} BvNetParamMotion;

// 587: camera picture modes, as the camera's enumeration values.
typedef struct BvNetParamCameraSet
{
    uint32_t size;          // 104
    uint8_t reserved0[4];
    uint8_t irCutMode;      // 0 ON, 1 OFF, 2 AUTO
    uint8_t reserved1[5];
    uint8_t backLightMode;  // 0 OFF, 1 ON
    uint8_t reserved2[3];
    uint8_t dwdrMode;       // 0 OFF, 1 ON
    uint8_t reserved3[2];
    uint8_t wbMode;         // 0 AUTO, 1 MANUAL
    uint8_t reserved4[82];
} BvNetParamCameraSet;

// 570 and 571: main and sub stream encoding. One offered resolution with its rate ranges.
typedef struct BvNetResolutionRateRange
{
    uint8_t frameRateMin;
    uint8_t frameRateMax;
    uint8_t reserved0[2];
    uint16_t width;
    uint16_t height;
    uint32_t bitrateRange;  // bit i: bit rate i of the encoder's table allowed
} BvNetResolutionRateRange;

typedef struct BvNetParamStreamEncoding
{
    uint32_t size;          // 132
    uint8_t reserved0[4];
    uint8_t bitRateMode;
    uint8_t reserved1;
    uint16_t customBitrate;  // kbit/s
    uint8_t bitrateType;
    uint8_t videoQuality;
    uint8_t reserved2;
    uint8_t num;            // resolutions offered, also above 8
    uint8_t iFrameInterval;
    uint8_t fps;
    uint8_t resolutionIndex;
    uint8_t reserved3;
    BvNetResolutionRateRange resolutions[8];
    uint8_t reserved4[3];
    uint8_t profileLevel;   // bits 4-7 H.264 profiles offered, bits 0-3 the current one
    uint8_t usedEncType;
    uint8_t reserved5[11];
} BvNetParamStreamEncoding;

#pragma pack(pop)

enum {
    BvNetParamCodeMainStream = 570,
    BvNetParamCodeSubStream = 571,
    BvNetParamCodeDeviceInfo = 502,
    BvNetParamCodeUser = 505,
    BvNetParamCodeColor = 508,
    BvNetParamCodeMotion = 516,
    BvNetParamCodeCameraSet = 587,
    BvNetParamCodeNetwork = 511,
    BvNetParamCodeFactoryDefault = 521,
    BvNetParamCodeDateTime = 524,
    BvNetParamCodeLiveOsd = 573,
    BvNetParamCodeReboot = 303,
    BvNetParamCodeFirmwareStart = 331,
};

static_assert(sizeof(BvNetResolutionRateRange) == 12, "resolution entry size");
static_assert(sizeof(BvNetParamStreamEncoding) == 132, "stream encoding size");
static_assert(offsetof(BvNetParamStreamEncoding, customBitrate) == 10, "bit rate offset");
static_assert(offsetof(BvNetParamStreamEncoding, num) == 15, "resolution count offset");
static_assert(offsetof(BvNetParamStreamEncoding, resolutionIndex) == 18, "resolution index offset");
static_assert(offsetof(BvNetParamStreamEncoding, resolutions) == 20, "resolutions offset");
static_assert(offsetof(BvNetParamStreamEncoding, profileLevel) == 119, "profile level offset");
static_assert(offsetof(BvNetParamStreamEncoding, usedEncType) == 120, "encoder type offset");
static_assert(sizeof(BvNetParamDeviceInfo) == 620, "device information size");
static_assert(offsetof(BvNetParamDeviceInfo, macAddr) == 81, "MAC offset");
static_assert(offsetof(BvNetParamDeviceInfo, softwareVer) == 117, "software version offset");
static_assert(offsetof(BvNetParamDeviceInfo, hardwareVer) == 153, "hardware version offset");
static_assert(offsetof(BvNetParamDeviceInfo, ipAddr) == 225, "address offset");
static_assert(offsetof(BvNetParamDeviceInfo, webPort) == 252, "web port offset");
static_assert(offsetof(BvNetParamDeviceInfo, serialNumberEx) == 517, "serial number offset");
static_assert(sizeof(BvNetParamUser) == 65, "user size");
static_assert(sizeof(BvNetParamNetwork) == 280, "network size");
static_assert(offsetof(BvNetParamNetwork, port) == 16, "RTSP port offset");
static_assert(offsetof(BvNetParamNetwork, networkMode) == 24, "network mode offset");
static_assert(offsetof(BvNetParamNetwork, dns1) == 28, "DNS offset");
static_assert(offsetof(BvNetParamNetwork, enableDhcp) == 268, "DHCP flag offset");
static_assert(sizeof(BvNetParamDateTime) == 96, "date and time size");
static_assert(offsetof(BvNetParamDateTime, syncTime) == 18, "sync offset");
static_assert(offsetof(BvNetParamDateTime, year) == 20, "year offset");
static_assert(offsetof(BvNetParamDateTime, second) == 27, "second offset");
static_assert(offsetof(BvNetParamDateTime, minute) == 28, "minute offset");
static_assert(offsetof(BvNetParamDateTime, hostMode) == 30, "host mode offset");
static_assert(offsetof(BvNetParamDateTime, ntpServer) == 32, "NTP server offset");
static_assert(sizeof(BvNetParamLiveOsd) == 1552, "on-screen text size");
static_assert(offsetof(BvNetParamLiveOsd, chnNamePosX) == 8, "channel name position offset");
static_assert(offsetof(BvNetParamLiveOsd, chnName) == 16, "channel name offset");
static_assert(offsetof(BvNetParamLiveOsd, showChnName) == 56, "flags offset");
static_assert(offsetof(BvNetParamLiveOsd, modes) == 58, "modes offset");
static_assert(offsetof(BvNetParamLiveOsd, dateFormats) == 264, "date formats offset");
static_assert(sizeof(BvNetParamFirmwareStart) == 280, "firmware start size");
static_assert(offsetof(BvNetParamFirmwareStart, uploadDelayMs) == 8, "upload delay offset");
static_assert(offsetof(BvNetParamFirmwareStart, url) == 24, "upload address offset");
static_assert(sizeof(BvNetParamColor) == 24, "colour size");
static_assert(offsetof(BvNetParamColor, brightness) == 9, "brightness offset");
static_assert(offsetof(BvNetParamColor, sharpness) == 13, "sharpness offset");
static_assert(sizeof(BvNetParamMotion) == 440, "motion size");
static_assert(offsetof(BvNetParamMotion, sensitivity) == 8, "sensitivity offset");
static_assert(offsetof(BvNetParamMotion, mbRow) == 52, "rows offset");
static_assert(offsetof(BvNetParamMotion, blockRegion) == 72, "cells offset");
static_assert(sizeof(BvNetParamCameraSet) == 104, "camera set size");
static_assert(offsetof(BvNetParamCameraSet, irCutMode) == 8, "IR cut offset");
static_assert(offsetof(BvNetParamCameraSet, backLightMode) == 14, "backlight offset");
static_assert(offsetof(BvNetParamCameraSet, dwdrMode) == 18, "WDR offset");
static_assert(offsetof(BvNetParamCameraSet, wbMode) == 21, "white balance offset");
