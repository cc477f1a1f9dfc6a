// The alarm popup against the simulator: its grid grows 2 x 2, 3 x 3, 4 x 4 with the channels
// that alarm (the 17th is not shown), cells play their channel's live video, maximise and
// restore keep the cells in place, each channel's time ends its cell, the last one hides the
// frame, and a cell whose device went gets a new video object for the next channel. A flood's
// cells show their channels at once and start their streams in the turns that follow.
#include "LiveSimFixture.h"

#include "common/TestSupport.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/AlarmDeviceHooks.h"
#include "alarm/DevMsgDistributor.h"
#include "alarm/alarm_tablemodel.h"
#include "common/DeviceTestServices.h"
#include "database/BvChannelAlarmConfig.h"
#include "database/DataBaseWrap.h"
#include "database/bvChannelAlarm.h"
#include "preview/AlarmPopupWindow.h"
#include "preview/AlarmVideoScreen.h"
#include "videowindow/BvPreviewVideoForEmap.h"
#include "videowindow/PreviewVideo.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"

#include <QPointer>
#include <QScopeGuard>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AlarmPopupSimTest : public LiveSimFixture
{
protected:
    void endCase() override
    {
        popup.reset();
        LiveSimFixture::endCase();
    }
    std::unique_ptr<AlarmPopupWindow> popup;
};

// The device's alarms reach the popup as at start-up: the device object hands its reports to
// the distributor, the alarm list runs the channel's popup linkage, and the popup shows it.
class AlarmPopupRoadTest : public AlarmPopupSimTest
{
protected:
    void SetUp() override
    {
        AlarmPopupSimTest::SetUp();
        bvChannelAlarm::clear();
        bvtest::deviceServices().useAlarms();
        AlarmCentreHooks &h = AlarmCentreHooks::get();
        h = AlarmCentreHooks();
        h.loginType = [] { return 0; };
        h.channelsOf = [this](DeviceIteminfo *, quint64 chNo) {
            QList<bvChannelData *> out;
            if (chNo < channels.size())
                out << ch(int(chNo));
            return out;
        };
        h.previewChannelsOf = [this](DeviceIteminfo *, qint64 chNo) {
            QList<bvChannelData *> out;
            for (size_t i = 0; i < channels.size(); ++i)
                if (chNo < 0 || quint64(chNo) == i)
                    out << ch(int(i));
            return out;
        };
        h.channelByKey = [this](quint64 id) -> bvChannelData * {
            for (size_t i = 0; i < channels.size(); ++i)
                if (ch(int(i))->m_id == id)
                    return ch(int(i));
            return nullptr;
        };
        h.popupSwitch = [] { return true; };
        h.splashHidden = [] { return true; };
        h.alarmPopup = [this](bvChannelData *c, quint64, int kind, const QDateTime &time) {
            if (popup)
                popup->processAlarmPopup(c, kind, time);
        };
        service = std::make_unique<DevMsgDistributor>();
        DevMsgDistributor::setServiceInstance(service.get());
        AlarmDeviceHooks::install([](const EagerAlarm &) { return true; });
    }
    void TearDown() override
    {
        AlarmPopupSimTest::TearDown();
        DevMsgDistributor::setServiceInstance(nullptr);
        service.reset();
        list.reset();
        AlarmCentreHooks::get() = AlarmCentreHooks();
        bvChannelAlarm::clear();
    }
    // A device of `count` channels, each with the popup linked to its motion.
    void loginWithPopups(int count)
    {
        // A list of its own: the alarms of an earlier case are not still going.
        list.reset();
        list = std::make_unique<alarm_tablemodel>();
        ASSERT_TRUE(newSim().start({"--control", "--alarm-chns", "--channels", QString::number(count)}));
        loginDevice(count);
        ASSERT_FALSE(HasFatalFailure());
        for (int i = 0; i < count; ++i) {
            ch(i)->m_id = quint64(700 + i);
            BvChannelAlarmConfig row(ch(i)->m_id, ALARM_MOTION);
            row.m_triggerPopup = true;
            bvChannelAlarm::addAlarmConfigs(row);
        }
        popup = std::make_unique<AlarmPopupWindow>();
        popup->setShowTimeMs(120000);
    }
    // The device reports motion on channels [from, to).
    void motion(int from, int to)
    {
        quint64 bits = 0;
        for (int i = from; i < to; ++i)
            bits |= quint64(1) << i;
        const QString mask = QStringLiteral("0x%1").arg(bits, 0, 16);
        ASSERT_TRUE(simPtr->control(QStringLiteral("report 191 mask=%1 state=%1").arg(mask)));
        ASSERT_TRUE(bvtest::waitUntil([&] {
            for (int i = from; i < to; ++i)
                if (!popup->screen()->shows(ch(i)))
                    return false;
            return true;
        }, 15000)) << "shown: " << popup->screen()->shownCount() << " listed: " << list->model()->rowCount();
    }

