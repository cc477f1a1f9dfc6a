#pragma once
// Decodes received live frames with the play library's decoder, as a player would.
#include "Common/BvFrame.h"
#include "Common/Decoder/FFmpegDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace bvtest {

// Every frame decodes (or asks for more input) into width x height pictures, all but the
// last two give a picture; with channel >= 0 every frame also carries that channel.
// Call through ASSERT_NO_FATAL_FAILURE so that a fatal failure ends the test.
inline void ExpectFramesDecode(std::vector<std::vector<uint8_t>>& frames, int width, int height,
                               int channel = -1)
{
    CFFmpegDecoder dec(false);
    int pictures = 0;
    bool inited = false;
    for (auto& f : frames) {
        auto* head = reinterpret_cast<__BV_FRAME_S__*>(f.data());
        if (channel >= 0) {
            EXPECT_EQ(head->channel, uint8_t(channel));
        }
        if (!inited) {
            ASSERT_EQ(0, dec.Init(head));
            inited = true;
        }
        __BV_DEC_FRAME_S__ out{};
        const int r = dec.DecodeFrame(head, &out);
        ASSERT_TRUE(r == 0 || r == -3) << r;
        if (r == 0) {
            ++pictures;
            EXPECT_EQ(out.width, width);
            EXPECT_EQ(out.height, height);
        }
    }
    EXPECT_GE(pictures, int(frames.size()) - 2);
}

}  // namespace bvtest
