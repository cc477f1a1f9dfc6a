#pragma once
// The two bases of the alarm, schedule, stream, analysis, platform and filter pages:
// - TypedListPage: one record per channel, queried and set with a parameter type of its own
//   (the page id unless the device's kind chooses another), with the device's login fields
//   read through one accessor that a test can fix;
// - HeadPage: one record for the whole device, answered as one object.
#include "sdkwrapper/brevanto/parampages/ListPage.h"
#include "sdkwrapper/brevanto/parampages/RecordShapes.h"

#include <algorithm>
#include <optional>

namespace parampages {

class TypedListPage : public ListPage
{
public:
    TypedListPage(int id, FieldTable fields, const char* indexKey, bool defaultsForm)
        : ListPage(id, fields, indexKey, defaultsForm)
    {
    }

    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string data) override;

    // Login fields for conversions without a device (tests, the benchmark).
    std::optional<LoginFields> fixedLogin;
    LoginFields login() const { return fixedLogin ? *fixedLogin : loginFields(); }
    // The device's alarm outputs, clamped to `room`.
    size_t outputs(size_t room) const { return std::min<size_t>(login().alarmOutNum, room); }

protected:
    // The parameter type of the call's device.
    virtual uint32_t type() const { return uint32_t(id()); }
    // Held records of the full query, or null.
    ListHeld* records() const;
    // The single-channel query: the device's record for `channel` replaces held record
    // `channel` only, and that record is answered as one object.
    std::string queryOneReplacing(int channel);
};

struct HeadHeld : HeldState
{
    Record record;
};

class HeadPage : public ListPage
{
public:
    enum class Query : uint8_t {
        Fixed,      // the buffer form, the record as head buffer
        Callback,   // the callback form with the all-channel condition, the record as head
        OwnRecord,  // the callback form with the zeroed record itself as condition
    };
    // `fixSize`: a save writes the record's size word (else it goes as the query left it).
    HeadPage(int id, FieldTable fields, Query how, bool defaultsForm, bool fixSize)
        : ListPage(id, fields, nullptr, defaultsForm), how_(how), fixSize_(fixSize)
    {
    }

    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kQueryAllDefault | kSaveAll; }
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;

protected:
    // The device's record into *record (of recordSize() bytes); the SDK's result.
    int queryRecord(bool defaults, Record* record) const;

private:
    Query how_;
    bool fixSize_;
};

}  // namespace parampages
