// Which stream a live window plays, read from the pictures it draws: the simulator serves a
// clip of its own size on each stream type, so the decoded picture size names the stream. A
// window opened with the main stream shows the main size, the window past the process's
// main-stream budget falls back to the sub stream and shows its size, and switching a
// window's stream switches the picture.
#include "LiveSimFixture.h"

#include "common/TestSupport.h"

#include "model/bvChannelData.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoScreen.h"

#include <QSize>

#include <gtest/gtest.h>

namespace stream_clip_sim_test {

class StreamClipSimTest : public LiveCellsFixture
{
protected:
    static QSize pictureSize(PreviewVideoFrame *f) { return f->video()->screen()->renderView()->pictureSize(); }
    // Waits until the window draws pictures of `size` (a switch shows the old stream a moment).
    static bool shows(PreviewVideoFrame *f, QSize size)
    {
        return bvtest::waitUntil([&] { return pictureSize(f) == size; }, 15000);
    }
};

// The simulator's defaults for the clips it makes (no clip file): the main stream at
// --clip-size (320 x 240), the sub at 176 x 144.
TEST_F(StreamClipSimTest, TheNinthMainWindowFallsBackToTheSubStreamAndShowsItsSize)
{
    ASSERT_TRUE(newSim().start({"--channels", "9", "--clip", ""}));
    loginDevice(9);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 9; ++i)
        frame(i)->setChannel(ch(i), true);
    ASSERT_EQ(PreviewVideo::mainStreamNum(), PreviewVideo::kMainStreamBudget);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(shows(frame(i), QSize(320, 240))) << "window " << i << " shows " << pictureSize(frame(i)).width()
                                                      << "x" << pictureSize(frame(i)).height();
    EXPECT_EQ(frame(8)->video()->streamType(), 1);
    EXPECT_TRUE(shows(frame(8), QSize(176, 144))) << "the ninth window shows " << pictureSize(frame(8)).width() << "x"
                                                  << pictureSize(frame(8)).height();
    EXPECT_TRUE(simPtr->waitFor("open-stream", 1, 5000, "ch=8 type=1"));
}

// Sizes of every stream type given to the simulator; the channel offers a mobile stream.
TEST_F(StreamClipSimTest, SwitchingAWindowsStreamSwitchesThePictureSize)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--channel-abilities", "4", "--clip", "", "--clip-size-main", "640x360",
                                "--clip-size-sub", "320x180", "--clip-size-mobile", "160x96"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideoFrame *f = frame(0);
    f->setChannel(ch(0), true);
    ASSERT_TRUE(shows(f, QSize(640, 360))) << "opened with the main stream";

    const struct
    {
        int type;
        QSize size;
    } steps[] = {{1, QSize(320, 180)}, {2, QSize(160, 96)}, {0, QSize(640, 360)}, {2, QSize(160, 96)}};
    for (const auto &step : steps) {
        f->video()->setStreamType(step.type);
        ASSERT_EQ(f->video()->streamType(), step.type);
        EXPECT_TRUE(shows(f, step.size)) << "stream type " << step.type << " shows " << pictureSize(f).width() << "x"
                                         << pictureSize(f).height();
    }
}

} // namespace stream_clip_sim_test
