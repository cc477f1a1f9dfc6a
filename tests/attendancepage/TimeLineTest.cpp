// The attendance page's pure parts as tables: the time line's scale (zoom steps, paging, the
// mapping between times and pixels), the date filter's ranges, and the time line widget's marks,
// row selection and playback requests drawn headless, and how a page answer moves the paging.
#include "attendance/BvAttendanceObj.h"
#include "attendance/BvAttendanceTableModel.h"
#include "attendancepage/AttendanceDateFilter.h"
#include "attendancepage/AttendanceTimeScale.h"
#include "attendancepage/BvAttendanceTimeLine.h"
#include "attendancepage/FaceOption.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <functional>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// Twelve divisions of 60 px make a scale 720 px wide, the number behind the expected positions in
// the scale tests. The other fields keep their defaults: zoom step 0 with the window starting at
// 00:00.
AttendanceTimeScale frameScale()
{
    AttendanceTimeScale s;
    s.divisionWidth = 60;  // the frame's 880 px wide time line
    return s;
}

TEST(AttendanceTimeScale, PositionsAndTimesOnTheScale)
{
    // Positions count from the left end of the scale, without the label column. Step 0 shows 24 h
    // in 720 px, 2 minutes a pixel, so 08:30 is 510 / 2 = 255. Step 5 shows 5 minutes in 60 px, so
    // 30 minutes are 360 px. Step 3 has 4 px a minute, so 67.5 minutes past 21:00 are 270.
    struct Case { int zoom; QTime start; QTime t; int pos; };
    const Case cases[] = {
        {0, QTime(0, 0), QTime(8, 30), 255},
        {0, QTime(0, 0), QTime(0, 0), 0},
        {0, QTime(0, 0), QTime(23, 59, 59), 720},
        {1, QTime(12, 0), QTime(8, 0), -239},  // before the window: left of the scale, rounded towards 0
        {5, QTime(23, 0), QTime(23, 30), 360},
        {3, QTime(21, 0), QTime(22, 7, 30), 270},
    };
    for (const Case &c : cases) {
        AttendanceTimeScale s = frameScale();
        s.zoomIndex = c.zoom;
        s.windowStart = c.start;
        s.applyZoom();
        // These starts lie on a division and their windows end by midnight, such as 21:00 plus
        // twelve quarter hours, so applyZoom must not move them.
        EXPECT_EQ(s.windowStart, c.start) << c.zoom;
        EXPECT_EQ(s.posOf(c.t), c.pos) << c.zoom << " " << c.t.toString().toStdString();
    }
}

TEST(AttendanceTimeScale, TimeAtAPositionOnlyInsideTheScale)
{
    // Here x is a widget coordinate that includes the 70 px label column: 325 - 70 = 255 px, or
    // 510 minutes, is 08:30. The scale takes in x = 70 but not x = 790, so the last hit is 719 px,
    // 23:58. On a miss the time passed in stays at 00:00.
    struct Case { int x; bool inside; QTime t; };
    const Case cases[] = {
        {70, true, QTime(0, 0)}, {325, true, QTime(8, 30)}, {789, true, QTime(23, 58)},
        {69, false, QTime(0, 0)}, {790, false, QTime(0, 0)}, {0, false, QTime(0, 0)},
    };
    const AttendanceTimeScale s = frameScale();
    for (const Case &c : cases) {
        QTime t(0, 0);
        EXPECT_EQ(s.timeAt(c.x, t), c.inside) << c.x;
        EXPECT_EQ(t, c.t) << c.x;
    }
    AttendanceTimeScale unsized;
    QTime t(0, 0);
    EXPECT_FALSE(unsized.timeAt(100, t)) << "no division width before the first resize";
}

TEST(AttendanceTimeScale, ZoomStepsAndPaging)
{
    AttendanceTimeScale s = frameScale();
    EXPECT_FALSE(s.zoomIn()) << "step 0 is the coarsest";
    // At step 0 twelve divisions of two hours cover the whole day, so there is nothing later to
    // page to.
    EXPECT_FALSE(s.pageLater()) << "no paging before the first zoom change";
    const int minutes[] = {60, 30, 15, 10, 5};
    for (int m : minutes) {
        // zoomOut raises zoomIndex and so gives a division fewer minutes; zoomIn goes back towards
        // the two-hour divisions of step 0.
        ASSERT_TRUE(s.zoomOut());
        EXPECT_EQ(s.minutesPerDivision, m);
        EXPECT_EQ(s.divisionsPerDay, 1440 / m);
    }
    EXPECT_FALSE(s.zoomOut()) << "step 5 is the finest";
    EXPECT_EQ(s.zoomIndex, 5);

    AttendanceTimeScale h = frameScale();
    h.zoomOut();  // 1 h a division, 00:00-12:00
    EXPECT_FALSE(h.pageEarlier());
    // A page moves the window by one division, not by its whole width. With 24 divisions a day and
    // 12 in the window, 12 moves bring the start to 12:00 and the end to division 24, midnight,
    // where paging stops.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(h.pageLater()) << i;
    EXPECT_EQ(h.windowStart, QTime(12, 0));
    EXPECT_EQ(h.lastDivision, 24);
    EXPECT_FALSE(h.pageLater());
    ASSERT_TRUE(h.pageEarlier());
    EXPECT_EQ(h.windowStart, QTime(11, 0));
}

