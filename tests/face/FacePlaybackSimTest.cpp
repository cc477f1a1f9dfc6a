// The face-event player: its span rules, button states, theme and speed table without a device,
// and against the simulator's recordings the record search (refused, never ending, replaced), the
// remote playback of the span, pause, resume, speed and single frame, the end of the records,
// another client's playback, the device's logout, a hidden panel, attendance mode and the relay
// time limit.
#include "FaceSimFixture.h"

#include "BvPlay/BvPlay.h"
#include "base/XmlLanguage.h"
#include "common/NodeTestServices.h"
#include "common/ThemeStyleSheet.h"
#include "face/PreViewFaceListItem.h"
#include "faceui/BvFacePlaybackWidget.h"
#include "model/bvChannelData.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Video.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/volume/BvVolumeWidget.h"

#include <QBuffer>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <chrono>
#include <thread>

namespace face_client_sim_test {

namespace {

const QDate kDay(2024, 5, 3);

QDateTime utc(int h, int m, int s) { return QDateTime(kDay, QTime(h, m, s), Qt::UTC); }

QByteArray tinyJpeg()
{
    QImage img(32, 24, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return bytes;
}

// Enabled states of Play, Pause, Stop, Single frame, Sound and Full screen.
QString buttons(BvFacePlaybackWidget &p)
{
    QString out;
    for (SSToolButton *b : {p.playButton(), p.pauseButton(), p.stopButton(), p.singleButton(), p.soundButton(),
                            p.fullScreenButton()})
        out += b->isEnabled() ? '1' : '0';
    return out;
}

}  // namespace

TEST(FacePlaybackTest, ShortSpansAreWidenedFromTheirBegin)
{
    struct Case
    {
        int lengthSecs;
        int expectedSecs;
    } cases[] = {{29, 30}, {30, 30}, {31, 31}, {0, 30}, {-100, 30}, {3600, 3600}};
    bvChannelData ch;
    for (const Case &c : cases) {
        BvFacePlaybackWidget p;
        p.setPlaybackParam(&ch, utc(8, 0, 0), utc(8, 0, 0).addSecs(c.lengthSecs), QByteArray());
        EXPECT_EQ(p.beginTime(), utc(8, 0, 0));
        EXPECT_EQ(p.beginTime().secsTo(p.endTime()), c.expectedSecs) << c.lengthSecs;
    }
}

TEST(FacePlaybackTest, TheThemeDarkensTheBarAndLightensTheSpeedText)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    BvFacePlaybackWidget p;
    p.resize(400, 232);
    p.show();
    auto *bar = p.findChild<QFrame *>(QStringLiteral("m_pFrameCtrFacePB"));
    ASSERT_NE(bar, nullptr);
    const QImage shot = bar->grab().toImage();
    // The spacer's middle: nothing but the bar's own background.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(32, 37, 41));
    p.speedText()->ensurePolished();
    EXPECT_EQ(p.speedText()->palette().color(QPalette::WindowText), QColor(0xf5, 0xf7, 0xf8));
}

TEST(FacePlaybackTest, RestStatesSpeedStepsAndTheRelayLimitRule)
{
    BvFacePlaybackWidget p;
    EXPECT_EQ(p.objectName(), "BvFacePlaybackWidget");
    EXPECT_EQ(buttons(p), "000000") << "nothing before an event";
    EXPECT_TRUE(p.slowButton()->isHidden());
    EXPECT_TRUE(p.fastButton()->isHidden());
    EXPECT_EQ(p.speedText()->objectName(), "faceCtrSpeed");

    bvChannelData ch;
    p.setPlaybackParam(&ch, utc(8, 0, 0), utc(8, 1, 0), tinyJpeg());
    EXPECT_EQ(buttons(p), "100001");
    // Stop without a session only resets the panel; a sound request only changes the picture.
    p.OnStopBtnClick();
    EXPECT_EQ(buttons(p), "100001");
    p.setSoundResp(true);
    EXPECT_EQ(p.soundPicture(), "playback/Controlbar_volume");
    EXPECT_FALSE(p.isSoundOn());
    p.setSoundResp(false);
    EXPECT_EQ(p.soundPicture(), "playback/Controlbar_mute");

    // A press on the picture asks for full screen only while it holds picture bytes.
    QSignalSpy full(&p, &BvFacePlaybackWidget::OnFullScreenReq);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p.pictureView(), &press);
    EXPECT_EQ(full.count(), 1);
    p.setPlaybackParam(nullptr, QDateTime(), QDateTime(), QByteArray());
    QCoreApplication::sendEvent(p.pictureView(), &press);
    EXPECT_EQ(full.count(), 1);
    EXPECT_EQ(buttons(p), "000000") << "no channel: nothing to play";
    EXPECT_EQ(p.m_pDev, nullptr);

