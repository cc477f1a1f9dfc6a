// A live window's talk against the device simulator: without a microphone the talk button opens
// nothing (toast 169) and the talk channel the device layer opened is closed again, so the next
// talk of the device is not refused as busy. The wall's menu offers talk where the channel can
// talk and the device grants audio, one window at a time; a microphone stand-in (an ALSA file
// device capturing a tone) sends the device talk frames, over the private protocol and over
// the HTTP API.
#include "LiveSimFixture.h"
#include "WallMenu.h"
#include "net/SimPorts.h"

#include "common/TestSupport.h"

#include "base/XmlLanguage.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "widgets/menus/BvWidgetAction.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoControlBarManager.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "sdkwrapper/devBase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace live_talk_sim_test {

QTemporaryDir *g_micDir = nullptr;

class LiveTalkSimTest : public LiveSimFixture
{
protected:
    // ALSA reads $XDG_CONFIG_HOME/alsa/asoundrc when it first loads its configuration, so the
    // microphone stand-in "bvmic" is defined before anything of the process opens sound.
    static void SetUpTestSuite()
    {
        g_micDir = new QTemporaryDir;
        const QString dir = g_micDir->path();
        QDir().mkpath(dir + "/alsa");
        QFile rc(dir + "/alsa/asoundrc");
        rc.open(QIODevice::WriteOnly);
        rc.write(QStringLiteral("pcm.bvmic {\n"
                                "  type file\n"
                                "  slave.pcm \"null\"\n"
                                "  file \"%1/out.raw\"\n"
                                "  infile \"%1/in.raw\"\n"
                                "  format \"raw\"\n"
                                "  hint { show on description \"microphone stand-in\" }\n"
                                "}\n")
                     .arg(dir)
                     .toUtf8());
        rc.close();
        // A minute of a 1 kHz tone, 8 kHz 16-bit mono, for the stand-in to capture.
        std::vector<int16_t> tone(8000 * 60);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = int16_t(12000 * std::sin(2 * M_PI * 1000.0 * double(i) / 8000.0));
        QFile in(dir + "/in.raw");
        in.open(QIODevice::WriteOnly);
        in.write(reinterpret_cast<const char *>(tone.data()), qint64(tone.size() * 2));
        in.close();
        qputenv("XDG_CONFIG_HOME", dir.toUtf8());
        LiveSimFixture::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        qunsetenv("XDG_CONFIG_HOME");
        delete g_micDir;
        g_micDir = nullptr;
    }
    // A wall of the English texts whose channels may be viewed, the stand-in as microphone
    // (until the returned guard goes).
    static auto wallWithMicrophone()
    {
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        BvVideoScreen::toastSink() = [](const QString &) {};
        BvVideoScreen::liveViewRight() = [](bvChannelData *) { return true; };
        qputenv("BV_AUDIO_DEVICE", "bvmic");
        return qScopeGuard([] {
            BvVideoScreen::toastSink() = nullptr;
            BvVideoScreen::liveViewRight() = nullptr;
        });
    }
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

// A talk mode that is none of the device's known ones (0 to 4) opens nothing, and the user is
// told so as for any refused talk, even with a microphone at hand.
TEST_F(LiveTalkSimTest, AnUnknownTalkModeIsRefused)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--talk-mode", "5"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    qputenv("BV_AUDIO_DEVICE", "bvmic");
    cell = new PreviewVideoFrame(nullptr);
    cell->resize(320, 240);
    cell->show();
    cell->setChannel(ch(0), true);
    PreviewVideo *w = cell->video();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->isFrameArrived(); }, 15000));
    VideoControlBarManager::hooks().talk(cell);
    EXPECT_EQ(toasts, QList<int>{169});
    EXPECT_FALSE(w->isTalking());
    EXPECT_EQ(PreviewVideo::openTalkNum(), 0);
    bvtest::waitUntil([] { return false; }, 500);
    EXPECT_EQ(simPtr->count("talk-open"), 0);
}