    std::unique_ptr<alarm_tablemodel> list;
    std::unique_ptr<DevMsgDistributor> service;
};

// A channel that alarms while the user has one cell maximised is not lost: it takes a free cell
// of the grid (growing it when the grid is full) while the user's maximised cell stays, and it
// plays there when the user double-clicks back to the grid.
TEST_F(AlarmPopupRoadTest, AnAlarmWhileACellIsMaximisedShowsAfterTheRestore)
{
    const struct
    {
        int shown;      // channels alarmed before
        int maximised;  // the cell the user maximises
        int windows;    // the grid after the restore
    } cases[] = {{1, 0, 4}, {2, 1, 4}, {4, 3, 9}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << " shown, cell " << c.maximised << " maximised");
        ASSERT_NO_FATAL_FAILURE(loginWithPopups(c.shown + 1));
        AlarmVideoScreen *screen = popup->screen();
        ASSERT_NO_FATAL_FAILURE(motion(0, c.shown));
        BvPreviewVideoForEmap *big = screen->cells()[c.maximised];
        QTest::mouseDClick(big, Qt::LeftButton);
        ASSERT_TRUE(screen->isMaximised());

        ASSERT_TRUE(simPtr->control(QStringLiteral("report 191 mask=0x%1 state=0x%1").arg(1 << c.shown, 0, 16)));
        ASSERT_TRUE(bvtest::waitUntil([&] { return list->activeCount() == c.shown + 1; }, 15000));
        EXPECT_TRUE(screen->isMaximised()) << "the user's maximised cell stays";
        EXPECT_TRUE(big->isVisible());
        ASSERT_TRUE(screen->shows(ch(c.shown))) << "the new channel took a free cell";

        QTest::mouseDClick(big, Qt::LeftButton);
        EXPECT_FALSE(screen->isMaximised());
        EXPECT_EQ(screen->windows(), c.windows);
        BvPreviewVideoForEmap *added = nullptr;
        for (BvPreviewVideoForEmap *cell : screen->cells())
            if (cell->channel() == ch(c.shown))
                added = cell;
        ASSERT_NE(added, nullptr);
        EXPECT_LT(screen->cells().indexOf(added), c.windows);
        EXPECT_TRUE(added->isVisible());
        EXPECT_TRUE(bvtest::waitUntil([&] { return added->video()->isFrameArrived(); }, 20000)) << "it plays";
        for (int i = 0; i < c.shown; ++i)
            EXPECT_EQ(screen->cells()[i]->channel(), ch(i)) << "the others keep their cells";
        endCase();
    }
}

