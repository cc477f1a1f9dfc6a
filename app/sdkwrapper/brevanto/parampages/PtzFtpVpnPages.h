#pragma once
// The PTZ action schedule (868) and FTP upload schedule (866), one record per channel, and the
// device's VPN client record (872).
#include "sdkwrapper/brevanto/parampages/RecordPages.h"

namespace parampages {

// A weekly half-hour plan per channel whose save writes only the records of the same device's
// last query: elements past them are ignored, and a refused factory-default query reads as no
// channels.
class DayPlanPage : public ListPage
{
public:
    DayPlanPage(int id, FieldTable fields, const DayKind* kinds, size_t count, uint32_t base, uint32_t width);

    std::string QueryAll(bool defaults) override;
    using ListPage::QueryAll;
    int SaveAll(std::string data) override;
    Json::Value object(const Record& record, int index) const override;
    bool apply(const Json::Value& element, Record& record, std::string* badKey) const override;

private:
    const DayKind* kinds_;
    size_t count_;
    uint32_t base_;
    uint32_t width_;
};

// Page 868: eight PTZ actions (preset, line scan, track, pattern scan, restore ...) as bits of
// 32-bit slot words; the save rebuilds each word from them, so bits 8 to 31 go back cleared.
class PtzSchedule : public DayPlanPage
{
public:
    PtzSchedule();
    static constexpr size_t kRecordSize = 1560;
};

// Page 866: the upload kinds of each half hour as bits 0 to 4 of a slot byte; the save changes
// only those bits.
class FtpPlan : public DayPlanPage
{
public:
    FtpPlan();
    static constexpr size_t kRecordSize = 456;
};

// Page 872: the VPN client; a factory-default query answers the current values.
class NetVPN : public HeadPage
{
public:
    NetVPN();
    static constexpr size_t kRecordSize = 392;
};

}  // namespace parampages
