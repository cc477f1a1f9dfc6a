// RTSP units as a camera sends them, through the frame assembler and the SPS reader. The first
// byte picks the codec; the rest is split at 00 00 01 into units, the last of each run of units
// ending its access unit.
#include "BvOnvif/OnvifFrames.h"
#include "BvOnvif/SpsParse.h"
#include "BvStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* codecs[] = {"H264", "H265", "JPEG", "PCMA"};
    const char* codec = codecs[data[0] & 3];
    const bool audio = (data[0] & 3) == 3;
    ++data;
    --size;
    // libavformat's packets as the RTSP client splits them.
    bvstream::splitUnits(data, size, [](const uint8_t* u, size_t n) {
        bvstream::firstSliceOfPicture(u, n, false);
        bvstream::firstSliceOfPicture(u, n, true);
    });
    int w = 0, h = 0;
    bvonvif::ParseStreamInfo(data, size, &w, &h, bvonvif::SpsCodecH264);
    w = h = 0;
    bvonvif::ParseStreamInfo(data, size, &w, &h, bvonvif::SpsCodecH265);

    MediaData m{};
    std::snprintf(m.codec, sizeof m.codec, "%s", codec);
    std::snprintf(audio ? m.medium2 : m.medium, sizeof m.medium, "%s", audio ? "audio" : "video");
    size_t frames = 0;
    bvonvif::OnvifFrameAssembler a([&](std::vector<uint8_t>&& f) { frames += f.size() >= 40; }, [](int) {});
    size_t start = 0;
    for (size_t i = 0; i + 3 <= size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            if (i > start)
                a.unit(m, data + start, uint32_t(i - start), (data[i + 2 < size ? i + 2 : i] & 1) != 0, i);
            start = i + 3;
        }
    }
    if (size > start)
        a.unit(m, data + start, uint32_t(size - start), true, size);
    return 0;
}
