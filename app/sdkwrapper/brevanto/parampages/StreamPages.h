#pragma once
// The stream encoding pages: main, sub, alarm (beside the main stream) and mobile stream of
// every channel, all on the 132-byte stream encoding record.
#include "sdkwrapper/brevanto/parampages/RecordPages.h"

namespace parampages {

// A stream encoding page: the record's fields and its eight resolution entries.
class EncodePage : public TypedListPage
{
public:
    EncodePage(int id, FieldTable fields) : TypedListPage(id, fields, "ch", true) {}
    Json::Value object(const Record& record, int index) const override;
};

// Page 570.
class MainEncode : public EncodePage
{
public:
    MainEncode();
};

// Page 571.
class SubEncode : public EncodePage
{
public:
    SubEncode();
};

struct AlarmEncodeHeld : ListHeld
{
    std::vector<Record> alarm;  // the alarm-stream records (type 815), by channel
};

// Page 815: the alarm stream of each channel, answered inside the main stream's object.
class AlarmEncode : public EncodePage
{
public:
    AlarmEncode();
    std::string QueryAll(bool defaults) override;
    using ListPage::QueryAll;
    int SaveAll(std::string data) override;
    // Channel i's object: the main-stream keys with "AlarmStream" from the alarm record.
    Json::Value pair(const Record& main, const Record& alarm, int index) const;
    bool applyPair(const Json::Value& element, Record& main, Record& alarm, std::string* badKey) const;
};

struct MobileHeld : ListHeld
{
    bool area = false;  // the records are the 160-byte area form (type 704)
};

// Page 572: the mobile stream; devices with bit 4 of `PageControl` describe it as a cut-out of
// the picture (type 704, 160-byte records).
class MobileEncode : public EncodePage
{
public:
    MobileEncode();
    std::string QueryAll(bool defaults) override;
    using ListPage::QueryAll;
    int SaveAll(std::string data) override;
    Json::Value object(const Record& record, int index) const override;
    Json::Value areaObject(const Record& record, int index) const;
    bool applyArea(const Json::Value& element, Record& record, std::string* badKey) const;
    std::vector<FieldTable> tables() const override;
    static constexpr size_t kAreaSize = 160;
};

}  // namespace parampages
