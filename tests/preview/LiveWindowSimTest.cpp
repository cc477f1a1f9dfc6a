// The live window against the device simulator over loopback: a cell plays a channel and the
// pixels read back show the clip; the main-stream places of the process; the session's
// refusals and failures (event 1003) stop or pause the cell; closing a wall under running
// streams leaves nothing behind.
#include "LiveSimFixture.h"
#include "net/SimPorts.h"

#include "common/DeviceTestServices.h"
#include "common/TestMedia.h"
#include "common/TestSupport.h"

#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "BvPlay/BvPlay.h"
#include "base/XmlLanguage.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceTreePort.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "model/bvTreeKinds.h"
#include "tree/BvEquipmentDelegate.h"
#include "videowindow/PreviewMap.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoScreen.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QSet>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using bvtest::DevSim;

namespace live_window_sim_test {

class LiveWindowSimTest : public LiveCellsFixture
{
protected:
    void SetUp() override
    {
        LiveCellsFixture::SetUp();
        PreviewVideo::toastSink() = [this](int id) { toasts << id; };
    }
    void TearDown() override
    {
        LiveCellsFixture::TearDown();
        PreviewVideo::toastSink() = nullptr;
    }
    void endCase() override
    {
        toasts.clear();
        LiveCellsFixture::endCase();
    }

    // A one-channel device whose channel plays in window 0, then goes (its process stopped)
    // and is shown offline there; `port` is the port it comes back on.
    // The HTTP-API device "gate" (ID 7) on the simulator's local port.
    void makeHttpDevice(int port)
    {
        dev = std::make_unique<DeviceIteminfo>(true, nullptr);
        dev->ID = 7;
        dev->Name = QStringLiteral("gate");
        dev->Address = QStringLiteral("127.0.0.1");
        dev->Port = quint16(port);
        dev->User = QStringLiteral("admin");
        dev->Password = QStringLiteral("123456");
        dev->EnableHttpCheck = true;
    }

    void playThenLoseTheDevice(QString *port)
    {
        ASSERT_TRUE(newSim().start({"--channels", "1"}));
        *port = QString::number(simPtr->port());
        loginDevice(1);
        ASSERT_FALSE(HasFatalFailure());
        PreviewVideoFrame *f = frame(0);
        f->setChannel(ch(0), true);
        PreviewVideo *w = f->video();
        ASSERT_TRUE(bvtest::waitUntil([&] { return showsClip(w->screen()) && w->noticeText() == 0; }, 15000));
        // This fixture has no tree: what the tree does with the device's state is done here,
        // with the channel's own transitions.
        simPtr->stop();
        ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nConnectFlag != 0; }, 30000));
        ch(0)->syncStatusWithDevice(2);
        ASSERT_EQ(w->noticeText(), PreviewVideo::kNoticeDeviceOffline);
    }

    QList<int> toasts;
};

TEST_F(LiveWindowSimTest, CellPlaysTheClipAndNothingDrawsAfterTheStop)
{
    ASSERT_TRUE(newSim().start({"--channels", "2"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideoFrame *f = frame(0);
    f->setChannel(ch(1), true);
    PreviewVideo *w = f->video();
    EXPECT_TRUE(w->isPlaying());
    EXPECT_TRUE(w->hasSession());
    EXPECT_EQ(ch(1)->m_nPreviewStatus, bvTreeKind::CH_PLAYING);
    EXPECT_EQ(PreviewVideo::mainStreamNum(), 1);
    EXPECT_EQ(w->noticeText(), PreviewVideo::kNoticeConnecting);
    EXPECT_TRUE(simPtr->waitFor("open-stream", 1, 10000, "ch=1 type=0"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->screen()->hasPicture() && w->isFrameArrived(); }, 15000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return showsClip(w->screen()); }, 5000)) << "the clip's colour bars";
    EXPECT_EQ(w->noticeText(), 0) << "the picture says it all";

    QSignalSpy stopped(f, &PreviewVideoFrame::previewStoped);
    f->stopPreview(true);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(w->isPlaying());
    EXPECT_EQ(PreviewVideo::mainStreamNum(), 0);
    EXPECT_TRUE(PreviewMap::getPreviewVideo(ch(1)).isEmpty());
    EXPECT_EQ(ch(1)->m_nPreviewStatus, bvTreeKind::CH_ONLINE) << "the device reports the channel online";
    const quint64 drawn = w->screen()->renderView()->framesDrawn();
    bvtest::waitUntil([] { return false; }, 500);
    EXPECT_EQ(w->screen()->renderView()->framesDrawn(), drawn);
    EXPECT_FALSE(showsClip(w->screen())) << "a stopped surface is idle again";
    EXPECT_TRUE(simPtr->waitFor("stream-closed", 1, 5000, "ch=1"));
}

TEST_F(LiveWindowSimTest, NinthMainStreamOpensAsSubAndPlacesComeBack)
{
    ASSERT_TRUE(newSim().start({"--channels", "10"}));
    loginDevice(10);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 9; ++i)
        frame(i)->setChannel(ch(i), true);
    EXPECT_EQ(PreviewVideo::mainStreamNum(), 8);
    EXPECT_EQ(toasts, QList<int>{284});
    EXPECT_EQ(frame(8)->video()->streamType(), 1);
    EXPECT_EQ(ch(8)->m_streamType, 1u) << "the channel keeps the stream it got";
    EXPECT_TRUE(simPtr->waitFor("open-stream", 1, 10000, "ch=8 type=1"));
    EXPECT_TRUE(simPtr->waitFor("open-stream", 8, 10000, "type=0"));

    frame(0)->stopPreview(true);
    EXPECT_EQ(PreviewVideo::mainStreamNum(), 7) << "a stopped main stream frees its place";
    frame(1)->video()->setStreamType(1);
    EXPECT_EQ(PreviewVideo::mainStreamNum(), 6) << "a switch to sub frees its place";
    frame(1)->video()->setStreamType(2);
    EXPECT_EQ(frame(1)->video()->streamType(), 1) << "no mobile stream on this device";
    EXPECT_EQ(PreviewVideo::mainStreamNum(), 6);
    frame(8)->video()->setStreamType(0);
    EXPECT_EQ(frame(8)->video()->streamType(), 0);
    EXPECT_EQ(PreviewVideo::mainStreamNum(), 7);
    EXPECT_EQ(toasts.size(), 1);

    // Pausing and restarting keeps the count exact.
    frame(2)->video()->pausePlayer();
    EXPECT_EQ(PreviewVideo::mainStreamNum(), 6);
    frame(2)->video()->startPreview();
    EXPECT_EQ(PreviewVideo::mainStreamNum(), 7);
    wall.reset();
    frames.clear();
    EXPECT_EQ(PreviewVideo::mainStreamNum(), 0);
}

