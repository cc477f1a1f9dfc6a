// The live window without a device: the idle surface, the cell's margin, cell drags (only this
// process's payload of a live frame, never onto itself, not while zooming or before the drag
// distance), and the channel status a stop leaves.
#include "BuildPaths.h"
#include "base/MimeData.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "common/NodeTestServices.h"
#include "model/bvTreeKinds.h"
#include "videowindow/PreviewMap.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoScreen.h"
#include "sdkwrapper/QDevDataEvent.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace live_window_test {

// A frame whose drags are recorded instead of run (a real drag waits for the pointer).
class RecordingFrame : public PreviewVideoFrame
{
public:
    using PreviewVideoFrame::PreviewVideoFrame;
    QList<quint64> dragged;  // the frame id each drag carried
    QString format;

protected:
    // Overrides the step that would run the drag: it reads the payload while the drag is still
    // alive, records it and deletes the drag. The override owns the drag here, and a QDrag owns
    // its mime data, so both reads have to come before the delete.
    void execDrag(QDrag *drag) override
    {
        const auto *mine = MimeData<PreviewVideoDrag>::of(drag->mimeData(), QLatin1String(kDragFormat));
        // A payload that is not recognised is recorded as 0, so a drag with the wrong data still
        // adds an entry and fails the comparison with the frame's id.
        dragged << (mine ? mine->value().frameId : 0);
        format = drag->mimeData()->formats().value(0);
        delete drag;
    }
};

// Sends a left press straight to the widget and returns after it was handled. This QMouseEvent
// constructor takes just the local point; Qt fills the global position from the real cursor, so a
// test controls the local point alone.
void press(QWidget *w, QPoint at)
{
    QMouseEvent e(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void move(QWidget *w, QPoint at)
{
    // A move is caused by no button, so the button is NoButton, while the held buttons say that
    // the left one is still down.
    QMouseEvent e(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Delivers a drop of `data` on `target` as the drag-and-drop machinery would; answers whether
// the enter was accepted.
bool drop(QWidget *target, QMimeData *data, bool *dropAccepted = nullptr)
{
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // Starts from the refused state, so that a true isAccepted() can come from nothing but the
    // target's own handler.
    enter.ignore();
    QApplication::sendEvent(target, &enter);
    // The drop is sent even when the enter was refused, so the drop handler has to check the
    // payload by itself. Real drag and drop would not get this far.
    QDropEvent dropEvent(QPointF(5, 5), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    dropEvent.ignore();
    QApplication::sendEvent(target, &dropEvent);
    if (dropAccepted)
        *dropAccepted = dropEvent.isAccepted();
    return enter.isAccepted();
}

// Owns the channels that the tests bind and empties the static preview maps after each test.
// TearDown runs before the fixture's members are destroyed, so the maps are cleared while the
// channels still exist and no entry reaches the next test.
class LiveWindowTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        PreviewMap::channelToVideo.clear();
        PreviewMap::chToVideo.clear();
    }
    // Makes a channel that the fixture owns and returns a plain pointer to it. The pointer stays
    // valid when more channels are added, since a growing vector moves the unique_ptrs and not the
    // objects they hold.
    bvChannelData *channel(quint64 no, int status = bvTreeKind::CH_OFFLINE)
    {
        channels.push_back(std::make_unique<bvChannelData>());
        channels.back()->m_chNo = no;
        channels.back()->m_nPreviewStatus = status;
        return channels.back().get();
    }
    std::vector<std::unique_ptr<bvChannelData>> channels;
};

TEST_F(LiveWindowTest, IdleSurfaceIsDarkAlsoWhenNativeBeforeTheFirstPicture)
{
    VideoScreen screen;
    screen.resize(64, 48);
    for (bool native : {false, true}) {
        // One screen is switched from non-native to native, and two opposite corners are read each
        // time, so a background that covers part of the surface would show up.
        screen.setNative(native);
        const QImage shot = screen.grab().toImage();
        EXPECT_EQ(shot.pixelColor(0, 0), QColor(18, 27, 35)) << native;
        EXPECT_EQ(shot.pixelColor(63, 47), QColor(18, 27, 35)) << native;
    }
    EXPECT_FALSE(screen.hasLogo());
}

TEST_F(LiveWindowTest, WindowKeepsAOnePixelMarginWhenTheCellResizes)
{
    QWidget wall;
    PreviewVideoFrame frame(&wall);
    // The frame was created before this call and is therefore shown together with the wall. Qt
    // holds back the resize events of a hidden widget, and the margin could not be checked without
    // them.
    wall.show();
    // 200 x 146 should give a window of 198 x 144 at (1, 1), and the next size checks one pixel
    // more each way. 3 x 3 is the smallest case here: it leaves a window of one pixel.
    for (QSize size : {QSize(200, 146), QSize(201, 147), QSize(3, 3)}) {
        frame.resize(size);
        // Lets any posted layout work run before the geometry is read.
        QApplication::processEvents();
        EXPECT_EQ(frame.video()->geometry(), QRect(1, 1, size.width() - 2, size.height() - 2)) << size.width();
    }
}

TEST_F(LiveWindowTest, EmptyCellSetToNoChannelEmitsNothing)
{
    QWidget wall;
    PreviewVideoFrame frame(&wall);
    QSignalSpy stopped(&frame, &PreviewVideoFrame::previewStoped);
    // Clearing a cell that is already empty, and then stopping it, must both stay silent:
    // previewStoped stands for a channel that was really given up.
    frame.setChannel(nullptr, true);
    frame.stopPreview(true);
    EXPECT_EQ(stopped.count(), 0);
}

TEST_F(LiveWindowTest, BindingWithoutADeviceStartsNothingAndAStopForgetsTheChannel)
{
    QWidget wall;
    PreviewVideoFrame frame(&wall);
    // The channel is online but gets no device id, so binding succeeds while there is nothing to
    // open a session on.
    bvChannelData *ch = channel(2, bvTreeKind::CH_ONLINE);
    frame.setChannel(ch, true);
    EXPECT_EQ(frame.channel(), ch);
    EXPECT_FALSE(frame.video()->isPlaying()) << "no device: no session is asked for";
    // The window is entered in the map by the binding itself, not by a running picture, so a
    // lookup by channel finds it before anything plays.
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch), QList<PreviewVideo *>{frame.video()});

    // The spies are attached after the binding, so the counts of 1 belong to the stop alone.
    QSignalSpy stopped(&frame, &PreviewVideoFrame::previewStoped);
    QSignalSpy cleared(frame.video(), &PreviewVideo::SendClearChannelInfoSig);
    frame.stopPreview(true);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_EQ(frame.channel(), nullptr);
    EXPECT_EQ(frame.video()->vendorType(), 4);
    EXPECT_TRUE(PreviewMap::getPreviewVideo(ch).isEmpty());
}

TEST_F(LiveWindowTest, ChannelShownOncePerWallButKeptInAnotherWall)
{
    QWidget wallA, wallB;
    PreviewVideoFrame a1(&wallA), a2(&wallA), b1(&wallB);
    // Each window is told its wall before a channel is bound, because the rule of one window per
    // channel holds within a wall: a1 and a2 share wallA, b1 stands alone in wallB.
    for (PreviewVideoFrame *f : {&a1, &a2})
        f->video()->setVideoScreen(&wallA);
    b1.video()->setVideoScreen(&wallB);
    bvChannelData *ch = channel(0);
    a1.setChannel(ch, false);
    b1.setChannel(ch, false);
    QSignalSpy a1Stopped(&a1, &PreviewVideoFrame::previewStoped);
    // Binding the channel to a2 takes it from a1, which reports one stop and forgets it. b1 keeps
    // it because it belongs to the other wall.
    a2.setChannel(ch, false);
    EXPECT_EQ(a1Stopped.count(), 1);
    EXPECT_EQ(a1.channel(), nullptr);
    EXPECT_EQ(b1.channel(), ch);
    // The list is compared with its order: a2, bound last, comes before b1.
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch), (QList<PreviewVideo *>{a2.video(), b1.video()}));
}

