// The month calendar: the 42-cell grid for months that start on every weekday and in leap
// years, navigation limits, clicks, drag selection, record marks, ranges and the Solar Hijri
// conversion beside it.
#include "widgets/calendar/BvCalendar.h"
#include "widgets/calendar/BvCalendarButton.h"

#include "common/ShowsPicture.h"
#include "common/ThemeStyleSheet.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Dates in failure messages.
void PrintTo(const QDate &d, std::ostream *os) { *os << d.toString(Qt::ISODate).toStdString(); }

namespace {

// month is the exact date the calendar is built with, so its day is also the cell expected to be
// selected. The other fields describe the grid around it.
struct MonthCase
{
    QDate month;
    int firstCell;        // cell of day 1 (Monday 1 ... Sunday 7)
    QDate firstShown;     // cell 0
    QDate lastShown;      // cell 41
};

// Adds nothing to the base class. It gives the parameterised test and its list of values a common
// name.
class CalendarGrid : public ::testing::TestWithParam<MonthCase>
{
};

TEST_P(CalendarGrid, PlacesTheMonthWithItsNeighbours)
{
    const MonthCase c = GetParam();
    BvCalendar calendar(c.month, false, false);
    const auto &cells = calendar.dayButtons();
    // An ASSERT, because the lines below index up to cell 41 and must not run on a shorter list.
    ASSERT_EQ(cells.size(), 42);
    // GetCurrentDate gives the first day of the shown month, not the date the calendar was built
    // with. The selected date is kept apart from it.
    EXPECT_EQ(calendar.GetCurrentDate(), QDate(c.month.year(), c.month.month(), 1));
    EXPECT_EQ(cells[c.firstCell]->getDate(), QDate(c.month.year(), c.month.month(), 1));
    EXPECT_EQ(cells[0]->getDate(), c.firstShown);
    EXPECT_EQ(cells[41]->getDate(), c.lastShown);
    // Consecutive days over all 42 cells, grey outside the month, red on weekends.
    for (int i = 0; i < 42; ++i) {
        const QDate d = cells[i]->getDate();
        EXPECT_EQ(d, c.firstShown.addDays(i)) << i;
        EXPECT_EQ(cells[i]->text(), QString::number(d.day()));
        // The order of these branches is the order of precedence. 30 June 2024 is a Sunday but
        // must be selected, not weekend; 31 January 2021, also a Sunday, must be grey when
        // February is shown.
        if (d == c.month)
            EXPECT_EQ(cells[i]->status(), StatusSelected) << i;
        else if (d.month() != c.month.month())
            EXPECT_EQ(cells[i]->status(), StatusOtherMonth) << i;
        else
            EXPECT_EQ(cells[i]->status(), d.dayOfWeek() >= 6 ? StatusWeekend : StatusWorkday) << i;
        // Qt numbers the days from Monday 1 to Sunday 7. The remainder by 7 moves Sunday to column
        // 0 and leaves Saturday in column 6.
        EXPECT_EQ(i % 7, d.dayOfWeek() % 7) << "column 0 is Sunday";
        EXPECT_TRUE(cells[i]->isEnabled());
    }
}

// February 2021 starts on a Monday, so its 28 days fill cells 1 to 28 and the last 13 cells run to
// 13 March. September 2024 starts on a Sunday, and its first day goes to cell 7, not 0, so a full
// row of August leads it.
INSTANTIATE_TEST_SUITE_P(
    EveryFirstWeekday, CalendarGrid,
    ::testing::Values(
        MonthCase{QDate(2021, 2, 10), 1, QDate(2021, 1, 31), QDate(2021, 3, 13)},   // Monday, 28 days
        MonthCase{QDate(2019, 1, 15), 2, QDate(2018, 12, 30), QDate(2019, 2, 9)},   // Tuesday
        MonthCase{QDate(2023, 2, 1), 3, QDate(2023, 1, 29), QDate(2023, 3, 11)},    // Wednesday
        MonthCase{QDate(2024, 2, 29), 4, QDate(2024, 1, 28), QDate(2024, 3, 9)},    // Thursday, leap
        MonthCase{QDate(2019, 2, 28), 5, QDate(2019, 1, 27), QDate(2019, 3, 9)},    // Friday
        MonthCase{QDate(2024, 6, 30), 6, QDate(2024, 5, 26), QDate(2024, 7, 6)},    // Saturday
        MonthCase{QDate(2024, 9, 1), 7, QDate(2024, 8, 25), QDate(2024, 10, 5)},    // Sunday: whole row
        MonthCase{QDate(2000, 2, 29), 2, QDate(2000, 1, 30), QDate(2000, 3, 11)},   // leap century
        MonthCase{QDate(2036, 12, 31), 1, QDate(2036, 11, 30), QDate(2037, 1, 10)}),
    [](const ::testing::TestParamInfo<MonthCase> &info) {
        // GoogleTest needs a distinct name of letters, digits or underscores for each value, so
        // the ISO form with its dashes would not do. Two cases with the same date would clash.
        return info.param.month.toString("yyyyMMdd").toStdString();
    });

TEST(Calendar, SelectedDaysOfNeighbouringMonthsKeepTheirMark)
{
    // 30 August 2024 lies in the leading row of September: it stays selected there.
    BvCalendar calendar(QDate(2024, 8, 30), false, false);
    calendar.setSelectDates({QDate(2024, 8, 30)});
    EXPECT_EQ(calendar.GetCurrentDate(), QDate(2024, 8, 1));
    // September's grid begins with 25 August, which puts 30 August five cells on, in cell 5. There
    // the selected mark must win over the grey of another month.
    calendar.forwordToMonth();
    EXPECT_EQ(calendar.GetCurrentDate(), QDate(2024, 9, 1));
    EXPECT_EQ(calendar.dayButtons()[5]->getDate(), QDate(2024, 8, 30));
    EXPECT_EQ(calendar.dayButtons()[5]->status(), StatusSelected);
    EXPECT_EQ(calendar.getSelectDate(), QDate(2024, 8, 30)) << "navigation keeps the selection";
}

// Each navigation button from a shown month: it does nothing at January 2000 and December 2036
// (month buttons) and in 2000 and 2036 (year buttons); outside those years, reached by choosing
// a date, it moves on, but never out of the years a date can be kept in (1970 to 9999).
TEST(Calendar, NavigationStopsAtTheYears2000And2036)
{
    // The values index the buttons array in the loop below, so both must keep the same order.
    enum Button { MonthBack, MonthForward, YearBack, YearForward };
    // shown is passed to the constructor, so it is the selected date as well as the source of the
    // shown month. The day in after is always 1, since the calendar reports its month by the first
    // day.
    const struct
    {
        QDate shown;
        Button button;
        QDate after;  // the shown month afterwards
    } cases[] = {
        {QDate(2000, 1, 15), MonthBack, QDate(2000, 1, 1)},
        {QDate(2000, 1, 15), YearBack, QDate(2000, 1, 1)},
        {QDate(2000, 7, 4), YearBack, QDate(2000, 7, 1)},
        {QDate(2000, 7, 4), MonthBack, QDate(2000, 6, 1)},
        {QDate(2036, 12, 1), MonthForward, QDate(2036, 12, 1)},
        {QDate(2036, 12, 1), YearForward, QDate(2036, 12, 1)},
        {QDate(2036, 11, 1), YearBack, QDate(2035, 11, 1)},
        {QDate(2035, 11, 1), YearForward, QDate(2036, 11, 1)},
        {QDate(2036, 11, 1), MonthForward, QDate(2036, 12, 1)},
        {QDate(1999, 12, 20), YearBack, QDate(1998, 12, 1)},
        {QDate(1999, 12, 20), YearForward, QDate(2000, 12, 1)},
        {QDate(1999, 12, 20), MonthForward, QDate(2000, 1, 1)},
        {QDate(2040, 3, 1), YearForward, QDate(2041, 3, 1)},
        {QDate(2040, 3, 1), YearBack, QDate(2039, 3, 1)},
        {QDate(2037, 1, 5), MonthBack, QDate(2036, 12, 1)},
        {QDate(1970, 1, 1), MonthBack, QDate(1970, 1, 1)},
        {QDate(1970, 6, 1), YearBack, QDate(1970, 6, 1)},
        {QDate(9999, 12, 31), MonthForward, QDate(9999, 12, 1)},
        {QDate(9999, 1, 31), YearForward, QDate(9999, 1, 1)},
        // A date set outside those years: the buttons move towards them, never further out.
        {QDate(1969, 6, 10), MonthForward, QDate(1969, 7, 1)},
        {QDate(1969, 12, 31), MonthForward, QDate(1970, 1, 1)},
        {QDate(1969, 6, 10), MonthBack, QDate(1969, 6, 1)},
        {QDate(1969, 6, 10), YearForward, QDate(1970, 6, 1)},
        {QDate(1969, 6, 10), YearBack, QDate(1969, 6, 1)},
        {QDate(10000, 3, 1), MonthBack, QDate(10000, 2, 1)},
        {QDate(10000, 3, 1), MonthForward, QDate(10000, 3, 1)},
        {QDate(10000, 3, 1), YearBack, QDate(9999, 3, 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toString(Qt::ISODate).toStdString() + " button " + std::to_string(int(c.button)));
        BvCalendar calendar(c.shown, false, false);
        // Connected after the constructor has run, so the first drawing of the grid is not
        // counted.
        QSignalSpy redraws(&calendar, &BvCalendar::dateChanged);
        QToolButton *buttons[] = {calendar.monthBackButton(), calendar.monthForwardButton(),
                                  calendar.yearBackButton(), calendar.yearForwardButton()};
        buttons[c.button]->click();
        EXPECT_EQ(calendar.GetCurrentDate(), c.after);
        EXPECT_EQ(calendar.yearText(), QString::number(c.after.year()));
        // A button that is refused must not redraw. From 15 January 2000 the month-back button
        // leaves 1 January 2000, the month already shown, so no signal is expected; a real move
        // gives exactly one.
        EXPECT_EQ(redraws.count(), c.after == QDate(c.shown.year(), c.shown.month(), 1) ? 0 : 1);
        EXPECT_EQ(calendar.getSelectDate(), c.shown) << "navigation keeps the selection";
    }

    // Selecting is not bound to those years; a grey cell of a year that cannot be kept is.
    BvCalendar calendar(QDate(2040, 3, 1), false, false);
    EXPECT_EQ(calendar.GetCurrentDate(), QDate(2040, 3, 1));
    // 1 January 1970 is a Thursday and sits in cell 4, so cell 0 holds 28 December 1969, a date
    // that cannot be kept.
    calendar.setSelectDate(QDate(1970, 1, 10));
    ASSERT_EQ(calendar.dayButtons()[0]->getDate().year(), 1969);
    // The click must change neither the month nor the selection, unlike a click on an ordinary
    // grey cell, which turns the month.
    calendar.dayButtons()[0]->click();
    EXPECT_EQ(calendar.GetCurrentDate(), QDate(1970, 1, 1));
    EXPECT_EQ(calendar.getSelectDates(), QList<QDate>{QDate(1970, 1, 10)});
}

TEST(Calendar, ClickOnAGreyCellTurnsTheMonth)
{
    BvCalendar calendar(QDate(2024, 2, 10), false, false);
    QSignalSpy redraws(&calendar, &BvCalendar::dateChanged);
    // The cell is looked up by date, not by position. The grid starts on 28 January, so 3 March is
    // cell 35, and consecutive days mean that no other cell matches.
    BvCalendarButton *march3 = nullptr;
    for (BvCalendarButton *b : calendar.dayButtons())
        if (b->getDate() == QDate(2024, 3, 3))
            march3 = b;
    ASSERT_NE(march3, nullptr);
    march3->click();
    EXPECT_EQ(calendar.GetCurrentDate(), QDate(2024, 3, 1));
    EXPECT_EQ(calendar.getSelectDates(), QList<QDate>{QDate(2024, 3, 3)});
    // The click changes both the month and the selection, but it must be announced once, not once
    // for each.
    EXPECT_EQ(redraws.count(), 1);
}

// GoogleTest builds a new fixture for each test, so every drag test starts with a calendar on May
// 2024 and 1 May selected. The helpers send mouse events straight to the cells, without moving the
// real pointer.
class DragFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        calendar.resize(300, 240);
        calendar.show();
        // Lets the layout place the cells. Before that their geometry is not final, and the
        // positions computed in moveTo would not point at the intended days.
        QApplication::processEvents();
    }
    // Finds the cell that shows d at this moment, or null when d is not in the grid. The answer
    // holds for the shown month only, so look it up again after the month changes.
    BvCalendarButton *cell(const QDate &d)
    {
        for (BvCalendarButton *b : calendar.dayButtons())
            if (b->getDate() == d)
                return b;
        return nullptr;
    }
    void press(BvCalendarButton *b)
    {
        QMouseEvent e(QEvent::MouseButtonPress, b->rect().center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &e);
    }
    // A move over another cell while the pressed cell holds the mouse.
    void moveTo(BvCalendarButton *pressed, BvCalendarButton *over)
    {
        // While a button is held, Qt sends moves to the pressed widget in that widget's
        // coordinates. The centre of the other cell is therefore converted, and the result
        // normally lies outside the pressed cell's own rectangle, even at negative values.
        const QPoint p = pressed->mapFrom(&calendar, over->geometry().center());
        // A move event names no button as its cause. The held left button appears in the second
        // argument, the set of buttons that are down.
        QMouseEvent e(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pressed, &e);
    }
    // The second argument is false so that dragging works; with true, drags are ignored.
    BvCalendar calendar{QDate(2024, 5, 1), false, false};
};

