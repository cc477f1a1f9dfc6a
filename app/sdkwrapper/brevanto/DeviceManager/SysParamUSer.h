#pragma once
// Page 505: the accounts a device keeps for its own logins (name, passwords, switches, rights
// and channel masks), read as a 48-byte list head and 272-byte user records and answered as a
// JSON array with one object per record, in the device's order. A save writes the array's
// objects into the records read last from the same device and sends head and records back.
// Account 0 is the device's administrator: a save never changes its rights.
//
// Passwords travel in the clear here because the device's records carry them so, unless the
// caller asked for masking (client mode 165); nothing of a record or a save text is ever logged.
#include "sdkwrapper/brevanto/parampages/ParamPage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace userrecords {

constexpr size_t kHeadSize = 48;
constexpr size_t kRecordSize = 272;
// More accounts than any device keeps: further records of an answer are dropped.
constexpr size_t kMaxRecords = 256;
// The client mode that masks the passwords of the answer and keeps them on save.
constexpr int kMasked = 165;

using Record = std::array<uint8_t, kRecordSize>;
// Records are sent as one array of them.
static_assert(sizeof(Record) == kRecordSize, "user records lie back to back");

// The JSON array of the records (FastWriter text), masked in client mode 165.
std::string toJson(const std::vector<Record>& records, int clientMode = -1);
// Writes element i of a JSON array into records[i]; members an element lacks leave their field
// as it is. False, nothing changed, when the text is not a JSON array, has more elements than
// records, or a value of another type than the field reads (*badKey names it).
bool fromJson(const std::string& text, std::vector<Record>& records, int clientMode = -1,
              std::string* badKey = nullptr);

}  // namespace userrecords

class SysParamUSer : public parampages::ParamPage
{
public:
    SysParamUSer() : ParamPage(505) {}
    std::string QueryAll(bool defaults) override;
    // Reads the client mode ("nClient") of the data text, then queries.
    std::string QueryAll(std::string data) override;
    // 1 sent, 2 refused for lack of rights, 21 a changed password equals another account's,
    // 22 the current password given is not the login's, 0 otherwise (nothing read from this
    // device yet, a text that is no array or does not fit the records, the device's failure).
    int SaveAll(std::string data) override;
    // The administrator's passwords from the data text; the other accounts go back unchanged.
    int ModifyPassword(std::string data) override;
    uint32_t operations() const override { return kQueryAllDefault | kQueryAllCondition | kSaveAll | kModifyPassword; }
    std::vector<parampages::FieldTable> tables() const override;

private:
    std::string query(bool defaults, int clientMode);
};