// The stop of a channel the device records keeps the session's play time (instant playback
// ends there, in the device's clock); a channel the device does not record keeps none.
TEST_F(LiveWindowSimTest, StopOfARecordedChannelKeepsTheLastPlayTime)
{
    ASSERT_TRUE(newSim().start({"--channels", "2", "--alarm-chns", "--device-records", "1"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    // The status report follows the login, long before the first picture of a stream.
    ASSERT_TRUE(simPtr->waitFor("record-state", 1, 10000));
    // One play and stop of a channel: its kept time and the clock just before the stop.
    const auto playAndStop = [&](int i, QDateTime *before) {
        PreviewVideoFrame *f = frame(i);
        f->setChannel(ch(i), true);
        PreviewVideo *w = f->video();
        if (!bvtest::waitUntil([&] { return w->isFrameArrived() && showsClip(w->screen()); }, 15000))
            return QStringLiteral("no picture");
        *before = QDateTime::currentDateTime();
        f->stopPreview(true);
        return f->getLastPrevTime();
    };
    QDateTime before;
    // Under load the client may read the status report after the first stream's first picture:
    // the recorded channel is played again until its stop keeps a time.
    QString last;
    ASSERT_TRUE(bvtest::waitUntil([&] {
        last = playAndStop(0, &before);
        return !last.isEmpty() && last != QLatin1String("no picture");
    }, 40000)) << last.toStdString();
    const QDateTime at = QDateTime::fromString(last, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    ASSERT_TRUE(at.isValid()) << last.toStdString();
    EXPECT_LE(qAbs(at.secsTo(before)), 30) << "the picture's own time, just before the stop";
    const QString unrecorded = playAndStop(1, &before);
    EXPECT_TRUE(unrecorded.isEmpty()) << unrecorded.toStdString();
}

// The operation log holds what the user opened and closed in a cell: the window's own pause and
// restart (a page left and shown again) write no lines.
TEST_F(LiveWindowSimTest, TheLogHoldsTheCellsOpenAndCloseOnly)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    ch(0)->m_id = 90;
    const auto previewRows = [] {
        DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec({});
        return dbScalar(QStringLiteral("Alarm"),
                        QStringLiteral("SELECT ifnull(group_concat(Content, ','), '') FROM (SELECT Content FROM "
                                       "TOperationLog WHERE LogType = 5 AND GroupChannelID = 90 ORDER BY ID)"));
    };
    PreviewVideoFrame *f = frame(0);
    f->setChannel(ch(0), true);
    PreviewVideo *w = f->video();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->isFrameArrived(); }, 15000));
    const QString opened = previewRows();
    EXPECT_FALSE(opened.isEmpty()) << "the cell's start is logged";
    w->pausePlayer();
    w->startPreview();
    ASSERT_TRUE(w->isPlaying());
    EXPECT_EQ(previewRows(), opened) << "a pause and its restart are the window's own";
    f->stopPreview(true);
    const QString closed = previewRows();
    EXPECT_EQ(closed.count(QLatin1Char(',')), opened.count(QLatin1Char(',')) + 1) << closed.toStdString();
}

TEST_F(LiveWindowSimTest, MainStreamSwitchedToMobileWhereTheChannelHasOneFreesItsPlace)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--channel-abilities", "4"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideoFrame *f = frame(0);
    f->setChannel(ch(0), true);
    ASSERT_EQ(PreviewVideo::mainStreamNum(), 1);
    f->video()->setStreamType(2);
    EXPECT_EQ(f->video()->streamType(), 2);
    EXPECT_EQ(ch(0)->m_streamType, 2u);
    EXPECT_EQ(PreviewVideo::mainStreamNum(), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return showsClip(f->video()->screen()); }, 15000));
}

