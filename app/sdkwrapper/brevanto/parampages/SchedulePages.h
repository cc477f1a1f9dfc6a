#pragma once
// The weekly half-hour schedules of capture, e-mail, alarm outputs and intelligent recording.
#include "sdkwrapper/brevanto/parampages/RecordPages.h"

namespace parampages {

// A list page whose records carry schedule kinds with day keys of their own.
class SchedulePage : public TypedListPage
{
public:
    SchedulePage(int id, FieldTable fields, const DayKind* kinds, size_t count, uint32_t base);
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;

private:
    const DayKind* kinds_;
    size_t count_;
    uint32_t base_;
};

// Page 599: snapshot capture per channel.
class CaptureJh : public SchedulePage
{
public:
    CaptureJh();
};

// Page 716: the alarm outputs' schedules, one record each.
class AlarmPlan : public SchedulePage
{
public:
    AlarmPlan();
};

struct EmailHeld : ListHeld
{
    Record head;  // the device-wide event schedule
};

// Page 578: e-mail per channel, and one device-wide event schedule in the reply's head.
class EmailPlan : public SchedulePage
{
public:
    EmailPlan();
    std::string QueryAll(bool defaults) override;
    using ListPage::QueryAll;
    int SaveAll(std::string data) override;
    static constexpr size_t kHeadSize = 1924;
    // The conversions with the head: record i's object, and the head written from element 0.
    Json::Value objectWithHead(const Record& record, const Record& head, int index) const;
    static bool applyHead(const Json::Value& first, Record& head, std::string* badKey);
};

// Page 522: the analysis bits of the weekly recording schedule records (type 520).
class IntelligentPlan : public TypedListPage
{
public:
    IntelligentPlan();
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;

protected:
    uint32_t paramType() const override { return 520; }

private:
    // The general kind lives in bit 3 of the slot bytes (else in bit 0 of the slot words).
    bool intelligentInBytes() const;
    // Devices of kind 4 use no AI kinds.
    bool aiKinds() const;
};

}  // namespace parampages