TEST_F(DragFixture, DragSelectsARunOfOneMonth)
{
    BvCalendarButton *start = cell(QDate(2024, 5, 5));
    press(start);
    moveTo(start, cell(QDate(2024, 5, 9)));
    EXPECT_EQ(calendar.getSelectDates(),
              (QList<QDate>{QDate(2024, 5, 5), QDate(2024, 5, 6), QDate(2024, 5, 7), QDate(2024, 5, 8),
                            QDate(2024, 5, 9)}));
    // Moving back from 9 to 7 May drops the 8th and 9th. The run is taken anew from the pressed
    // cell to the one under the pointer, not added to what was selected before.
    moveTo(start, cell(QDate(2024, 5, 7)));
    EXPECT_EQ(calendar.getSelectDates(),
              (QList<QDate>{QDate(2024, 5, 5), QDate(2024, 5, 6), QDate(2024, 5, 7)}));
    // 1 June is in the grid but in another month than the pressed day. The move is ignored and the
    // last run, 5 to 7 May, stays.
    moveTo(start, cell(QDate(2024, 6, 1)));
    EXPECT_EQ(calendar.getSelectDates().size(), 3);
    for (const QDate &d : calendar.getSelectDates())
        EXPECT_EQ(cell(d)->status(), StatusSelected);
}