// The wall's menu: talk is offered only where the channel can talk and the device grants audio;
// it starts the window's talk (the stand-in's frames reach the device) and stops it; while one
// window talks another cannot start a talk the device would refuse; a device that drops the
// talk's connection ends the window's talk and the next one starts.
TEST_F(LiveTalkSimTest, TheWallMenuTalksWhereTheDeviceAllowsOneWindowAtATime)
{
    const auto reset = wallWithMicrophone();
    const QString talkAbility = QStringLiteral("0x10000000");  // half-duplex talk on the channel
    struct Case
    {
        QStringList options;
        bool offered;
    };
    const Case cases[] = {
        {{"--channel-abilities", talkAbility}, false},                          // no audio right
        {{"--user-set-right", "0x200"}, false},                                  // no talk on the channel
        {{"--channel-abilities", talkAbility, "--user-set-right", "0x200"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        ASSERT_TRUE(newSim().start(QStringList{"--channels", "2", "--control"} + c.options));
        loginDevice(2);
        ASSERT_FALSE(HasFatalFailure());
        {
            BvVideoScreen wall;
            wall.resize(640, 240);
            wall.show();
            wall.setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(1));
            ASSERT_GE(wall.frames().size(), 2);
            PreviewVideoFrame *a = wall.frames().at(0), *b = wall.frames().at(1);
            a->setChannel(ch(0), true);
            b->setChannel(ch(1), true);
            auto menuFor = [&](PreviewVideoFrame *cell) { return wallMenuEntry(wall, cell, "talk"); };
            auto label = [](QAction *entry) {
                return qobject_cast<BvWidgetAction *>(entry)->actionWidget()->label()->text();
            };
            QAction *talk = menuFor(a);
            ASSERT_NE(talk, nullptr);
            EXPECT_EQ(talk->isVisible(), c.offered);
            if (c.offered) {
                EXPECT_TRUE(talk->isEnabled());
                EXPECT_EQ(label(talk), LoadStringFromID(266));
                talk->trigger();
                EXPECT_TRUE(a->video()->isTalking());
                EXPECT_TRUE(simPtr->waitFor("talk-open", 1, 10000, "main=142 ch=0"));
                EXPECT_TRUE(simPtr->waitFor("talk-frame", 3, 15000, "type=A")) << "the stand-in's sound";

                talk = menuFor(b);
                EXPECT_TRUE(talk->isVisible());
                EXPECT_FALSE(talk->isEnabled()) << "the other window talks";
                EXPECT_EQ(label(talk), LoadStringFromID(266));
                talk = menuFor(a);
                EXPECT_TRUE(talk->isEnabled());
                EXPECT_EQ(label(talk), LoadStringFromID(273));
                talk->trigger();
                EXPECT_FALSE(a->video()->isTalking());
                EXPECT_EQ(PreviewVideo::openTalkNum(), 0);
                EXPECT_TRUE(simPtr->waitFor("talk-closed", 1, 10000));
                EXPECT_EQ(simPtr->count("talk-refused"), 0);

                // The other window talks now from its bar; the device dropping the talk's
                // connection ends it, and the bar shown over the window says so at once.
                EXPECT_TRUE(menuFor(b)->isEnabled());
                VideoControlBarManager *bar = wall.controlBarManager();
                const VideoControlBarManager::WindowHooks saved = VideoControlBarManager::hooks();
                const auto restore = qScopeGuard([saved] { VideoControlBarManager::hooks() = saved; });
                VideoControlBarManager::hooks().cursor = [b] { return b->mapToGlobal(b->rect().center()); };
                QEvent enter(QEvent::Enter);
                QApplication::sendEvent(b, &enter);
                ASSERT_EQ(bar->currentFrame(), b);
                SSToolButton *button = bar->button(VideoControlBarManager::Talk);
                EXPECT_TRUE(button->isEnabled());
                button->click();
                EXPECT_TRUE(b->video()->isTalking());
                EXPECT_TRUE(button->isChecked());
                ASSERT_TRUE(simPtr->waitFor("talk-open", 2, 10000));
                ASSERT_TRUE(simPtr->control("drop last=1"));
                EXPECT_TRUE(bvtest::waitUntil([&] { return !b->video()->isTalking(); }, 10000));
                EXPECT_EQ(PreviewVideo::openTalkNum(), 0);
                EXPECT_EQ(bar->currentFrame(), b);
                EXPECT_FALSE(button->isChecked()) << "the bar no longer shows a talk";
                EXPECT_TRUE(menuFor(a)->isEnabled());
            }
        }
        QCoreApplication::processEvents();
        endCase();
    }
}

// Over the HTTP API the device information's "sound" grants audio and the channel list's
// "TalkHalf" gives the channel talk. The microphone's frames go once the device's own sound has
// arrived, sealed in a sealed session, and stop with the talk.
TEST_F(LiveTalkSimTest, TheWallTalksOverTheHttpApiWhereTheDeviceGrantsAudio)
{
    const auto reset = wallWithMicrophone();
    struct Case
    {
        QStringList options;
        bool offered;
    };
    const Case cases[] = {
        {{}, false},                            // no "sound" in the device information
        {{"--user-set-right", "0x200"}, true},  // "sound": true
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        ASSERT_TRUE(newSim().start(QStringList{"--channels", "1", "--http-api", "on", "--http-port", "0",
                                               "--stream-version", "v0", "--talk-seal", "--audio", "g711a"}
                                   + c.options));
        loginDevice(1, bvtest::simSidePort(*simPtr, "http"));
        ASSERT_FALSE(HasFatalFailure());
        {
            BvVideoScreen wall;
            wall.resize(640, 240);
            wall.show();
            wall.setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(1));
            ASSERT_GE(wall.frames().size(), 1);
            PreviewVideoFrame *a = wall.frames().at(0);
            a->setChannel(ch(0), true);
            QAction *talk = wallMenuEntry(wall, a, "talk");
            ASSERT_NE(talk, nullptr);
            EXPECT_EQ(talk->isVisible(), c.offered);
            if (c.offered) {
                EXPECT_TRUE(talk->isEnabled());
                talk->trigger();
                EXPECT_TRUE(a->video()->isTalking());
                EXPECT_TRUE(simPtr->waitFor("mptg-request", 1, 10000, "type=11 ch=0"));
                EXPECT_TRUE(simPtr->waitFor("mptg-talk", 3, 15000, "sealed=1")) << "the stand-in's sound";
                wallMenuEntry(wall, a, "talk")->trigger();
                EXPECT_FALSE(a->video()->isTalking());
                EXPECT_EQ(PreviewVideo::openTalkNum(), 0);
                const int sent = simPtr->count("mptg-talk");
                bvtest::waitUntil([] { return false; }, 1000);
                EXPECT_EQ(simPtr->count("mptg-talk"), sent) << "nothing goes after the talk's end";
            }
        }
        QCoreApplication::processEvents();
        endCase();
    }
}

}  // namespace live_talk_sim_test
