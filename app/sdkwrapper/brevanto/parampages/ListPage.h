#pragma once
// A page whose records arrive as a list, one per channel: the full query over all channels, the
// full save of the records held, and the single-channel record of the pages that have one.
#include "sdkwrapper/brevanto/parampages/ParamPage.h"

#include <map>

namespace parampages {

struct ListHeld : HeldState
{
    bool full = false;                // a full query succeeded
    std::vector<Record> records;      // its records, by channel
    std::map<int, Record> single;     // the single-channel record of each channel queried
};

class ListPage : public ParamPage
{
public:
    // `indexKey` names each object's index ("ch", "chn") or is null for none; `defaultsForm`
    // says whether the page has a factory-default query.
    ListPage(int id, FieldTable fields, const char* indexKey, bool defaultsForm);

    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kQueryAllDefault | kSaveAll; }

    // The conversions, on their own: record i as its JSON object, and a save element written
    // into a record (false, nothing to send, with the key refused).
    virtual Json::Value object(const Record& record, int index) const;
    virtual bool apply(const Json::Value& element, Record& record, std::string* badKey) const;
    const FieldTable& fields() const { return fields_; }
    std::vector<FieldTable> tables() const override { return {fields_}; }
    size_t recordSize() const { return fields_.recordSize; }
    // The parameter type the page queries and sets: its id, unless two pages share a type.
    virtual uint32_t paramType() const { return uint32_t(id()); }

    // The single-channel conversions of the pages that have them.
    virtual Json::Value singleObject(const Record& record, int channel) const { return object(record, channel); }
    virtual bool applySingle(const Json::Value& root, Record& record, int channel, std::string* badKey) const;

protected:
    std::string queryAllRecords(bool defaults);
    // The single-channel query: the last record received for `channel` (zeroed, `zeroSize` in
    // its size word, when none came) is held for the channel and answered as one object.
    std::string querySingle(int channel, uint32_t zeroSize);
    // The single-channel save: a copy of the channel's held record, written by applySingle,
    // sent alone and kept (after afterSingleSend).
    int saveSingle(int channel, const std::string& data);
    virtual void afterSingleSend(Record& /*record*/) const {}

    FieldTable fields_;
    const char* indexKey_;
    bool defaultsForm_;
};

}  // namespace parampages
