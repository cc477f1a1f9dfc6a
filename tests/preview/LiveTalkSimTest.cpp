// A live window's talk against the device simulator: without a microphone the talk button opens
// nothing (toast 169) and the talk channel the device layer opened is closed again, so the next
// talk of the device is not refused as busy.
#include "LiveSimFixture.h"

#include "common/TestSupport.h"

#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoControlBarManager.h"
#include "sdkwrapper/devBase.h"

#include <gtest/gtest.h>

namespace live_talk_sim_test {

class LiveTalkSimTest : public LiveSimFixture
{
protected:
    void SetUp() override
    {
        LiveSimFixture::SetUp();
        PreviewVideo::toastSink() = [this](int id) { toasts << id; };
        PreviewVideo::fillControlBarHooks();
    }
    void TearDown() override
    {
        LiveSimFixture::TearDown();
        PreviewVideo::toastSink() = nullptr;
        qunsetenv("BV_AUDIO_DEVICE");
    }
    void endCase() override
    {
        delete cell;
        cell = nullptr;
        LiveSimFixture::endCase();
    }

    PreviewVideoFrame *cell = nullptr;
    QList<int> toasts;
};

TEST_F(LiveTalkSimTest, NoMicrophoneOpensNothing)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    cell = new PreviewVideoFrame(nullptr);
    cell->resize(320, 240);
    cell->show();
    cell->setChannel(ch(0), true);
    PreviewVideo *w = cell->video();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->isFrameArrived(); }, 15000));
    qputenv("BV_AUDIO_DEVICE", "no-such-device");
    VideoControlBarManager::hooks().talk(cell);
    EXPECT_EQ(toasts, QList<int>{169});
    EXPECT_FALSE(w->isTalking());
    EXPECT_FALSE(VideoControlBarManager::hooks().isTalkOpen(cell));
    EXPECT_EQ(PreviewVideo::openTalkNum(), 0);
    // The talk channel went with the failed start: a talk that brings its own audio is accepted.
    _Stream_Params_ sp;
    sp.json = R"({"talk mode": "full duplex", "disable record": true})";
    void *t = dev->conn()->startTalkToDev(sp);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(simPtr->waitFor("talk-open", 1, 10000));
    bvtest::waitUntil([] { return false; }, 500);
    EXPECT_EQ(simPtr->count("talk-refused"), 0);
    dev->conn()->stopTalk(t);
}

}  // namespace live_talk_sim_test