TEST_F(LiveWindowSimTest, ColourAndClockQueriesAnswerThroughTheParameterWorkerAndNotAfterTheWindowWent)
{
    ASSERT_TRUE(newSim().start({"--channels", "2"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideoFrame *f = frame(0);
    f->setChannel(ch(0), true);
    PreviewVideo *w = f->video();
    QSignalSpy answered(w, &PreviewVideo::rgbInfoChanged);
    w->queryRgbInfo();
    EXPECT_EQ(answered.count(), 0) << "the GUI thread does not wait for the device";
    ASSERT_TRUE(bvtest::waitUntil([&] { return answered.count() == 1; }, 10000));
    // The device's colour record of channel 0: the simulator patterns byte i as i * 7 + 508.
    const auto served = [](int offset) { return uchar((offset * 7 + 508) & 0xFF); };
    uchar v[6] = {};
    w->getRgbInfo(v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(v[0], served(8)) << "hue";
    EXPECT_EQ(v[1], served(9)) << "brightness";
    EXPECT_EQ(v[2], served(10)) << "contrast";
    EXPECT_EQ(v[3], served(11)) << "saturation";
    EXPECT_EQ(v[4], served(13)) << "sharpness";
    EXPECT_EQ(v[5], served(14) & 3) << "colour mode";

    // The device clock (the simulator's runs with the local one).
    QSignalSpy clock(w, &PreviewVideo::devCurTime);
    const QDateTime before = QDateTime::currentDateTime();
    w->getDevCurTime();
    ASSERT_TRUE(bvtest::waitUntil([&] { return clock.count() == 1; }, 10000));
    const QDateTime local = clock.at(0).at(0).toDateTime();
    EXPECT_GE(local, before.addSecs(-1));
    EXPECT_LE(local, QDateTime::currentDateTime().addSecs(1));

    // A window that goes while its query waits gets nothing.
    PreviewVideoFrame *g = frame(1);
    g->setChannel(ch(1), true);
    g->video()->queryRgbInfo();
    frames.pop_back();
    delete g;
    bvtest::waitUntil([] { return false; }, 500);
}

TEST_F(LiveWindowSimTest, RefusedStreamsToastAndStopTheCell)
{
    const struct
    {
        int refusal;
        int text;
    } cases[] = {{65, 135}, {68, 220}, {50, 184}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal);
        ASSERT_TRUE(newSim().start({"--channels", "1", "--refuse-stream", QString::number(c.refusal)}));
        loginDevice(1);
        ASSERT_FALSE(HasFatalFailure());
        PreviewVideoFrame *f = frame(0);
        QSignalSpy stopped(f, &PreviewVideoFrame::previewStoped);
        f->setChannel(ch(0), true);
        ASSERT_TRUE(bvtest::waitUntil([&] { return toasts.contains(c.text); }, 10000));
        EXPECT_EQ(stopped.count(), 1);
        EXPECT_EQ(f->channel(), nullptr);
        EXPECT_FALSE(f->video()->isPlaying());
        EXPECT_EQ(PreviewVideo::mainStreamNum(), 0);
        EXPECT_TRUE(PreviewMap::getPreviewVideo(ch(0)).isEmpty());
        EXPECT_EQ(ch(0)->m_nPreviewStatus, bvTreeKind::CH_ONLINE) << "not marked as playing";
        // What follows the refusal ("open stream failed") finds the cell empty and stays quiet.
        bvtest::waitUntil([] { return false; }, 300);
        EXPECT_EQ(f->channel(), nullptr);
        EXPECT_EQ(f->video()->noticeText(), c.text) << "the emptied window keeps the device's reason";
        endCase();
    }
}

TEST_F(LiveWindowSimTest, OpenStreamFailedPausesOnlyWithoutAutomaticReconnection)
{
    for (bool autoConnect : {true, false}) {
        SCOPED_TRACE(autoConnect);
        QStringList args{"--channels", "1", "--refuse-stream", "409"};
        if (!autoConnect)
            args << "--channel-abilities" << QString::number(1 << 25);
        ASSERT_TRUE(newSim().start(args));
        loginDevice(1);
        ASSERT_FALSE(HasFatalFailure());
        PreviewVideoFrame *f = frame(0);
        PreviewVideo *w = f->video();
        f->setChannel(ch(0), true);
        ASSERT_TRUE(w->isPlaying());
        if (autoConnect) {
            bvtest::waitUntil([] { return false; }, 1500);
            EXPECT_TRUE(w->isPlaying()) << "the device layer reopens the stream by itself";
        } else {
            ASSERT_TRUE(bvtest::waitUntil([&] { return !w->isPlaying(); }, 10000));
            EXPECT_EQ(w->channel(), ch(0)) << "paused: the channel stays";
            EXPECT_EQ(f->channel(), ch(0));
            EXPECT_EQ(PreviewMap::getPreviewVideo(ch(0)), QList<PreviewVideo *>{w});
        }
        // Either way the window says the stream failed, and the tree does not call it playing.
        ASSERT_TRUE(bvtest::waitUntil([&] { return w->noticeText() == PreviewVideo::kNoticeConnectFailed; }, 10000))
            << w->noticeText();
        EXPECT_EQ(ch(0)->m_nPreviewStatus, bvTreeKind::CH_ONLINE);
        EXPECT_TRUE(toasts.isEmpty());
        endCase();
    }
}

// The device goes (its process killed) and comes back on the same port: the window says the
// device is offline, and plays again by itself once the device is back.
TEST_F(LiveWindowSimTest, AKilledDeviceIsOfflineInTheWindowAndItsReturnBringsVideoBack)
{
    QString port;
    ASSERT_NO_FATAL_FAILURE(playThenLoseTheDevice(&port));
    PreviewVideoFrame *f = frame(0);
    PreviewVideo *w = f->video();
    EXPECT_FALSE(w->isPlaying());
    EXPECT_EQ(f->channel(), ch(0)) << "the window keeps its channel for the return";
    EXPECT_NE(ch(0)->m_nPreviewStatus, bvTreeKind::CH_PLAYING);

    ASSERT_TRUE(simPtr->start({"--channels", "1", "--port", port}));
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nConnectFlag == 0 && dev->paramWrap(); }, 60000));
    ch(0)->syncStatusWithDevice(0);
    EXPECT_EQ(w->noticeText(), PreviewVideo::kNoticeConnecting);
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->isPlaying() && w->isFrameArrived() && showsClip(w->screen()); },
                                  30000));
    EXPECT_EQ(w->noticeText(), 0);
    EXPECT_EQ(ch(0)->m_nPreviewStatus, bvTreeKind::CH_PLAYING);
}

