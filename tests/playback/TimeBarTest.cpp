// The record time bar without a window: geometry and the time-pixel mapping at 800 and 811 px,
// labels, segment rectangles (overlap, priority, one-pixel spans, the view's edges), painting
// into a QImage, click-to-seek, zoom and scroll; and the record vocabulary beside it: type
// colours and clipping to the searched day.
#include "videowindow/PlaybackRecords.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "widgets/buttons/SSToolButton.h"
#include "videowindow/BvModifyDownloadTime.h"
#include "common/BarClick.h"
#include <QLabel>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QCheckBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

namespace {

_recfile_info_t seg(const char *begin, const char *end, int type = 1, QColor colour = QColor(0, 128, 0),
                    const char *day = "2024-05-03")
{
    _recfile_info_t s;
    s.colour = colour;
    s.detail.type = type;
    const QString d = QLatin1String(day);
    EXPECT_TRUE(PlaybackRecords::parseSpan(d + ' ' + QLatin1String(begin) + " - " + d + ' ' + QLatin1String(end),
                                           s.detail.begin, s.detail.end));
    return s;
}

struct Bar
{
    explicit Bar(int width = 800) : bar(nullptr, 16)
    {
        bar.setSearchChlNum(4);
        bar.resize(width, 130);
    }
    void click(int x, int y)
    {
        bvtest::clickAt(&bar, QPoint(x, y));
    }
    Widget_Playback_TimeCtrl bar;
};

}  // namespace

TEST(TimeBarTest, GeometryAndMappingAtTwoWidths)
{
    struct Case
    {
        int width, P, margin;
    };
    for (const Case &c : {Case{800, 50, 80}, Case{811, 50, 91}, Case{1920, 143, 84}}) {
        Bar b(c.width);
        EXPECT_EQ(b.bar.pixelsPerInterval(), c.P) << c.width;
        EXPECT_EQ(b.bar.rightMargin(), c.margin) << c.width;
        // One pixel is 60·M/P seconds; the scale spans exactly 12 intervals.
        EXPECT_EQ(b.bar.ChangeTimeToPos(0, 0, 0), 0);
        EXPECT_EQ(b.bar.ChangeTimeToPos(2, 0, 0), c.P);
        QTime t(0, 0, 0);
        EXPECT_TRUE(b.bar.GetCurTimeByPos(120, t));
        EXPECT_EQ(t, QTime(0, 0, 0));
        QTime off(0, 0, 0);
        EXPECT_FALSE(b.bar.GetCurTimeByPos(119, off));
        EXPECT_FALSE(b.bar.GetCurTimeByPos(120 + 12 * c.P, off));
    }
    Bar b;
    const QStringList labels = b.bar.labels();
    ASSERT_EQ(labels.size(), 13);
    EXPECT_EQ(labels.first(), "00:00");
    EXPECT_EQ(labels[1], "02:00");
    EXPECT_EQ(labels[11], "22:00");
    EXPECT_EQ(labels.last(), "00:00") << "the 13th label closes the day";
    QTime t(0, 0, 0);
    ASSERT_TRUE(b.bar.GetCurTimeByPos(145, t));
    EXPECT_EQ(t, QTime(1, 0, 0));
}