// A drag over the grey cells of a neighbouring month selects its run where it was dragged: the
// shown month stays and every cell keeps its date, so the run goes on under the pointer.
TEST_F(DragFixture, DragAcrossTheGreyCellsKeepsTheShownMonth)
{
    // May 2024 starts on a Wednesday, so the grid runs from 28 April in cell 0 to 8 June in cell
    // 41, and the cases reach both ends. Runs dragged backwards are still expected in ascending
    // order.
    const struct
    {
        QDate from, to;
        QList<QDate> selected;
    } cases[] = {
        {QDate(2024, 4, 28), QDate(2024, 4, 29), {QDate(2024, 4, 28), QDate(2024, 4, 29)}},
        {QDate(2024, 4, 30), QDate(2024, 4, 28), {QDate(2024, 4, 28), QDate(2024, 4, 29), QDate(2024, 4, 30)}},
        {QDate(2024, 6, 1), QDate(2024, 6, 3), {QDate(2024, 6, 1), QDate(2024, 6, 2), QDate(2024, 6, 3)}},
        {QDate(2024, 6, 8), QDate(2024, 6, 7), {QDate(2024, 6, 7), QDate(2024, 6, 8)}},
        {QDate(2024, 5, 30), QDate(2024, 5, 31), {QDate(2024, 5, 30), QDate(2024, 5, 31)}},
        {QDate(2024, 4, 30), QDate(2024, 5, 2), {QDate(2024, 5, 1)}},  // into another month: nothing
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " to " + c.to.toString(Qt::ISODate).toStdString());
        // Puts each case back to 1 May. That is also the selection the last case must leave
        // untouched, as its drag goes from April into May.
        calendar.setSelectDate(QDate(2024, 5, 1));
        const QString monthBefore = calendar.monthText();
        // The caption and the 42 dates are recorded before the press, so that a month turned by
        // either the press or the move would show up.
        QList<QDate> before;
        for (BvCalendarButton *b : calendar.dayButtons())
            before << b->getDate();
        BvCalendarButton *start = cell(c.from);
        BvCalendarButton *over = cell(c.to);
        ASSERT_NE(start, nullptr);
        ASSERT_NE(over, nullptr);
        press(start);
        moveTo(start, over);
        EXPECT_EQ(calendar.getSelectDates(), c.selected);
        EXPECT_EQ(calendar.GetCurrentDate(), QDate(2024, 5, 1));
        EXPECT_EQ(calendar.monthText(), monthBefore);
        QList<QDate> after;
        for (BvCalendarButton *b : calendar.dayButtons())
            after << b->getDate();
        EXPECT_EQ(after, before) << "the cells keep their dates";
        EXPECT_EQ(over->getDate(), c.to);
        for (const QDate &d : calendar.getSelectDates())
            EXPECT_EQ(cell(d)->status(), StatusSelected);
        // Released over the last cell, away from the pressed one: no click.
        QMouseEvent up(QEvent::MouseButtonRelease, start->mapFrom(&calendar, over->geometry().center()), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        // Ends the drag, so the next case starts with no button held on the old cell.
        QApplication::sendEvent(start, &up);
    }
}

