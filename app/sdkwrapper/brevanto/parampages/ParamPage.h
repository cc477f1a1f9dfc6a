#pragma once
// What every descriptor page shares beyond `CParamBase`: the network SDK's queries and sets on
// the call's device, the save text's parsing, the refusal of what the records have no room
// for, and the answer writer.
#include "sdkwrapper/brevanto/DeviceManager/CParamBase.h"
#include "sdkwrapper/brevanto/parampages/PageFields.h"

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

namespace parampages {

using Record = std::vector<uint8_t>;

// Channel n's bit in a condition record's channel set; every bit for n < 0.
Record conditionRecord(int channel);
// A single-channel record's channel mask: the bit below 32, else the high half set and n below.
uint32_t channelMask(int channel);
// The compact answer: sorted keys, no white space, 17 digits, one closing line feed.
std::string writeAnswer(const Json::Value& v);
// The save's answer from the SDK's: 2 refused for lack of rights, 1 done, 0 failed.
inline int saveAnswer(int sdk) { return sdk == 2 ? 2 : sdk != 0 ? 1 : 0; }

class ParamPage : public CParamBase
{
public:
    explicit ParamPage(int id) : id_(id) {}
    int id() const { return id_; }
    // The page's field tables, checked when the page is registered.
    virtual std::vector<FieldTable> tables() const = 0;

protected:
    void* handle() const;
    // A callback query: the list records (each itemSize bytes) into *items, a head of headSize
    // bytes into *head; channel -1 asks for all channels, another value for that one only,
    // and noCondition sends none. The SDK's result: 1 (or another non-zero) done, 2 refused,
    // 0 failed.
    int queryList(uint32_t type, bool defaults, int channel, size_t itemSize, std::vector<Record>* items,
                  size_t headSize = 0, Record* head = nullptr, bool noCondition = false) const;
    // A fixed-buffer query of one head record of head->size() bytes (zeroed first, its size word
    // set).
    int queryHead(uint32_t type, bool defaults, Record* head) const;
    // A set: the head alone, or items (all as long as the first) with an optional head.
    int send(uint32_t type, const Record* head, const std::vector<Record>* items) const;

    // The save text parsed (lenient, comments allowed); false for "null" or unparsable text.
    static bool parseSave(const std::string& text, Json::Value* root);
    // Logs a refused save: the page, the device and the key, never a value. Answers 0.
    int refuse(const std::string& key) const;
    // The save text of a list page: an array of at most `room` elements; false (a refusal
    // logged where the text parsed) for anything else.
    bool parseSaveArray(const std::string& text, size_t room, Json::Value* root) const;

private:
    int id_;
};

}  // namespace parampages
