// A camera's event notifications as the event client reads them: a pulled answer (first byte
// even) or a pushed HTTP request in segments (first byte odd), then every note's time in a zone
// taken from the input's last line.
#include "BvOnvif/OnvifEventParse.h"
#include "BvOnvif/OnvifParams.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string in(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t nl = in.rfind('\n');
    const std::string zone = nl == std::string::npos ? std::string("CST-8") : in.substr(nl + 1, 64);
    // The same zone text as the date-and-time mapper reads and writes it.
    std::time_t utc = 0;
    bvonvif::localToUtc(zone, 2024, 3, 10, 2, 30, 0, utc);
    bvonvif::localToUtc(bvonvif::posixToEastZone(zone), 2024, 11, 3, 1, 30, 0, utc);
    std::string xml = in;
    if (data[0] & 1) {
        bvonvif::PushRequestReader r(256 * 1024);
        // Segments of a size the first byte chooses, as the network may cut them.
        const size_t step = 1 + (data[0] >> 1);
        for (size_t i = 0; i < in.size() && r.state() == bvonvif::PushRequestReader::NeedMore; i += step)
            r.feed(in.data() + i, std::min(step, in.size() - i));
        r.closed();
        if (r.state() != bvonvif::PushRequestReader::Complete)
            return 0;
        xml = r.body();
    }
    std::vector<bvonvif::EventNote> notes;
    if (!bvonvif::readNotificationsXml(xml.data(), xml.size(), notes))
        return 0;
    const std::vector<std::vector<std::string>> channels{{"VideoSource_0", "VSC_1"}, {"VideoSource_1"}};
    for (const bvonvif::EventNote& n : notes) {
        bvonvif::eventTime(n.utcTime, zone);
        bvonvif::channelOfToken(n.sourceToken, channels);
        bvonvif::alarmRecord(n.kind, bvonvif::channelOfToken(n.sourceToken, channels), n.active, {});
        bvonvif::diskRecord(n.diskState, n.diskNo, {});
    }
    return 0;
}
