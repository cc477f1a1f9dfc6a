// Done-when check of live preview: ten seconds of live video on several
// channels from the simulator decode with the play library's decoder.
#include "BvNet/BvNet.h"
#include "NetDecodeCheck.h"
#include "NetRecorder.h"
#include "SimConnection.h"

#include "Common/Decoder/FFmpegDecoder.h"

#include <gtest/gtest.h>

#include <thread>

using bvtest::FrameRecorder;
using bvtest::SimConnection;

TEST(NetDecode, TenSecondsOfLiveVideoOnSeveralChannelsDecode)
{
    SimConnection dev;
    ASSERT_TRUE(dev.start({"--mode", "4", "--channels", "4"}));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    CFFmpegDecoderBase::LoadDll(nullptr);
    FrameRecorder rec[3];
    BvNetHandle hs[3];
    for (int i = 0; i < 3; ++i) {
        hs[i] = dev.startPreview(uint32_t(i), &rec[i]);
        ASSERT_NE(hs[i], nullptr);
    }
    // At 25 frames a second, 200 frames are a little under ten seconds of video.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(rec[i].waitFrames(200, bvtest::scaledMs(30000))) << "channel " << i;
    for (int i = 0; i < 3; ++i)
        BvNetStopPreview(dev.conn.h, &hs[i]);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto frames = rec[i].framesCopy();
        // 25 frames a second for 10 s, less the time to open the stream.
        EXPECT_GE(frames.size(), 200u);
        ASSERT_NO_FATAL_FAILURE(bvtest::ExpectFramesDecode(frames, 320, 240, i));
    }
}