TEST(TimeBarTest, SegmentRectanglesOfARow)
{
    struct Case
    {
        const char *what;
        std::vector<_recfile_info_t> segs;
        std::vector<std::pair<int, int>> spans;  // left, right of each drawn rectangle
    };
    const QColor a(0, 128, 0), m(255, 255, 0);
    const Case cases[] = {
        {"01:00-01:30 fills 145..158", {seg("01:00:00", "01:30:00")}, {{145, 158}}},
        {"begin and end on one pixel: two wide", {seg("01:00:00", "01:00:10")}, {{145, 146}}},
        {"a second segment that starts inside the first begins at its end",
         {seg("01:00:00", "02:00:00"), seg("01:30:00", "03:00:00")}, {{145, 170}, {170, 195}}},
        {"a segment wholly inside the previous one is not drawn",
         {seg("01:00:00", "03:00:00"), seg("01:30:00", "02:00:00")}, {{145, 195}}},
        {"a priority-1 segment left of a motion (7) segment's edge starts at that edge",
         {seg("01:00:00", "02:00:00", 4, m), seg("02:00:00", "03:00:00", 1, a)}, {{145, 170}, {170, 195}}},
        {"the day's end is clamped to the scale", {seg("23:00:00", "23:59:59")}, {{695, 720}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bar b;
        for (const auto &s : c.segs)
            b.bar.AddWndRecTime(0, s, unsigned(s.detail.type));
        const auto rects = b.bar.segmentRects(0);
        ASSERT_EQ(size_t(rects.size()), c.spans.size());
        for (size_t i = 0; i < c.spans.size(); ++i) {
            EXPECT_EQ(rects[int(i)].first.left(), c.spans[i].first);
            EXPECT_EQ(rects[int(i)].first.right(), c.spans[i].second);
            EXPECT_EQ(rects[int(i)].first.top(), 30);
            EXPECT_EQ(rects[int(i)].first.bottom(), 49);
        }
    }
    // Zoomed in to 5-minute intervals at 10:00: a segment before the view is not drawn, one that
    // reaches into it starts at x = 120.
    Bar z;
    z.bar.SetPointerPos(0, 10, 0, 0, false);
    for (int i = 0; i < 5; ++i)
        z.bar.btnZoomOut();
    EXPECT_EQ(z.bar.viewStart(), QTime(10, 0));
    z.bar.AddWndRecTime(0, seg("09:00:00", "09:30:00"), 1);
    z.bar.AddWndRecTime(0, seg("09:50:00", "10:05:00"), 1);
    const auto rects = z.bar.segmentRects(0);
    ASSERT_EQ(rects.size(), 1);
    EXPECT_EQ(rects[0].first.left(), 120);
    EXPECT_EQ(rects[0].first.right(), 170);
}

TEST(TimeBarTest, PaintsRowsSegmentsAndPointerIntoAnImage)
{
    Bar b;
    b.bar.AddWndRecTime(1, seg("01:00:00", "01:30:00", 4, QColor(255, 255, 0)), 4);
    b.bar.ShowPointer(1, true, false);
    b.bar.SetPointerPos(1, 12, 0, 0, false);
    QImage img(800, 130, QImage::Format_RGB32);
    QPainter p(&img);
    b.bar.paintTo(p);
    p.end();
    EXPECT_EQ(img.pixelColor(150, 60), QColor(255, 255, 0)) << "row 1's segment";
    EXPECT_EQ(img.pixelColor(150, 40), QColor(199, 214, 222)) << "row 0's empty bar";
    EXPECT_EQ(img.pixelColor(400, 5), QColor(245, 247, 248)) << "the top band";
    EXPECT_EQ(img.pixelColor(420, 66), QColor(0, 43, 54)) << "the pointer of window 1 at 12:00";
    // A pointer in the right margin is not drawn.
    b.bar.SetPointerPos(1, 23, 59, 59, false);
    QImage img2(800, 130, QImage::Format_RGB32);
    QPainter p2(&img2);
    b.bar.paintTo(p2);
    p2.end();
    EXPECT_NE(img2.pixelColor(719, 66), QColor(0, 43, 54));
}

TEST(TimeBarTest, AClickOnARowSeeksOnlyInsideItsRecords)
{
    struct Case
    {
        int x, y;
        int window;  // -1: no signal
    };
    Bar b;
    b.bar.AddWndRecTime(2, seg("01:00:00", "02:00:00"), 1);
    b.bar.AddWndRecTime(2, seg("04:00:00", "06:00:00"), 1);
    const Case cases[] = {
        {157, 92, 2},   // row 2 at 01:28:48
        {195, 92, 2},   // 03:00 falls in the gap: still inside the span
        {145, 92, -1},  // exactly at the first begin: nothing
        {157, 67, -1},  // row 1 holds nothing
        {270, 92, -1},  // after the last end
        {157, 15, -1},  // the top band
    };
    for (const Case &c : cases) {
        QSignalSpy spy(&b.bar, &Widget_Playback_TimeCtrl::SendChangePos);
        b.click(c.x, c.y);
        if (c.window < 0) {
            EXPECT_EQ(spy.count(), 0) << c.x << "," << c.y;
            continue;
        }
        ASSERT_EQ(spy.count(), 1) << c.x << "," << c.y;
        EXPECT_EQ(spy[0][1].toInt(), c.window);
        QTime expect(0, 0, 0);
        ASSERT_TRUE(b.bar.GetCurTimeByPos(c.x, expect));
        EXPECT_EQ(spy[0][0].toTime(), expect);
    }
    // Common pointer: a click before the latest end of all rows seeks every window (-1).
    b.bar.ShowPointer(0, true, true);
    QSignalSpy spy(&b.bar, &Widget_Playback_TimeCtrl::SendChangePos);
    b.click(157, 40);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][1].toInt(), -1);
    b.click(300, 40);
    EXPECT_EQ(spy.count(), 1) << "after the latest end nothing is sent";
}

