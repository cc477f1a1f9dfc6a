// The resume gate of remote playback over arbitrary frame heads: a run of operations (a reopen
// after a break, a new position, a frame record of some length) read from the input. After a
// reopen nothing at or before the last video time handed over passes until a later video frame
// does, and the video frames handed over then are numbered on from the last one.
#include "BvNet/PlaybackResumeGate.h"

#include "Common/BvFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bvnet::PlaybackResumeGate gate;
    bool haveVideo = false, reopened = false;
    uint64_t lastVideo = 0;
    uint32_t lastNo = 0;
    size_t at = 0;
    while (at < size) {
        const uint8_t op = data[at++];
        if (op % 8 == 0) {
            gate.Reopen();
            reopened = haveVideo && lastVideo != 0;
            continue;
        }
        if (op % 8 == 1) {
            gate.Forget();
            haveVideo = reopened = false;
            continue;
        }
        // A record of 0 to 63 bytes from the input (a head needs 40).
        const size_t len = std::min<size_t>(op >> 2, size - at);
        std::vector<uint8_t> record(data + at, data + at + len);
        at += len;
        const bool passed = gate.Admit(record.empty() ? nullptr : record.data(), uint32_t(record.size()));
        if (!passed)
            continue;
        if (record.size() < BV_FRAME_HEAD_SIZE)
            __builtin_trap();  // a short record never passes
        __BV_FRAME_S__ f;
        std::memcpy(&f, record.data(), sizeof f);
        const bool video = bv_frame_is_video(&f);
        if (reopened && video) {
            if (f.time <= lastVideo || f.frameNo != lastNo + 1)
                __builtin_trap();
            reopened = false;
        } else if (reopened && !video && f.type != BV_FRAME_TYPE_A) {
            __builtin_trap();  // nothing but audio and later video passes a reopened gate
        }
        gate.Delivered(record.data(), uint32_t(record.size()));
        if (video) {
            haveVideo = true;
            lastVideo = f.time;
            lastNo = f.frameNo;
        }
    }
    return 0;
}
