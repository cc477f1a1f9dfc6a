#pragma once
// What the record searches send and how their answers become result records: the 136-byte
// private-protocol conditions, the item walk of 111/112 replies, the HTTP-API request bodies
// and the parsing of their replies. No I/O here, so every parser can be fuzzed alone.
#include "BvNet.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bvnet {
namespace records {

constexpr uint32_t kConditionsSize = 136;
constexpr uint32_t kMaxItemStride = 4096;

std::vector<uint8_t> MonthConditions(const BvNetQueryRecordFileByMonthParam& p);
std::vector<uint8_t> DayConditions(const BvNetQueryRecordFileByDayParam& p);

// Items of a 111/112 reply, each adapted to `clientSize` bytes (first uint32 set to it,
// shorter items zero-extended) and appended to `out`. False for a body whose first item
// states a stride of 0, below 4 or above kMaxItemStride (nothing appended then).
bool AdaptItems(const uint8_t* body, uint32_t length, uint32_t clientSize, std::vector<uint8_t>& out);

enum class Outcome { Ok, Refused, Failed };

// HTTP-API bodies. `channelId` answers a channel's API identifier, false when it has none.
using ChannelIdFn = std::function<bool(uint32_t channel, std::string& id)>;
// False when a selected channel has no identifier or the stream type is neither 0 nor 1.
bool MonthRequestBody(const BvNetQueryRecordFileByMonthParam& p, const ChannelIdFn& channelId, std::string& body);
bool DayRequestBody(const BvNetQueryRecordFileByDayParam& p, const ChannelIdFn& channelId, std::string& body);

// Days holding recordings of a month reply (status and body), in day order, with the year and
// month of the request.
Outcome ParseMonthReply(int status, const std::string& body, uint16_t year, uint8_t month,
                        std::vector<RecordDayOutlineRsp>& days);
// Records of the first non-empty group of a day reply, each `recordSize` bytes (28 or 48).
// A recording without its date and time texts ends the search (Failed).
Outcome ParseDayReply(int status, const std::string& body, uint32_t recordSize, std::vector<uint8_t>& records);

// "MM/DD/YYYY" and "hh:mm:ss" into a time record; false unless both are given and valid.
bool ParseDateTime(const std::string& date, const std::string& time, BvNetDateTime& out);

}  // namespace records
}  // namespace bvnet