// A short recording made inside a longer one (a clip by hand during a scheduled file) comes
// after it in begin order but ends first: the row's span still reaches the longer one's end,
// for a click on its own row and for the common pointer.
TEST(TimeBarTest, AClickPastAShortRecordInsideALongOneSeeks)
{
    Bar b;
    b.bar.AddWndRecTime(2, seg("01:00:00", "06:00:00"), 1);
    b.bar.AddWndRecTime(2, seg("01:30:00", "02:00:00", 0x40000), 0x40000);
    QTime at(0, 0, 0);
    ASSERT_TRUE(b.bar.GetCurTimeByPos(245, at));
    ASSERT_GT(at, QTime(4, 0));
    ASSERT_LT(at, QTime(6, 0));
    EXPECT_TRUE(b.bar.IsValidTime(2, at));
    EXPECT_FALSE(b.bar.IsValidTime(2, QTime(6, 0, 1)));
    QSignalSpy spy(&b.bar, &Widget_Playback_TimeCtrl::SendChangePos);
    b.click(245, 92);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toTime(), at);
    EXPECT_EQ(spy[0][1].toInt(), 2);
    b.bar.ShowPointer(0, true, true);
    b.click(245, 40);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[1][1].toInt(), -1);
}

TEST(TimeBarTest, ZoomAndScroll)
{
    struct Case
    {
        int level;
        QTime pointer;
        QTime start;
        int first, end;
    };
    const Case cases[] = {
        {1, QTime(23, 0), QTime(12, 0), 12, 24},
        {2, QTime(5, 40), QTime(5, 30), 11, 23},
        {5, QTime(10, 0), QTime(10, 0), 120, 132},
    };
    for (const Case &c : cases) {
        Bar b;
        b.bar.SetPointerPos(0, c.pointer.hour(), c.pointer.minute(), 0, false);
        for (int i = 0; i < c.level; ++i)
            b.bar.btnZoomOut();
        EXPECT_EQ(b.bar.zoomLevel(), c.level);
        EXPECT_EQ(b.bar.viewStart(), c.start) << c.level;
        EXPECT_EQ(b.bar.firstIndex(), c.first);
        EXPECT_EQ(b.bar.endIndex(), c.end);
    }
    Bar b;
    b.bar.btnZoomIn();
    EXPECT_EQ(b.bar.zoomLevel(), 0) << "no zoom below 0";
    b.bar.btnNext();
    EXPECT_EQ(b.bar.firstIndex(), 0) << "the view never starts before 00:00";
    for (int i = 0; i < 7; ++i)
        b.bar.btnZoomOut();
    EXPECT_EQ(b.bar.zoomLevel(), 5) << "no zoom past 5";
    b.bar.btnForward();
    EXPECT_EQ(b.bar.firstIndex(), 1);
    EXPECT_EQ(b.bar.viewStart(), QTime(0, 5));
    b.bar.btnNext();
    EXPECT_EQ(b.bar.viewStart(), QTime(0, 0));
}

