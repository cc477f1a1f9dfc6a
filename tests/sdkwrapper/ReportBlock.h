#pragma once
// Test helpers for the report conversion: little-endian report blocks built field by field,
// and a device's report tables run through the conversion with the outbox read back as JSON.
#include "sdkwrapper/brevanto/DeviceManager/ReportTables.h"

#include "Common/JsonRead.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sdkwtest {

struct Block
{
    std::vector<uint8_t> b;
    explicit Block(size_t size) : b(size, 0) {}
    Block& u8(size_t at, uint8_t v) { b.at(at) = v; return *this; }
    Block& u16(size_t at, uint16_t v) { u8(at, uint8_t(v)); return u8(at + 1, uint8_t(v >> 8)); }
    Block& u32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(at + size_t(i), uint8_t(v >> (8 * i)));
        return *this;
    }
    Block& time(size_t at, int y, int mo, int d, int h, int mi, int s)
    {
        return u16(at, uint16_t(y)).u8(at + 2, uint8_t(mo)).u8(at + 3, uint8_t(d)).u8(at + 4, uint8_t(h))
            .u8(at + 5, uint8_t(mi)).u8(at + 6, uint8_t(s));
    }
    Block& text(size_t at, const std::string& t)
    {
        for (size_t i = 0; i < t.size(); ++i)
            u8(at + i, uint8_t(t[i]));
        return *this;
    }
    const uint8_t* data() const { return b.data(); }
    uint32_t size() const { return uint32_t(b.size()); }
};

// One device's tables with the login data a case names.
struct ReportDevice
{
    ReportTables tables;
    ReportContext ctx;
    ReportOutbox out;

    ReportDevice(int deviceKind, int channels, bool getAlarmChns = false)
    {
        ctx.deviceKind = deviceKind;
        ctx.channelNum = channels;
        ctx.getAlarmChns = getAlarmChns;
        ctx.address = "10.0.0.9";
    }
    // Runs one binary report; the outbox holds only what this report produced.
    ReportDevice& report(uint16_t kind, const Block& block)
    {
        out.clear();
        alarm_report_to_json(tables, ctx, kind, block.data(), block.size(), out);
        return *this;
    }
    ReportDevice& alarmValue(uint16_t kind, const char* json)
    {
        out.clear();
        Json::Value v;
        bvcommon::json::parse(json, &v);
        update_alarm_status(tables, ctx, kind, v, out);
        return *this;
    }
    // The JSON reports of a type name in the outbox, in order.
    std::vector<Json::Value> sent(const std::string& type) const
    {
        std::vector<Json::Value> r;
        for (const ReportAction& a : out)
            if (a.kind == ReportAction::JsonReport && a.type == type) {
                Json::Value v;
                bvcommon::json::parse(a.text, &v);
                r.push_back(v);
            }
        return r;
    }
    // The one report of a type name, or null when there is none.
    Json::Value only(const std::string& type) const
    {
        const auto r = sent(type);
        return r.size() == 1 ? r[0] : Json::Value();
    }
    std::vector<std::string> types() const
    {
        std::vector<std::string> r;
        for (const ReportAction& a : out)
            if (a.kind == ReportAction::JsonReport)
                r.push_back(a.type);
        return r;
    }
    int state(int channel, AlarmStateIndex index) const { return tables.alarmState.at(size_t(channel)).state[index]; }
};

}  // namespace sdkwtest