TEST(AttendanceTimeScale, AZoomThatWouldPassMidnightEndsTheWindowThere)
{
    struct Case { QTime start; int zoom; QTime expected; int first; };
    // A start between divisions goes down to the one before it: 10:47 becomes 10:45, division 645
    // / 15 = 43. A window that would run past 24:00 is pulled back: at step 3 it is 3 h long, so
    // 22:40 becomes 21:00, division 1260 / 15 = 84, and its end is 84 + 12 = 96, the last quarter
    // hour's end.
    const Case cases[] = {
        {QTime(22, 40), 3, QTime(21, 0), 84},
        {QTime(10, 47), 3, QTime(10, 45), 43},
        {QTime(13, 0), 1, QTime(12, 0), 12},
        {QTime(23, 30), 5, QTime(23, 0), 276},
        {QTime(18, 0), 0, QTime(0, 0), 0},
    };
    for (const Case &c : cases) {
        AttendanceTimeScale s = frameScale();
        s.windowStart = c.start;
        s.zoomIndex = c.zoom;
        s.applyZoom();
        EXPECT_EQ(s.windowStart, c.expected) << c.start.toString().toStdString();
        EXPECT_EQ(s.firstDivision, c.first) << c.start.toString().toStdString();
        EXPECT_EQ(s.lastDivision, c.first + 12);
    }
}

TEST(AttendanceDateFilter, RangesOfAtMost31Dates)
{
    // An empty result stands for a refused range, a shorter one for a cut range. 1 January to 1
    // February is 32 dates and loses its last; 15 January to 20 February is 17 + 20 = 37 and gives
    // none. 31 January to 1 March 2024 is 1 + 29 + 1 = 31 and fits. 30 December to 2 January is
    // refused although it has just 4 dates.
    struct Case { QDate start; QDate end; int count; QDate last; };
    const Case cases[] = {
        {QDate(2024, 3, 7), QDate(2024, 3, 9), 3, QDate(2024, 3, 9)},
        {QDate(2024, 3, 1), QDate(2024, 3, 31), 31, QDate(2024, 3, 31)},
        {QDate(2024, 1, 30), QDate(2024, 2, 29), 31, QDate(2024, 2, 29)},
        {QDate(2024, 1, 1), QDate(2024, 2, 1), 31, QDate(2024, 1, 31)},  // cut after the 31st date
        {QDate(2023, 2, 27), QDate(2023, 3, 30), 31, QDate(2023, 3, 29)},
        {QDate(2024, 1, 15), QDate(2024, 2, 20), 0, QDate()},            // more than 31 in two months
        {QDate(2024, 1, 31), QDate(2024, 3, 1), 31, QDate(2024, 3, 1)},  // three months, fits whole
        {QDate(2024, 1, 15), QDate(2024, 3, 10), 0, QDate()},            // three months, too long
        {QDate(2024, 3, 9), QDate(2024, 3, 7), 0, QDate()},              // end before start
        {QDate(2023, 12, 30), QDate(2024, 1, 2), 0, QDate()},            // across a year
        {QDate(), QDate(2024, 1, 2), 0, QDate()},
    };
    for (const Case &c : cases) {
        const QList<QDate> d = AttendanceDateFilter::datesBetween(c.start, c.end);
        EXPECT_EQ(d.size(), c.count) << c.start.toString().toStdString() << " " << c.end.toString().toStdString();
        if (!d.isEmpty()) {
            // A cut takes dates off the end, so a list that is not empty begins with the start
            // asked for and has no gaps.
            EXPECT_EQ(d.first(), c.start);
            EXPECT_EQ(d.last(), c.last);
            for (int i = 1; i < d.size(); ++i)
                EXPECT_EQ(d.at(i - 1).addDays(1), d.at(i)) << "consecutive";
        }
    }
    // The array starts with Monday at index 0, while restDays answers with weekday numbers from 1
    // as QDate::dayOfWeek counts them. The false entries at 5 and 6 therefore come out as 6 and 7,
    // Saturday and Sunday.
    const bool working[7] = {true, true, true, true, true, false, false};
    EXPECT_EQ(AttendanceDateFilter::restDays(working), (QList<int>{6, 7}));
}