// Dragging the top band moves a zoomed view by whole intervals and keeps the rest as the
// offset; the view never starts before 00:00 nor ends after 24:00 (P = 50 at 800 px).
TEST(TimeBarTest, DraggingTheTopBandMovesAZoomedView)
{
    struct Case
    {
        int level;
        QTime pointer;
        int dx;
        QTime start;
        int first, offset;
    };
    const Case cases[] = {
        {0, QTime(0, 0), 60, QTime(0, 0), 0, 0},      // level 0 does not drag
        {2, QTime(0, 0), 30, QTime(0, 0), 0, 0},      // nothing before 00:00
        {2, QTime(0, 0), 60, QTime(0, 0), 0, 0},      // more than P at once, still 00:00
        {2, QTime(5, 40), 20, QTime(5, 30), 11, 20},
        {2, QTime(5, 40), 50, QTime(5, 30), 11, 50},  // exactly P stays an offset
        {2, QTime(5, 40), 60, QTime(5, 0), 10, 10},   // past P: one interval earlier
        {2, QTime(5, 40), -20, QTime(6, 0), 12, 30},  // to the left: one interval later
        {2, QTime(5, 40), -60, QTime(6, 0), 12, 40},  // more than P: the offset stays positive
        {2, QTime(17, 30), -60, QTime(18, 0), 36, 40},  // and the scale ends by 24:00
        {2, QTime(23, 0), -20, QTime(18, 0), 36, 0},  // the end of the day stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level * 1000 + c.dx);
        Bar b;
        b.bar.SetPointerPos(0, c.pointer.hour(), c.pointer.minute(), 0, false);
        for (int i = 0; i < c.level; ++i)
            b.bar.btnZoomOut();
        const QPoint from(400, 15), to(400 + c.dx, 15);
        QMouseEvent hover(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        for (QMouseEvent *e : {&hover, &press, &move, &release})
            QCoreApplication::sendEvent(&b.bar, e);
        EXPECT_EQ(b.bar.viewStart(), c.start);
        EXPECT_EQ(b.bar.firstIndex(), c.first);
        EXPECT_EQ(b.bar.endIndex(), c.first + 12);
        EXPECT_EQ(b.bar.dragOffset(), c.offset);
        QTime first(0, 0, 0), last(0, 0, 0);
        ASSERT_TRUE(b.bar.GetCurTimeByPos(120, first));
        ASSERT_TRUE(b.bar.GetCurTimeByPos(12 * 50 + 119, last));
        EXPECT_LT(first, last) << "the scale's times never wrap past midnight";
    }
}

// The local playback pages' look beside the remote page's, on one bar: hour ticks, pointer
// colours, the dragged pointer's picture, button places, a shown pointer starting at midnight,
// a click before a row's first record, and whether zooming in follows the last click in one row.
TEST(TimeBarTest, TheLocalPlaybackLookBesideTheRemoteOne)
{
    struct Case
    {
        bool local;
        QColor tick, windowPointer, commonPointer;
        int buttons[4];  // x of scroll left, scroll right, zoom+, zoom-
        QTime shownAgain;
        bool clickBeforeFirstSeeks;
        QTime viewAfterZoom;
    };
    const Case cases[] = {
        {false, QColor(245, 247, 248), QColor(0, 43, 54), QColor(0, 43, 54), {86, 731, 755, 779}, QTime(12, 0),
         false, QTime(11, 0)},
        {true, QColor(199, 214, 222), QColor(Qt::black), QColor(Qt::white), {80, 734, 758, 782}, QTime(0, 0),
         true, QTime(0, 0)},
    };
    auto paint = [](Widget_Playback_TimeCtrl &bar) {
        QImage img(bar.size(), QImage::Format_RGB32);
        QPainter p(&img);
        bar.paintTo(p);
        return img;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.local ? "local" : "remote");
        Bar b;
        b.bar.setLocalPlaybackLook(c.local);
        EXPECT_EQ(b.bar.localPlaybackLook(), c.local);
        const SSToolButton *buttons[] = {b.bar.leftButton(), b.bar.rightButton(), b.bar.zoomInButton(),
                                         b.bar.zoomOutButton()};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(buttons[i]->geometry(), QRect(c.buttons[i], 5, 20, 20)) << i;

        b.bar.ShowPointer(1, true, false);
        b.bar.SetPointerPos(1, 12, 0, 0, false);
        QImage img = paint(b.bar);
        // 02:00's label sits at x = 170; its tick runs from y 24 to 29, under the label's box.
        EXPECT_EQ(img.pixelColor(170, 26), c.tick);
        EXPECT_EQ(img.pixelColor(170, 23), QColor(245, 247, 248));
        EXPECT_EQ(img.pixelColor(120, 26), QColor(245, 247, 248)) << "no tick at the first label";
        EXPECT_EQ(img.pixelColor(420, 66), c.windowPointer) << "window 1's pointer at 12:00";
        // Dragged along row 1: the pointer under the mouse is red, with the pointer picture on
        // the local pages and an arrow on the remote one.
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(300, 60), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&b.bar, &press);
        img = paint(b.bar);
        EXPECT_EQ(img.pixelColor(300, 66), QColor(255, 0, 0));
        EXPECT_EQ(img.pixelColor(297, 60) == QColor(255, 0, 0), !c.local) << "the arrow's left stroke";
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(300, 60), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&b.bar, &release);

        b.bar.ShowPointer(1, false, false);
        b.bar.ShowPointer(1, true, false);
        EXPECT_EQ(b.bar.getCurPlayTime(1), c.shownAgain);

        b.bar.ShowPointer(0, true, true);
        b.bar.SetPointerPos(0, 12, 0, 0, true);
        EXPECT_EQ(paint(b.bar).pixelColor(420, 100), c.commonPointer) << "the common pointer at 12:00";
        b.bar.ShowPointer(0, false, true);

        // Row 2 records 01:00 to 02:00; x 140 is 00:48.
        b.bar.AddWndRecTime(2, seg("01:00:00", "02:00:00"), 1);
        QSignalSpy seeks(&b.bar, &Widget_Playback_TimeCtrl::SendChangePos);
        b.click(140, 92);
        EXPECT_EQ(seeks.count(), c.clickBeforeFirstSeeks ? 1 : 0);

        // One row: a click at 20:00, then the first zoom step.
        Bar one;
        one.bar.setLocalPlaybackLook(c.local);
        one.bar.setSearchChlNum(1);
        one.bar.AddWndRecTime(0, seg("00:10:00", "23:00:00"), 1);
        one.click(620, 40);
        one.bar.btnZoomOut();
        EXPECT_EQ(one.bar.viewStart(), c.viewAfterZoom);
    }
}