// After the device's return its login asks every window still showing one of its channels to
// start: the waiting window plays again without the channel's own reconnect notice.
TEST_F(LiveWindowSimTest, TheLoginOfAReturnedDeviceStartsTheWindowsStillShowingItsChannels)
{
    QString port;
    ASSERT_NO_FATAL_FAILURE(playThenLoseTheDevice(&port));
    PreviewVideo *w = frame(0)->video();
    ASSERT_FALSE(w->isPlaying());
    ASSERT_TRUE(simPtr->start({"--channels", "1", "--port", port}));
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nConnectFlag == 0 && dev->paramWrap(); }, 60000));
    PreviewMap::startPreviewsOf(ch(0));
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->isPlaying() && w->isFrameArrived() && showsClip(w->screen()); },
                                  30000));
    EXPECT_EQ(ch(0)->m_nPreviewStatus, bvTreeKind::CH_PLAYING);
}

// A device that comes back refusing the login: the windows say the login's state instead of
// the "Device offline" of the stream that broke. A refusal that logs the device out at once
// (a disabled user) empties the window, which keeps the refusal; one that the device layer
// tries again (an address filter) keeps the window waiting with the refusal shown through the
// next rounds.
TEST_F(LiveWindowSimTest, ARefusedLoginIsWhatTheWindowSays)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const auto reset = qScopeGuard([] { bvtest::resetDeviceServices(); });
    bvtest::deviceServices().loadStringFn = [](int id) { return LoadStringFromID(id); };
    bvtest::deviceServices().useSettings();
    struct Case
    {
        const char *result;  // the device's login result
        int state;           // the login state it becomes
        int text;            // the state's text
        bool emptied;        // the device is logged out at once
    };
    for (const Case &c : {Case{"14", 9, 304, true}, Case{"13", 7, 64, false}}) {
        SCOPED_TRACE(c.result);
        QString port;
        ASSERT_NO_FATAL_FAILURE(playThenLoseTheDevice(&port));
        PreviewVideoFrame *f = frame(0);
        PreviewVideo *w = f->video();

        QSignalSpy states(dev.get(), &DeviceIteminfo::sendConnectStatus);
        ASSERT_TRUE(simPtr->start({"--channels", "1", "--port", port, "--refuse-login", c.result}));
        ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nLoginStatus == c.state; }, 60000));
        EXPECT_EQ(w->noticeText(), c.text);
        EXPECT_EQ(w->screen()->notice(), LoadStringFromID(c.text));
        EXPECT_EQ(f->channel() == nullptr, c.emptied);
        if (!c.emptied) {
            // The next round says "connecting" and "close" before its refusal again.
            const int seen = states.count();
            ASSERT_TRUE(bvtest::waitUntil([&] { return states.count() >= seen + 2; }, 30000));
            EXPECT_EQ(w->noticeText(), c.text);
        }
        f->stopPreview(true);
        endCase();
    }
    UnInitXmlLanguage();
}