    // Attendance mode: a stop leaves Play and Full screen off.
    p.setAttendancePlaybackParam(&ch, utc(8, 0, 0), utc(8, 0, 5), true);
    EXPECT_TRUE(p.isAttendanceMode());
    p.setAttendancePlaybackParam(&ch, utc(8, 0, 0), utc(8, 0, 5), false);
    EXPECT_TRUE(p.isAttendanceMode()) << "never switched off";
    p.OnStopBtnClick();
    EXPECT_EQ(buttons(p), "000000");

    const char *ops[] = {"16 times slower", "8 times slower", "4 times slower", "2 times slower", "normal",
                         "2 times faster", "4 times faster", "8 times faster", "16 times faster"};
    const char *labels[] = {"1/16", "1/8", "1/4", "1/2", "", "2", "4", "8", "16"};
    for (int step = 1; step <= 9; ++step) {
        EXPECT_EQ(BvFacePlaybackWidget::speedOperation(step), ops[step - 1]);
        EXPECT_EQ(BvFacePlaybackWidget::speedLabel(step), labels[step - 1]);
    }
    EXPECT_EQ(BvFacePlaybackWidget::speedOperation(0), "normal");
    EXPECT_EQ(BvFacePlaybackWidget::speedOperation(12), "normal");

    struct Relay
    {
        const char *id;
        bool relay;
        bool limited;
    } relays[] = {{"BvV1234567890123456", true, true},   // 19 characters
                  {"bvv1234567890123456", true, true},   // any letter case
                  {"BVV12", true, true},
                  {"BvV12345678901234567", true, false},  // 20 characters
                  {"XvV1234", true, false},
                  {"BvV1234", false, false}};              // a direct connection
    for (const Relay &r : relays)
        EXPECT_EQ(BvFacePlaybackWidget::relayLimited(QString::fromLatin1(r.id), r.relay), r.limited) << r.id;
}

class FacePlaybackSimTest : public FaceClientSimTest
{
protected:
    static void SetUpTestSuite()
    {
        FaceClientSimTest::SetUpTestSuite();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    void SetUp() override
    {
        FaceClientSimTest::SetUp();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        zone = std::make_unique<bvtest::ScopedZone>("UTC");
        PlaybackEnv::Seams &s = PlaybackEnv::seams();
        s.toast = [this](int id) { toasts.append(id); };
        s.playbackRight = [this](bvChannelData *) { return mayPlay; };
        s.playbackOperation = [this](bvChannelData *, bool start) { logRows << (start ? "start" : "stop"); };
        // The latest device of an ID: a table of cases logs a new one in for each.
        bvtest::nodeServices().deviceByIdFn = [this](quint64 id) -> DeviceIteminfo * {
            for (int i = devices.size() - 1; i >= 0; --i)
                if (quint64(devices.at(i)->ID) == id)
                    return devices.at(i);
            return nullptr;
        };
    }
    void TearDown() override
    {
        PlaybackEnv::seams() = PlaybackEnv::Seams();
        bvtest::resetNodeServices();
        zone.reset();
        UnInitXmlLanguage();
        FaceClientSimTest::TearDown();
    }
    DeviceIteminfo *recording(bvtest::DevSim &sim, const QStringList &extra = {})
    {
        DeviceIteminfo *d =
            loggedIn(sim, QStringList{"--record-dates", "2024-05-03", "--playback-speed", "1", "--control"} + extra);
        if (d) {
            ch.m_deviceID = quint64(d->ID);
            ch.m_chNo = 0;
        }
        return d;
    }

    std::unique_ptr<bvtest::ScopedZone> zone;
    bvChannelData ch;
    bool mayPlay = true;
    QStringList logRows;
};

TEST_F(FacePlaybackSimTest, PlaysTheEventsSpanWithPauseSpeedAndSingleFrame)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = recording(sim);
    ASSERT_NE(d, nullptr);
    BvFacePlaybackWidget p;
    p.resize(400, 232);
    p.show();
    // A capture at 08:00:10 of a recording 08:00:00 to 08:01:00: a 30-second span from it.
    p.setPlaybackParam(&ch, utc(8, 0, 10), utc(8, 0, 12), tinyJpeg());
    EXPECT_EQ(p.m_pDev, d->conn());
    p.playButton()->click();
    ASSERT_TRUE(waitFor([&] { return p.m_bPlaying; }));
    ASSERT_TRUE(sim.waitFor("playback-open", 1, 10000, "begin=2024-05-03_08:00:10"));
    EXPECT_EQ(sim.count("playback-open", "end=2024-05-03_08:00:40"), 1);
    EXPECT_TRUE(p.pictureView()->isHidden());
    EXPECT_FALSE(p.videoSurface()->isHidden());
    EXPECT_EQ(buttons(p), "011111");
    EXPECT_EQ(logRows, QStringList{"start"});
    EXPECT_TRUE(waitFor([&] { return p.videoSurface()->hasPicture(); }, 15000)) << "the span's pictures are shown";
    // Where it plays, for a full-screen player that goes on from there.
    const QDateTime at = p.playPosition();
    EXPECT_TRUE(at.isValid());
    EXPECT_GE(at.time(), QTime(8, 0, 10));
    EXPECT_LE(at.time(), QTime(8, 0, 40));

