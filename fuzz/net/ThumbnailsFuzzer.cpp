// Thumbnail fetches over arbitrary bytes: a run of packs (response records, picture packs,
// batch ends) through the receiver of either kind, and the device's answer to a thumbnail
// delete through the wrapper's reading. The first byte picks the case; the rest is read as
// packs (kind 1 byte, count 2, frame number 4, index 2, data length 2, then the data) or is the
// delete answer itself.
#include "BvNet/ThumbnailRecords.h"
#include "../../tests/net/ThumbnailPackInput.h"
#include "sdkwrapper/brevanto/DeviceManager/remote_playback_thumbnails.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {
volatile uint8_t g_sink;

void Touch(const uint8_t* p, size_t n)
{
    for (size_t i = 0; p && i < n; ++i)
        g_sink = g_sink + p[i];
}

void Packs(const bvnet::ThumbnailLayout& layout, const uint8_t* data, size_t size)
{
    bvnet::ThumbnailReceiver receiver(layout);
    std::unique_ptr<bvnet::PackBuf> pack(new bvnet::PackBuf);
    size_t at = 0;
    while (bvtest::NextThumbnailPack(data, size, at, *pack)) {
        switch (receiver.Add(*pack)) {
        case bvnet::ThumbnailReceiver::Event::Picture:
            Touch(receiver.Frame(), receiver.FrameLength());
            [[fallthrough]];
        case bvnet::ThumbnailReceiver::Event::NoPicture:
            Touch(receiver.Response(), layout.kept);
            g_sink = g_sink + receiver.Format();
            break;
        default:
            break;
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 3) {
    case 0:
        Packs(bvnet::kPlaybackThumbnailLayout, body, length);
        break;
    case 1:
        Packs(bvnet::kChannelThumbnailLayout, body, length);
        break;
    default: {
        static remote_playback_thumbnails session(nullptr, nullptr, "fuzz", nullptr);
        const Json::Value v = session.delete_reply(body, uint32_t(length));
        g_sink = g_sink + uint8_t(v.size());
        break;
    }
    }
    return 0;
}