// The red hover line of a press on a row, by the play pointers shown: it is drawn at the pressed
// row in the step of a row that shows its pointer, so with no pointer shown there is none.
TEST(TimeBarTest, TheHoverLineGoesWithAShownPlayPointer)
{
    const struct
    {
        const char *what;
        int rows;              // rows setting
        QList<int> pointers;   // windows whose play pointer is shown
        int pressY;            // on row 1 of four, or on the single row
        bool line;
    } cases[] = {
        {"four rows, no pointer", 4, {}, 60, false},
        {"four rows, the pressed row's pointer", 4, {1}, 60, true},
        {"four rows, another row's pointer", 4, {0}, 60, true},
        {"four rows, a pointer on a row past the windows", 4, {7}, 60, false},
        {"one row without its pointer", 1, {}, 40, false},
        {"one row with its pointer", 1, {0}, 40, true},
    };
    for (bool local : {false, true})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (local ? ", local look" : ", remote look"));
            Bar b;
            b.bar.setLocalPlaybackLook(local);
            b.bar.setSearchChlNum(c.rows);
            for (int w : c.pointers) {
                b.bar.ShowPointer(w, true, false);
                b.bar.SetPointerPos(w, 12, 0, 0, false);
            }
            QMouseEvent press(QEvent::MouseButtonPress, QPoint(300, c.pressY), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&b.bar, &press);
            QImage img(b.bar.size(), QImage::Format_RGB32);
            {
                QPainter p(&img);
                b.bar.paintTo(p);
            }
            EXPECT_EQ(img.pixelColor(300, c.pressY + 6) == QColor(255, 0, 0), c.line);
            QMouseEvent release(QEvent::MouseButtonRelease, QPoint(300, c.pressY), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(&b.bar, &release);
        }
}

TEST(TimeBarTest, ValidTimesLieBetweenTheRowsFirstBeginAndLastEnd)
{
    Bar b;
    EXPECT_FALSE(b.bar.IsValidTime(0, QTime(1, 0)));
    b.bar.AddWndRecTime(0, seg("01:00:00", "02:00:00"), 1);
    b.bar.AddWndRecTime(0, seg("04:00:00", "05:00:00"), 1);
    EXPECT_TRUE(b.bar.IsValidTime(0, QTime(1, 0)));
    EXPECT_TRUE(b.bar.IsValidTime(0, QTime(3, 0)));
    EXPECT_FALSE(b.bar.IsValidTime(0, QTime(0, 59, 59)));
    EXPECT_FALSE(b.bar.IsValidTime(0, QTime(5, 0, 1)));
    EXPECT_FALSE(b.bar.IsValidTime(99, QTime(3, 0)));
}

TEST(TimeBarTest, EachWindowKeepsARecordTypeFilterThatTheDrawingIgnores)
{
    Bar b;
    b.bar.AddWndRecTime(1, seg("10:00:00", "12:00:00", 2), 2);
    const auto drawn = b.bar.segmentRects(1);
    ASSERT_FALSE(drawn.isEmpty());
    for (int w : {0, 1, 15})
        EXPECT_EQ(b.bar.getRectType(w), -1) << w;
    struct Case
    {
        int index, type;
        int expectAt1;
    } cases[] = {
        {1, 100, 100},  // scheduled recordings
        {1, 400, 400},  // all
        {-1, 200, 400}, // outside the windows: nothing changes, nothing breaks
        {16, 200, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        b.bar.setRectType(c.index, c.type);
        EXPECT_EQ(b.bar.getRectType(1), c.expectAt1);
        EXPECT_EQ(b.bar.getRectType(c.index), c.index >= 0 && c.index < 16 ? c.type : -1);
        EXPECT_EQ(b.bar.getRectType(0), -1) << "other windows keep theirs";
        b.bar.invalidateLayer();
        EXPECT_EQ(b.bar.segmentRects(1), drawn);
    }
    // It is a slot: a record-type control connects to it.
    QMetaObject::invokeMethod(&b.bar, "setRectType", Q_ARG(int, 3), Q_ARG(int, 1));
    EXPECT_EQ(b.bar.getRectType(3), 1);
}

TEST(TimeBarTest, ManyMouseMovesAskForOnePaint)
{
    Bar b;
    b.bar.show();
    QCoreApplication::processEvents();
    const int before = b.bar.paintCount();
    for (int i = 0; i < 200; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPoint(130 + i, 60), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&b.bar, &move);
    }
    QCoreApplication::processEvents();
    EXPECT_LE(b.bar.paintCount() - before, 1);
}