// A drag keeps to the years a date can be kept in, as a click does: over the grey cells of
// January 10000 or December 1969 it selects nothing; beside them it selects as anywhere.
TEST_F(DragFixture, DragOverGreyCellsOutsideTheYearsSelectsNothing)
{
    // shown is always the first of its month, so the same value serves for selecting, for the
    // month check and, where a drag is refused, for the expected selection.
    const struct
    {
        QDate shown, from, to;
        QList<QDate> selected;
    } cases[] = {
        {QDate(9999, 12, 1), QDate(10000, 1, 1), QDate(10000, 1, 3), {QDate(9999, 12, 1)}},
        {QDate(9999, 12, 1), QDate(10000, 1, 3), QDate(10000, 1, 2), {QDate(9999, 12, 1)}},
        {QDate(1970, 1, 1), QDate(1969, 12, 31), QDate(1969, 12, 29), {QDate(1970, 1, 1)}},
        {QDate(9999, 12, 1), QDate(9999, 12, 30), QDate(9999, 12, 31), {QDate(9999, 12, 30), QDate(9999, 12, 31)}},
        {QDate(1970, 1, 1), QDate(1970, 1, 2), QDate(1970, 1, 1), {QDate(1970, 1, 1), QDate(1970, 1, 2)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " to " + c.to.toString(Qt::ISODate).toStdString());
        // Selecting a date also turns the calendar to its month, which brings the cells named by
        // from and to into the grid.
        calendar.setSelectDate(c.shown);
        BvCalendarButton *start = cell(c.from);
        BvCalendarButton *over = cell(c.to);
        ASSERT_NE(start, nullptr);
        ASSERT_NE(over, nullptr);
        press(start);
        moveTo(start, over);
        // A refused drag must leave the selection as it was, not empty it. The last two cases
        // touch 31 December 9999 and 1 January 1970 themselves, showing that both limits are still
        // allowed.
        EXPECT_EQ(calendar.getSelectDates(), c.selected);
        EXPECT_EQ(calendar.GetCurrentDate(), c.shown);
        QMouseEvent up(QEvent::MouseButtonRelease, start->mapFrom(&calendar, over->geometry().center()), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(start, &up);
    }
}

TEST(Calendar, DragIsIgnoredWhenSwitchedOff)
{
    // The true here switches dragging off. All else matches the drag tests.
    BvCalendar calendar(QDate(2024, 5, 1), true, false);
    calendar.resize(300, 240);
    calendar.show();
    // Cell 10 is 8 May and cell 12 is 10 May, a run within one month that would be selected if
    // dragging were on.
    BvCalendarButton *start = calendar.dayButtons()[10];
    QMouseEvent p(QEvent::MouseButtonPress, start->rect().center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(start, &p);
    QMouseEvent m(QEvent::MouseMove, start->mapFrom(&calendar, calendar.dayButtons()[12]->geometry().center()),
                  Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(start, &m);
    // No release is sent, so this also shows that a press alone does not select the day under it.
    EXPECT_EQ(calendar.getSelectDates(), QList<QDate>{QDate(2024, 5, 1)});
}

TEST(Calendar, RecordMarksFollowTheRedraw)
{
    BvCalendar calendar(QDate(2024, 5, 10), false, false);
    // A mark belongs to a cell of the grid. For a date that has no cell, nothing is stored and
    // nothing fails.
    calendar.setRecordFlag(QDate(2023, 1, 1));  // not among the cells
    EXPECT_FALSE(calendar.curMonthHasRecord());

    // Despite its name, curMonthHasRecord looks at the whole grid: a mark on a grey day of June
    // counts while May is shown. curDateHasRecord looks at the selected day, here 10 May.
    calendar.setRecordFlag(QDate(2024, 6, 2));  // grey cell of June
    EXPECT_TRUE(calendar.curMonthHasRecord());
    EXPECT_FALSE(calendar.curDateHasRecord());
    calendar.clearRecordFlag(QDate(2024, 6, 2));
    EXPECT_FALSE(calendar.curMonthHasRecord());

    calendar.setRecordFlag(QDate(2024, 5, 3));
    calendar.setRecordFlag(QDate(2024, 5, 10));
    EXPECT_TRUE(calendar.curDateHasRecord());
    // Selecting 3 May redraws: only the mark the newly selected day already had survives.
    calendar.setSelectDate(QDate(2024, 5, 3));
    // Counts over all 42 cells. The mark on 10 May must be gone, so code that marks days has to
    // set its marks again after a redraw.
    int marked = 0;
    for (BvCalendarButton *b : calendar.dayButtons())
        marked += b->hasRecord() ? 1 : 0;
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(calendar.curDateHasRecord());
    calendar.clearAllRecordFlag();
    EXPECT_FALSE(calendar.curMonthHasRecord());
}

TEST(Calendar, RangeDisablesDaysOutsideIt)
{
    BvCalendar calendar(QDate(2024, 5, 15), false, false);
    calendar.setDateRange(QDate(2024, 5, 10), QDate(2024, 5, 20));
    for (BvCalendarButton *b : calendar.dayButtons()) {
        // Both ends belong to the range: 10 and 20 May stay enabled, 9 and 21 May do not.
        const bool inside = b->getDate() >= QDate(2024, 5, 10) && b->getDate() <= QDate(2024, 5, 20);
        EXPECT_EQ(b->isEnabled(), inside) << b->getDate().toString().toStdString();
    }
    // Two null dates lift the limit, and the cells disabled before must be enabled again.
    calendar.setDateRange(QDate(), QDate());
    for (BvCalendarButton *b : calendar.dayButtons())
        EXPECT_TRUE(b->isEnabled());
}

TEST(Calendar, HiddenTimeRowsHoldTheWholeDay)
{
    // Built without arguments, the calendar selects today.
    BvCalendar calendar;
    EXPECT_EQ(calendar.getSelectDate(), QDate::currentDate());
    QTime begin, end;
    // Fills both arguments. The day ends at 23:59:59, its last whole second, not at midnight of
    // the next day.
    calendar.getTime(begin, end);
    EXPECT_EQ(begin, QTime(0, 0, 0));
    EXPECT_EQ(end, QTime(23, 59, 59));
}

TEST(Calendar, SolarHijriConversion)
{
    struct Case { int y, m, d, sy, sm, sd; };
    // The year starts on 21 March in 2023 but on 20 March in the leap year 2024. Its first six
    // months have 31 days, so 20 April, 30 days after 21 March, is still day 31 of month 1. The
    // seventh month has 30 days and ends on 22 October.
    const Case cases[] = {
        {2023, 3, 21, 1402, 1, 1}, {2024, 3, 20, 1403, 1, 1}, {2023, 3, 20, 1401, 12, 29},
        {2024, 1, 1, 1402, 10, 11}, {2023, 10, 22, 1402, 7, 30}, {2023, 4, 20, 1402, 1, 31},
    };
    for (const Case &c : cases) {
        // The function takes month, day and year in that order and overwrites them with the
        // result. Copies keep the case intact for the messages below.
        int m = c.m, d = c.d, y = c.y;
        EXPECT_TRUE(MiladiToShamsi(m, d, y));
        EXPECT_EQ(y, c.sy) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(m, c.sm) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(d, c.sd) << c.y << "-" << c.m << "-" << c.d;
    }
    int m = 13, d = 1, y = 2024;
    EXPECT_FALSE(MiladiToShamsi(m, d, y)) << "a month outside 1 to 12 is refused, not read past the table";
    // 1900 can be divided by 100 but not by 400, so it is a common year, while 2000 is a leap
    // year. A plain test for division by 4 would get 1900 wrong.
    EXPECT_FALSE(MiladiIsLeap(1900));
    EXPECT_FALSE(MiladiIsLeap(2023));
    EXPECT_TRUE(MiladiIsLeap(2000));
    EXPECT_TRUE(MiladiIsLeap(2024));
}

}  // namespace

// Every day number is drawn whole inside its cell, in the period editor's narrow pop-up and in
// the single-device layout's column, with the application's general button padding and font
// size and without them.
TEST(CalendarLook, DayNumbersFitTheirCells)
{
    // A height of 0 means that the calendar takes the height of its own size hint; any other value
    // is fixed.
    struct Case { int width, height; const char *sheet; };
    // Stands in for the application's general rules. At 183 pixels a column is about 183 / 7 = 26
    // wide, and this padding and border alone take 2 x (12 + 1) = 26. The numbers fit only if the
    // cells do not take over that padding.
    const char *theme = "QWidget{font-size:12px;} QPushButton{padding:4px 12px;border:1px solid #2c3b46;}";
    for (const Case c : {Case{183, 0, theme}, Case{240, 230, theme}, Case{183, 0, ""}, Case{240, 230, ""}}) {
        qApp->setStyleSheet(QString::fromLatin1(c.sheet));
        BvCalendar calendar(QDate(2024, 5, 3), true, true);
        calendar.setFixedWidth(c.width);
        calendar.resize(c.width, c.height ? c.height : calendar.sizeHint().height());
        if (c.height)
            calendar.setFixedHeight(c.height);
        calendar.show();
        QApplication::processEvents();
        // Saves a picture of each case when the variable names a directory, for looking at by eye.
        // It has no effect on the checks.
        if (qEnvironmentVariableIsSet("BV_CALENDAR_SHOT"))
            calendar.grab().save(QStringLiteral("%1/calendar-%2-%3.png").arg(qgetenv("BV_CALENDAR_SHOT").constData()).arg(c.width).arg(*c.sheet ? "theme" : "plain"));
        const QList<BvCalendarButton *> cells = calendar.findChildren<BvCalendarButton *>();
        ASSERT_EQ(cells.size(), 42);
        for (BvCalendarButton *b : cells) {
            QStyleOptionButton o;
            o.initFrom(b);
            o.text = b->text();
            // Asks the active style for the area left inside border and padding, which depends on
            // the sheet set above. The cell's full rectangle would hide a number cut off by
            // padding.
            const QRect inner = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
            const QFontMetrics fm(b->font());
            EXPECT_LE(fm.horizontalAdvance(b->text()), inner.width()) << c.width << " " << b->text().toStdString();
            EXPECT_LE(fm.height(), inner.height()) << c.width << " " << b->text().toStdString();
            EXPECT_TRUE(calendar.rect().contains(b->geometry())) << c.width << " " << b->text().toStdString();
        }
    }
    qApp->setStyleSheet(QString());
}

// Under the application's theme, whose buttons are padded for text, each of the four 20 x 20
// navigation buttons still shows its arrow.
TEST(CalendarLook, NavigationButtonsShowTheirArrowsUnderTheTheme)
{
    // Declared before the calendar, so the calendar is destroyed first, while this object still
    // exists.
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    BvCalendar calendar(QDate(2024, 5, 3), true, true);
    calendar.show();
    QApplication::processEvents();
    // These are object names set on the buttons, so renaming one there must be followed here. The
    // ASSERT below stops the test before a null pointer is used.
    for (const char *name : {"toolButton_monB_2", "toolButton_monT_3", "toolButton_yearB_2", "toolButton_yearT_2"}) {
        auto *b = calendar.findChild<QToolButton *>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(bvtest::showsPicture(b)) << name;
        EXPECT_TRUE(bvtest::drawsIcon(b)) << name;
    }
}
// Under the theme the calendar is white with light-blue weekday names, and a day of the shown
// month reads as dark words on a light cell (the words its look gives it).
TEST(Calendar, ThemeGivesTheCalendarItsWhiteFaceAndWeekdayColour)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    {
        BvCalendar cal(QDate(2024, 5, 14), false, false, nullptr);
        cal.resize(260, 250);
        cal.show();
        QApplication::processEvents();
        const QImage shot = cal.grab().toImage();
        // Between the header's navigation buttons and below the weekday strip's words.
        EXPECT_EQ(shot.pixelColor(cal.width() - 5, cal.height() - 3), QColor(Qt::white));
        // The seven weekday labels share one object name, so the search returns them all.
        const auto weekLabels = cal.findChildren<QLabel *>(QStringLiteral("BvCalendar_WeekLabel"));
        ASSERT_EQ(weekLabels.size(), 7);
        // Style-sheet colours reach a widget's palette when it is polished, so this has to come
        // before the palette is read.
        weekLabels.first()->ensurePolished();
        EXPECT_EQ(weekLabels.first()->palette().color(QPalette::WindowText), QColor("#8bbbdc"));
        // 15 May is a Wednesday next to the selected 14 May, so it has the plain look of a working
        // day, free of the selected, weekend and grey colours.
        BvCalendarButton *day = nullptr;
        for (BvCalendarButton *b : cal.findChildren<BvCalendarButton *>())
            if (b->getDate() == QDate(2024, 5, 15))
                day = b;
        ASSERT_NE(day, nullptr);
        const QImage cell = day->grab().toImage();
        // Samples 3 pixels from the left edge at half height, clear of the border and of the
        // number in the middle. Lightness runs from 0 to 255.
        EXPECT_GT(cell.pixelColor(3, day->height() / 2).lightness(), 200) << "a light cell";
        EXPECT_EQ(day->palette().color(QPalette::ButtonText), QColor(Qt::black));
    }
}