TEST_F(LiveWindowTest, DragStartsOnlyPastTheDistanceWithTheLeftButtonPressedAndNotWhileEmpty)
{
    QWidget wall;
    RecordingFrame frame(&wall);
    frame.resize(100, 80);
    // The distance is a setting of the application, so the points are computed from it. If it is
    // 10, the moves below end at (20, 10), (19, 10) and (10, 20).
    const int far = QApplication::startDragDistance();

    // This one press at (10, 10) is the starting point for all the moves that follow; no later
    // step presses again.
    press(&frame, QPoint(10, 10));
    // The flag is set by hand because no wall runs here to set it. A drag needs this flag as well
    // as the distance.
    frame.m_bLeftPressed = true;
    move(&frame, QPoint(10 + far, 10));
    EXPECT_TRUE(frame.dragged.isEmpty()) << "an empty cell is not dragged";

    frame.setChannel(channel(1), false);
    frame.m_bLeftPressed = false;
    move(&frame, QPoint(10 + far, 10));
    EXPECT_TRUE(frame.dragged.isEmpty()) << "the wall did not see the press on this cell";

    frame.m_bLeftPressed = true;
    move(&frame, QPoint(10 + far - 1, 10));
    EXPECT_TRUE(frame.dragged.isEmpty()) << "short of the drag distance";
    // Exactly the drag distance, and this time downwards: the limit is inclusive and does not
    // depend on the direction. The earlier moves recorded nothing, so the list must hold this one
    // drag.
    move(&frame, QPoint(10, 10 + far));
    ASSERT_EQ(frame.dragged, QList<quint64>{frame.frameId()});
    EXPECT_EQ(frame.format, QStringLiteral("preview-video-drag"));
}