TEST(RecordTypesTest, TimeBarColourOfAType)
{
    struct Case
    {
        quint64 type;
        bool edition2;
        QColor colour;
    };
    const Case cases[] = {
        {0x1, false, QColor(0, 128, 0)},     {0x2, false, QColor(0, 255, 0)},   {0x2, true, QColor(0, 129, 199)},
        {0x4, false, QColor(255, 255, 0)},   {0x8, false, QColor(255, 55, 55)}, {0x8, true, QColor(255, 0, 0)},
        {0x5, false, QColor(0, 255, 0)},     {0x0, false, QColor(0, 255, 0)},   {0x10, false, QColor(0, 180, 255)},
        {0x8000, false, QColor(255, 120, 0)}, {0x7FFFFFFF, false, QColor(255, 120, 0)},
        {0x10000, false, QColor(158, 51, 255)}, {0x40000, false, QColor(122, 201, 67)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlaybackRecords::fillColour(c.type, c.edition2), c.colour) << std::hex << c.type;
}

TEST(RecordTypesTest, RecordsAreClippedToTheSearchedDay)
{
    struct Case
    {
        const char *span;
        const char *t0, *t1;
        bool kept;
        const char *begin, *end;
    };
    const Case cases[] = {
        {"2024-05-02 23:30:00 - 2024-05-03 00:40:00", "00:00:00", "23:59:59", true, "2024-05-03 00:00:00",
         "2024-05-03 00:40:00"},
        // A record running past midnight is clipped to the searched end, not dropped.
        {"2024-05-03 23:50:00 - 2024-05-04 00:10:00", "00:00:00", "23:59:59", true, "2024-05-03 23:50:00",
         "2024-05-03 23:59:59"},
        {"2024-05-03 09:00:00 - 2024-05-03 13:00:00", "10:00:00", "12:00:00", true, "2024-05-03 10:00:00",
         "2024-05-03 12:00:00"},
        {"2024-05-03 07:00:00 - 2024-05-03 08:00:00", "10:00:00", "12:00:00", false, "", ""},
        {"2024-05-04 01:00:00 - 2024-05-04 02:00:00", "00:00:00", "23:59:59", false, "", ""},
        {"2024-05-01 01:00:00 - 2024-05-02 02:00:00", "00:00:00", "23:59:59", false, "", ""},
    };
    for (const Case &c : cases) {
        PbRecordDetail r;
        ASSERT_TRUE(PlaybackRecords::parseSpan(QLatin1String(c.span), r.begin, r.end)) << c.span;
        const bool kept = PlaybackRecords::clipToDay(r, QDate(2024, 5, 3), QTime::fromString(c.t0, "hh:mm:ss"),
                                                     QTime::fromString(c.t1, "hh:mm:ss"));
        EXPECT_EQ(kept, c.kept) << c.span;
        if (!kept)
            continue;
        const QString f = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        EXPECT_EQ(PlaybackRecords::fromDateTime(r.begin).toString(f), QLatin1String(c.begin)) << c.span;
        EXPECT_EQ(PlaybackRecords::fromDateTime(r.end).toString(f), QLatin1String(c.end)) << c.span;
    }
    DateTime b, e;
    EXPECT_FALSE(PlaybackRecords::parseSpan(QStringLiteral("2024-05-03 09:00:00 -"), b, e));
    EXPECT_FALSE(PlaybackRecords::parseSpan(QStringLiteral("2024-13-03 09:00:00 - 2024-05-03 10:00:00"), b, e));
    EXPECT_EQ(PbRecordDetail().length, 28u);
}

TEST(TimeBarTest, ClipRangeDefaultDragsAndTheRowsToCut)
{
    struct Case { QTime pointer; const char *start, *end; };
    for (const Case &c : {Case{QTime(10, 20, 15), "10:20:15", "10:50:15"}, Case{QTime(23, 45, 0), "23:45:00", "23:59:59"}}) {
        Bar b;
        b.bar.SetPointerPos(0, c.pointer.hour(), c.pointer.minute(), c.pointer.second(), false);
        b.bar.setVideoClipModel(true);
        EXPECT_FALSE(b.bar.zoomInButton()->isEnabled());
        b.bar.ShowDefaultThirtyMin();
        EXPECT_EQ(b.bar.getCutStartTime(), QTime::fromString(c.start, "hh:mm:ss")) << c.start;
        EXPECT_EQ(b.bar.getCutEndTime(), QTime::fromString(c.end, "hh:mm:ss")) << c.start;
        EXPECT_EQ(b.bar.clipSelectedRows(), 1);
    }
    // A zoomed view moves until the range shows: later for a pointer after it, earlier before.
    for (QTime pointer : {QTime(10, 20, 15), QTime(1, 0, 0)}) {
        SCOPED_TRACE(pointer.toString().toStdString());
        Bar z;
        z.bar.SetPointerPos(0, 9, 0, 0, false);
        for (int i = 0; i < 3; ++i)
            z.bar.btnZoomOut();
        ASSERT_GT(z.bar.zoomLevel(), 0);
        z.bar.SetPointerPos(0, pointer.hour(), pointer.minute(), pointer.second(), false);
        z.bar.setVideoClipModel(true);
        z.bar.ShowDefaultThirtyMin();
        const int right = Widget_Playback_TimeCtrl::kLeft + 12 * z.bar.pixelsPerInterval();
        const int startX = z.bar.clipStartHandle().left() + 4, endX = z.bar.clipEndHandle().left() + 4;
        EXPECT_GE(startX, Widget_Playback_TimeCtrl::kLeft);
        EXPECT_LE(endX, right);
        EXPECT_LT(startX, endX);
    }
    Bar b;
    b.bar.AddWndRecTime(0, seg("09:00:00", "12:00:00"), 1);
    b.bar.AddWndRecTime(2, seg("09:00:00", "12:00:00"), 1);
    b.bar.SetPointerPos(0, 10, 0, 0, false);
    b.bar.setVideoClipModel(true);
    b.bar.ShowDefaultThirtyMin();
    auto drag = [&](QPoint from, QPoint to) {
        QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&b.bar, &press);
        QCoreApplication::sendEvent(&b.bar, &move);
        QCoreApplication::sendEvent(&b.bar, &release);
    };
    const QPoint end = b.bar.clipEndHandle().topLeft() + QPoint(4, 10);
    const int startX = b.bar.clipStartHandle().left() + 4;
    // Left of the start the end stays; downwards to y = 80 it takes rows 0 to 2.
    // (A release reads the end again from its pixel: 2.4 minutes a pixel at this width.)
    drag(end, QPoint(startX - 10, 40));
    EXPECT_LE(std::abs(b.bar.getCutEndTime().secsTo(QTime(10, 30, 0))), 150);
    EXPECT_EQ(b.bar.clipSelectedRows(), 1);
    drag(end, QPoint(b.bar.positionOf(QTime(11, 0)) + 120, 80));
    EXPECT_LE(std::abs(b.bar.getCutEndTime().secsTo(QTime(11, 0))), 150);
    EXPECT_EQ(b.bar.clipSelectedRows(), 7);
    EXPECT_EQ(b.bar.GetCutCheckCount(), 5);
    // A row's clip box takes it out or in again; a drag resets the boxes.
    QCheckBox *row2 = b.bar.clipCheckBox(2);
    ASSERT_NE(row2, nullptr);
    EXPECT_TRUE(row2->isHidden());
    row2->setChecked(true);
    emit row2->clicked(false);
    EXPECT_EQ(b.bar.GetCutCheckCount(), 1);
    emit row2->clicked(true);
    EXPECT_EQ(b.bar.GetCutCheckCount(), 5);
    drag(b.bar.clipEndHandle().topLeft() + QPoint(4, 10), QPoint(b.bar.positionOf(QTime(11, 0)) + 120, 80));
    EXPECT_FALSE(row2->isChecked());
    // Past the scale's end the handle takes the day's last time shown, never an empty text.
    const QPoint end2 = b.bar.clipEndHandle().topLeft() + QPoint(4, 10);
    drag(end2, QPoint(b.bar.width() - 5, 40));
    EXPECT_TRUE(b.bar.getCutEndTime().isValid());
    EXPECT_GE(b.bar.getCutEndTime(), QTime(23, 50));
    // A click on the rows in clip mode seeks nothing.
    QSignalSpy seek(&b.bar, &Widget_Playback_TimeCtrl::SendChangePos);
    b.click(b.bar.positionOf(QTime(10, 40)) + 120, 40);
    EXPECT_EQ(seek.size(), 0);
    b.bar.setVideoClipArgument();
    EXPECT_FALSE(b.bar.isClipMode());
    EXPECT_EQ(b.bar.GetCutCheckCount(), 0);
    EXPECT_TRUE(b.bar.zoomInButton()->isEnabled());
    EXPECT_TRUE(row2->isHidden());
}