// A cell emptied by a refused stream still says why; when its device then comes back refusing
// the login, the refusal is what the cell says, and once the device logs in again the emptied
// cell says nothing any more.
TEST_F(LiveWindowSimTest, ARefusedLoginReplacesTheTextOfAnEmptiedCell)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const auto language = qScopeGuard([] { UnInitXmlLanguage(); });
    const auto reset = qScopeGuard([] { bvtest::resetDeviceServices(); });
    bvtest::deviceServices().loadStringFn = [](int id) { return LoadStringFromID(id); };
    bvtest::deviceServices().useSettings();
    ASSERT_TRUE(newSim().start({"--channels", "1", "--refuse-stream", "65"}));
    const QString port = QString::number(simPtr->port());
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideoFrame *f = frame(0);
    f->setChannel(ch(0), true);
    PreviewVideo *w = f->video();
    ASSERT_TRUE(bvtest::waitUntil([&] { return toasts.contains(135); }, 10000));
    ASSERT_EQ(f->channel(), nullptr);
    ASSERT_EQ(w->noticeText(), 135);

    simPtr->stop();
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nConnectFlag != 0; }, 30000));
    ASSERT_TRUE(simPtr->start({"--channels", "1", "--port", port, "--refuse-login", "14"}));
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nLoginStatus == 9; }, 60000));
    EXPECT_EQ(w->noticeText(), 304);
    EXPECT_EQ(w->screen()->notice(), LoadStringFromID(304));

    // A disabled user is not tried again: the device comes back through a new login.
    simPtr->stop();
    ASSERT_TRUE(simPtr->start({"--channels", "1", "--port", port}));
    dev->login(false, true);
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nConnectFlag == 0; }, 30000));
    EXPECT_EQ(w->noticeText(), 0);
    EXPECT_TRUE(w->screen()->notice().isEmpty());
}

// The device comes back with the client's address locked out: the window emptied by it says
// the lock with its seconds as the device counts them down, and at the end says what follows:
// the lock ended the device's automatic login, so nothing tries again, and the words say so and
// how the user logs the device in, not "try again in 0 seconds".
TEST_F(LiveWindowSimTest, ALockOutCountsDownInTheWindowAndItsEndPromisesNoRetry)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const auto language = qScopeGuard([] { UnInitXmlLanguage(); });
    const auto reset = qScopeGuard([] { bvtest::resetDeviceServices(); });
    bvtest::deviceServices().loadStringFn = [](int id) { return LoadStringFromID(id); };
    bvtest::deviceServices().useSettings();
    QString port;
    ASSERT_NO_FATAL_FAILURE(playThenLoseTheDevice(&port));
    PreviewVideoFrame *f = frame(0);
    PreviewVideo *w = f->video();
    ASSERT_TRUE(simPtr->start({"--channels", "1", "--port", port, "--refuse-login", "18", "--lock-login", "3,5"}));
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nLoginStatus == 12; }, 60000));
    const auto lockText = [](int seconds) { return LoadStringFromID(1302).arg(QStringLiteral("5")).arg(seconds); };
    QStringList shown;
    ASSERT_TRUE(bvtest::waitUntil([&] {
        if (shown.isEmpty() || shown.last() != w->screen()->notice())
            shown << w->screen()->notice();
        return w->noticeText() == DeviceIteminfo::kLockOverText;
    }, 15000)) << shown.join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(f->channel(), nullptr) << "emptied by the refusal";
    for (int seconds : {2, 1})
        EXPECT_TRUE(shown.contains(lockText(seconds))) << seconds << ": " << shown.join(QLatin1String(" | ")).toStdString();
    EXPECT_FALSE(shown.contains(lockText(0))) << "no retry follows the lock";
    const QString over = LoadStringFromID(DeviceIteminfo::kLockOverText).arg(QStringLiteral("5"));
    EXPECT_EQ(w->screen()->notice(), over);

    // The long words fit the window as the wall sizes it, down to a window of the 64-window
    // layout: a smaller font, and an ellipsis where even that does not hold them all.
    const QSize sizes[] = {{200, 150}, {240, 135}, {160, 90}, {130, 78}};
    for (const QSize &size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        f->resize(size);
        VideoScreen *screen = w->screen();
        ASSERT_TRUE(bvtest::waitUntil([&] {
            return screen->height() > 0 && screen->height() <= size.height() && screen->width() <= size.width();
        }, 3000));
        const VideoScreen::NoticeLayout l = screen->noticeLayout(screen->font());
        ASSERT_FALSE(l.lines.isEmpty());
        EXPECT_TRUE(screen->rect().adjusted(8, 4, -8, -4).contains(l.box)) << "within the window, top to bottom";
        EXPECT_GE(l.font.pixelSize(), VideoScreen::kNoticeLeastPx);
        const QFontMetrics fm(l.font);
        for (const QString &line : l.lines)
            EXPECT_LE(fm.horizontalAdvance(line), l.box.width()) << line.toStdString();
        EXPECT_LE(l.lines.size() * fm.lineSpacing(), l.box.height());
        const QString shown = l.lines.join(QLatin1Char(' '));
        if (shown != over.simplified()) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(over.simplified().startsWith(shown.chopped(1).trimmed())) << shown.toStdString();
        }
        if (size.width() >= 200) {
            EXPECT_EQ(shown, over.simplified()) << "a window of 16 says it all";
        }
    }
    f->resize(200, 150);

    // And none does: the device stays logged out, and the window says so still.
    const int logins = simPtr->count(QStringLiteral("login"));
    bvtest::waitUntil([] { return false; }, 2500);
    EXPECT_EQ(simPtr->count(QStringLiteral("login")), logins);
    EXPECT_EQ(dev->conn(), nullptr);
    EXPECT_EQ(w->screen()->notice(), over);
}

