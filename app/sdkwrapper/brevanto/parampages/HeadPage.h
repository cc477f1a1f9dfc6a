#pragma once
// A page of one record per device (a head record, no list): the query converts it into one
// JSON object, the save writes the object's keys into the record held from the last query of
// the same device and sends it back as the head of a set.
#include "sdkwrapper/brevanto/parampages/ParamPage.h"

namespace parampages {

struct HeadHeld : HeldState
{
    Record record;  // the device's record of the last query
};

class HeadPage : public ParamPage
{
public:
    enum class Query : uint8_t {
        Fixed,     // the record copied into a buffer of the page's size
        Callback,  // the record handed to a head callback (a condition record sent)
    };
    struct Shape
    {
        Query query = Query::Fixed;
        bool defaultsForm = true;  // false: a defaults query asks for the current values
        bool saves = true;         // false: no save of its own
        bool freshSave = false;    // the save writes into a zeroed record, not the held one
        bool fixSize = true;       // false: the size word goes back as the query left it
    };

    HeadPage(int id, FieldTable fields, Shape shape, uint32_t type = 0);

    std::string QueryAll(bool defaults) override;
    using ParamPage::QueryAll;
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return shape_.saves ? kQueryAllDefault | kSaveAll : kQueryAllDefault; }
    std::vector<FieldTable> tables() const override { return {fields_}; }

    const FieldTable& fields() const { return fields_; }
    size_t recordSize() const { return fields_.recordSize; }
    uint32_t paramType() const { return type_; }
    // The conversions on their own: the record as the answer's object, and a save root
    // written into a record (false, with the key refused, for anything but an object).
    virtual Json::Value object(const Record& record) const;
    virtual bool apply(const Json::Value& root, Record& record, std::string* badKey) const;

protected:
    // The condition record a callback query sends.
    virtual Record condition() const { return conditionRecord(-1); }
    // The query of the record: the SDK's result, the record at the page's size.
    int fetch(bool defaults, Record* record) const;
    const Shape& shape() const { return shape_; }

private:
    FieldTable fields_;
    Shape shape_;
    uint32_t type_;
};

// A page whose query sends its own record, zeroed with its size, as the condition.
class SelfConditionPage : public HeadPage
{
public:
    using HeadPage::HeadPage;

protected:
    Record condition() const override;
};

// The shapes the pages use.
namespace shapes {
constexpr HeadPage::Shape kFixed {HeadPage::Query::Fixed, true, true, false, true};
constexpr HeadPage::Shape kFixedCurrent {HeadPage::Query::Fixed, false, true, false, true};
// Every save builds the record anew: what it does not write goes out as zero.
constexpr HeadPage::Shape kFixedFresh {HeadPage::Query::Fixed, true, true, true, true};
constexpr HeadPage::Shape kCallback {HeadPage::Query::Callback, true, true, false, true};
constexpr HeadPage::Shape kCallbackCurrent {HeadPage::Query::Callback, false, true, false, true};
// The save sends the record's size word as the device's query left it.
constexpr HeadPage::Shape kFixedAsQueried {HeadPage::Query::Fixed, true, true, false, false};
constexpr HeadPage::Shape kFixedCurrentAsQueried {HeadPage::Query::Fixed, false, true, false, false};
constexpr HeadPage::Shape kCallbackAsQueried {HeadPage::Query::Callback, true, true, false, false};
constexpr HeadPage::Shape kCallbackCurrentAsQueried {HeadPage::Query::Callback, false, true, false, false};
}  // namespace shapes

}  // namespace parampages