// The date popup: both dates today, Sunday first in the week's rows with each box on its own
// weekday, Monday to Friday ticked as working days, and closing it only hides it.
TEST(AttendanceDateFilter, ThePopupFormAndItsRestDays)
{
    FaceOption popup;
    EXPECT_EQ(popup.getStartTime(), QDate::currentDate());
    EXPECT_EQ(popup.getEndTime(), QDate::currentDate());
    EXPECT_EQ(popup.getRestDays(), (QList<int>{6, 7}));
    EXPECT_EQ(popup.getAllDate(), QList<QDate>{QDate::currentDate()});
    // The boxes are listed in layout order from left to right, and weekdays holds the number
    // dayBox takes for the same place, with Sunday as 7. A box moved in the form without its
    // weekday shows up as a mismatch between the two.
    struct Row
    {
        const char *layout;
        QStringList boxes;
        QList<int> weekdays;
    } rows[] = {{"horizontalLayout_4", {"m_pCheckSun", "m_pCheckMon", "m_pCheckTue", "m_pCheckWed"}, {7, 1, 2, 3}},
                {"horizontalLayout_5", {"m_pCheckThu", "m_pCheckFri", "m_pCheckSat"}, {4, 5, 6}}};
    for (const Row &r : rows) {
        auto *layout = popup.findChild<QHBoxLayout *>(r.layout);
        ASSERT_NE(layout, nullptr) << r.layout;
        for (int i = 0; i < r.boxes.size(); ++i) {
            // A layout item that is a spacer has no widget, and the cast then gives null; the
            // assertion below ends the test before the box is used.
            auto *box = qobject_cast<QCheckBox *>(layout->itemAt(i)->widget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), r.boxes.at(i));
            EXPECT_EQ(box, popup.dayBox(r.weekdays.at(i))) << "the box of its own weekday";
        }
    }
    for (const char *name : {"m_pLabStartTime", "m_pLabEndTime", "m_pLabWorkingDay"})
        EXPECT_NE(popup.findChild<QLabel *>(name), nullptr) << name;
    // Weekday numbers run from 1 to 7 inclusive. With no working day ticked, each weekday counts
    // as a rest day.
    for (int d = 1; d <= 7; ++d)
        popup.dayBox(d)->setChecked(false);
    EXPECT_EQ(popup.getRestDays(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    popup.show();
    popup.close();
    EXPECT_TRUE(popup.isHidden());
    EXPECT_FALSE(popup.dayBox(1)->isChecked()) << "the settings stay for the next showing";
}

// One person with the given captures on 7 March 2024 in a model of its own.
class TimeLineWidget : public ::testing::Test
{
protected:
    // Builds a capture record from two clock times taken as UTC. An end earlier than the start is
    // moved to the next day, so 23:50:00 to 00:10:00 ends on 8 March, while equal times stay on 7
    // March. The start second also serves as the UUId, so captures with the same start share one.
    static QJsonObject snap(qint64 person, const char *from, const char *to)
    {
        const QDate day(2024, 3, 7);
        const QDateTime s(day, QTime::fromString(from, "hh:mm:ss"), Qt::UTC);
        QDateTime e(day, QTime::fromString(to, "hh:mm:ss"), Qt::UTC);
        if (e < s)
            e = e.addDays(1);
        return QJsonObject{{"UUId", double(s.toSecsSinceEpoch())}, {"Chn", 0},
                           {"StartTime", double(s.toSecsSinceEpoch())}, {"EndTime", double(e.toSecsSinceEpoch())},
                           {"MatchedFaceId", double(person)}, {"Similarity", 90}};
    }
    // Fills the model before the line asks it for person 5: dates, duty hours and the person
    // first, then the captures. updateData comes last, once the model is complete and the line has
    // its size. A width of 880 gives the 60 px divisions the expected positions are based on.
    void load(const QJsonArray &snaps)
    {
        model.updateHeaderData(dates);
        model.setInitTime(QTime(8, 30), QTime(17, 30), {});
        model.setPersonInfo({QJsonObject{{"Id", 5}, {"Name", "Ann"}, {"GrpId", 1}}}, {});
        model.setInfo(snaps);
        line.setModel(&model);
        line.resize(880, 775);
        line.show();  // the scale takes its division width from the first resize
        line.updateData(5, dates, QTime(8, 30), QTime(17, 30));
    }
    // Reads 5 px below the top of a row, where the thin grey scale line runs. A mark covers the
    // top 11 px of the row and hides that line, so the pixel has the mark's colour or else the
    // grey.
    QColor at(const QImage &img, int x, int row = 0) { return img.pixelColor(x, row * line.rowHeight + 5); }

    QList<QDate> dates{QDate(2024, 3, 6), QDate(2024, 3, 7)};
    BvAttendanceTableModel model;
    // Declared after the model because members are destroyed in reverse order: the line, which is
    // given a pointer to the model, goes first.
    BvAttendanceTimeLine line;
};

TEST_F(TimeLineWidget, MarksAreGreenOutsideAndRedInsideTheDutyHours)
{
    // One capture before duty, one inside, one that starts inside but ends at 17:40, after the
    // 17:30 limit, and one over midnight. Crossing a limit is enough to turn a mark green.
    load({snap(5, "07:50:00", "08:05:00"), snap(5, "12:00:00", "12:10:00"), snap(5, "17:20:00", "17:40:00"),
          snap(5, "23:50:00", "00:10:00")});
    const QImage img = line.grab().toImage();
    // The stored positions include the 70 px label column: 08:30 is 70 + 255 and 17:30 is 70 +
    // 1050 / 2.
    EXPECT_EQ(line.onDutyX, 325);
    EXPECT_EQ(line.offDutyX, 70 + 525);
    struct Case { QTime t; QColor colour; };
    const Case cases[] = {{QTime(7, 55), Qt::green}, {QTime(12, 5), Qt::red}, {QTime(17, 35), Qt::green},
                          {QTime(23, 55), Qt::green}, {QTime(14, 0), QColor(199, 214, 222)}};
    for (const Case &c : cases)
        EXPECT_EQ(at(img, 70 + line.ChangeTimeToPos(c.t.hour(), c.t.minute(), c.t.second()), 1), c.colour)
            << c.t.toString().toStdString();
    EXPECT_EQ(at(img, 100, 0), QColor(199, 214, 222)) << "the other date has no marks";
}

TEST_F(TimeLineWidget, ADutyTimeOutsideTheWindowDrawsNoLine)
{
    load({});
    // Step 5 shows a single hour, here 12:00 to 13:00, so both duty times fall outside it. The
    // grab paints the line so that the positions read afterwards belong to this window; -1 stands
    // for no line.
    line.scale.zoomIndex = 5;
    line.scale.windowStart = QTime(12, 0);
    line.scale.applyZoom();
    line.grab();
    EXPECT_EQ(line.onDutyX, -1);
    EXPECT_EQ(line.offDutyX, -1);
}

TEST_F(TimeLineWidget, AReleasePlaysTheFirstCaptureEndingAfterTheClickedTime)
{
    load({snap(5, "08:00:00", "08:00:10"), snap(5, "12:00:00", "12:00:10")});
    QSignalSpy played(&line, &BvAttendanceTimeLine::readyPlay);
    // Row selection depends on the height within the row: 3 px below its top is a hit, and the
    // press at 15 px further down is not.
    const int y = line.rowHeight + 3;  // the second date's row
    struct Case { QTime click; bool plays; QTime start; QTime end; };
    // Playback starts at the clicked time, not at the capture's own start, and runs to the end of
    // the first capture that ends later: a click at 09:00 gives 09:00 to 12:00:10. After 12:00:10
    // no capture is left, so 13:00 sends nothing. At 2 minutes a pixel the whole hours survive the
    // way to a pixel and back.
    const Case cases[] = {{QTime(9, 0), true, QTime(9, 0), QTime(12, 0, 10)},
                          {QTime(7, 0), true, QTime(7, 0), QTime(8, 0, 10)},
                          {QTime(13, 0), false, QTime(), QTime()}};
    for (const Case &c : cases) {
        played.clear();
        const int x = 70 + line.ChangeTimeToPos(c.click.hour(), c.click.minute(), 0);
        QTest::mousePress(&line, Qt::LeftButton, {}, QPoint(x, y));
        ASSERT_TRUE(line.rowSelected);
        EXPECT_EQ(line.selectedDate, dates.at(1));
        QTest::mouseRelease(&line, Qt::LeftButton, {}, QPoint(x, y));
        ASSERT_EQ(played.count(), c.plays ? 1 : 0) << c.click.toString().toStdString();
        if (c.plays) {
            const auto h = played.at(0).at(0).value<BvAttendanceObj::HumanType>();
            EXPECT_EQ(h.startTime, c.start);
            EXPECT_EQ(h.endTime, c.end);
        }
    }
    QTest::mousePress(&line, Qt::LeftButton, {}, QPoint(300, line.rowHeight + 15));
    EXPECT_FALSE(line.rowSelected) << "15 px below a row's top is between rows";
    played.clear();
    // Playback hangs on the row chosen by the press: with none selected the release sends no
    // request, though a capture ends after the time at x = 300.
    QTest::mouseRelease(&line, Qt::LeftButton, {}, QPoint(300, line.rowHeight + 15));
    EXPECT_EQ(played.count(), 0);
}

TEST_F(TimeLineWidget, AnUnknownPersonLeavesTheLineEmpty)
{
    load({snap(5, "08:00:00", "08:00:10")});
    // The new duty times passed along are not taken over: for a person the model does not hold,
    // the line drops its dates and captures but keeps 08:30 from the load.
    line.updateData(99, dates, QTime(9, 0), QTime(18, 0));
    EXPECT_TRUE(line.dates.isEmpty());
    EXPECT_TRUE(line.captures.isEmpty());
    EXPECT_EQ(line.onDutyTime, QTime(8, 30)) << "duty times unchanged";
}

}  // namespace

