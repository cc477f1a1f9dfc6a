// The face-alarm report stream over arbitrary bytes: a run of packs through the report
// receiver (laid out as for the thumbnail target), reading every report the way the session
// hands it over; then the whole input as one completed record and as the answer of an HTTP-API
// poll.
#include "BvNet/AlarmRequestInfo.h"
#include "../../tests/net/ThumbnailPackInput.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {
volatile uint8_t g_alarmSink;

void AlarmRecordFuzzerRead(const bvnet::AlarmReport& r)
{
    for (uint32_t i = 0; i < r.length; ++i)
        g_alarmSink = g_alarmSink + uint8_t(r.data[i]);
    for (uint8_t b : r.head.bytes)
        g_alarmSink = g_alarmSink + b;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bvnet::AlarmReportReceiver receiver;
    std::unique_ptr<bvnet::PackBuf> pack(new bvnet::PackBuf);
    size_t at = 0;
    bvnet::AlarmReport report;
    while (bvtest::NextThumbnailPack(data, size, at, *pack))
        if (receiver.Add(*pack, report))
            AlarmRecordFuzzerRead(report);
    if (bvnet::ParseAlarmRecord(data, size, report))
        AlarmRecordFuzzerRead(report);
    std::string text;
    uint8_t kind = 0;
    if (bvnet::ParseAlarmPoll(std::string(reinterpret_cast<const char*>(data), size), text, kind)
        == bvnet::AlarmPollAnswer::Report)
        g_alarmSink = g_alarmSink + uint8_t(text.size()) + kind;
    return 0;
}
