#pragma once
// The per-channel cloud upload and recording configuration pages, the address filter and the
// phone's push registration.
#include "sdkwrapper/brevanto/parampages/HeadListPage.h"
#include "sdkwrapper/brevanto/parampages/HeadPage.h"

namespace parampages {

// Page 805: cloud upload, a 196-byte head and a 164-byte record per channel.
class MelkoCloSto : public HeadListPage { public: MelkoCloSto(); };

// Page 519: how each channel records (116-byte records) with the device-wide recording
// settings (an 8-byte head).
class RecConfig : public HeadListPage
{
public:
    RecConfig();
    Json::Value object(const Record& head, const Record& item, int index) const override;
};

// Page 809: the address filter, up to 16 rules in a 304-byte record.
class NetFilter : public HeadPage
{
public:
    NetFilter();
    std::vector<FieldTable> tables() const override;
    Json::Value object(const Record& record) const override;
    bool apply(const Json::Value& root, Record& record, std::string* badKey) const override;
};

// Page 596: registers a phone for push messages (a 1824-byte record built from the save
// alone); no query.
class BvPush : public ParamPage
{
public:
    BvPush();
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kSaveAll; }
    std::vector<FieldTable> tables() const override;
    // The set's wait in ms from "time out": 0 the SDK's own, at most 60000; -1 for a value
    // that is not a number.
    static int waitMs(const Json::Value& v);
    // The registration record of a save; false with the key refused.
    static bool build(const Json::Value& root, Record* record, std::string* badKey);
};

}  // namespace parampages