#include "attendancepage/BvAttendance.h"

namespace {

// A page answer moves the next page's start by the records it really holds: a device that claims
// more than it sent must not make the following page skip the ones it left out.
TEST(AttendancePagePaging, TheNextStartFollowsTheRecordsReceived)
{
    struct Case { int claimed; int sent; int received; int snapshots; };
    // The received count is the claimed one held between 0 and the number sent: 200 claimed with
    // 50 sent counts 50, 10 claimed with 30 sent counts 10, and -5 counts 0. The snapshots
    // themselves are all kept, so 30 are stored in the third case although the count moves by 10.
    const Case cases[] = {{200, 200, 200, 200}, {200, 50, 50, 50}, {10, 30, 10, 30}, {-5, 3, 0, 3}};
    for (const Case &c : cases) {
        BvAttendanceTableModel model;
        BvAttendance page;
        page.setModel(&model);
        page.parseAttendanceObj_SearchSnapedFaces(QJsonObject{{"Count", 450}});
        // The remaining count falls by the size of the page requested, not by what arrives: 450 -
        // 200 = 250 after the first request and 250 - 200 = 50 after the second, the same in each
        // case.
        EXPECT_EQ(page.remainingCount(), 250) << "the first page of 200 is asked for at once";
        QJsonArray list;
        for (int i = 0; i < c.sent; ++i)
            list.append(QJsonObject{{"UUId", i}, {"MatchedFaceId", 0}, {"StartTime", 0}, {"EndTime", 1}});
        page.parseAttendanceObj_GetSnapedFaces(QJsonObject{{"Count", c.claimed}, {"SnapedFaceInfo", list}});
        EXPECT_EQ(page.receivedCount(), c.received) << c.claimed << "/" << c.sent;
        EXPECT_EQ(page.snapshots().size(), c.snapshots);
        EXPECT_EQ(page.remainingCount(), 50) << "the second page of 200 went out";
    }
}

}  // namespace

#include "attendancepage/BvAttendanceScroll.h"
#include "widgets/buttons/SSToolButton.h"

namespace {

// The frame's buttons drive the time line; its axis reads the time line at paint time.
TEST(AttendanceTimeLineFrame, ButtonsStepTheScaleAndTheAxisFollows)
{
    BvAttendanceScroll frame;
    frame.resize(1000, 840);
    frame.show();
    BvAttendanceTimeLine *line = frame.timeLine();
    // The time line holds a pointer back to its frame, and it must be this frame, since the
    // buttons and the axis belong to one and the scale to the other.
    ASSERT_EQ(line->frame, &frame);
    // Lets pending layout and resize events run before the button positions are read. Two of the
    // buttons keep their distance from the right edge, hence 1000 - 69 and 1000 - 21.
    QApplication::processEvents();
    EXPECT_EQ(frame.earlierButton()->geometry(), QRect(36, 5, 20, 20));
    EXPECT_EQ(frame.laterButton()->geometry(), QRect(1000 - 69, 5, 20, 20));
    EXPECT_EQ(frame.coarserButton()->geometry(), QRect(1000 - 21, 5, 20, 20));

    // Each step works on the scale the step before it left behind, so the order of the rows
    // matters. The first row has no button and checks the state after showing.
    struct Step { SSToolButton *button; int zoom; QTime start; const char *first; const char *last; };
    const Step steps[] = {
        {nullptr, 0, QTime(0, 0), "00:00", "00:00"},
        {frame.coarserButton(), 0, QTime(0, 0), "00:00", "00:00"},  // already the coarsest
        {frame.finerButton(), 1, QTime(0, 0), "00:00", "12:00"},
        {frame.laterButton(), 1, QTime(1, 0), "01:00", "13:00"},
        {frame.earlierButton(), 1, QTime(0, 0), "00:00", "12:00"},
        {frame.earlierButton(), 1, QTime(0, 0), "00:00", "12:00"},  // the first division of the day
    };
    for (const Step &s : steps) {
        if (s.button)
            s.button->click();
        // Paints the frame so that the labels read below match the scale after the click and not
        // the one before it.
        frame.grab();
        EXPECT_EQ(line->scale.zoomIndex, s.zoom);
        EXPECT_EQ(line->scale.windowStart, s.start);
        // Twelve divisions have thirteen borders, and each gets a label. At step 0 the last border
        // is 24:00, which is written as 00:00, the same text as the first.
        ASSERT_EQ(frame.axisLabels().size(), 13);
        EXPECT_EQ(frame.axisLabels().first(), QString::fromLatin1(s.first));
        EXPECT_EQ(frame.axisLabels().last(), QString::fromLatin1(s.last));
    }
}

}  // namespace