TEST_F(LiveWindowTest, DropAcceptsOnlyThisProcessPayloadOfALiveFrame)
{
    QWidget wall;
    PreviewVideoFrame source(&wall), target(&wall);
    QSignalSpy switched(&target, &PreviewVideoFrame::switchVideoFrame);

    MimeData<PreviewVideoDrag> mine(PreviewVideoDrag{source.frameId()}, QStringLiteral("preview-video-drag"));
    bool accepted = false;
    // Both the enter and the drop must be accepted, and the drop then asks for one switch, with
    // the source frame as the first argument and the target as the second.
    EXPECT_TRUE(drop(&target, &mine, &accepted));
    EXPECT_TRUE(accepted);
    ASSERT_EQ(switched.count(), 1);
    EXPECT_EQ(switched.at(0).at(0).value<PreviewVideoFrame *>(), &source);
    EXPECT_EQ(switched.at(0).at(1).value<PreviewVideoFrame *>(), &target);

    // Dropped on itself: accepted, nothing switches.
    MimeData<PreviewVideoDrag> self(PreviewVideoDrag{target.frameId()}, QStringLiteral("preview-video-drag"));
    // The target refuses to switch with itself but still accepts the event. The count therefore
    // stays at 1 from the drop before.
    EXPECT_TRUE(drop(&target, &self));
    EXPECT_EQ(switched.count(), 1);

    // The same bytes from elsewhere, a frame that is gone, another format: refused.
    QMimeData foreign;
    const quint64 id = source.frameId();
    // The format name and the id bytes are right, but the object is a plain QMimeData and not the
    // typed payload, so it must not be recognised.
    foreign.setData(QStringLiteral("preview-video-drag"), QByteArray(reinterpret_cast<const char *>(&id), sizeof id));
    auto gone = std::make_unique<PreviewVideoFrame>(&wall);
    // The id is copied into the payload while the frame lives; the reset on the next line then
    // leaves it naming a frame that no longer exists.
    MimeData<PreviewVideoDrag> stale(PreviewVideoDrag{gone->frameId()}, QStringLiteral("preview-video-drag"));
    gone.reset();
    // Here the payload type and the frame id are good, and the format name alone has to cause the
    // refusal.
    MimeData<PreviewVideoDrag> otherFormat(PreviewVideoDrag{source.frameId()}, QStringLiteral("grouptree-drag"));
    for (QMimeData *data : {static_cast<QMimeData *>(&foreign), static_cast<QMimeData *>(&stale),
                            static_cast<QMimeData *>(&otherFormat)}) {
        EXPECT_FALSE(drop(&target, data, &accepted));
        EXPECT_FALSE(accepted);
    }
    EXPECT_EQ(switched.count(), 1);
}

TEST_F(LiveWindowTest, StopLeavesTheStatusTheDeviceReports)
{
    // One row of what the device reports and whether the stop is a pause, with the status the
    // channel must end with. With a connect flag of 0 the channel state decides: 2 and 3 give
    // online, 6 gives sleep, -1 an offline status. The rows with another flag end offline whatever
    // the state: state 2 is not online there and state 6 is not sleep. Among the offline results,
    // a pause selects CH_OFFLINE_ON_PLAYING.
    struct Case
    {
        int connectFlag;
        int chState;
        bool pause;
        int status;
    };
    const Case cases[] = {
        {0, 2, false, bvTreeKind::CH_ONLINE},   {0, 3, true, bvTreeKind::CH_ONLINE},
        {0, 6, false, bvTreeKind::CH_SLEEP},    {0, -1, true, bvTreeKind::CH_OFFLINE_ON_PLAYING},
        {0, -1, false, bvTreeKind::CH_OFFLINE}, {2, 2, true, bvTreeKind::CH_OFFLINE_ON_PLAYING},
        {1, 6, false, bvTreeKind::CH_OFFLINE},
    };
    DeviceIteminfo device(false, nullptr);
    device.ID = 4;
    auto *wrap = new BvDevParamWrap();
    device.m_pParamWrap = wrap;
    auto *rec = new ChnStatusInfo();
    // The first record in the list is the one for channel 0, the number every case below uses.
    wrap->m_chnStatus.append(rec);
    auto &hook = bvtest::nodeServices().deviceByIdFn;
    const auto saved = hook;
    // The hook is shared by the whole test process and this lambda refers to the local device, so
    // the saved function has to be put back before the test returns.
    hook = [&](quint64 id) { return id == 4 ? &device : nullptr; };

    for (const Case &c : cases) {
        // Each case gets a new window and a new channel, so a status left by one row cannot
        // satisfy the next.
        PreviewVideo window(nullptr);
        bvChannelData *ch = channel(0);
        ch->m_deviceID = 4;
        window.setPreviewChannel(ch);
        // The flag and the state are set after the binding, so the result shows what
        // setChStateForStop reads at the time of the stop and not something kept from earlier.
        device.m_nConnectFlag = c.connectFlag;
        // The cast keeps -1 as a negative value in the record.
        rec->chnState = int8_t(c.chState);
        window.setChStateForStop(c.pause);
        EXPECT_EQ(ch->m_nPreviewStatus, c.status) << c.connectFlag << " " << c.chState << " " << c.pause;
    }
    hook = saved;
    // The device outlives the parameters by a few lines, so it is detached from them before they
    // are deleted and is not left with a dangling pointer.
    device.m_pParamWrap = nullptr;
    delete wrap;
}