// Each way a map window's preview ends writes the end of the preview in the operation log once:
// the popup closed by its frame's close button or by its channel's time, the e-map's and the
// topology's camera window closed by its frame, and a window whose device logged out, closed
// afterwards.
TEST_F(AlarmPopupSimTest, EachEndOfAMapWindowsPreviewIsLoggedOnce)
{
    const auto stopRows = [this] {
        DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec({});
        return dbScalar(QStringLiteral("Alarm"),
                        QStringLiteral("SELECT count(*) FROM TOperationLog WHERE LogType = 5 AND Content = 4 AND "
                                       "GroupChannelID = %1").arg(ch(0)->m_id))
            .toInt();
    };
    const auto clickClose = [](Dialog_Base *frame) {
        QToolButton *close = frame->getDialogTitle()->closeButton();
        ASSERT_TRUE(close->isEnabled());
        close->click();
    };
    enum Road { PopupClosed, PopupTimeOver, CameraWindowClosed, DeviceGoneThenClosed };
    const struct
    {
        const char *road;
        Road kind;
    } roads[] = {{"popup closed", PopupClosed},
                 {"popup time over", PopupTimeOver},
                 {"camera window closed", CameraWindowClosed},
                 {"device gone, then the window closed", DeviceGoneThenClosed}};
    for (const auto &r : roads) {
        SCOPED_TRACE(r.road);
        ASSERT_TRUE(newSim().start({"--channels", "1"}));
        loginDevice(1);
        ASSERT_FALSE(HasFatalFailure());
        ch(0)->m_id = 90;
        const int before = stopRows();
        if (r.kind == PopupClosed || r.kind == PopupTimeOver) {
            popup = std::make_unique<AlarmPopupWindow>();
            popup->setShowTimeMs(r.kind == PopupTimeOver ? 1500 : 120000);
            popup->processAlarmPopup(ch(0), 0, QDateTime::currentDateTime());
            BvPreviewVideoForEmap *cell = popup->screen()->cells()[0];
            ASSERT_TRUE(bvtest::waitUntil([&] { return cell->video()->isFrameArrived(); }, 20000));
            if (r.kind == PopupClosed) {
                ASSERT_NO_FATAL_FAILURE(clickClose(popup->frame()));
            }
            ASSERT_TRUE(bvtest::waitUntil([&] { return !popup->isShown(); }, 10000));
            popup.reset();
        } else {
            // As the e-map and the topology view open a camera: the window in a frame of its own
            // that goes when it is closed.
            auto *window = new BvPreviewVideoForEmap(ch(0), nullptr, true, false);
            QPointer<Dialog_Base> frame = new Dialog_Base(window, ch(0)->itemName(), nullptr, false, 0);
            frame->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(frame.data(), &Dialog_Base::sendCloseReq, frame.data(), &QObject::deleteLater);
            frame->show();
            ASSERT_TRUE(bvtest::waitUntil([&] { return window->video()->isFrameArrived(); }, 20000));
            if (r.kind == DeviceGoneThenClosed) {
                dev->logout(false);
                ASSERT_TRUE(bvtest::waitUntil([&] { return !window->video()->isPlaying(); }, 10000));
                EXPECT_EQ(stopRows(), before + 1) << "the device's logout ended it";
            }
            ASSERT_NO_FATAL_FAILURE(clickClose(frame));
            ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 10000));
        }
        EXPECT_EQ(stopRows(), before + 1);
        endCase();
    }
}

TEST_F(AlarmPopupSimTest, TheGridGrowsWithTheAlarmedChannelsAndEachTimeEndsItsCell)
{
    ASSERT_TRUE(newSim().start({"--channels", "17"}));
    loginDevice(17);
    ASSERT_FALSE(HasFatalFailure());
    popup = std::make_unique<AlarmPopupWindow>();
    popup->setShowTimeMs(60000);
    AlarmVideoScreen *screen = popup->screen();
    const QDateTime t(QDate(2026, 3, 8), QTime(10, 0, 0));
    struct Step
    {
        int channels;  // alarmed so far
        int windows;
        QSize size;
    };
    const Step steps[] = {{1, 4, {704, 576}}, {4, 4, {704, 576}}, {5, 9, {750, 614}},
                          {9, 9, {750, 614}}, {10, 16, {800, 655}}, {17, 16, {800, 655}}};
    int done = 0;
    for (const Step &s : steps) {
        for (; done < s.channels; ++done)
            popup->processAlarmPopup(ch(done), 0, t);
        EXPECT_EQ(screen->windows(), s.windows) << s.channels;
        EXPECT_EQ(screen->size(), s.size) << s.channels;
        EXPECT_EQ(screen->shownCount(), qMin(s.channels, 16)) << s.channels;
    }
    EXPECT_TRUE(popup->isShown());
    EXPECT_FALSE(screen->shows(ch(16))) << "every cell is taken";
    EXPECT_EQ(screen->cells()[4]->channel(), ch(4)) << "the fifth channel in the fifth cell";
    // A second alarm of a shown channel only gives its cell the new tooltip.
    popup->processAlarmPopup(ch(2), 1, t.addSecs(5));
    EXPECT_EQ(screen->shownCount(), 16);
    EXPECT_TRUE(screen->cells()[2]->toolTip().contains(BvPreviewVideoForEmap::kindText(1)));
    EXPECT_TRUE(screen->cells()[2]->toolTip().endsWith("2026-03-08 10:00:05"));
    // The cells show their channels at once; their streams start in short turns that follow.
    EXPECT_TRUE(screen->isStartPending());
    EXPECT_TRUE(bvtest::waitUntil([&] { return !screen->isStartPending(); }, 5000));
    for (BvPreviewVideoForEmap *c : screen->cells())
        EXPECT_TRUE(c->video() && c->video()->isPlaying()) << "every cell's stream started";
    ASSERT_TRUE(simPtr->waitFor("open-stream", 16, 20000)) << "the cells play";

    // Double click: the cell fills the popup; again: the grid is back with the cells in place.
    BvPreviewVideoForEmap *sixth = screen->cells()[5];
    QTest::mouseDClick(sixth, Qt::LeftButton);
    EXPECT_TRUE(screen->isMaximised());
    EXPECT_EQ(screen->windows(), 1);
    EXPECT_EQ(screen->size(), QSize(800, 655)) << "the popup keeps its size";
    QTest::mouseDClick(sixth, Qt::LeftButton);
    EXPECT_FALSE(screen->isMaximised());
    EXPECT_EQ(screen->cells()[5], sixth);
    EXPECT_EQ(sixth->channel(), ch(5));

    // The device of channel 0 goes: its cell empties and loses its video object.
    QPointer<PreviewVideo> video = screen->cells()[0]->video();
    popup->closeChannel(ch(0), false);
    EXPECT_TRUE(video.isNull());
    EXPECT_EQ(screen->shownCount(), 15);
    popup->processAlarmPopup(ch(16), 0, t);
    EXPECT_EQ(screen->cells()[0]->channel(), ch(16)) << "a new video object for the reused cell";
    ASSERT_NE(screen->cells()[0]->video(), nullptr);

    // Each channel's time ends its cell; the last one hides the frame.
    popup.reset();  // the frame and its cells stop their sessions as they go
    popup = std::make_unique<AlarmPopupWindow>();
    popup->setShowTimeMs(200);
    popup->processAlarmPopup(ch(1), 0, t);
    popup->processAlarmPopup(ch(2), 0, t);
    EXPECT_TRUE(popup->isShown());
    EXPECT_TRUE(bvtest::waitUntil([&] { return !popup->isShown(); }, 5000));
    EXPECT_EQ(popup->screen()->shownCount(), 0);
}