namespace {

// The plain way to draw the time line, one painter call per item in drawing order; the widget's
// cached and laid-out picture must come out the same, pixel for pixel.
QImage plainPicture(BvAttendanceTimeLine &line)
{
    // The reference reads the duty line positions from the widget instead of working them out, so
    // it has to be called after the widget has painted its current state.
    QImage img(line.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(line.palette().color(line.backgroundRole()));
    QPainter p(&img);
    QFont f = line.font();
    f.setPixelSize(12);
    p.setFont(f);
    const QFontMetrics metrics(f);
    const int lw = line.labelWidth, rh = line.rowHeight, scaleW = line.scale.scaleWidth();
    for (int r = 0; r < line.dates.size(); ++r) {
        p.setPen(line.rowSelected && line.dates.at(r) == line.selectedDate ? QColor(Qt::red) : QColor(0, 43, 54));
        const QString label = line.dates.at(r).toString("MM.dd");
        // A QPoint given to drawText is the baseline, so the ascent is added to put the top of the
        // text at the top of the row. Taking off the text width makes the label end at the scale's
        // left edge.
        p.drawText(QPoint(lw - metrics.horizontalAdvance(label), r * rh + metrics.ascent()), label);
        p.fillRect(QRect(lw, r * rh + 5, scaleW + 1, 1), QColor(199, 214, 222));
    }
    // Duty lines are 2 px wide and skipped at -1, when the time is outside the window. They come
    // before the marks, so a mark drawn at the same place covers them.
    for (int x : {line.onDutyX, line.offDutyX})
        if (x >= 0)
            p.fillRect(QRect(x - 1, 0, 2, img.height()), Qt::black);
    p.fillRect(QRect(lw - 1, 0, 2, img.height()), Qt::black);
    for (auto it = line.captures.constBegin(); it != line.captures.constEnd(); ++it) {
        const BvAttendanceObj::HumanType &c = it.value();
        // A capture without a start or end time ends the whole loop, so those after it in the map
        // are not drawn either.
        if (c.startTime.isNull() || c.endTime.isNull())
            break;
        QTime end = c.endTime;
        // A capture that starts and ends within the same minute gets a mark of half a minute from
        // its start: 00:20:00 to 00:20:03 is drawn to 00:20:30. Near midnight addSecs wraps, so a
        // start of 23:59:45 gives an end of 00:00:15, before the start.
        if (c.startTime.hour() == c.endTime.hour() && c.startTime.minute() == c.endTime.minute()
            && c.startTime.second() - c.endTime.second() <= 14)
            end = c.startTime.addSecs(30);
        const bool midnight = c.endDateTime.date().dayOfYear() > c.startDateTime.date().dayOfYear();
        int left = lw + line.scale.posOf(c.startTime);
        // Over midnight the right end is the start plus 24 hours, well past the scale, and is cut
        // to the image below. At step 0 and 880 px, 23:50 begins at 70 + 715 = 785 and ends at 785
        // + 720, so the mark is drawn to the last column, 879.
        int right = midnight ? lw + line.scale.posOf(c.startTime.hour() + 24, c.startTime.minute(), c.startTime.second())
                             : lw + line.scale.posOf(end);
        // The colour goes by the capture's own end and not the lengthened one. An unset QTime
        // sorts before midnight, so without duty times each end is later than the limit and the
        // marks are green.
        const bool green = midnight || c.startTime < line.onDutyTime || c.endTime > line.offDutyTime;
        // The wrapped end from above lies left of the start. Swapping the two turns that mark into
        // a bar across the row instead of dropping it.
        if (right < left)
            std::swap(left, right);
        // The cut is at the image's edge, not at the scale's left end, so a mark before the window
        // may reach into the label column. A mark wholly outside the image ends up with left
        // greater than right and is not drawn; otherwise both end columns belong to it, hence the
        // + 1.
        left = qMax(0, left);
        right = qMin(img.width() - 1, right);
        if (left <= right)
            p.fillRect(QRect(left, line.getRank(it.key()) * rh, right - left + 1, 11), green ? Qt::green : Qt::red);
    }
    return img;
}

TEST_F(TimeLineWidget, EveryWayOfDrawingGivesThePlainPicture)
{
    QJsonArray snaps;
    // Dense overlapping marks, short ones, one over midnight, and early ones that fall left of the
    // scale when the window starts later in the day.
    for (int i = 0; i < 200; ++i) {
        // The starts are 290 s apart, from 06:00:00 to 22:01:50 for the last. Every third capture
        // lasts 5 s and the others 40 s, so most stay within one minute and some cross into the
        // next.
        const QTime t = QTime(6, 0).addSecs(i * 290);
        snaps.append(snap(5, t.toString("hh:mm:ss").toLatin1(), t.addSecs(i % 3 ? 40 : 5).toString("hh:mm:ss").toLatin1()));
    }
    snaps.append(snap(5, "23:50:00", "00:10:00"));
    snaps.append(snap(5, "00:20:00", "00:20:03"));
    // Short, just before midnight: its half minute ends after midnight, so it spans the row.
    snaps.append(snap(5, "23:59:45", "23:59:50"));
    load(snaps);
    // The steps run one after another on the same widget, each on top of the state left by the
    // last, so moving or removing one changes what the later ones draw.
    struct Case { const char *name; std::function<void()> step; };
    const Case cases[] = {
        {"as loaded", [] {}},
        {"zoomed out twice", [&] { line.btnZoomOut(); line.btnZoomOut(); }},
        {"paged later", [&] { line.btnForward(); line.btnForward(); line.btnForward(); }},
        // Back to a zoom step drawn before, at another window start.
        {"zoomed back in", [&] { line.btnZoomIn(); line.btnZoomIn(); }},
        {"finest, at noon", [&] {
             line.scale.zoomIndex = 5;
             line.scale.windowStart = QTime(12, 0);
             line.scale.applyZoom();
         }},
        {"a row selected", [&] {
             // The selection is set directly on the fields, without a press; the label of 7 March
             // must turn red even if the rest of the picture is reused.
             line.rowSelected = true;
             line.selectedDate = dates.at(1);
         }},
        {"other duty times", [&] { line.setDutyTime(QTime(6, 30), QTime(20, 0)); }},
        {"no duty times", [&] { line.setDutyTime(QTime(), QTime()); }},
        {"another palette", [&] {
             QPalette pal = line.palette();
             // The background is part of the picture, so a palette change has to reach a picture
             // kept from before.
             pal.setColor(line.backgroundRole(), QColor(214, 226, 236));
             line.setPalette(pal);
         }},
        {"a smaller widget", [&] { line.resize(500, 300); }},
        // The marks follow captures that change after they were loaded.
        {"a capture added to the record, the person chosen again", [&] {
             const qint64 at = QDateTime(dates.at(0), QTime(12, 20), Qt::UTC).toSecsSinceEpoch();
             // The capture goes into the model's record for the person, and updateData then brings
             // it to the line. 12:20 lies in the hour from noon that the finest step chose, so the
             // new mark is in view.
             model.getAttendanceForId(5)->addCapture(BvAttendanceObj::capture(quint32(at), quint32(at + 600)));
             line.updateData(5, dates, QTime(8, 30), QTime(17, 30));
         }},
        {"the captures replaced without choosing the person", [&] {
             auto changed = line.captures;
             const qint64 at = QDateTime(dates.at(1), QTime(12, 40), Qt::UTC).toSecsSinceEpoch();
             changed.insert(dates.at(1), BvAttendanceObj::capture(quint32(at), quint32(at + 900)));
             // The map is assigned with no call to the widget, so a kept picture has to be checked
             // against the captures themselves and not just renewed in updateData.
             line.captures = changed;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.step();
        const QSize size = line.size();
        // Through the painter (a clip of more than one rectangle: everything but the first
        // pixel), the changed picture drawn, then once more from the picture kept by the first.
        const int directBefore = line.directPaints;
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied), copied(size, drawn.format());
        for (QImage *img : {&drawn, &copied}) {
            QPainter p(img);
            p.setClipRegion(QRegion(img->rect()) - QRegion(0, 0, 1, 1));
            line.render(&p);
        }
        EXPECT_EQ(line.directPaints, directBefore);
        // Written straight into the image's pixels.
        QImage direct(size, QImage::Format_ARGB32_Premultiplied);
        line.render(&direct);
        EXPECT_EQ(line.directPaints, directBefore + 1);
        // A part of the widget at an offset in a larger image: only that part is written.
        const QRect part(QPoint(size.width() / 8, size.height() / 5), QSize(size.width() / 2, size.height() / 2));
        const QPoint at(7, 11);
        // The image is 20 px larger each way and filled with one opaque colour the widget does not
        // use, so a pixel written outside the part can be told from an untouched one.
        QImage partial(size + QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
        const QRgb untouched = qRgb(1, 2, 3);
        partial.fill(untouched);
        // render puts the top left corner of the region at the offset, so widget pixel (110, 155)
        // lands on (7, 11) of the image.
        line.render(&partial, at, QRegion(part));
        EXPECT_EQ(line.directPaints, directBefore + 2);

        // Drawn after the widget's own paints, which bring the duty line positions it reads up to
        // date.
        const QImage plain = plainPicture(line);
        struct Shown { const char *name; const QImage *img; QPoint origin; QRect area; };
        // The origin turns a widget coordinate into one of the image compared: for the part it is
        // (7, 11) - (110, 155) = (-103, -144). The two clipped images skip column 0, because their
        // first pixel lies outside the clip, was not written and has no defined value.
        const Shown shown[] = {{"direct", &direct, {}, plain.rect()},
                               {"drawn", &drawn, {}, plain.rect().adjusted(1, 0, 0, 0)},
                               {"copied", &copied, {}, plain.rect().adjusted(1, 0, 0, 0)},
                               {"part", &partial, at - part.topLeft(), part}};
        for (const Shown &s : shown) {
            // Differences are added up and checked once per image, so a wrong picture gives one
            // failure with a count and not one for each pixel.
            int differing = 0;
            for (int y = s.area.top(); y <= s.area.bottom(); ++y)
                for (int x = s.area.left(); x <= s.area.right(); ++x)
                    differing += s.img->pixel(QPoint(x, y) + s.origin) != plain.pixel(x, y);
            EXPECT_EQ(differing, 0) << s.name;
        }
        int outside = 0;
        for (int y = 0; y < partial.height(); ++y)
            for (int x = 0; x < partial.width(); ++x)
                outside += !QRect(at, part.size()).contains(x, y) && partial.pixel(x, y) != untouched;
        EXPECT_EQ(outside, 0) << "written outside the part asked for";
    }
}

}  // namespace

#include "attendancepage/BvAttendanceDelegate.h"
#include "model/bvTreeKinds.h"

#include <QStandardItemModel>
#include <QTimeEdit>
#include <QTreeView>

namespace {

// Makes the protected initStyleOption callable, so the test can ask the style for the indicator's
// place with the same option the delegate fills in.
struct ProbeDelegate : BvAttendanceDelegate
{
    using BvAttendanceDelegate::BvAttendanceDelegate;
    using BvAttendanceDelegate::initStyleOption;
};

// The channel tree's check boxes: a press inside the indicator toggles the attendance role (a
// partly checked group becomes checked), the release changes nothing, a press beside it and the
// root row leave the role alone.
TEST(AttendanceTreeDelegate, APressInsideTheIndicatorTogglesTheAttendanceCheck)
{
    QStandardItemModel model;
    auto *root = new QStandardItem("root");
    // The root carries a text in the role where a channel has a check state. It is still user
    // checkable by its flags, so it is the role's value that has to keep the box away.
    root->setData("UnShowCheckBox", AttendanceCheckRole);
    root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    model.appendRow(root);
    auto *ch = new QStandardItem("channel");
    ch->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    model.appendRow(ch);
    QTreeView view;
    auto *delegate = new ProbeDelegate(&view);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    const QModelIndex chIndex = model.indexFromItem(ch);
    // The place of the box is asked from the style and not written as numbers, as it differs
    // between styles. The rectangle is set before initStyleOption, which adds what the item shows,
    // and the result is in view coordinates like the mouse positions.
    auto indicator = [&](const QModelIndex &i) {
        QStyleOptionViewItem o;
        o.initFrom(&view);
        o.rect = view.visualRect(i);
        o.widget = &view;
        delegate->initStyleOption(&o, i);
        return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, &view);
    };
    struct Case { int before; QEvent::Type type; bool inside; int after; };
    // States are Qt::CheckState numbers: 0 and the partial 1 both go to 2, and 2 goes to 0. A
    // double click toggles as well, since Qt sends it in place of the second press when clicking
    // fast; without it each second quick click would be lost.
    const Case cases[] = {{0, QEvent::MouseButtonPress, true, 2},         {1, QEvent::MouseButtonPress, true, 2},
                          {2, QEvent::MouseButtonPress, true, 0},         {0, QEvent::MouseButtonRelease, true, 0},
                          {2, QEvent::MouseButtonDblClick, true, 0},      {0, QEvent::MouseButtonPress, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.type << " " << c.inside);
        ch->setData(c.before, AttendanceCheckRole);
        const QRect box = indicator(chIndex);
        ASSERT_TRUE(box.isValid());
        // The press beside the box stays in the same row at the same height, 2 px from the right
        // end, so the horizontal position alone decides.
        const QPoint at = c.inside ? box.center() : QPoint(view.visualRect(chIndex).right() - 2, box.center().y());
        QMouseEvent e(c.type, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QStyleOptionViewItem o;
        o.initFrom(&view);
        o.rect = view.visualRect(chIndex);
        o.widget = &view;
        // The return value follows the position and not the change: a release inside the box is
        // reported as handled although the state stays at 0.
        EXPECT_EQ(delegate->editorEvent(&e, &model, o, chIndex), c.inside);
        EXPECT_EQ(ch->data(AttendanceCheckRole).toInt(), c.after);
    }
    QMouseEvent e(QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QStyleOptionViewItem o;
    o.rect = view.visualRect(model.indexFromItem(root));
    o.widget = &view;
    EXPECT_FALSE(delegate->editorEvent(&e, &model, o, model.indexFromItem(root))) << "the root has no check box";
    EXPECT_EQ(root->data(AttendanceCheckRole).toString(), "UnShowCheckBox");
}

// The duty times a search uses are those of the last refresh; a refresh with the end before the
// start says so and leaves the time line's lines as they were.
TEST(AttendancePageForm, RefreshTakesTheDutyTimesAndTheSimilarityKeepsTwoDigits)
{
    BvAttendanceTableModel model;
    BvAttendance page;
    page.setModel(&model);
    EXPECT_EQ(page.OnTime->time(), QTime(8, 30));
    EXPECT_EQ(page.OffTime->time(), QTime(17, 30));
    EXPECT_EQ(page.m_pEditSimilarity->text(), "70");
    EXPECT_TRUE(page.m_pLinePage->isHidden()) << "no pages before persons are loaded";
    page.OnTime->setTime(QTime(9, 0));
    // The edit fields and the times in use are separate: editing changes the field, and onDuty()
    // answers with the old value until the button is clicked.
    EXPECT_EQ(page.onDuty(), QTime(8, 30)) << "not before the refresh";
    page.OffTime->setTime(QTime(8, 0));
    page.timeLine()->dates = {QDate(2024, 3, 1)};  // a person shown
    page.timeLine()->setDutyTime(QTime(8, 30), QTime(17, 30));
    // This refresh has 09:00 to 08:00. The page and the model take the pair as it is, and the time
    // line alone keeps its 08:30 and 17:30.
    page.m_pBtnRefresh->click();
    EXPECT_EQ(page.onDuty(), QTime(9, 0));
    EXPECT_EQ(page.offDuty(), QTime(8, 0));
    EXPECT_EQ(model.onDutyTime, QTime(9, 0)) << "the model takes them all the same";
    EXPECT_EQ(page.timeLine()->onDutyTime, QTime(8, 30)) << "the time line keeps its lines";
    // With the end after the start again, the same button now moves the time line's lines too.
    page.OffTime->setTime(QTime(18, 0));
    page.m_pBtnRefresh->click();
    EXPECT_EQ(page.timeLine()->offDutyTime, QTime(18, 0));

    struct Typed { const char *text; const char *shown; };
    // Keys arrive one at a time and one that would take the value above 100 is refused: 101 stops
    // at 10, and 555 stops at 55. Three digits are possible just for 100.
    const Typed typed[] = {{"7", "7"}, {"99", "99"}, {"100", "100"}, {"101", "10"}, {"555", "55"}};
    for (const Typed &t : typed) {
        // The selected 0 is replaced by the first key, so each text starts from an empty field in
        // effect.
        page.m_pEditSimilarity->setText("0");
        page.m_pEditSimilarity->selectAll();
        QTest::keyClicks(page.m_pEditSimilarity, t.text);
        EXPECT_EQ(page.m_pEditSimilarity->text(), t.shown) << t.text;
    }
}

}  // namespace

#include "attendancepage/BvAttendanceDetailTableModel.h"

namespace {

// The detail table: a day's captures in the order they were added, placeholders left out, the
// checked rows' summary, and the play button's press and release.
TEST(AttendanceDetailTable, RowsChecksAndThePlayButton)
{
    BvAttendanceTableModel stats;
    // 7 March 2024 is a Thursday and 9 March a Saturday, weekday 6, the one rest day passed to
    // setInitTime below.
    const QDate day(2024, 3, 7), rest(2024, 3, 9);
    stats.updateHeaderData({day, rest});
    stats.setInitTime(QTime(8, 30), QTime(17, 30), {6});
    stats.setPersonInfo({QJsonObject{{"Id", 5}, {"Name", "Ann"}, {"GrpId", 1}}}, {{1, QJsonObject{{"Name", "G"}}}});
    auto at = [&](const char *t) { return double(QDateTime(day, QTime::fromString(t, "hh:mm:ss"), Qt::UTC).toSecsSinceEpoch()); };
    // The noon capture is added before the one of 08:00, so sorting by time would give another
    // order than the expected 1, 2, 4. The second capture has no length but a real time and stays
    // a row; the third, 00:00:00 to 00:00:00, is the one left out.
    stats.setInfo(QJsonArray{
        QJsonObject{{"UUId", 1}, {"Chn", 0}, {"StartTime", at("12:00:00")}, {"EndTime", at("12:00:05")}, {"MatchedFaceId", 5}},
        QJsonObject{{"UUId", 2}, {"Chn", 0}, {"StartTime", at("08:00:00")}, {"EndTime", at("08:00:00")}, {"MatchedFaceId", 5}},
        QJsonObject{{"UUId", 3}, {"Chn", 0}, {"StartTime", at("00:00:00")}, {"EndTime", at("00:00:00")}, {"MatchedFaceId", 5}},
        QJsonObject{{"UUId", 4}, {"Chn", 1}, {"StartTime", at("18:00:00")}, {"EndTime", at("18:00:09")}, {"MatchedFaceId", 5}}});
    BvAttendanceDetailTableModel model;
    model.setInfo(5, day, nullptr, &stats);
    ASSERT_EQ(model.rowCount(), 3) << "the capture of 00:00:00 to 00:00:00 carries no time";
    QList<int> ids;
    for (int r = 0; r < 3; ++r)
        ids << model.row(r)->uuid.toInt();
    EXPECT_EQ(ids, (QList<int>{1, 2, 4})) << "in the order they were added";
    EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), "2024-03-07 12:00:00");
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DisplayRole).isValid());
    // Person 9 enters the statistics through setFailInfo without captures. Such days hold a
    // placeholder, on the rest day and on the absent day alike, and neither may turn into a row
    // that could be checked or played.
    stats.setFailInfo({9});
    model.setInfo(9, rest, nullptr, &stats);
    EXPECT_EQ(model.rowCount(), 0) << "a rest day's placeholder is no row";
    model.setInfo(9, day, nullptr, &stats);
    EXPECT_EQ(model.rowCount(), 0) << "nor an absent day's";
    model.setInfo(77, day, nullptr, &stats);
    EXPECT_EQ(model.rowCount(), 0) << "a person the statistics do not hold";

    // The table was emptied by the unknown person, so person 5 is loaded again. The spy comes
    // after that, which keeps the load out of the recorded states.
    model.setInfo(5, day, nullptr, &stats);
    QSignalSpy summary(&model, &BvAttendanceDetailTableModel::checkStateToHeaderView);
    for (int r = 0; r < 3; ++r)
        model.setData(model.index(r, 0), 2, BvAttendanceDetailTableModel::kCheckRole);
    model.setData(model.index(1, 0), 0, BvAttendanceDetailTableModel::kCheckRole);
    QList<int> states;
    for (const QList<QVariant> &s : summary)
        states << s.at(0).toInt();
    // The summary is sent after each change: 0 for none, 1 for some and 2 for all rows checked.
    // Ticking three rows gives 1, 1, 2, and unticking the middle one gives 1 again.
    EXPECT_EQ(states, (QList<int>{1, 1, 2, 1}));
    EXPECT_EQ(model.getChkLs(), (QList<int>{0, 2}));
    EXPECT_FALSE(model.setData(model.index(0, 1), 2, Qt::DisplayRole));
    // The way back from the header: 2 checks all rows and 0 clears them, whatever the single rows
    // held before.
    model.headerViewStateToTable(2);
    EXPECT_EQ(model.getChkLs(), (QList<int>{0, 1, 2}));
    model.headerViewStateToTable(0);
    EXPECT_TRUE(model.getChkLs().isEmpty());

    BvAttendanceDetailDelegate delegate;
    QSignalSpy played(&delegate, &BvAttendanceDetailDelegate::playVideo);
    QStyleOptionViewItem o;
    o.rect = QRect(0, 0, 80, 30);
    // playRect gives the button's place inside a cell; its centre counts as a hit, and (2, 2) is
    // in the cell but beside the button.
    const QPoint inside = BvAttendanceDetailDelegate::playRect(o.rect).center(), outside(2, 2);
    struct Step { QEvent::Type type; QPoint at; bool handled; int played; };
    // A press is only remembered and reported as not handled. A release is reported as handled in
    // both places but sends playVideo just when it is on the button, so moving off before letting
    // go cancels. The second pair brings its own press, and the count goes from 0 to 1.
    const Step steps[] = {{QEvent::MouseButtonPress, inside, false, 0}, {QEvent::MouseButtonRelease, outside, true, 0},
                          {QEvent::MouseButtonPress, inside, false, 0}, {QEvent::MouseButtonRelease, inside, true, 1}};
    for (const Step &s : steps) {
        QMouseEvent e(s.type, s.at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(delegate.editorEvent(&e, &model, o, model.index(2, 4)), s.handled);
        EXPECT_EQ(played.count(), s.played);
    }
    // The signal carries the row of the index given to editorEvent, here 2.
    EXPECT_EQ(played.at(0).at(0).toInt(), 2);
}

}  // namespace