TEST_F(LiveWindowTest, BatteryChannelIsBoundToItsMainStreamWhateverWasChosen)
{
    DeviceIteminfo device(false, nullptr);
    device.ID = 4;
    auto *wrap = new BvDevParamWrap();
    device.m_pParamWrap = wrap;
    // The order matters: the records are matched to channels by position, so channel 0 gets a
    // wirelessIpcType of 1 and channel 1 gets 0.
    for (int battery : {1, 0}) {
        auto *rec = new ChnStatusInfo();
        rec->wirelessIpcType = uint8_t(battery);
        wrap->m_chnStatus.append(rec);
    }
    auto &hook = bvtest::nodeServices().deviceByIdFn;
    const auto saved = hook;
    hook = [&](quint64 id) { return id == 4 ? &device : nullptr; };

    PreviewVideo window(nullptr);
    bvChannelData *battery = channel(0);
    battery->m_deviceID = 4;
    battery->m_streamType = 1;
    // The stored choice is 1, but for this channel the binding picks stream 0 and writes it back
    // into the channel, so the window and the channel data agree.
    window.setPreviewChannel(battery);
    EXPECT_EQ(window.streamType(), 0);
    EXPECT_EQ(battery->m_streamType, 0u) << "the stored choice follows";

    bvChannelData *mains = channel(1);
    mains->m_deviceID = 4;
    mains->m_streamType = 1;
    // The same choice of 1 on the channel whose type is 0 must survive the binding, in the window
    // as well as in the channel.
    window.setPreviewChannel(mains);
    EXPECT_EQ(window.streamType(), 1);
    EXPECT_EQ(mains->m_streamType, 1u);
    hook = saved;
    device.m_pParamWrap = nullptr;
    delete wrap;
}

// Session statuses that the simulator cannot produce, as the device layer posts them.
TEST_F(LiveWindowTest, DecoderFailureAsksTheWallToStopAllAndA4kFrameIsPassedToTheCell)
{
    QWidget wall;
    PreviewVideoFrame frame(&wall);
    frame.setChannel(channel(0), false);
    QSignalSpy stopAll(frame.video(), &PreviewVideo::stopAllPreview);
    QSignalSpy fourK(&frame, &PreviewVideoFrame::switchCh4kResolutionreq);
    QSignalSpy stopped(&frame, &PreviewVideoFrame::previewStoped);
    // Hands a status to the window as a device event. sendEvent delivers at once, so the event may
    // live on the stack and the counts can be read right after each call.
    const auto post = [&](const char *json) {
        QDevDataEvent e(1003, json, nullptr);
        QApplication::sendEvent(frame.video(), &e);
    };
    post(R"({"status":"create decoder failed"})");
    EXPECT_EQ(stopAll.count(), 1);
    post(R"({"status":"4k frame"})");
    EXPECT_EQ(fourK.count(), 1);
    post(R"({"status":"4K FRAME"})");  // compared case-sensitively
    // Text that does not parse is ignored: no signal goes out and the cell keeps its state.
    post("not json");
    post(R"({"status":"network frame arrieved"})");  // no session: nothing to show
    EXPECT_EQ(fourK.count(), 1);
    EXPECT_EQ(stopAll.count(), 1);
    // The decoder failure asks for a stop through a signal and stops nothing itself. Nobody acts
    // on that signal here, so the cell has reported no stop and still holds its channel.
    EXPECT_EQ(stopped.count(), 0);
    EXPECT_FALSE(frame.video()->isFrameArrived());
    EXPECT_EQ(frame.channel(), channels.back().get());
}

}  // namespace live_window_test

