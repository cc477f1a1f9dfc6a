#pragma once
// Page 505: the accounts a device keeps for its own logins (name, passwords, switches, rights
// and channel masks), read as a 48-byte list head and 272-byte user records and answered as a
// JSON array with one object per record, in the device's order. A save writes the array's
// objects into the records read last from the same device and sends head and records back.
// Account 0 is the device's administrator: a save never changes its rights.
//
// Passwords travel in the clear here because the device's records carry them so; nothing of a
// record is ever logged.
#include "sdkwrapper/brevanto/DeviceManager/CParamBase.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace userrecords {

constexpr size_t kHeadSize = 48;
constexpr size_t kRecordSize = 272;
// More accounts than any device keeps: further records of an answer are dropped.
constexpr size_t kMaxRecords = 256;

using Record = std::array<uint8_t, kRecordSize>;
// Records are sent as one array of them.
static_assert(sizeof(Record) == kRecordSize, "user records lie back to back");

// The JSON array of the records (compact text).
std::string toJson(const std::vector<Record>& records);
// Writes element i of a JSON array into records[i] (elements beyond the records are ignored,
// members an element lacks leave their field as it is); false, nothing changed, when the text
// is not a JSON array.
bool fromJson(const std::string& text, std::vector<Record>& records);

}  // namespace userrecords

class SysParamUSer : public CParamBase
{
public:
    std::string QueryAll(bool defaults) override;
    using CParamBase::QueryAll;
    // 1 sent, 2 refused for lack of rights, 0 otherwise (nothing read from this device yet,
    // a text that is no array, or the device's failure).
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kQueryAllDefault | kSaveAll; }

private:
    struct Held
    {
        std::array<uint8_t, userrecords::kHeadSize> head {};
        std::vector<userrecords::Record> records;
    };
    static void onHead(void* record, void* user, uint32_t size);
    static void onItem(void* record, void* user);

    // The last answer of each device, by device handle: the page is shared by all devices, and
    // a save must send back the records of the device it goes to.
    std::map<void*, Held> held_;
};
