// The HTTP-API report conversion over device-chosen texts: the input is split at zero bytes
// into texts taken in turn as device information, channel information and alarm events, run
// against the same tables so that stored channel names meet later events.
#include "sdkwrapper/brevanto/DeviceManager/HttpReports.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReportTables tables;
    ReportContext ctx;
    ctx.address = "fuzz";
    std::array<std::string, kReportChannels> names;
    HttpAbilities abilities;
    std::array<uint8_t, 1232> info{};
    static const uint16_t kKinds[] = {kHttpDeviceInfoReport, kHttpChannelInfoReport, kHttpAlarmEventReport};
    size_t at = 0;
    for (int n = 0; at <= size; ++n) {
        size_t end = at;
        while (end < size && data[end] != 0)
            ++end;
        const std::string text(reinterpret_cast<const char*>(data) + at, end - at);
        ReportOutbox out;
        http_report_to_json(tables, HttpReportTarget{names, abilities, info.data(), info.size()}, ctx, kKinds[n % 3],
                            text, out);
        at = end + 1;
    }
    return 0;
}