namespace live_window_test {

// The selection is scaled by the current area over the surface and moved by the area's origin. In
// the second row the scale is 200 / 400, so (40, 20, 100, 60) becomes (20, 10, 50, 30) and, moved
// by (100, 50), ends as (120, 60, 50, 30). A null current area means no zoom yet, and the
// selection is taken as it is.
TEST(ZoomMathsTest, NestedAreasScaleIntoTheCurrentZoomAndRefuseUnderTenPixels)
{
    const QSize surface(400, 300);
    const struct
    {
        QRect last, selection;
        bool ok;
        QRect area;
    } cases[] = {
        {QRect(), QRect(10, 10, 50, 40), true, QRect(10, 10, 50, 40)},                       // first zoom
        {QRect(100, 50, 200, 150), QRect(40, 20, 100, 60), true, QRect(120, 60, 50, 30)},    // half scale
        {QRect(0, 0, 40, 30), QRect(0, 0, 99, 200), false, QRect()},                         // 9 wide
        {QRect(0, 0, 40, 30), QRect(0, 0, 100, 99), false, QRect()},                         // 9 high
        {QRect(0, 0, 40, 30), QRect(30, 60, 100, 100), true, QRect(3, 6, 10, 10)},           // 10 x 10
    };
    for (const auto &c : cases) {
        QRect area;
        EXPECT_EQ(PreviewVideo::nestedZoomArea(c.last, c.selection, surface, &area), c.ok) << c.selection.width();
        // The area is compared just for accepted selections; a refused one promises nothing about
        // the output.
        if (c.ok) {
            EXPECT_EQ(area, c.area);
        }
    }
}

TEST(ZoomMathsTest, FractionsAreCappedAtOneAndEdgeLinesOrNothingAreRefused)
{
    const QSize surface(400, 300);
    bv_rect f {};
    ASSERT_TRUE(PreviewVideo::zoomFractions(QRect(100, 75, 100, 75), surface, &f));
    EXPECT_FLOAT_EQ(f.x0, 0.25f);
    EXPECT_FLOAT_EQ(f.y0, 0.25f);
    // The far edges come from QRect::right() and bottom(), which name the last pixel inside: 100 +
    // 100 - 1 = 199, and 75 + 75 - 1 = 149.
    EXPECT_FLOAT_EQ(f.x1, 199.0f / 400);
    EXPECT_FLOAT_EQ(f.y1, 149.0f / 300);
    // This selection runs past the surface, with its right edge at 599 of 400 and its bottom at
    // 499 of 300. It is still accepted, with both far edges capped at 1.
    ASSERT_TRUE(PreviewVideo::zoomFractions(QRect(300, 200, 300, 300), surface, &f));
    EXPECT_FLOAT_EQ(f.x1, 1.0f);
    EXPECT_FLOAT_EQ(f.y1, 1.0f);

    // These selections have no area left on the picture. In the first, x is 400 / 400 = 1 and 419
    // / 400 capped to 1, and a height of 1 makes top and bottom both 50, so a single point
    // remains.
    const QRect refused[] = {
        QRect(400, 50, 20, 1),   // a point on the right edge: left and right 1, top = bottom
        QRect(500, -40, 9, 20),  // right of the picture, above it
        QRect(50, 300, 1, 10),   // bottom edge, left = right
        QRect(-10, -10, 10, 10), // nothing above 0
        QRect(0, 0, 1, 1),       // the top-left pixel: all 0
    };
    for (const QRect &r : refused)
        EXPECT_FALSE(PreviewVideo::zoomFractions(r, surface, &f)) << r.x() << "," << r.y();
}

}  // namespace live_window_test

namespace live_window_test {

// A QRect made from two points includes both corners, so a 32-pixel step spans x 164 to 196. The
// alarm picture ends 5 pixels from the right edge (201 - 5 = 196) and starts 5 from the top. The
// recording picture ends 2 pixels left of it (164 - 2 = 162), or takes the same corner when there
// is no alarm rectangle.
TEST(OverlayGeometryTest, SmallWindowsScaleThePicturesAndTheRecordingPictureTakesTheCorner)
{
    const struct
    {
        int w, h;
        QRect alarm, recordBeside, recordAlone;
    } cases[] = {
        // 201 x 147 and up: 32-pixel pictures.
        {201, 147, QRect(QPoint(164, 5), QPoint(196, 37)), QRect(QPoint(130, 5), QPoint(162, 37)),
         QRect(QPoint(164, 5), QPoint(196, 37))},
        // 200 x 146: scaled by the width (32 * 200 / 200) and the height (32 * 146 / 146).
        {200, 146, QRect(QPoint(163, 5), QPoint(195, 37)), QRect(QPoint(129, 5), QPoint(161, 37)),
         QRect(QPoint(163, 5), QPoint(195, 37))},
        // 100 x 73: 16 pixels.
        {100, 73, QRect(QPoint(79, 5), QPoint(95, 21)), QRect(QPoint(61, 5), QPoint(77, 21)),
         QRect(QPoint(79, 5), QPoint(95, 21))},
        // Wide but low: 32 wide from 207 on, the height still scaled.
        {400, 100, QRect(QPoint(363, 5), QPoint(395, 26)), QRect(QPoint(329, 5), QPoint(361, 26)),
         QRect(QPoint(363, 5), QPoint(395, 26))},
    };
    for (const auto &c : cases) {
        const QRect alarm = PreviewVideo::alarmIconRect(c.w, c.h);
        EXPECT_EQ(alarm, c.alarm) << c.w << "x" << c.h;
        EXPECT_EQ(PreviewVideo::recordIconRect(c.w, c.h, &alarm), c.recordBeside) << c.w << "x" << c.h;
        EXPECT_EQ(PreviewVideo::recordIconRect(c.w, c.h, nullptr), c.recordAlone) << c.w << "x" << c.h;
    }
}

// Index 0 is a real picture, the one for code 207, so an unknown code has to answer -1 and callers
// must not test the result for zero.
TEST(OverlayGeometryTest, OnlyKnownAlarmCodesChooseAPicture)
{
    const QList<QPair<int, int>> table{{187, 3}, {191, 2}, {192, 5}, {207, 0}, {215, 7}, {216, 8},
                                       {218, 6}, {248, 9}, {249, 10}, {250, 11}, {251, 1}};
    for (const auto &p : table)
        EXPECT_EQ(PreviewVideo::alarmPictureIndex(p.first), p.second) << p.first;
    // Mostly direct neighbours of known codes, so that a range check in place of the exact codes
    // would be noticed.
    for (int code : {0, 186, 188, 190, 193, 252, -1})
        EXPECT_EQ(PreviewVideo::alarmPictureIndex(code), -1) << code;
}

}  // namespace live_window_test