// A window that joins a stream another viewer of the process already holds (the AI scene and
// attendance cells do so; here a map window) gets no first-frame status from an HTTP-API stream,
// which sent it once to the viewers it had then: the window's text follows its first picture.
TEST_F(LiveWindowSimTest, AWindowJoiningARunningStreamDropsConnectingOnItsFirstPicture)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--http-api", "on", "--http-port", "0"}));
    loginDevice(1, bvtest::simSidePort(*simPtr, "http"));
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideo holder(nullptr);
    holder.resize(320, 240);
    holder.show();
    holder.setPreviewChannelForEMap(ch(0));
    holder.startPreviewForMap(true);
    ASSERT_TRUE(bvtest::waitUntil([&] { return holder.isFrameArrived() && showsClip(holder.screen()); }, 15000));

    ch(0)->m_streamType = 1;  // the stream the holder shows
    PreviewVideoFrame *f = frame(0);
    f->setChannel(ch(0), true);
    PreviewVideo *w = f->video();
    EXPECT_EQ(w->noticeText(), PreviewVideo::kNoticeConnecting);
    ASSERT_TRUE(bvtest::waitUntil([&] { return showsClip(w->screen()); }, 15000));
    EXPECT_TRUE(bvtest::waitUntil([&] { return w->noticeText() == 0; }, 3000)) << "Connecting over a picture";
    EXPECT_TRUE(w->screen()->notice().isEmpty());
    EXPECT_TRUE(w->isFrameArrived());
    EXPECT_EQ(ch(0)->m_nPreviewStatus, bvTreeKind::CH_PLAYING);
    f->stopPreview(true);
    holder.StopForMap();
}

// The device forgets the client's web session (as when its sessions time out): the session's
// next request is refused, the device object logs in again by itself and the window plays on.
TEST_F(LiveWindowSimTest, AnExpiredWebSessionLogsInAgainAndTheWindowPlaysOn)
{
    ASSERT_TRUE(newSim().start({"--channels", "1", "--http-api", "on", "--http-port", "0", "--control"}));
    loginDevice(1, bvtest::simSidePort(*simPtr, "http"));
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideoFrame *f = frame(0);
    f->setChannel(ch(0), true);
    PreviewVideo *w = f->video();
    ASSERT_TRUE(bvtest::waitUntil([&] { return showsClip(w->screen()) && w->noticeText() == 0; }, 15000));
    ASSERT_EQ(simPtr->count("http-api", "path=/API/Web/Login"), 1);
    ASSERT_TRUE(simPtr->control("http-session-expire"));
    EXPECT_TRUE(simPtr->waitFor("http-api", 1, 15000, "session=refused"));
    ASSERT_TRUE(simPtr->waitFor("http-api", 2, 30000, "path=/API/Web/Login")) << "a new web login";
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nConnectFlag == 0 && dev->paramWrap(); }, 30000));
    ch(0)->syncStatusWithDevice(0);
    // The stream, keyed apart from the web session, goes on (or opens again) under the new login.
    const int alive = simPtr->count("mptg-heartbeat") + simPtr->count("mptg-request", "type=1");
    ASSERT_TRUE(bvtest::waitUntil(
        [&] { return simPtr->count("mptg-heartbeat") + simPtr->count("mptg-request", "type=1") >= alive + 2; },
        30000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->isPlaying() && w->isFrameArrived() && showsClip(w->screen()); },
                                  30000));
    EXPECT_EQ(w->noticeText(), 0);
}

TEST_F(LiveWindowSimTest, ClosingTheWallUnderRunningStreamsLeavesNothing)
{
    ASSERT_TRUE(newSim().start({"--channels", "4"}));
    loginDevice(4);
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 4; ++i)
        frame(i)->setChannel(ch(i), true);
    ASSERT_TRUE(bvtest::waitUntil([&] {
        for (int i = 0; i < 4; ++i)
            if (!frame(i)->video()->screen()->hasPicture())
                return false;
        return true;
    }, 15000));
    wall.reset();
    frames.clear();
    EXPECT_EQ(PreviewVideo::mainStreamNum(), 0);
    EXPECT_TRUE(PreviewMap::channelToVideo.isEmpty());
    EXPECT_TRUE(PreviewMap::chToVideo.isEmpty());
    // Status reports and pictures of the stopped sessions that were still queued are dropped.
    bvtest::waitUntil([] { return false; }, 500);
    EXPECT_TRUE(simPtr->waitFor("stream-closed", 4, 15000));
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(ch(i)->m_nPreviewStatus, bvTreeKind::CH_PLAYING) << "no channel is left marked as shown";
}

namespace {

bool mouse(QWidget *w, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, at, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    return QApplication::sendEvent(w, &e);
}

}  // namespace

