#pragma once
// The family's LAN search and network change as JSON: a search turns each found device into one
// JSON text for the caller's callback (then a null text at the end); a change turns its JSON into
// the network SDK's change record.
#include <cstdint>
#include <string>

struct SearchDevRsp;

namespace search_modify {

typedef void (*text_callback)(const char* text, void* user);

// The most addresses one unicast sweep takes.
constexpr uint32_t kMaxSweepAddresses = 65536;

// 0 started, -3 unparsable JSON or an address range of more than kMaxSweepAddresses.
int search_device(const char* json, text_callback callback, void* user);
// 0 confirmed by the device, -1 refused or unanswered, -3 unparsable JSON or an address text
// that is not a dotted IPv4 address (nothing is sent then).
int modify_device(const char* json);

// The JSON object of one search record (texts read within their fields, made valid UTF-8).
std::string record_json(const SearchDevRsp& record, int oem);
// The OEM number of an "oem type" text.
int8_t oem_number(const std::string& text);
// A dotted IPv4 address of exactly four decimal parts 0 to 255 (leading zeros allowed, as many
// as given); false for anything else.
bool parse_ipv4(const std::string& text, uint8_t out[4]);
// Both ends read, in order, and more than kMaxSweepAddresses apart.
bool range_too_large(const std::string& start, const std::string& stop);

}  // namespace search_modify
