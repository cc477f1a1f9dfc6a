#pragma once
// Page 160608: the log a device keeps, searched between two times by main and sub type through
// the network SDK's log search (message 328) and answered as {"logArr": [...]}. Its one
// operation is the query with a condition (envelope type 900, the condition as "data").
#include "sdkwrapper/brevanto/DeviceManager/CParamBase.h"

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

class Devlog : public CParamBase
{
public:
    static constexpr int kPage = 160608;

    std::string QueryAll(std::string data) override;
    uint32_t operations() const override { return kQueryAllCondition; }

    // Keeps the records of a reply body (count, record size, records); at most the whole
    // records the body holds.
    void take_reply(const uint8_t* data, uint32_t length);
    // The "logArr" entry of one record (its first 64 bytes are read).
    static Json::Value entry(const uint8_t* record, size_t size);
    // The answer built from the kept records (compact JSON and a line feed).
    std::string answer();

    static void BvSearchLogCallback(const void* data, uint32_t length, void* user);

private:
    uint8_t condition_[24] = {};
    int32_t count_ = 0;
    int32_t size_ = 0;
    bool have_records_ = false;
    std::vector<uint8_t> records_;
    Json::Value work_;
};
