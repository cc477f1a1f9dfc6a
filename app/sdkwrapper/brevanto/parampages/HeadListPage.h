#pragma once
// A page of a device-wide head record and one list record per channel: each channel's object
// carries the head's keys too, and a save takes the head's from the element that "curCh"
// (of element 0) names.
#include "sdkwrapper/brevanto/parampages/ParamPage.h"

namespace parampages {

struct HeadListHeld : HeldState
{
    Record head;
    std::vector<Record> records;
};

class HeadListPage : public ParamPage
{
public:
    HeadListPage(int id, FieldTable head, FieldTable items);

    std::string QueryAll(bool defaults) override;
    using ParamPage::QueryAll;
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kQueryAllDefault | kSaveAll; }
    std::vector<FieldTable> tables() const override { return {head_, items_}; }

    const FieldTable& headFields() const { return head_; }
    const FieldTable& itemFields() const { return items_; }
    virtual Json::Value object(const Record& head, const Record& item, int index) const;
    // The save written into copies of the held records; false with the key refused (an array
    // longer than the records held, a "curCh" naming no element).
    bool apply(const Json::Value& root, HeadListHeld& held, std::string* badKey) const;

protected:
    bool noCondition_ = false;  // the query sends no condition record

private:
    FieldTable head_;
    FieldTable items_;
};

}  // namespace parampages
