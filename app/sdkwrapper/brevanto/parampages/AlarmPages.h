#pragma once
// The alarm pages: motion and PIR detection, exception alarms and reports, alarm inputs and
// their PTZ linkage, lens occlusion and the alarm sensors' names.
#include "sdkwrapper/brevanto/parampages/RecordPages.h"

namespace parampages {

// Pages 516 and 723: per channel the switch, sensitivity, detection area (grid or four
// rectangles by the device's "MbRow") and the alarm linkage.
class AlarmDetection : public TypedListPage
{
public:
    AlarmDetection(int id, FieldTable fields, bool detectArea);
    std::string QueryOne(int channel) override { return queryOneReplacing(channel); }
    uint32_t operations() const override { return kQueryAllDefault | kQueryOne | kSaveAll; }
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;

private:
    bool detectArea_;
};

class AlarmMotion : public AlarmDetection
{
public:
    AlarmMotion();
};

class AlarmPIR : public AlarmDetection
{
public:
    AlarmPIR();
};

// Page 517: six exception records in a fixed buffer; JSON position 0 is the device's third
// record and position 2 its first.
class AlarmAbnormity : public TypedListPage
{
public:
    AlarmAbnormity();
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string data) override;
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;
    static int deviceRecord(int position) { return position == 0 ? 2 : position == 2 ? 0 : position; }
};

// Page 810: two report servers, the report type and period (one record).
class QuibReport : public HeadPage
{
public:
    QuibReport();
};

// Page 582: registered, serves nothing.
class AlarmBlock : public CParamBase
{
public:
    std::string QueryAll(bool) override { return "err"; }
    using CParamBase::QueryAll;
    int SaveAll(std::string) override { return 0; }
    uint32_t operations() const override { return kQueryAllDefault | kSaveAll; }
};

// Page 518: per alarm input the linkage of an input alarm; type 531 on devices of kind 4.
class AlarmIO : public TypedListPage
{
public:
    AlarmIO();
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;

protected:
    uint32_t paramType() const override;
};

// Page 808: three alarm-input slots per record; JSON position i is slot i / n of record i % n.
class AlarmNewIO : public TypedListPage
{
public:
    AlarmNewIO();
    int SaveAll(std::string data) override;
    Json::Value object(const Record& record, int index) const override;
    // Slot `slot` of a record written from `element`.
    bool applySlot(const Json::Value& element, Record& record, int slot, std::string* badKey) const;
    std::vector<FieldTable> tables() const override;
};

// Page 814: per channel the PTZ linkage of alarms, and the table of preset points that exist.
class AlarmPtz : public TypedListPage
{
public:
    AlarmPtz();
    std::string QueryAll(bool defaults) override;
    using ListPage::QueryAll;
    static constexpr size_t kPresetTableSize = 65544;
    // The answer object of the records and the preset table.
    Json::Value answer(const std::vector<Record>& records, const Record& presets) const;
};

// Page 592: per channel lens occlusion detection and its alarm linkage.
class LensShade : public TypedListPage
{
public:
    LensShade();
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;
};

// Page 818: the names of up to 16 alarm sensors and which are dispatched (one record).
class IOAlarmManage : public HeadPage
{
public:
    IOAlarmManage();
};

}  // namespace parampages