TEST_F(LiveWindowSimTest, ZoomDragsAreaOnThePictureAndAQuickSecondReleaseShowsItWhole)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideoFrame *f = frame(0);
    f->setChannel(ch(0), true);
    PreviewVideo *w = f->video();
    VideoScreen *s = w->screen();
    ASSERT_TRUE(bvtest::waitUntil([&] { return showsClip(s); }, 15000));
    qint64 now = 1000;
    const std::function<qint64()> steadyClock = PreviewVideo::clock();
    PreviewVideo::clock() = [&] { return now; };

    w->Zoom();
    ASSERT_TRUE(w->isZoom());
    mouse(s, QEvent::MouseButtonPress, QPoint(10, 10));
    mouse(s, QEvent::MouseMove, QPoint(13, 60));
    EXPECT_FALSE(w->selection().isValid()) << "3 pixels across draw no selection";
    mouse(s, QEvent::MouseMove, QPoint(60, 50));
    EXPECT_EQ(w->selection(), QRect(10, 10, 50, 40));
    const QImage whole = s->grab().toImage();
    mouse(s, QEvent::MouseButtonRelease, QPoint(60, 50));
    EXPECT_EQ(w->lastZoom(), QRect(10, 10, 50, 40));
    EXPECT_FALSE(w->selection().isValid());
    // The play library now draws the top-left corner over the whole surface.
    const quint64 drawn = s->renderView()->framesDrawn();
    ASSERT_TRUE(bvtest::waitUntil([&] { return s->renderView()->framesDrawn() > drawn + 3; }, 5000));
    EXPECT_NE(s->grab().toImage(), whole);

    // A second release 299 ms later, even after a drag, resets the view (and is consumed).
    now += 299;
    mouse(s, QEvent::MouseButtonPress, QPoint(20, 20));
    mouse(s, QEvent::MouseMove, QPoint(90, 90));
    EXPECT_TRUE(mouse(s, QEvent::MouseButtonRelease, QPoint(90, 90)));
    EXPECT_TRUE(w->lastZoom().isNull());

    // Zoomed again, then a selection too small inside the zoom keeps the zoom.
    now += 1000;
    mouse(s, QEvent::MouseButtonPress, QPoint(0, 0));
    mouse(s, QEvent::MouseMove, QPoint(20, 15));
    mouse(s, QEvent::MouseButtonRelease, QPoint(20, 15));
    EXPECT_EQ(w->lastZoom(), QRect(0, 0, 20, 15));
    now += 1000;
    mouse(s, QEvent::MouseButtonPress, QPoint(10, 10));
    mouse(s, QEvent::MouseMove, QPoint(50, 50));
    mouse(s, QEvent::MouseButtonRelease, QPoint(50, 50));
    EXPECT_EQ(w->lastZoom(), QRect(0, 0, 20, 15)) << "a 4-pixel area inside the zoom is refused";

    w->Zoom();
    EXPECT_FALSE(w->isZoom());
    EXPECT_TRUE(w->lastZoom().isNull());
    PreviewVideo::clock() = steadyClock;
}

// Pixels of a region that differ between two pictures of the same size.
int changedPixels(const QImage &a, const QImage &b, const QRect &region)
{
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST_F(LiveWindowSimTest, AlarmAndRecordingPicturesAreDrawnOverTheVideoUntilHidden)
{
    // A still picture (colour bars), so that only the overlays change what is shown.
    const std::string bars = bvtest::prebuiltMedia(bvtest::clipName("h264", 320, 240, 25, 10, "smptebars"));
    ASSERT_FALSE(bars.empty());
    ASSERT_TRUE(newSim().start({"--channels", "1", "--clip", QString::fromStdString(bars)}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    PreviewVideoFrame *f = frame(0);
    f->setGeometry(0, 0, 400, 300);
    f->setChannel(ch(0), true);
    PreviewVideo *w = f->video();
    VideoScreen *s = w->screen();
    ASSERT_TRUE(bvtest::waitUntil([&] { return showsClip(s); }, 15000));
    const auto settled = [&] {
        const quint64 n = s->renderView()->framesDrawn();
        bvtest::waitUntil([&] { return s->renderView()->framesDrawn() > n + 3; }, 5000);
        return s->grab().toImage();
    };
    const QImage plain = settled();
    const QRect alarm = PreviewVideo::alarmIconRect(s->width(), s->height());
    const QRect beside = PreviewVideo::recordIconRect(s->width(), s->height(), &alarm);

    w->updatePreviewPic(186, 1);  // no picture for this code
    EXPECT_EQ(changedPixels(plain, settled(), alarm), 0);
    w->updatePreviewPic(191, 1);
    QImage shown = settled();
    EXPECT_GT(changedPixels(plain, shown, alarm), 50) << "the motion picture in the top right corner";
    EXPECT_EQ(changedPixels(plain, shown, beside), 0);

    ch(0)->m_recordState = 1;
    w->resetAlarmTimer();
    shown = settled();
    EXPECT_GT(changedPixels(plain, shown, beside), 50) << "the recording picture beside it";

    w->setShowOrHideLogo(true);
    shown = settled();
    EXPECT_EQ(changedPixels(plain, shown, alarm) + changedPixels(plain, shown, beside), 0) << "overlays hidden";
    w->setShowOrHideLogo(false);
    EXPECT_GT(changedPixels(plain, settled(), alarm), 50);
}

// An HTTPS login whose device now shows another certificate than the one pinned for it: the
// device list's state and the device's window say so, and keep saying it while the login is
// tried again, instead of an endless "Connecting".
TEST_F(LiveWindowSimTest, ARefusedCertificateIsShownInTheListAndTheWindow)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const auto reset = qScopeGuard([] { bvtest::resetDeviceServices(); });
    bvtest::deviceServices().loadStringFn = [](int id) { return LoadStringFromID(id); };
    bvtest::deviceServices().useSettings();
    ASSERT_TRUE(newSim().start({"--channels", "1", "--http-api", "on", "--https-port", "0"}));
    const int port = bvtest::simSidePort(*simPtr, "https");
    ASSERT_GT(port, 0);
    // The pin file of an earlier run remembers another certificate for this address.
    QTemporaryDir dir;
    const QString pins = dir.filePath(QStringLiteral("pins"));
    ASSERT_TRUE(bvtest::writeOtherCertificatePin(pins, port));
    BvNetSetCertPinFile(pins.toUtf8().constData());
    BvNetSetCertPinFile(nullptr);

    makeHttpDevice(port);
    channels.push_back(std::make_unique<bvChannelData>());
    ch(0)->m_deviceID = 7;
    ch(0)->m_chNo = 0;
    PreviewVideoFrame *f = frame(0);
    f->setChannel(ch(0), true);
    PreviewVideo *w = f->video();
    QSignalSpy states(dev.get(), &DeviceIteminfo::sendConnectStatus);
    dev->login(true, true);
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nLoginStatus == 19; }, 20000));
    EXPECT_FALSE(dev->isOnlineDev());
    EXPECT_EQ(simPtr->count("http-request"), 0) << "nothing reaches a device refused at the handshake";

    const QString refusal = LoadStringFromID(9690);
    EXPECT_TRUE(refusal.contains(QLatin1String("certificate"))) << refusal.toStdString();
    EXPECT_EQ(dev->getDevLoginStatus(), refusal);
    QStandardItemModel list(1, 7);
    list.setData(list.index(0, 6), dev->m_nLoginStatus, BvEquipmentDelegate::ConnStatusRole);
    EXPECT_EQ(BvEquipmentDelegate::loginStateText(list.index(0, 6)), refusal);
    w->stopVideo(true);  // the window waits for its device
    EXPECT_EQ(w->noticeText(), PreviewVideo::kNoticeCertificateChanged);

    // Further rounds ("connecting", the refusal again, "close") leave the refusal shown.
    const int seen = states.count();
    ASSERT_TRUE(bvtest::waitUntil([&] { return states.count() >= seen + 2; }, 20000));
    EXPECT_EQ(dev->m_nLoginStatus, 19);
    EXPECT_EQ(w->noticeText(), PreviewVideo::kNoticeCertificateChanged);
    f->stopPreview(true);
    UnInitXmlLanguage();
}