TEST(TimeBarTest, ClipEndsTypedExactlyWithinTheirBounds)
{
    struct Case { bool start; QTime typed; int refusal; };
    const QTime low(8, 0, 0), high(11, 59, 59);
    for (const Case &c : {Case{true, QTime(8, 0, 0), 0}, Case{true, QTime(7, 59, 59), 1247}, Case{true, QTime(10, 30, 0), 1250},
                          Case{false, QTime(11, 59, 59), 0}, Case{false, QTime(12, 0, 0), 1248},
                          Case{false, QTime(10, 0, 0), 1249}}) {
        BvModifyDownloadTime d("10:00:00", "10:30:00", low, high, c.start);
        d.SetTime(c.typed);
        EXPECT_EQ(d.refusal(), c.refusal) << c.start << c.typed.toString().toStdString();
    }
    // An empty end shows the upper bound as the end.
    BvModifyDownloadTime open("10:00:00", "", low, high, false);
    EXPECT_EQ(open.rangeLabel()->text(), "10:00:00~11:59:59");
    EXPECT_EQ(open.getTime(), "11:59:59");

    // A left double click on the end handle types the end; the right button is ignored.
    Bar b;
    b.bar.AddWndRecTime(0, seg("09:00:00", "12:00:00"), 1);
    b.bar.SetPointerPos(0, 10, 0, 0, false);
    b.bar.setVideoClipModel(true);
    b.bar.ShowDefaultThirtyMin();
    int title = 0;
    Widget_Playback_TimeCtrl::clipTimeDialogSeam() = [&](QWidget *w, int id) {
        title = id;
        static_cast<BvModifyDownloadTime *>(w)->SetTime(QTime(10, 45, 30));
        return true;
    };
    const QPoint at = b.bar.clipEndHandle().center();
    QMouseEvent right(QEvent::MouseButtonDblClick, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&b.bar, &right);
    EXPECT_EQ(title, 0);
    QMouseEvent left(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&b.bar, &left);
    EXPECT_EQ(title, 1246);
    EXPECT_EQ(b.bar.getCutEndTime(), QTime(10, 45, 30));
    Widget_Playback_TimeCtrl::clipTimeDialogSeam() = nullptr;
}

