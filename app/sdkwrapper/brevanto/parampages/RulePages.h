#pragma once
// The per-channel pages of analysis rules drawn as lines (people counting, perimeter line and
// zone), the sound alarm, and the custom protocols.
#include "sdkwrapper/brevanto/parampages/ListPage.h"

namespace parampages {

// A rule record: switches and linkage, 32 line segments, extended channel masks.
class LineRulePage : public ListPage
{
public:
    LineRulePage(int id, FieldTable fields);
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;
    std::vector<FieldTable> tables() const override;
};

// Page 707: people counting across lines (440-byte records).
class PeopleCrossCounting : public LineRulePage { public: PeopleCrossCounting(); };
// Page 566: perimeter line crossing (424-byte records).
class PerimeterLine : public LineRulePage { public: PerimeterLine(); };
// Page 703: perimeter zone intrusion (the same records as 566, its own parameter type).
class PerimeterZone : public LineRulePage { public: PerimeterZone(); };

// Page 861: the sound alarm of each channel (664-byte records), with as many alarm outputs
// as the device has (17 at most: the record's room).
class SoundAlarm : public ListPage
{
public:
    SoundAlarm();
    std::string QueryAll(bool defaults) override;
    using ListPage::QueryAll;
    int SaveAll(std::string data) override;
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;
    std::vector<FieldTable> tables() const override;
    // The alarm outputs of the call's device, clamped to the record's room.
    void setOutputs(int outputs);

private:
    int outputs_ = 0;
};

// Page 589: the recorder's custom protocols (284-byte records).
class ProManage : public ListPage { public: ProManage(); };

}  // namespace parampages