namespace live_window_test {

TEST(DeviceClockTest, HttpRepliesReadTheirDateInTheDeviceFormat)
{
    // Pairs of a date format and a date text with the day they must give. The empty format reads
    // 03/04/2024 as 4 March, month first, like the unknown one above it. The last row is not
    // rescued by swapping day and month: it stays invalid.
    const struct
    {
        const char *format, *date;
        QDate expected;
    } cases[] = {
        {"YYYY-MM-DD", "2024-12-31", QDate(2024, 12, 31)},
        {"MM/DD/YYYY", "12/31/2024", QDate(2024, 12, 31)},
        {"DD/MM/YYYY", "31/12/2024", QDate(2024, 12, 31)},
        {"YYYY/MM/DD", "12/31/2024", QDate(2024, 12, 31)},  // unknown: month first
        {"", "03/04/2024", QDate(2024, 3, 4)},
        {"DD/MM/YYYY", "12/31/2024", QDate()},               // no month 31
    };
    for (const auto &c : cases) {
        // The reply names a 12-hour display but carries 23:59:58, and the time is still read on
        // the 24-hour clock.
        const QDateTime t = PreviewVideo::timeFromDateTimeReply(
            QJsonObject{{"date", c.date}, {"time", "23:59:58"}, {"date_format", c.format}, {"time_format", "12"}});
        if (c.expected.isValid()) {
            EXPECT_EQ(t, QDateTime(c.expected, QTime(23, 59, 58))) << c.format << " " << c.date;
        } else {
            EXPECT_FALSE(t.isValid()) << c.format << " " << c.date;
        }
    }
    // A date alone is not enough: without its time the reply gives an invalid result instead of
    // midnight.
    EXPECT_FALSE(PreviewVideo::timeFromDateTimeReply(QJsonObject{{"date", "2024-01-01"}}).isValid());
}

TEST(DeviceClockTest, SdkAnswersTakeTwoDigitYearsAsThisCentury)
{
    // Year 24 becomes 2024, which the date also proves, since 29 February needs a leap year.
    EXPECT_EQ(PreviewVideo::timeFromClockAnswer(
                  R"({"DSTSet":{"Year":24,"Month":2,"Day":29,"Hour":13,"Minute":5,"Second":9}})"),
              QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)));
    // A four-digit year is taken unchanged, and the zeros for hour, minute and second are real
    // values: the answer is a valid midnight.
    EXPECT_EQ(PreviewVideo::timeFromClockAnswer(
                  R"({"DSTSet":{"Year":2031,"Month":1,"Day":1,"Hour":0,"Minute":0,"Second":0}})"),
              QDateTime(QDate(2031, 1, 1), QTime(0, 0)));
    for (const char *bad : {"", "not json", R"({"DSTSet":{}})", R"({"DSTSet":{"Year":24,"Month":13,"Day":1}})",
                            R"({"other":1})"})
        EXPECT_FALSE(PreviewVideo::timeFromClockAnswer(bad).isValid()) << bad;
}

}  // namespace live_window_test