    p.pauseButton()->click();
    EXPECT_TRUE(p.isPaused());
    EXPECT_EQ(buttons(p), "101111");
    // Play during playback searches again and resumes the same session.
    p.playButton()->click();
    ASSERT_TRUE(waitFor([&] { return !p.isPaused(); }));
    EXPECT_EQ(sim.count("playback-open"), 1) << "no second session";

    p.OnFastBtnClick();
    EXPECT_EQ(p.speedStep(), 6);
    EXPECT_EQ(p.speedText()->text(), "2");
    p.OnSlowBtnClick();
    EXPECT_EQ(p.speedStep(), 5);
    EXPECT_TRUE(p.speedText()->text().isEmpty());
    EXPECT_FALSE(p.playButton()->isEnabled()) << "back at normal speed";
    p.singleButton()->click();
    ASSERT_TRUE(p.isSingleFrame());
    EXPECT_EQ(p.speedText()->text(), LoadStringFromID(247));
    p.OnSlowBtnClick();
    EXPECT_FALSE(p.isSingleFrame());
    EXPECT_EQ(p.speedStep(), 3);
    for (int i = 0; i < 4; ++i)
        p.OnSlowBtnClick();
    EXPECT_EQ(p.speedStep(), 1) << "the slowest step stays";

    // The volume control shows only while playing; its switch opens and closes the session's
    // sound, and a stop switches it off first.
    p.soundButton()->click();
    EXPECT_FALSE(p.volumeControl()->isHidden());
    p.volumeControl()->openOrCloseSound();
    EXPECT_EQ(p.soundPicture(), "playback/Controlbar_volume");
    p.volumeControl()->openOrCloseSound();
    EXPECT_FALSE(p.isSoundOn()) << "switched off";
    EXPECT_EQ(p.soundPicture(), "playback/Controlbar_mute");
    p.volumeControl()->openOrCloseSound();
    EXPECT_TRUE(p.isSoundOn());
    QSignalSpy flip(&p, &BvFacePlaybackWidget::openOrCloseSoundSig);

    // Another channel's logout leaves it playing; its own channel's stops it.
    emit d->DevLogout(qulonglong(d->ID), 1);
    EXPECT_TRUE(p.m_bPlaying);
    emit d->DevLogout(qulonglong(d->ID) + 1, -1);
    EXPECT_TRUE(p.m_bPlaying);
    emit d->DevLogout(qulonglong(d->ID), 0);
    EXPECT_FALSE(p.m_bPlaying);
    EXPECT_EQ(p.m_playHandle, nullptr);
    EXPECT_FALSE(p.pictureView()->isHidden());
    EXPECT_EQ(buttons(p), "100001");
    EXPECT_EQ(logRows, (QStringList{"start", "stop"}));
    EXPECT_EQ(p.speedStep(), 5);
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(flip.count(), 1) << "the stop switched the sound off";
    EXPECT_FALSE(p.volumeControl()->isOn());
    EXPECT_FALSE(p.isSoundOn());
    EXPECT_TRUE(p.volumeControl()->isHidden());
    p.soundButton()->setEnabled(true);
    p.soundButton()->click();
    EXPECT_TRUE(p.volumeControl()->isHidden()) << "nothing plays";
}

