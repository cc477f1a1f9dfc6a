#pragma once
// The login reply JSON built from the device information record of a login and, for devices
// of the HTTP API, the "info" member of the last status text.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kDeviceInfoSize = 1232;

Json::Value login_reply_object(const uint8_t* info, size_t length, const Json::Value& lastStatus);
std::string login_reply_text(const uint8_t* info, size_t length, const Json::Value& lastStatus);
// Bits 40 to 43 of the 64-bit "dev_type" at the start of the record.
int login_reply_device_kind(const uint8_t* info, size_t length);
int login_reply_channel_count(const uint8_t* info, size_t length);
int login_reply_analog_count(const uint8_t* info, size_t length);
