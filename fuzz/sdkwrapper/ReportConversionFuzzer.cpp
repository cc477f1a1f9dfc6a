// The report conversion of the SDK adapter over device-chosen bytes: a 4-byte login head
// (device kind, ChannelNum, AnalogChNum, flags: bit 0 GetAlarmChns, bit 1 whole-status alarms)
// and then reports, each a 16-bit kind, a 16-bit length and that many bytes, run one after the
// other against the same tables so that kept records meet later reports.
#include "sdkwrapper/brevanto/DeviceManager/ReportTables.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    ReportContext ctx;
    ctx.deviceKind = data[0] & 0x0F;
    ctx.channelNum = data[1];
    ctx.analogChNum = data[2];
    ctx.getAlarmChns = data[3] & 1;
    ctx.wholeStatusAlarms = data[3] & 2;
    ctx.address = "fuzz";
    ReportTables tables;
    size_t at = 4;
    while (at + 4 <= size) {
        const uint16_t kind = uint16_t(data[at] | (data[at + 1] << 8));
        size_t length = size_t(data[at + 2] | (data[at + 3] << 8));
        at += 4;
        if (length > size - at)
            length = size - at;
        ReportOutbox out;
        alarm_report_to_json(tables, ctx, kind, data + at, uint32_t(length), out);
        at += length;
    }
    return 0;
}