TEST_F(FacePlaybackSimTest, EndOfRecordsHiddenPanelNoRecordAndNoRight)
{
    bvtest::DevSim sim;
    ASSERT_NE(recording(sim), nullptr);
    auto p = std::make_unique<BvFacePlaybackWidget>();
    p->show();

    // The last seconds of the recording: the device ends them and the panel goes back to rest.
    p->setPlaybackParam(&ch, utc(8, 0, 56), utc(8, 0, 58), QByteArray());
    p->OnPlayBtnClick();
    ASSERT_TRUE(waitFor([&] { return p->m_bPlaying; }));
    ASSERT_TRUE(waitFor([&] { return !p->m_bPlaying; }, 30000)) << "file play end stops it";
    EXPECT_EQ(p->m_playHandle, nullptr);
    EXPECT_EQ(logRows, (QStringList{"start", "stop"}));

    // A panel hidden while playing stops its session.
    p->setPlaybackParam(&ch, utc(8, 0, 10), utc(8, 0, 40), QByteArray());
    p->OnPlayBtnClick();
    ASSERT_TRUE(waitFor([&] { return p->m_bPlaying; }));
    p->hide();
    EXPECT_FALSE(p->m_bPlaying);
    EXPECT_EQ(p->m_playHandle, nullptr);
    EXPECT_EQ(logRows.count("stop"), 2);
    p->show();

    // Nothing recorded at 10:00: the closing answer alone says so.
    p->setPlaybackParam(&ch, utc(10, 0, 0), utc(10, 0, 30), QByteArray());
    p->OnPlayBtnClick();
    ASSERT_TRUE(waitFor([&] { return toasts.contains(154); }));
    EXPECT_FALSE(p->m_bPlaying);
    EXPECT_TRUE(p->videoSurface()->isHidden());

    // A search replaced while the answers of the one before are on their way: only the new
    // one's answers count, so its records play and the old "nothing" is not shown.
    toasts.clear();
    const int searched = sim.count("record-search");
    p->OnPlayBtnClick();
    ASSERT_TRUE(sim.waitFor("record-search", searched + 1, 10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the answer arrives, unread
    p->setPlaybackParam(&ch, utc(8, 0, 10), utc(8, 0, 40), QByteArray());
    p->OnPlayBtnClick();
    ASSERT_TRUE(waitFor([&] { return p->m_bPlaying; }));
    EXPECT_FALSE(toasts.contains(154));
    p->OnStopBtnClick();

    // Without the playback right the panel stays at rest after the search.
    mayPlay = false;
    p->setPlaybackParam(&ch, utc(8, 0, 10), utc(8, 0, 40), QByteArray());
    p->OnPlayBtnClick();
    ASSERT_TRUE(waitFor([&] { return toasts.contains(255); }));
    EXPECT_FALSE(p->m_bPlaying);
    EXPECT_TRUE(p->videoSurface()->isHidden());
    EXPECT_EQ(buttons(*p), "100001");

    // Destroyed while playing: the session stops first.
    mayPlay = true;
    const int opened = sim.count("playback-open");
    p->OnPlayBtnClick();
    ASSERT_TRUE(waitFor([&] { return p->m_bPlaying; }));
    ASSERT_TRUE(sim.waitFor("playback-open", opened + 1, 10000));
    const int stops = logRows.count("stop");
    p.reset();
    EXPECT_EQ(logRows.count("stop"), stops + 1);
}

// Searches that end without a list: the device refuses them, or never ends them; either way the
// player says so, searches no more and stays at rest.
TEST_F(FacePlaybackSimTest, SearchesWithoutAListSaySoAndEnd)
{
    struct Case
    {
        const char *name;
        QStringList args;
        int toast;
    } cases[] = {{"refused", {"--record-refuse"}, 255}, {"never ends", {"--record-delay", "600"}, 154}};
    for (const Case &c : cases) {
        bvtest::DevSim sim;
        ASSERT_NE(recording(sim, c.args), nullptr) << c.name;
        toasts.clear();
        BvFacePlaybackWidget p;
        p.setPlaybackParam(&ch, utc(8, 0, 10), utc(8, 0, 40), QByteArray());
        p.OnPlayBtnClick();
        EXPECT_TRUE(p.isSearching()) << c.name;
        EXPECT_EQ(p.searchTimer()->interval(), BvFacePlaybackWidget::kSearchTimeoutMs);
        ASSERT_TRUE(sim.waitFor("record-search", 1, 10000)) << c.name;
        if (p.isSearching())
            p.searchTimer()->start(1500);  // the search time, shortened for the test
        EXPECT_TRUE(waitFor([&] { return toasts.contains(c.toast); }, 10000)) << c.name;
        EXPECT_EQ(toasts, QList<int>{c.toast}) << c.name;
        EXPECT_FALSE(p.isSearching()) << c.name;
        EXPECT_FALSE(p.m_bPlaying) << c.name;
        EXPECT_EQ(buttons(p), "100001") << c.name;
        EXPECT_EQ(sim.count("playback-open"), 0) << c.name;
    }
}

// Attendance mode plays its own pair (at least 10 s) without log rows or limit; another
// client's playback of the device is said and leaves the panel playing; a relay session of the
// family stops after its limit, and a direct session after it is not cut short by that limit.
TEST_F(FacePlaybackSimTest, AttendanceAnotherClientAndTheRelayLimit)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = recording(sim);
    ASSERT_NE(d, nullptr);
    {
        BvFacePlaybackWidget p;
        p.resize(400, 232);
        p.show();
        p.setAttendancePlaybackParam(&ch, utc(8, 0, 10), utc(8, 0, 12), true);
        p.m_attendanceBeginTime = utc(8, 0, 10);
        p.m_attendanceEndTime = utc(8, 0, 15);
        p.OnPlayBtnClick();
        ASSERT_TRUE(waitFor([&] { return p.m_bPlaying; }));
        EXPECT_EQ(p.m_attendanceEndTime, utc(8, 0, 20));
        ASSERT_TRUE(sim.waitFor("playback-open", 1, 10000, "end=2024-05-03_08:00:20"));
        EXPECT_TRUE(waitFor([&] { return p.videoSurface()->hasPicture(); }, 15000)) << "the pictures are shown";
        EXPECT_FALSE(p.limitTimer()->isActive());
        p.OnStopBtnClick();
        EXPECT_EQ(buttons(p), "000000");
        EXPECT_EQ(logRows, QStringList{"stop"}) << "its start writes no row";
    }

    BvFacePlaybackWidget p;
    p.show();
    p.setPlaybackParam(&ch, utc(8, 0, 10), utc(8, 0, 40), QByteArray());
    ASSERT_TRUE(sim.control("reply 322 main=121"));
    p.OnPlayBtnClick();
    ASSERT_TRUE(waitFor([&] { return toasts.contains(1146); }, 15000));
    EXPECT_TRUE(p.m_bPlaying) << "not stopped";
    EXPECT_FALSE(p.videoSurface()->isHidden());
    p.OnStopBtnClick();

    logRows.clear();
    d->P2PID = QStringLiteral("bvV0123456789abcdef");  // 19 characters
    d->m_nRelayMode = 1;
    p.OnPlayBtnClick();
    ASSERT_TRUE(waitFor([&] { return p.m_bPlaying; }));
    ASSERT_TRUE(p.limitTimer()->isActive());
    EXPECT_EQ(p.limitTimer()->interval(), BvFacePlaybackWidget::kRelayLimitMs);
    p.limitTimer()->start(200);  // the limit, shortened for the test
    ASSERT_TRUE(waitFor([&] { return !p.m_bPlaying; }, 5000));
    ASSERT_TRUE(Msg().toastPopup() && Msg().toastPopup()->textLabel());
    EXPECT_EQ(Msg().toastPopup()->textLabel()->text(), LoadStringFromID(996));
    EXPECT_FALSE(LoadStringFromID(996).isEmpty());
    EXPECT_EQ(logRows, (QStringList{"start", "stop"}));
    EXPECT_FALSE(p.pictureView()->isHidden());

    // Armed by a relay session and left running by its stop, the limit does not end the direct
    // session that follows.
    p.OnPlayBtnClick();
    ASSERT_TRUE(waitFor([&] { return p.m_bPlaying; }));
    p.OnStopBtnClick();
    EXPECT_TRUE(p.limitTimer()->isActive()) << "a stop leaves it";
    d->m_nRelayMode = 0;
    p.OnPlayBtnClick();
    ASSERT_TRUE(waitFor([&] { return p.m_bPlaying; }));
    EXPECT_FALSE(p.limitTimer()->isActive());
    p.OnStopBtnClick();
}

}  // namespace face_client_sim_test
