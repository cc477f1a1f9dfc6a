#pragma once
// The bases of the alarm, schedule, stream, analysis, platform and filter pages:
// - TypedListPage: one record per channel, queried and set with a parameter type of its own
//   (the page id unless the device's kind chooses another), with the device's login fields
//   read through one accessor that a test can fix;
// - HeadPage (HeadPage.h): one record for the whole device, answered as one object.
#include "sdkwrapper/brevanto/parampages/HeadPage.h"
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
    // Held records of the full query, or null.
    ListHeld* records() const;
    // The single-channel query: the device's record for `channel` replaces held record
    // `channel` only, and that record is answered as one object.
    std::string queryOneReplacing(int channel);
};

}  // namespace parampages