namespace live_window_test {

// The named answers the fuzz target starts from, read as the window reads them.
TEST(DeviceAnswersTest, FixtureAnswersReadAsTheirNamesSay)
{
    // The path is built from the source directory, so the test does not depend on where it is
    // started. A file that cannot be opened reads as empty bytes.
    const auto fixture = [](const char *name) {
        QFile f(QStringLiteral(BV_SOURCE_DIR "/tests/fixtures/preview-live/") + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(PreviewDeviceAnswers::timeFromClockAnswer(fixture("clock-answer-two-digit-year.json")),
              QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)));
    EXPECT_FALSE(PreviewDeviceAnswers::timeFromClockAnswer(fixture("clock-answer-month-13.json")).isValid());
    // One value out of range costs just its own field: brightness falls to 0 while the other
    // fields are still read from the same answer.
    const PreviewColorParam c = PreviewDeviceAnswers::colorFromAnswer(fixture("colour-answer-out-of-range.json"));
    EXPECT_EQ(c.hue, 128);
    EXPECT_EQ(c.brightness, 0) << "300 is no byte";
    EXPECT_EQ(c.contrast, 0);
    EXPECT_EQ(c.saturation, 64);
    EXPECT_EQ(c.sharpness, 7);
    EXPECT_EQ(c.colourMode, 3) << "two bits";
    // The reader takes the inner object, so the reply's "data" member is unwrapped here first.
    const QJsonObject reply = QJsonDocument::fromJson(fixture("datetime-reply-day-first.json")).object();
    EXPECT_EQ(PreviewDeviceAnswers::timeFromDateTimeReply(reply.value("data").toObject()),
              QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
}

// The Tarvo status row: what each slot shows for the channel's record-status code, its status
// entry, the device's record flags and the disk state; where the slots sit, small and large.
TEST_F(LiveWindowTest, TarvoStatusRowSlotsAndPlaces)
{
    using In = PreviewVideo::TarvoInputs;
    // Builds the inputs from the six values that decide the first four slots. The disk fields keep
    // their defaults, which is why the fifth slot is 0 in all the rows below.
    const auto in = [](int code, int motion, int smart, int record, bool io, bool pir) {
        In v;
        v.recordCode = code;
        v.motion = motion;
        v.smart = smart;
        v.record = record;
        v.ioFlag = io;
        v.pirFlag = pir;
        return v;
    };
    const struct {
        const char *what;
        In in;
        // What each slot must show: 0 is nothing, 1 the normal picture, 2 the red one, and 3, in
        // the motion slot, the person. For code 1 with both flags set, I/O and PIR show 1 and
        // continuous shows 1 beside them, giving {0, 1, 1, 1, 0}.
        std::array<int, 5> kinds;  // motion, I/O, PIR, continuous, disk
    } cases[] = {
        {"motion recording is red motion", in(3, 0, 0, 0, false, false), {2, 0, 0, 0, 0}},
        {"a motion entry of 2 too", in(0, 2, 0, 0, false, false), {2, 0, 0, 0, 0}},
        {"smart recording shows the person", in(6, 0, 0, 0, false, false), {3, 0, 0, 0, 0}},
        {"a smart entry of 2 too", in(0, 0, 2, 0, false, false), {3, 0, 0, 0, 0}},
        {"motion and I/O recording", in(5, 0, 0, 0, false, false), {2, 2, 0, 0, 0}},
        {"I/O record flag alone is green", in(0, 0, 0, 0, true, false), {0, 1, 0, 0, 0}},
        {"PIR recording is red", in(7, 0, 0, 0, false, true), {0, 0, 2, 0, 0}},
        {"normal recording with the PIR flag: continuous", in(1, 0, 0, 0, false, true), {0, 0, 1, 1, 0}},
        {"a green I/O leaves continuous", in(1, 0, 0, 0, true, true), {0, 1, 1, 1, 0}},
        {"a record entry of 2 is continuous too", in(0, 0, 0, 2, false, true), {0, 0, 1, 1, 0}},
        {"a drawn motion slot takes continuous away", in(0, 2, 0, 2, false, true), {2, 0, 1, 0, 0}},
        {"a red I/O takes it away", in(4, 0, 0, 2, false, true), {0, 2, 1, 0, 0}},
        {"continuous needs the PIR flag", in(1, 0, 0, 0, false, false), {0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PreviewVideo::tarvoSlotKinds(c.in), c.kinds) << c.what;
    // The disk slot: the model P735T4 reads channel 0's "hdd" entry, others the window's state.
    In disk;
    disk.p735 = true;
    disk.firstHdd = 0;
    EXPECT_EQ(PreviewVideo::tarvoSlotKinds(disk)[4], 1);
    disk.firstHdd = 1;
    // The window's state now asks for the disk picture, but with p735 set it is not consulted:
    // firstHdd is 1, so the slot stays empty.
    disk.hddState = 3;
    EXPECT_EQ(PreviewVideo::tarvoSlotKinds(disk)[4], 0);
    // With the model flag off the roles swap: the same hddState of 3 now shows the picture, and
    // firstHdd, still 1, has no say.
    disk.p735 = false;
    EXPECT_EQ(PreviewVideo::tarvoSlotKinds(disk)[4], 1);
    disk.hddState = 1;
    EXPECT_EQ(PreviewVideo::tarvoSlotKinds(disk)[4], 0);

    EXPECT_EQ(PreviewVideo::tarvoPictureIndex(0, 3), 8);  // "model/Red_preson"
    EXPECT_EQ(PreviewVideo::tarvoPictureIndex(3, 1), 6);  // "model/Continous"
    EXPECT_EQ(PreviewVideo::tarvoPictureIndex(4, 1), 7);  // "model/Red_Hdd"
    EXPECT_EQ(PreviewVideo::tarvoPictureIndex(1, 3), 0) << "another pair: the set's first picture";

    // Slots are counted from the right-hand corner leftwards, each moved by one picture width, and
    // end 5 pixels from the right and bottom edges. For slot 4 at 201 x 147 the left edge is 196 -
    // 5 * 32 = 36. At 100 x 100 the width is 16 and the height 32 * 100 / 146, cut to 21, so slot
    // 1 spans x 63 to 79 and y 74 to 95.
    const struct {
        int w, h, slot;
        QRect rect;
    } places[] = {
        {400, 300, 0, QRect(QPoint(363, 263), QPoint(395, 295))},
        {400, 300, 1, QRect(QPoint(331, 263), QPoint(363, 295))},
        {201, 147, 4, QRect(QPoint(36, 110), QPoint(68, 142))},  // large from 201 x 147 on
        {200, 146, 0, QRect(QPoint(163, 109), QPoint(195, 141))},
        {100, 100, 1, QRect(QPoint(63, 74), QPoint(79, 95))},
    };
    for (const auto &p : places)
        EXPECT_EQ(PreviewVideo::tarvoSlotRect(p.w, p.h, p.slot), p.rect) << p.w << "x" << p.h << " slot " << p.slot;
}

// Only the window of channel 0 keeps the device's disk state.
TEST_F(LiveWindowTest, OnlyChannelZerosWindowKeepsTheDiskState)
{
    for (const quint64 no : {0u, 1u}) {
        PreviewVideo window(nullptr);
        window.setPreviewChannel(channel(no));
        // Both windows get the same call with state 2; the window of channel 1 has to drop it and
        // stay at 0.
        window.drawHddAlarmPic(2);
        EXPECT_EQ(window.hddState(), no == 0 ? 2 : 0) << no;
    }
}

// A person alarm asks for its sound: it plays 4 s later, once for every request meanwhile, and
// only while the alarm centre's sound is on.
TEST_F(LiveWindowTest, PersonAlarmSoundPlaysOnceForTheRequestsOfFourSeconds)
{
    // The switch and the player are static and shared by all windows, so both are saved here and
    // put back at the end. The recording player refers to the local list, which is gone once the
    // test returns.
    const auto savedSwitch = PreviewVideo::alarmSoundSwitch();
    const auto savedPlayer = PreviewVideo::soundPlayer();
    QStringList played;
    PreviewVideo::soundPlayer() = [&played](const QString &file) { played << file; };
    PreviewVideo window(nullptr);
    QTimer *soundTimer = nullptr;
    for (QTimer *t : window.findChildren<QTimer *>())
        if (t->isSingleShot() && !t->isActive())
            soundTimer = soundTimer ? soundTimer : t;

    // An unset switch function counts as sound off, the same as one that answers false: the
    // request is dropped and nothing is pending.
    PreviewVideo::alarmSoundSwitch() = nullptr;  // no alarm centre
    emit window.sendPersonAlarmSound();
    EXPECT_FALSE(window.isPersonSoundPending());
    PreviewVideo::alarmSoundSwitch() = [] { return false; };
    emit window.sendPersonAlarmSound();
    EXPECT_FALSE(window.isPersonSoundPending());

    PreviewVideo::alarmSoundSwitch() = [] { return true; };
    emit window.sendPersonAlarmSound();
    ASSERT_TRUE(window.isPersonSoundPending());
    // The window has other timers, so the right one is found by its traits: running, single-shot
    // and with the interval of the person sound.
    for (QTimer *t : window.findChildren<QTimer *>())
        if (t->isActive() && t->isSingleShot() && t->interval() == PreviewVideo::kPersonSoundMs)
            soundTimer = t;
    ASSERT_NE(soundTimer, nullptr);
    const int remaining = soundTimer->remainingTime();
    emit window.sendPersonAlarmSound();  // dropped: the first request's time runs on
    // A request that restarted the timer would push the remaining time back up towards the full
    // interval.
    EXPECT_LE(soundTimer->remainingTime(), remaining);
    // Stopping the timer and firing its signal by hand saves the four-second wait and keeps it
    // from going off a second time. Two requests were made while the sound was on, and one sound
    // must result.
    soundTimer->stop();
    QMetaObject::invokeMethod(soundTimer, "timeout");
    EXPECT_EQ(played.size(), 1);
    PreviewVideo::alarmSoundSwitch() = savedSwitch;
    PreviewVideo::soundPlayer() = savedPlayer;
}

}  // namespace live_window_test
