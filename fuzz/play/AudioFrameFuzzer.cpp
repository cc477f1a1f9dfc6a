// Arbitrary bytes as a run of audio frames (a 40-byte head, then the payload its length names)
// fed to a started sound output whose PCM callback takes the sound, so no device is needed:
// codec changes, block sizes and block headers all come from the input.
#include "BvPlay/Audio/AppleAudioPlay.h"
#include "FrameRun.h"

#include <cstddef>
#include <cstdint>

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
    forEachFrame(data, size, [&](const __BV_FRAME_S__ *f, size_t n) { out.Feed(f, n); });
    return 0;
}
