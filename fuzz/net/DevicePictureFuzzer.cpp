// Stored-picture sessions over arbitrary bytes: a run of packs (picture packs, "no picture",
// the end) through the receiver, reading every completed picture's info the way the session
// hands it over. Packs are laid out as for the thumbnail target (kind 1 byte, count 2, frame
// number 4, index 2, data length 2, then the data).
#include "BvNet/DeviceSideSessions.h"
#include "../../tests/net/ThumbnailPackInput.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
volatile uint8_t g_sink;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bvnet::DevicePictureReceiver receiver;
    std::unique_ptr<bvnet::PackBuf> pack(new bvnet::PackBuf);
    size_t at = 0;
    while (bvtest::NextThumbnailPack(data, size, at, *pack)) {
        const auto e = receiver.Add(*pack);
        if (e == bvnet::DevicePictureReceiver::Event::Picture) {
            const BvNetPictureInfo info = receiver.Info();
            for (uint32_t i = 0; i < info.length; ++i)
                g_sink = g_sink + info.data[i];
            g_sink = g_sink + uint8_t(info.format) + uint8_t(info.time);
        } else if (e == bvnet::DevicePictureReceiver::Event::End) {
            break;
        }
    }
    return 0;
}