// A clip is what the records hold of its range: the default 30-minute range over a record that
// ends 8 s in is an 8-s clip; gaps inside stay (the download skips them), a range without a
// record is none.
TEST(TimeBarTest, AClipIsNarrowedToItsRecords)
{
    struct Case
    {
        const char *what;
        QList<std::pair<const char *, const char *>> records;
        const char *begin, *end;
        bool kept;
        const char *clipBegin, *clipEnd;
    };
    const Case cases[] = {
        {"record ends 8 s in", {{"09:00:00", "10:00:08"}}, "10:00:00", "10:30:00", true, "10:00:00", "10:00:08"},
        {"record starts late", {{"10:10:00", "11:00:00"}}, "10:00:00", "10:30:00", true, "10:10:00", "10:30:00"},
        {"two records with a gap", {{"10:05:00", "10:06:00"}, {"10:20:00", "10:21:00"}}, "10:00:00", "10:30:00",
         true, "10:05:00", "10:21:00"},
        {"inside one record", {{"09:00:00", "11:00:00"}}, "10:00:00", "10:30:00", true, "10:00:00", "10:30:00"},
        {"only touching", {{"09:00:00", "10:00:00"}, {"10:30:00", "11:00:00"}}, "10:00:00", "10:30:00", false, "", ""},
        {"no record", {}, "10:00:00", "10:30:00", false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<_recfile_info_t> records;
        for (const auto &r : c.records)
            records << seg(r.first, r.second);
        DateTime b{}, e{};
        ASSERT_TRUE(PlaybackRecords::parseSpan(QStringLiteral("2024-05-03 %1 - 2024-05-03 %2").arg(c.begin, c.end), b, e));
        EXPECT_EQ(PlaybackRecords::clipToRecords(records, b, e), c.kept);
        if (!c.kept)
            continue;
        DateTime wantB{}, wantE{};
        ASSERT_TRUE(PlaybackRecords::parseSpan(QStringLiteral("2024-05-03 %1 - 2024-05-03 %2").arg(c.clipBegin, c.clipEnd),
                                               wantB, wantE));
        EXPECT_EQ(PlaybackRecords::compare(b, wantB), 0) << PlaybackRecords::timeOf(b).toString().toStdString();
        EXPECT_EQ(PlaybackRecords::compare(e, wantE), 0) << PlaybackRecords::timeOf(e).toString().toStdString();
    }
}