// An HTTP-API device that logs in but whose answers about itself cannot be read (every
// value null, of another kind, -1 or 2^70): it is not online as a recorder of 0 or 255
// channels; the device list says why, and keeps saying it while the login is tried again.
TEST_F(LiveWindowSimTest, ADeviceWithUnreadableInformationIsOfflineWithItsReason)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const auto reset = qScopeGuard([] { bvtest::resetDeviceServices(); });
    const auto language = qScopeGuard([] { UnInitXmlLanguage(); });
    bvtest::deviceServices().loadStringFn = [](int id) { return LoadStringFromID(id); };
    bvtest::deviceServices().useSettings();
    const QString reason = LoadStringFromID(9704);
    EXPECT_TRUE(reason.contains(QLatin1String("could not be read"))) << reason.toStdString();
    // (The whole table of bad forms is the SDK's test; each round here tries HTTPS first, 5 s.)
    for (const char *form : {"nulls", "huge"}) {
        SCOPED_TRACE(form);
        ASSERT_TRUE(newSim().start({"--channels", "2", "--http-api", "on", "--http-port", "0", "--http-device-info",
                                    QString::fromLatin1(form)}));
        const int port = bvtest::simSidePort(*simPtr, "http");
        ASSERT_GT(port, 0);
        makeHttpDevice(port);
        QSignalSpy states(dev.get(), &DeviceIteminfo::sendConnectStatus);
        dev->login(false, true);
        ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nLoginStatus == 20; }, 20000));
        EXPECT_FALSE(dev->isOnlineDev());
        EXPECT_EQ(dev->getDevLoginStatus(), reason);
        QStandardItemModel list(1, 7);
        list.setData(list.index(0, 6), dev->m_nLoginStatus, BvEquipmentDelegate::ConnStatusRole);
        EXPECT_EQ(BvEquipmentDelegate::loginStateText(list.index(0, 6)), reason);
        // The next round ("connecting", the refusal again, "close") leaves the reason shown.
        const int seen = states.count();
        ASSERT_TRUE(bvtest::waitUntil([&] { return states.count() >= seen + 2; }, 20000));
        EXPECT_EQ(dev->m_nLoginStatus, 20);
        EXPECT_FALSE(dev->isOnlineDev());
        endCase();
    }
}

// A camera refused for offering only Basic over plain RTSP: the window says why.
TEST_F(LiveWindowSimTest, ARefusedPlainPasswordSaysWhy)
{
    PreviewVideoFrame frame(nullptr);
    PreviewVideo *v = frame.video();
    ASSERT_TRUE(v);
    QDevDataEvent refused(DevEvent::Preview, R"({"status":"plain password refused"})", nullptr);
    QCoreApplication::sendEvent(v, &refused);
    EXPECT_EQ(toasts, QList<int>{9800});
}

}  // namespace live_window_sim_test