TEST_F(AlarmPopupSimTest, OnlyACountedFrameOnScreenHoldsThePopupBack)
{
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    // A frame that lives the whole run hidden (the local player's) must not hold popups back.
    const struct
    {
        bool counted;
        bool shown;
        bool popupOpens;
    } cases[] = {{true, false, true}, {true, true, false}, {false, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "counted " << c.counted << " shown " << c.shown);
        Dialog_Base frame(new QWidget, QStringLiteral("frame"), nullptr, c.counted, 0);
        frame.setModal(false);
        if (c.shown)
            frame.show();
        EXPECT_GT(Dialog_Base::m_wincount, c.counted ? 0 : -1) << "the count still sees every counted frame";
        popup = std::make_unique<AlarmPopupWindow>();
        popup->processAlarmPopup(ch(0), 0, QDateTime::currentDateTime());
        EXPECT_EQ(popup->isShown(), c.popupOpens);
        EXPECT_EQ(popup->screen()->shownCount(), c.popupOpens ? 1 : 0);
        popup.reset();
        frame.hide();
    }
}

// A popup cell plays its channel without marking it as playing in the tree (nothing would mark
// it back when the cell stops), and a cell whose stream the device refuses says why.
TEST_F(AlarmPopupSimTest, ACellLeavesTheTreeStatusAloneAndSaysWhyItsStreamWasRefused)
{
    PreviewVideo::toastSink() = [](int) {};
    const auto reset = qScopeGuard([] { PreviewVideo::toastSink() = nullptr; });
    const struct
    {
        QStringList options;
        int notice;  // 0: the picture shows
    } cases[] = {{{}, 0}, {{"--refuse-stream", "50"}, 184}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notice);
        ASSERT_TRUE(newSim().start(QStringList{"--channels", "1"} + c.options));
        loginDevice(1);
        ASSERT_FALSE(HasFatalFailure());
        const int before = ch(0)->m_nPreviewStatus;
        popup = std::make_unique<AlarmPopupWindow>();
        popup->setShowTimeMs(60000);
        popup->processAlarmPopup(ch(0), 0, QDateTime::currentDateTime());
        ASSERT_TRUE(popup->screen()->shows(ch(0)));
        BvPreviewVideoForEmap *cell = popup->screen()->cells()[0];
        if (c.notice == 0) {
            ASSERT_TRUE(bvtest::waitUntil([&] { return cell->video()->isFrameArrived(); }, 15000));
        } else {
            ASSERT_TRUE(bvtest::waitUntil([&] { return cell->video()->noticeText() == c.notice; }, 15000));
        }
        EXPECT_EQ(ch(0)->m_nPreviewStatus, before);
        popup->screen()->stopChPreview(ch(0));
        EXPECT_EQ(ch(0)->m_nPreviewStatus, before);
        endCase();
    }
}

}  // namespace
