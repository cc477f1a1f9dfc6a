// Arbitrary bytes as a run of audio frames (a 40-byte head, then the payload its length names)
// fed to a started sound output whose PCM callback takes the sound, so no device is needed:
// codec changes, block sizes and block headers all come from the input.
#include "BvPlay/Audio/AppleAudioPlay.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {
int takePcm(const void*, void*) { return 0; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    AppleAudioPlay out;
    ManyCallbacksParam cbs {};
    cbs.audioPcm = reinterpret_cast<void *>(&takePcm);
    out.SetCallbacks(cbs);
    out.Start();
    size_t pos = 0;
    while (size - pos >= BV_FRAME_HEAD_SIZE) {
        uint32_t length = 0;
        std::memcpy(&length, data + pos + offsetof(__BV_FRAME_S__, length), sizeof length);
        const size_t left = size - pos;
        const size_t chunk = length <= left - BV_FRAME_HEAD_SIZE ? BV_FRAME_HEAD_SIZE + length : left;
        std::unique_ptr<uint8_t[]> copy(new uint8_t[chunk]);
        std::memcpy(copy.get(), data + pos, chunk);
        out.Feed(reinterpret_cast<const __BV_FRAME_S__ *>(copy.get()), chunk);
        pos += chunk;
    }
    return 0;
}
