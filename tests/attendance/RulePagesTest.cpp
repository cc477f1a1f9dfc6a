// The attendance rule pages headless: the basic page's checks and linked times, the overtime
// grid's half-hour boundaries and drags, the holiday editor's dates and refusals, the holiday
// and leave pages, and the tab saving everything and loading it again after a restart.
#include "AttendanceFixtures.h"
#include "DatabaseFixture.h"
#include "common/TestSupport.h"

#include "attendance/AttendanceCalculation.h"
#include "attendancerules/Attendance_PersonnelManagementWidget.h"
#include "attendancerules/bvAIAttendanceFillCheck.h"
#include "attendance/BvPersonManagementModel.h"
#include "attendance/AttendanceServices.h"
#include "attendance/BvAttendanceCalculationModel.h"
#include "attendance/BvHolidaySetupModel.h"
#include "attendance/HolidayRules.h"
#include "attendance/bvAttendanceConfigTable.h"
#include "attendance/bvLeaveTypeModels.h"
#include "attendancerules/AttendanceExport.h"
#include "attendancerules/Attendance_BasicSetupWidget.h"
#include "attendancerules/Attendance_HolidaySetupWidget.h"
#include "attendancerules/Attendance_LeaveSetupWidget.h"
#include "attendancerules/Attendance_WorkOvertimeSetupWidget.h"
#include "attendancerules/AttendanceTableParts.h"
#include "attendancerules/BvRecordCalculationDelegate.h"
#include "attendance/BvAttendanceDataModel.h"
#include "attendancerules/BvHolidayCalendar.h"
#include "common/ShowsPicture.h"
#include "common/ThemeStyleSheet.h"
#include "attendancerules/bvAttendanceScheduleFrame.h"
#include "attendancerules/bvAttendanceWidget.h"
#include "attendancerules/bvHolidayAddWidget.h"
#include "base/XmlLanguage.h"
#include "faceui/BvFaceDevBtn.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <initializer_list>

namespace {

// Signal arguments the spies below record.
const int kRegistered = (qRegisterMetaType<ResultType>("ResultType"), qRegisterMetaType<Qt::CheckState>("Qt::CheckState"), 0);

// An empty result stands both for "no popup yet" and for "no message since clearToast", so tests
// can compare it with QString() to prove silence.
QString lastToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

// Needed before each step whose message is checked, because the popup reached through Msg() is
// shared and its label still holds the text of the step before.
void clearToast()
{
    if (Widget_Popup *p = Msg().toastPopup())
        if (p->textLabel())
            p->textLabel()->clear();
}

// Finds a descendant by object name. A missing one is recorded as a failure but still returned as
// null: the function returns a value, so it cannot use a fatal ASSERT, and callers that go on to
// use the pointer rely on the name being right.
template <typename T>
T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Runs fn on the next modal dialog as soon as it is shown.
void onNextModal(std::function<void(Dialog_Base *)> fn)
{
    // The timer lives on the heap because this function returns before the dialog opens. It must
    // be started before the call that opens the dialog: that call blocks in the dialog's own event
    // loop, and the timer fires there.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        // Until a modal Dialog_Base is active the timer simply fires again 10 ms later. A modal
        // window of another type does not use up the callback.
        if (auto *d = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget())) {
            // Stopped before fn runs, so that an event loop started inside fn cannot call it a
            // second time. The timer is deleted later because its own signal is still being
            // delivered.
            timer->stop();
            timer->deleteLater();
            fn(d);
        }
    });
    timer->start();
}

}  // namespace

TEST(BasicRulesPage, SaveChecksTheWorkingTimeAgainstTheWindows)
{
    // A save needs inStart <= on <= off <= outEnd. Each refused case breaks one of these links,
    // two of them by a single minute: 9:01 against 9:00 and 17:59 against 18:00.
    struct Case
    {
        const char *what;
        QTime on, off, inStart, outEnd;
        bool saved;
    } cases[] = {
        {"equal times pass", QTime(9, 0), QTime(9, 0), QTime(8, 30), QTime(9, 30), true},
        {"sign-in window after on duty", QTime(9, 0), QTime(18, 0), QTime(9, 1), QTime(18, 30), false},
        {"sign-out window before off duty", QTime(9, 0), QTime(18, 0), QTime(8, 0), QTime(17, 59), false},
        {"on duty after off duty", QTime(18, 0), QTime(9, 0), QTime(8, 0), QTime(19, 0), false},
    };
    for (const Case &c : cases) {
        // A new page per case, so that no time is carried over from the case before.
        Attendance_BasicSetupWidget page;
        page.setOnDutyTime(c.on);
        page.setOffDutyTime(c.off);
        // The inner ends of both windows are set to the duty times themselves, which leaves the
        // outer ends and the order of the duty times as the things under test.
        page.setInEffectiveTime(c.inStart, c.on);
        page.setOutEffectiveTime(c.off, c.outEnd);
        // The page checks its values and then asks for the save by a signal. Without a store
        // attached, counting that signal tells whether the checks passed.
        QSignalSpy saved(&page, &Attendance_BasicSetupWidget::saveDataReq);
        clearToast();
        child<QPushButton>(&page, "m_btnSave")->click();
        EXPECT_EQ(saved.count(), c.saved ? 1 : 0) << c.what;
        EXPECT_EQ(lastToast(), c.saved ? QString() : LoadStringFromID(1862)) << c.what;
    }
}

TEST(BasicRulesPage, SettersAndLinkedTimes)
{
    Attendance_BasicSetupWidget page;
    // 96 is 32 + 64, bits 5 and 6. Bit 0 stands for Monday, so a new page has Saturday and Sunday
    // ticked.
    EXPECT_EQ(page.getWeekConfig(), 96);
    auto *on = child<QTimeEdit>(&page, "m_tEditOnWork");
    auto *arriveEnd = child<QTimeEdit>(&page, "m_tEditArriveR");
    auto *offEdit = child<QTimeEdit>(&page, "m_tEditOffWork");
    auto *leaveStart = child<QTimeEdit>(&page, "m_tEditLeaveL");
    // The setters load stored values one by one. If they moved the linked times too, loading the
    // duty time would overwrite the window that belongs to it.
    page.setOnDutyTime(QTime(9, 15));
    EXPECT_EQ(arriveEnd->time(), QTime(8, 30)) << "a setter moves no twin";
    // Changing the time edit itself acts like the user's input: the end of the sign-in window
    // follows the on-duty time.
    on->setTime(QTime(9, 20));
    EXPECT_EQ(arriveEnd->time(), QTime(9, 20));
    // This link is tested from the window's side: moving the start of the sign-out window moves
    // the off-duty time.
    leaveStart->setTime(QTime(17, 45));
    EXPECT_EQ(offEdit->time(), QTime(17, 45));

    // Seven bits count. 127 has them all, 384 is 256 + 128 and lies wholly above them, so it reads
    // back as 0, and 0x41 is bits 0 and 6, Monday and Sunday.
    for (auto [mask, back] : {std::pair{127, 127}, {0, 0}, {384, 0}, {0x41, 0x41}}) {
        page.setWeekConfig(mask);
        EXPECT_EQ(page.getWeekConfig(), back) << mask;
    }
    // Minutes above the upper limit are cut to it: 90 becomes 60.
    page.setLateMinute(90);
    EXPECT_EQ(page.getLateMinute(), 60);
    // A value that matches no choice reads back as -1, while the valid 1 given to the sign-out
    // setter is kept.
    page.setNoSignInRes(5);
    EXPECT_EQ(page.getNoSignInRes(), -1);
    page.setNoSignOutRes(1);
    EXPECT_EQ(page.getNoSignOutRes(), 1);
    QTime s, e;
    page.getInEffectiveTime(s, e);
    // The end is an invalid time, so the pair is refused as a whole and the valid 7:00 is not
    // taken either.
    page.setInEffectiveTime(QTime(7, 0), QTime());
    QTime s2, e2;
    page.getInEffectiveTime(s2, e2);
    EXPECT_EQ(s2, s);
    EXPECT_EQ(e2, e);
}

TEST(OvertimeGrid, BoundariesAreHalfHours)
{
    bvAttendanceScheduleFrame g;
    double s = -1, e = -1;
    // Grade 2 on day 3 is given 17.5 to 20. Neighbouring grades share a boundary, so grade 1 now
    // ends at 17.5 and grade 3 starts at 20.
    g.setData(2, 3, 17.5, 20);
    g.getData(1, 3, s, e);
    EXPECT_EQ(e, 17.5);
    g.getData(3, 3, s, e);
    EXPECT_EQ(s, 20);
    // The results fit doubling the hours and dropping the fraction toward zero. 23.9 gives 47.8,
    // then 47, which is 23.5 h. -0.4 gives -0.8, then 0, and is taken; -0.6 gives -1.2, then -1,
    // and is refused. 24.5 gives 49, beyond the 48 half hours of a day. Reversed ends, grade 4 and
    // day 8 are refused as well.
    struct Case
    {
        int grade, day;
        double start, end;
        bool taken;
        double gotStart, gotEnd;
    } cases[] = {
        {1, 1, 20, 18, false, 0, 0},     {1, 1, 23.9, 24, true, 23.5, 24}, {1, 1, -0.4, 2, true, 0, 2},
        {1, 1, -0.6, 2, false, 0, 0},    {4, 1, 1, 2, false, 0, 0},        {1, 8, 1, 2, false, 0, 0},
        {1, 2, 0, 24.5, false, 0, 0},
    };
    for (const Case &c : cases) {
        // Each case gets an empty grid, so a refusal shows as 0 to 0.
        bvAttendanceScheduleFrame f;
        f.setData(c.grade, c.day, c.start, c.end);
        double a = -1, b = -1;
        // Grade 4 and day 8 have no cell of their own to read, so the check looks at grade 1 or
        // day 1 to see that the refused values did not land there.
        f.getData(c.grade == 4 ? 1 : c.grade, c.day == 8 ? 1 : c.day, a, b);
        EXPECT_EQ(a, c.taken ? c.gotStart : 0) << c.grade << "/" << c.day << " " << c.start << "-" << c.end;
        EXPECT_EQ(b, c.taken ? c.gotEnd : 0) << c.grade << "/" << c.day << " " << c.start << "-" << c.end;
    }
}

TEST(OvertimeGrid, SwitchingGradesGivesDefaultLengths)
{
    bvAttendanceScheduleFrame g;
    // Switching a grade on gives it a default length from its start, on all seven days at once.
    // The boundaries above it move along, so none falls behind another.
    g.initGradeData(1, true);
    // Each day has four boundaries, counted in half hours: index 4 * d is the start of grade 1,
    // and the next three are the ends of grades 1, 2 and 3. The value 4 is therefore 2 h.
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(g.boundary(4 * d), 0);
        EXPECT_EQ(g.boundary(4 * d + 1), 4);
        EXPECT_EQ(g.boundary(4 * d + 3), 4);
    }
    // Grade 2 also gets two hours, from 4 to 8. Grade 3 is still off and has no length, so its end
    // lies at 8 too.
    g.initGradeData(2, true);
    EXPECT_EQ(g.boundary(2), 8);
    EXPECT_EQ(g.boundary(3), 8);
    // Grade 3 gets four hours: 8 + 8 = 16.
    g.initGradeData(3, true);
    EXPECT_EQ(g.boundary(3), 16);
    // Switching grade 2 off moves its start, which is also the end of grade 1, from 4 to 8. The
    // hours fall to grade 1 and leave no gap.
    g.initGradeData(2, false);
    EXPECT_EQ(g.boundary(1), 8) << "grade 2 collapses onto its end";
    g.initGradeData(1, false);
    g.initGradeData(3, false);
    for (int i = 0; i < 28; ++i)
        ASSERT_EQ(g.boundary(i), 0) << "no grade left: all boundaries at 0";

    bvAttendanceScheduleFrame full;
    // The state is set without touching the boundaries, so the 0 to 22 h given next is what the
    // default length is added to: 44 + 8 = 52, cut to 48.
    full.setGradeState(3, true);
    full.setData(3, 1, 0, 22);
    full.initGradeData(3, true);
    EXPECT_EQ(full.boundary(3), 48) << "the end stops at 24 h";

    bvAttendanceScheduleFrame idle;
    idle.setData(1, 1, 1, 2);
    idle.initGradeData(4, true);
    EXPECT_EQ(idle.boundary(1), 0) << "with no grade on, even an unknown grade clears the grid";
}

TEST(OvertimeGrid, DraggingStopsAtTheNeighbours)
{
    // The grid sits in a shown host of a fixed size, because the handle positions and the mapping
    // to global coordinates depend on real geometry.
    QWidget host;
    host.resize(760, 330);
    auto *g = new bvAttendanceScheduleFrame(&host);
    g->setGeometry(0, 0, 700, 310);
    host.show();
    QApplication::processEvents();
    // The states are set before the data, and setGradeState leaves the boundaries alone, so the
    // hours below are exactly those given.
    g->setGradeState(1, true);
    g->setGradeState(2, true);
    g->setData(1, 1, 2, 4);  // Monday: grade 1 from 2 h to 4 h
    g->setData(2, 1, 4, 5);  // grade 2 from 4 h to 5 h
    // Delivers the mouse event straight to the grid, without a real pointer. The held buttons are
    // passed separately because a move with the left button down is a drag and a move with none is
    // a hover.
    auto send = [&](QEvent::Type t, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(t, p, g->mapToGlobal(p), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(g, &e);
    };
    // Handle 1 is Monday's end of grade 1. The offset of 2 pixels aims just inside the handle.
    const QPoint h = g->handlePos(1) + QPoint(0, 2);
    // The hover comes first: it selects the boundary that the press and the drag then move.
    send(QEvent::MouseMove, h, Qt::NoButton);
    ASSERT_EQ(g->selected(), 1) << "hovering the end of grade 1 selects it";
    send(QEvent::MouseButtonPress, h, Qt::LeftButton);
    // The handle's position is asked for again at each step because the handle moves with the
    // drag. Ten steps of 30 pixels push well past the neighbour, which lies at 5 h, or 10 half
    // hours.
    for (int i = 0; i < 10; ++i)
        send(QEvent::MouseMove, g->handlePos(1) + QPoint(30, 2), Qt::LeftButton);
    EXPECT_EQ(g->boundary(1), 10) << "stops at the end of grade 2";
    // Subtracting (30, -2) moves 30 pixels left and keeps the 2 pixels down. The lower stop is the
    // start of grade 1 at 2 h, or 4 half hours.
    for (int i = 0; i < 20; ++i)
        send(QEvent::MouseMove, g->handlePos(1) - QPoint(30, -2), Qt::LeftButton);
    EXPECT_EQ(g->boundary(1), 4) << "stops at the start of grade 1";
    send(QEvent::MouseButtonRelease, g->handlePos(1) + QPoint(0, 2), Qt::NoButton);
    // Releasing the button ends the drag but keeps the boundary selected.
    EXPECT_EQ(g->selected(), 1);
    double s = 0, e = 0;
    g->getData(1, 1, s, e);
    EXPECT_EQ(e, 2.0) << "a grade can be dragged to zero length";

    // Stacked at 24 h, the lowest boundary is taken: it can move left.
    g->setData(1, 2, 0, 24);
    g->setData(3, 2, 24, 24);
    // On Tuesday the ends of the three grades, boundaries 5, 6 and 7, all lie at 48. Boundary 5 is
    // 4 * 1 + 1, the end of grade 1; 6 and 7 could not move left past it.
    send(QEvent::MouseMove, g->handlePos(5) + QPoint(0, 2), Qt::NoButton);
    EXPECT_EQ(g->selected(), 5);
    // Hovering the handles may leave override cursors on the application's stack, which outlives
    // this test. Later tests check that stack for being empty.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

TEST(OvertimePage, ScheduleTextsAndSetters)
{
    Attendance_WorkOvertimeSetupWidget page;
    // A schedule text is the start and the end in hours with a dash between them. An unused grade
    // reads "0-0".
    EXPECT_EQ(page.getScheduleData(1, 1), "0-0");
    page.setScheduleData(1, 2, "18-20.5");
    EXPECT_EQ(page.getScheduleData(1, 2), "18-20.5");
    // One part, three parts or no text at all do not form a start and an end, so the cell stays at
    // "0-0".
    for (const char *bad : {"5", "1-2-3", ""}) {
        page.setScheduleData(2, 4, bad);
        EXPECT_EQ(page.getScheduleData(2, 4), "0-0") << bad;
    }
    // With two parts present, the one that is not a number counts as 0 and the other is still
    // used.
    page.setScheduleData(2, 4, "x-4");
    EXPECT_EQ(page.getScheduleData(2, 4), "0-4");

    Attendance_WorkOvertimeSetupWidget fresh;
    // Loading and clicking differ on purpose: a default length added while loading would alter the
    // stored hours. The click on the second page shows the lengthening.
    fresh.setGradeState(2, true);
    EXPECT_TRUE(child<QCheckBox>(&fresh, "m_chkGrade2")->isChecked());
    EXPECT_EQ(fresh.getScheduleData(2, 1), "0-0") << "loading a state keeps the boundaries";
    Attendance_WorkOvertimeSetupWidget byHand;
    child<QCheckBox>(&byHand, "m_chkGrade2")->click();
    EXPECT_EQ(byHand.getScheduleData(2, 1), "0-2") << "a box checked by hand lengthens the grade by two hours";

    // The ratio is held to at least 1.0 and to one decimal: 0.5 becomes 1.0 and 1.26 becomes 1.3.
    page.setGradeMagnification(1, 0.5);
    EXPECT_DOUBLE_EQ(page.getGradeMagnification(1), 1.0);
    page.setGradeMagnification(2, 1.26);
    EXPECT_DOUBLE_EQ(page.getGradeMagnification(2), 1.3);
    EXPECT_EQ(page.getCalculationMethod(), 0);
    // The unknown method 4 is ignored, so the choice made just before stays.
    page.setCalculationMethod(2);
    page.setCalculationMethod(4);
    EXPECT_EQ(page.getCalculationMethod(), 2);
}

TEST(HolidayRules, CoveringYearsAndOverlaps)
{
    using holidayrules::covers;
    // Two days from 28 February, repeated yearly. The span exists only in leap years: in 2025 even
    // the 28th is not covered, and in 2028 it is back.
    const Holiday_data_ leap = attfix::holiday("Leap", QDate(2024, 2, 28), 2, 0, true);
    EXPECT_TRUE(covers(leap, QDate(2024, 2, 29)));
    EXPECT_FALSE(covers(leap, QDate(2025, 2, 28))) << "its span holds 29 February";
    EXPECT_TRUE(covers(leap, QDate(2028, 2, 29)));
    // A yearly holiday starts with the year of its own date: it counts in 2023 but not in 2019,
    // the year before its first.
    const Holiday_data_ yearly = attfix::holiday("New year", QDate(2020, 1, 1), 3, 0, true);
    EXPECT_EQ(holidayrules::effectiveHolidays({yearly}, 2023).size(), 1);
    EXPECT_TRUE(holidayrules::effectiveHolidays({yearly}, 2019).isEmpty());
    // Five days from 30 December 2023 end on 3 January 2024. The holiday is listed under 2023
    // alone, yet its days in January are still covered.
    const Holiday_data_ once = attfix::holiday("Once", QDate(2023, 12, 30), 5, 0);
    EXPECT_EQ(holidayrules::effectiveHolidays({once}, 2023).size(), 1);
    EXPECT_TRUE(holidayrules::effectiveHolidays({once}, 2024).isEmpty()) << "listed in its first year only";
    EXPECT_TRUE(covers(once, QDate(2024, 1, 3)));
    // A length of zero days covers nothing, not even the start date.
    EXPECT_FALSE(covers(attfix::holiday("None", QDate(2024, 1, 1), 0, 0), QDate(2024, 1, 1)));

    // A runs 1 to 10 January from 2022 on and B falls on 8 January from 2024 on, so they first
    // meet in 2024. The answer must be the same whichever of the two is asked about.
    const Holiday_data_ a = attfix::holiday("A", QDate(2022, 1, 1), 10, 0, true);
    const Holiday_data_ b = attfix::holiday("B", QDate(2024, 1, 8), 1, 0, true);
    EXPECT_TRUE(holidayrules::overlaps(b, {a, b}));
    EXPECT_TRUE(holidayrules::overlaps(a, {b, a}));
    // The list also holds the holiday being asked about. It must not count as overlapping itself:
    // with only June beside it the answer is false.
    const Holiday_data_ inside = attfix::holiday("Inside", QDate(2024, 5, 2), 1, 0);
    const Holiday_data_ may = attfix::holiday("May", QDate(2024, 5, 1), 3, 0);
    EXPECT_TRUE(holidayrules::overlaps(inside, {may, inside}));
    EXPECT_FALSE(holidayrules::overlaps(inside, {attfix::holiday("June", QDate(2024, 6, 1), 3, 0), inside}));

    // Months and weekdays count from 1, with Monday 1 and Sunday 7, but n counts from 0. February
    // 2024 starts on a Thursday: its Thursdays are 1, 8, 15, 22 and 29, its Fridays end at the
    // 23rd, so n = 4 gives an invalid date for Friday.
    struct Nth
    {
        int year, month, weekday, n;
        QDate date;
    } nth[] = {
        {2025, 5, 7, 1, QDate(2025, 5, 11)},  // 2nd Sunday of May
        {2024, 9, 1, 0, QDate(2024, 9, 2)},   // 1st Monday, the month starts on a Sunday
        {2024, 2, 4, 4, QDate(2024, 2, 29)},  // 5th Thursday of a leap February
        {2024, 2, 5, 4, QDate()},             // no 5th Friday
    };
    for (const Nth &c : nth)
        EXPECT_EQ(holidayrules::nthWeekday(c.year, c.month, c.weekday, c.n), c.date) << c.year << "-" << c.month;
}

TEST(HolidayEditor, NthWeekdayAndRefusals)
{
    // The list holds the names already taken, against which a new name is checked.
    bvHolidayAddWidget editor({"Existing", "Mother's day"});
    QSignalSpy done(&editor, &Widget_DialogBase::doneRequest);
    // The irregular choice swaps the start date for the year, month and week boxes. The editor is
    // not shown in this test, so visibility is asked relative to it; isVisible() would be false
    // for all of them.
    child<QRadioButton>(&editor, "m_rBtnIrregular")->click();
    EXPECT_TRUE(child<QComboBox>(&editor, "m_comBoxYear")->isVisibleTo(&editor));
    EXPECT_FALSE(child<QWidget>(&editor, "m_editStartTime")->isVisibleTo(&editor));
    child<QComboBox>(&editor, "m_comBoxYear")->setCurrentText("2025");
    // The boxes count from 0: month 4 is May, week 1 the second and weekday 6 Sunday, so the form
    // stands for the second Sunday of May 2025.
    child<QComboBox>(&editor, "m_comBoxMon")->setCurrentIndex(4);
    child<QComboBox>(&editor, "m_comBoxWeekNum")->setCurrentIndex(1);
    child<QComboBox>(&editor, "m_comBoxWeek")->setCurrentIndex(6);
    // The OK button is the first button with this object name.
    auto *ok = editor.findChildren<QPushButton *>(QStringLiteral("tablebtn")).value(0);
    ASSERT_NE(ok, nullptr);
    clearToast();
    ok->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(1738)) << "an empty name first";
    // The date boxes are valid at this point, so the name alone causes the refusals. The name is
    // checked first, for being empty and then for being taken.
    child<QLineEdit>(&editor, "m_lineName")->setText("Existing");
    ok->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(1740));
    child<QLineEdit>(&editor, "m_lineName")->setText("Mothers");
    child<QComboBox>(&editor, "m_comBoxYear")->setCurrentText("2024");
    child<QComboBox>(&editor, "m_comBoxMon")->setCurrentIndex(1);
    child<QComboBox>(&editor, "m_comBoxWeekNum")->setCurrentIndex(4);
    child<QComboBox>(&editor, "m_comBoxWeek")->setCurrentIndex(4);
    ok->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(1739)) << "no 5th Friday in February 2024";
    // None of the three refusals closed the editor, so the user can correct the form and go on.
    EXPECT_EQ(done.count(), 0);
    child<QComboBox>(&editor, "m_comBoxYear")->setCurrentText("2025");
    child<QComboBox>(&editor, "m_comBoxMon")->setCurrentIndex(4);
    child<QComboBox>(&editor, "m_comBoxWeekNum")->setCurrentIndex(1);
    child<QComboBox>(&editor, "m_comBoxWeek")->setCurrentIndex(6);
    // The name was accepted before and the date now exists, so the editor reports 0, its value for
    // OK.
    ok->click();
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).toInt(), 0);
    const Holiday_data_ h = editor.getHolidayConfig();
    // The rule is turned into a concrete date: the Sundays of May 2025 begin with the 4th, so the
    // second is the 11th.
    EXPECT_EQ(h.Holiday_type, 2);
    EXPECT_EQ(h.Date, QDate(2025, 5, 11));

    bvHolidayAddWidget again({"Mothers"});
    // Loading an existing holiday works the date back into the four boxes. It also tells the
    // editor which name is its own, as that name is in the list of taken ones.
    again.setHolidayConfig(h);
    EXPECT_EQ(child<QComboBox>(&again, "m_comBoxYear")->currentText(), "2025");
    EXPECT_EQ(child<QComboBox>(&again, "m_comBoxMon")->currentIndex(), 4);
    EXPECT_EQ(child<QComboBox>(&again, "m_comBoxWeekNum")->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>(&again, "m_comBoxWeek")->currentIndex(), 6);
    QSignalSpy kept(&again, &Widget_DialogBase::doneRequest);
    again.findChildren<QPushButton *>(QStringLiteral("tablebtn")).value(0)->click();
    ASSERT_EQ(kept.count(), 1) << "keeping its own name is accepted";
    // The editor only emits the signal and stays usable without a dialog around it, so one object
    // can report both the OK and the cancel.
    QTest::keyClick(&again, Qt::Key_Escape);
    ASSERT_EQ(kept.count(), 2);
    EXPECT_EQ(kept.at(1).at(0).toInt(), -1) << "Escape cancels";
}

TEST(HolidayCalendar, NavigationAndNames)
{
    BvHolidayCalendar cal(QDate(2024, 1, 31));
    QSignalSpy shown(&cal, &BvHolidayCalendar::dateChanged);
    cal.forwordToMonth();
    EXPECT_EQ(cal.getCurDate(), QDate(2024, 2, 29)) << "31 January a month on is the last of February";
    // In January 2000 a step back by a month or by a year would leave the calendar's range, so
    // both are ignored and the date stays as it was.
    cal.setCurDate(2000, 1, 15);
    cal.backTOLastMonth();
    cal.backTolastyear();
    EXPECT_EQ(cal.getCurDate(), QDate(2000, 1, 15)) << "nothing before January 2000";
    // The upper end is December 2050, where steps forward are ignored in the same way.
    cal.setCurDate(2050, 12, 1);
    cal.forwordToyear();
    cal.forwordToMonth();
    EXPECT_EQ(cal.getCurDate(), QDate(2050, 12, 1));
    cal.setCurDate(2024, 2, 29);
    cal.forwordToyear();
    // 29 February has no counterpart in 2025, so the step lands on the last day of that month.
    EXPECT_EQ(cal.getCurDate(), QDate(2025, 2, 28));
    // A lower bound, because the number of redisplays per step is not fixed here.
    EXPECT_GE(shown.count(), 5) << "every redisplay reports its date";

    // "First" covers 1 to 3 May and "Second" lies inside it. On the shared day the holiday earlier
    // in the list gives the name.
    cal.setHoliday({attfix::holiday("First", QDate(2024, 5, 1), 3, 0), attfix::holiday("Second", QDate(2024, 5, 2), 1, 0),
                    attfix::holiday("Leap", QDate(2024, 2, 28), 2, 0, true)});
    EXPECT_EQ(cal.getHolidayName(QDate(2024, 5, 2)), "First");
    EXPECT_TRUE(cal.getHolidayName(QDate(2025, 2, 28)).isEmpty());
    cal.setCurDate(2024, 5, 10);
    // Sunday heads the week: Wednesday the 1st sits in column 3, the last cells belong to June.
    BvHolidayCalendarButton *june = cal.cell(41);
    // Cells 0 to 2 hold 28 to 30 April, so in May 2024 cell n shows day n - 2. Cell 12 is the
    // selected 10th, and cell 41 would be day 39, which is 8 June.
    ASSERT_NE(june, nullptr);
    EXPECT_EQ(june->getDate().month(), 6);
    EXPECT_EQ(june->status(), BvHolidayCalendarButton::OtherMonth);
    EXPECT_EQ(cal.cell(3)->getDate(), QDate(2024, 5, 1));
    EXPECT_EQ(cal.cell(3)->holiday(), "First");
    EXPECT_EQ(cal.cell(12)->status(), BvHolidayCalendarButton::Selected);
    EXPECT_EQ(cal.cell(4)->status(), BvHolidayCalendarButton::Weekday) << "a holiday keeps its weekday's look";
    EXPECT_EQ(cal.cell(4)->holiday(), "First");
    EXPECT_EQ(cal.cell(6)->status(), BvHolidayCalendarButton::Weekend) << "Saturday the 4th";
    EXPECT_TRUE(cal.cell(2)->holiday().isEmpty()) << "days of other months carry no names";
    const QList<QLabel *> heads = cal.findChildren<QLabel *>("BvHolidayCalendar_WeekLabel");
    ASSERT_EQ(heads.size(), 7);
    EXPECT_EQ(heads.first()->text(), LoadStringFromID(1325));
    // Finding a cell by position needs laid-out geometry, so the layout is activated at once
    // instead of waiting for the event loop.
    cal.show();
    cal.layout()->activate();
    EXPECT_EQ(cal.itemAt(cal.cell(3)->mapTo(&cal, QPoint(5, 5))), cal.cell(3));
    // A month that begins on a Sunday leaves its whole first row to the month before.
    cal.setCurDate(2024, 9, 10);
    EXPECT_EQ(cal.cell(7)->getDate(), QDate(2024, 9, 1));
    EXPECT_EQ(cal.cell(6)->getDate(), QDate(2024, 8, 31));
    EXPECT_EQ(cal.cell(0)->getDate(), QDate(2024, 8, 25));
    cal.setCurDate(2024, 5, 10);
    // The cell is the same button as before, but it now shows a day of June again after the detour
    // to September.
    june = cal.cell(41);
    // The date is copied before the click, because the click moves the calendar to June and the
    // same cell then shows a different day.
    const QDate target = june->getDate();
    june->click();
    EXPECT_EQ(cal.getCurDate(), target);
    EXPECT_EQ(cal.getCurDate().month(), 6) << "a grey day of the next month shows that month";
}

// Under the theme the four month and year buttons show their arrows, and today carries its grey
// dot near the bottom of its cell unless it is shown as a day of a neighbouring month.
TEST(HolidayCalendar, ArrowsAndTodaysDotUnderTheTheme)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    // Read once, so that all parts of the test use the same day even if midnight passes.
    const QDate today = QDate::currentDate();
    BvHolidayCalendar cal(today);
    cal.show();
    for (const char *name : {"toolButton_monL", "toolButton_monR", "toolButton_yearL", "toolButton_yearR"}) {
        auto *b = child<QToolButton>(&cal, name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->size(), QSize(20, 20)) << name;
        EXPECT_TRUE(bvtest::drawsIconWhole(b)) << name;
    }
    // The cell showing a date, with the look it has there.
    auto cellOf = [&cal](const QDate &d) -> BvHolidayCalendarButton * {
        // The grid has six rows of seven cells. Null means that the shown month's grid does not
        // reach the date.
        for (int i = 0; i < 42; ++i)
            if (cal.cell(i)->getDate() == d)
                return cal.cell(i);
        return nullptr;
    };
    auto dotShown = [](BvHolidayCalendarButton *c) {
        // Renders the cell into an image, so the check does not depend on what the screen shows.
        const QImage shot = c->grab().toImage();
        const int w = c->width(), h = c->height();
        // The 4 x 4 dot's centre pixels.
        for (const QPoint &p : {QPoint(w / 2 - 1, h - 11), QPoint(w / 2, h - 10)}) {
            // Two diagonal pixels of the dot are read. Each colour channel may differ by 30 from
            // 135, so 105 to 165 passes.
            const QColor px = shot.pixelColor(p);
            if (qAbs(px.red() - 135) > 30 || qAbs(px.green() - 135) > 30 || qAbs(px.blue() - 135) > 30)
                return false;
        }
        return true;
    };
    // The second case needs a day of the same month, otherwise today would turn into a grey day.
    // On the 1st the next day is used, on other days the one before.
    const struct
    {
        QDate shown;
        const char *what;
    } cases[] = {
        {today, "today selected"},
        {today.day() == 1 ? today.addDays(1) : today.addDays(-1), "another day of the month selected"},
    };
    for (const auto &c : cases) {
        cal.setCurDate(c.shown);
        BvHolidayCalendarButton *cell = cellOf(today);
        ASSERT_NE(cell, nullptr) << c.what;
        EXPECT_TRUE(dotShown(cell)) << c.what;
        BvHolidayCalendarButton *other = cellOf(today.day() == 1 ? today.addDays(1) : today.addDays(-1));
        // The neighbour is tested while it has a plain look. In the second case it is itself the
        // selected day, so the comparison is skipped there.
        if (other && other != cell && other->status() != BvHolidayCalendarButton::Selected) {
            EXPECT_FALSE(dotShown(other)) << c.what << ": only today has the dot";
        }
    }
    // Today shown as a grey day of the month before or after carries no dot.
    bool seenGrey = false;
    // Today appears in a neighbouring month's grid when it lies near the start or the end of its
    // own month. On other days cellOf returns null and there is nothing to check.
    for (const QDate &month : {today.addMonths(-1), today.addMonths(1)}) {
        cal.setCurDate(month);
        BvHolidayCalendarButton *cell = cellOf(today);
        if (!cell)
            continue;
        ASSERT_EQ(cell->status(), BvHolidayCalendarButton::OtherMonth);
        EXPECT_FALSE(dotShown(cell));
        seenGrey = true;
    }
    // Notes in the log that the grey look was not exercised, so a pass on such a day is not
    // misread.
    if (!seenGrey)
        GTEST_LOG_(INFO) << "today is not shown beside a neighbouring month this day";
}

TEST(HolidayModel, SortsByDateAndSharesChecksByName)
{
    BvHolidaySetupModel m;
    QSignalSpy header(&m, &BvHolidaySetupModel::changeCheckBox);
    QSignalSpy del(&m, &BvHolidaySetupModel::deleteBtnEnableSig);
    // Given out of order, with "Feb" twice under different dates. The model has to sort the rows
    // itself.
    m.setHolidayData({attfix::holiday("March", QDate(2024, 3, 1), 1, 0), attfix::holiday("Jan", QDate(2024, 1, 10), 1, 0),
                      attfix::holiday("Feb", QDate(2024, 2, 5), 3, 0), attfix::holiday("Feb", QDate(2024, 2, 20), 1, 0)});
    // Column 4 shows the first and the last day: three days from 5 February read 02/05-02/07.
    auto periods = [&] {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.index(r, 4).data().toString();
        return out;
    };
    EXPECT_EQ(periods(), QStringList({"01/10-01/10", "02/05-02/07", "02/20-02/20", "03/01-03/01"}));
    // The rows start in ascending order, so the first call on the date column turns them to
    // descending and the second turns them back.
    m.sortByColumnRes(4);
    EXPECT_EQ(periods().first(), "03/01-03/01");
    m.sortByColumnRes(4);
    EXPECT_EQ(periods().first(), "01/10-01/10");
    m.sortByColumnRes(1);
    EXPECT_EQ(periods().first(), "01/10-01/10") << "the name column does not sort";
    m.setData(m.index(1, 0), true, BvHolidaySetupModel::CheckRole);
    EXPECT_TRUE(m.index(2, 0).data(BvHolidaySetupModel::CheckRole).toBool()) << "equal names share one check";
    // Rows 1 and 2 are now checked and "Jan" and "March" are not, which makes the header box
    // partial.
    EXPECT_EQ(header.last().at(0).value<Qt::CheckState>(), Qt::PartiallyChecked);
    EXPECT_TRUE(del.last().at(0).toBool());
    // Deletion goes by name, so two checked rows of the same name give one entry.
    EXPECT_EQ(m.getDeleteHoliday(), QStringList{"Feb"});
    // With the first and the last row checked as well no row is left out, and the header box
    // changes from partial to full.
    m.setData(m.index(0, 0), true, BvHolidaySetupModel::CheckRole);
    m.setData(m.index(3, 0), true, BvHolidaySetupModel::CheckRole);
    EXPECT_EQ(header.last().at(0).value<Qt::CheckState>(), Qt::Checked);
}

TEST(HolidayPage, AddingThroughTheEditorShowsTheNewHoliday)
{
    Attendance_HolidaySetupWidget page;
    page.setHolidayData({attfix::holiday("May", QDate(2024, 5, 1), 3, 0)});
    // Prepared before addHoliday(), because that call does not return until its dialog is closed.
    onNextModal([](Dialog_Base *d) {
        auto *editor = qobject_cast<bvHolidayAddWidget *>(d->getMainWidget());
        ASSERT_NE(editor, nullptr);
        editor->findChild<QLineEdit *>("m_lineName")->setText("Inside");
        // A year other than the one of the holiday already there, so the page has to move to it.
        editor->findChild<QDateTimeEdit *>("m_editStartTime")->setDate(QDate(2031, 5, 2));
        editor->findChildren<QPushButton *>("tablebtn").value(0)->click();
    });
    clearToast();
    page.addHoliday();
    ASSERT_EQ(page.getHolidayData().size(), 2);
    EXPECT_EQ(child<QSpinBox>(&page, "m_spinBoxYear")->value(), 2031) << "the year of the new holiday is shown";
    EXPECT_EQ(page.calendar()->getCurDate(), QDate(2031, 5, 2));
    // The page holds two holidays, but the table lists those in force in the shown year. "May" is
    // not yearly, so 2031 shows the new one alone.
    EXPECT_EQ(page.model()->rowCount(), 1);

    // 2 May 2024 lies within 1 to 3 May of "May". The overlap gives a message but does not stop
    // the holiday from being added.
    onNextModal([](Dialog_Base *d) {
        auto *editor = qobject_cast<bvHolidayAddWidget *>(d->getMainWidget());
        editor->findChild<QLineEdit *>("m_lineName")->setText("Overlap");
        editor->findChild<QDateTimeEdit *>("m_editStartTime")->setDate(QDate(2024, 5, 2));
        editor->findChildren<QPushButton *>("tablebtn").value(0)->click();
    });
    page.addHoliday();
    EXPECT_EQ(lastToast(), LoadStringFromID(1741));
    EXPECT_EQ(page.getHolidayData().size(), 3) << "an overlapping holiday is still added";
    // Adding the holiday moved the page to 2024, where "May" and "Overlap" are both listed.
    EXPECT_EQ(page.model()->rowCount(), 2);
    EXPECT_FALSE(child<QWidget>(&page, "HolidayToolBtn")->isHidden()) << "two holidays on the shown date";

    onNextModal([](Dialog_Base *d) { QTest::keyClick(d->getMainWidget(), Qt::Key_Escape); });
    // Cancelling must leave the list unchanged, so the count stays at 3.
    page.addHoliday();
    EXPECT_EQ(page.getHolidayData().size(), 3) << "Escape adds nothing";

    // Both rows shown for 2024 are checked.
    page.model()->setData(page.model()->index(0, 0), true, BvHolidaySetupModel::CheckRole);
    page.model()->setData(page.model()->index(1, 0), true, BvHolidaySetupModel::CheckRole);
        page.deleteHoliday();
    // The holiday of 2031 was not in the table and carries another name, so it survives.
    ASSERT_EQ(page.getHolidayData().size(), 1);
    EXPECT_EQ(page.getHolidayData().at(0).Holiday, "Inside");
}

// The holiday and leave pages draw the icons of their buttons and of the leave search: the
// show/hide bar beside the calendar, which has no text, is otherwise an empty strip.
TEST(AttendanceRulePages, ButtonIconsDraw)
{
    Attendance_HolidaySetupWidget holidays;
    Attendance_LeaveSetupWidget leaves;
    // The casts give both list entries one pointer type, which the initializer list needs.
    for (QWidget *page : {static_cast<QWidget *>(&holidays), static_cast<QWidget *>(&leaves)}) {
        for (QAbstractButton *b : page->findChildren<QAbstractButton *>()) {
            // A button without an icon is skipped. An icon that is set but cannot be drawn fails
            // the check.
            if (!b->icon().isNull()) {
                EXPECT_TRUE(bvtest::showsPicture(b)) << b->objectName().toStdString();
            }
        }
    }
    // Checked by name as well, since the loop above would pass over it if it had no icon at all.
    auto *show = holidays.findChild<QPushButton *>(QStringLiteral("showorhide"));
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(bvtest::showsPicture(show)) << "the show picture";
    // The click switches the button to its other picture, which must load too.
    show->click();
    EXPECT_TRUE(bvtest::showsPicture(show)) << "the hide picture";
    for (QLineEdit *edit : leaves.findChildren<QLineEdit *>()) {
        for (QAction *a : edit->actions()) {
            // An icon whose file could not be loaded is not necessarily null, but its pixmap is.
            // That is why the pixmap is tested.
            EXPECT_FALSE(a->icon().pixmap(QSize(16, 16)).isNull()) << edit->objectName().toStdString();
        }
    }
}

TEST(LeavePage, GroupsAreAddedRenamedSearchedAndSaved)
{
    Attendance_LeaveSetupWidget page;
    const QString base = LoadStringFromID(1768);
    // The numbers 1 and 3 are taken, so a new group gets the first free one, 2, and is appended as
    // row 4 after "Trip".
    page.setLeaveTypeData({base, base + "(1)", base + "(3)", "Trip"}, {{"Trip", {"Near", "Far"}}});
    page.addGroup();
    EXPECT_EQ(page.groupModel()->getData(4), base + "(2)");
    EXPECT_EQ(page.currentGroup().row(), 4);
    // Two new types may carry the same default name; unlike the groups they are not numbered.
    page.addType();
    page.addType();
    EXPECT_EQ(page.typeModel()->getTypeinfoList(), QStringList({LoadStringFromID(1769), LoadStringFromID(1769)}));

    // Click "Trip": the new group's table is saved before Trip's types show.
    page.setTypeData(page.groupModel()->index(3, 0));
    EXPECT_EQ(page.typeModel()->getTypeinfoList(), QStringList({"Near", "Far"}));

    // Rename Trip to "Travel": its types follow the new name.
    page.renameGroup(3);
    // Renaming opens an editor inside the row, which the view hands out as the index widget.
    auto *editor = page.groupView()->indexWidget(page.groupModel()->index(3, 0));
    ASSERT_NE(editor, nullptr);
    static_cast<QLineEdit *>(editor)->setText("Travel");
    // Passes the text through the delegate by hand, as the view would do when the editor is
    // finished.
    page.groupView()->itemDelegate()->setModelData(editor, page.groupModel(), page.groupModel()->index(3, 0));
    EXPECT_EQ(page.groupModel()->getData(3), "Travel");
    // A rename to another group's name is refused.
    page.renameGroup(3);
    // The editor is fetched again because renameGroup() was called anew, and the first pointer may
    // no longer be valid.
    editor = page.groupView()->indexWidget(page.groupModel()->index(3, 0));
    ASSERT_NE(editor, nullptr);
    static_cast<QLineEdit *>(editor)->setText(base);
    page.groupView()->itemDelegate()->setModelData(editor, page.groupModel(), page.groupModel()->index(3, 0));
    EXPECT_EQ(page.groupModel()->getData(3), "Travel");

    auto *search = child<QLineEdit>(&page, "m_LinEditSearch");
    // "rav" is found inside "Travel", so a part of the name is enough. The types shown afterwards
    // prove that they moved along with the rename.
    search->setText("rav");
    page.SearchGroupClicked();
    EXPECT_EQ(page.currentGroup().row(), 3);
    EXPECT_EQ(page.typeModel()->getTypeinfoList(), QStringList({"Near", "Far"}));
    search->setText("RAV");
    page.SearchGroupClicked();
    EXPECT_FALSE(page.currentGroup().isValid()) << "the search is case-sensitive";
    // A search without a match clears the current group and with it the type table, so no types
    // are shown that belong to no group.
    EXPECT_TRUE(page.typeModel()->getTypeinfoList().isEmpty());

    // Delete the first group.
    page.setTypeData(page.groupModel()->index(0, 0));
    // This type stands in the table when its group is deleted. It must not be saved under that
    // group or moved to another one.
    page.typeModel()->addTypeInfo("Gone");
    page.deleteGroup();
    // Four of the five groups remain, so the last one is row 3.
    EXPECT_EQ(page.currentGroup().row(), 3) << "the last group becomes current";

    const QStringList groups = page.saveGroupData();
    const QMap<QString, QStringList> types = page.saveChirdData();
    // The order is that of the list: the deleted first group is gone and the rest keep their
    // places.
    EXPECT_EQ(groups, QStringList({base + "(1)", base + "(3)", "Travel", base + "(2)"}));
    EXPECT_EQ(types.value("Travel"), QStringList({"Near", "Far"}));
    // The two types added at the start were kept while other groups were shown and searched.
    EXPECT_EQ(types.value(base + "(2)").size(), 2);
    EXPECT_FALSE(types.contains("Trip")) << "an old name never reaches the database";
    EXPECT_FALSE(types.contains(base)) << "a deleted group's types are dropped";
}

// The group list's rows: a press marks and selects the row, a release on the edit picture at the
// right end asks for the rename editor, a move marks the hovered row; the three are always taken,
// and a double click opens nothing.
TEST(LeavePage, GroupRowsMarkHoverAndRenameFromTheEditPicture)
{
    bvLeaveTypeListWidgetModel model;
    model.setSrcData({"Leave", "Trip"});
    bvLeaveTypeListWidgetDelegate d;
    QSignalSpy current(&d, &bvLeaveTypeListWidgetDelegate::getCurrentIndex);
    QSignalSpy rename(&d, &bvLeaveTypeListWidgetDelegate::openPersistentEditorReq);
    QStyleOptionViewItem option;
    // The rectangle of row 1, y from 40 to 79. An x of 190 lies on the edit picture at the right
    // end and an x of 50 does not.
    option.rect = QRect(0, 40, 200, 40);
    const QModelIndex trip = model.index(1, 0);
    auto mouse = [](QEvent::Type t, QPoint p, Qt::MouseButton b) { return QMouseEvent(t, p, p, b, b, Qt::NoModifier); };
    // The events go to one delegate in sequence, so the counts are running totals and the marked
    // and hovered rows carry over from line to line.
    struct Case
    {
        QEvent::Type type;
        QPoint at;
        Qt::MouseButton button;
        bool handled;
        int current, rename, marked, hover;
    } cases[] = {{QEvent::MouseButtonPress, {50, 60}, Qt::LeftButton, true, 1, 0, 1, -1},
                 {QEvent::MouseButtonRelease, {50, 60}, Qt::LeftButton, true, 1, 0, 1, -1},
                 {QEvent::MouseButtonRelease, {190, 60}, Qt::RightButton, true, 1, 0, 1, -1},
                 {QEvent::MouseButtonRelease, {190, 60}, Qt::LeftButton, true, 1, 1, 1, -1},
                 {QEvent::MouseMove, {100, 60}, Qt::NoButton, true, 1, 1, 1, 1},
                 {QEvent::MouseButtonDblClick, {190, 60}, Qt::LeftButton, false, 1, 1, 1, 1}};
    // The right button's release on the picture is taken but asks for no editor; the left button's
    // release there raises the rename count to 1.
    for (const Case &c : cases) {
        QMouseEvent e = mouse(c.type, c.at, c.button);
        EXPECT_EQ(d.editorEvent(&e, &model, option, trip), c.handled) << int(c.type);
        EXPECT_EQ(current.count(), c.current) << int(c.type);
        EXPECT_EQ(rename.count(), c.rename) << int(c.type);
        EXPECT_EQ(d.searchItem(), c.marked) << int(c.type);
        EXPECT_EQ(d.hoverRow(), c.hover) << int(c.type);
    }
    // The signal carries the row to rename, here "Trip".
    EXPECT_EQ(rename.at(0).at(0).toInt(), 1);
    // Painting the marked and hovered row draws its picture, name, bar and edit picture.
    QImage image(200, 80, QImage::Format_ARGB32);
    // The image is tall enough for both rows, so row 1 is painted at its real place. White as
    // background cannot be mistaken for the bar or the fill.
    image.fill(Qt::white);
    QPainter painter(&image);
    d.paint(&painter, option, trip);
    painter.end();
    // The bar runs along the left edge, so x = 1 at half the row's height hits it.
    EXPECT_EQ(image.pixelColor(1, 60), QColor(Qt::red)) << "the marked row's bar";
    // A point near the top of the row, away from the picture and the name.
    EXPECT_EQ(image.pixelColor(100, 45), QColor(227, 228, 230)) << "the row's fill";
}

// The type rows: a press on the indicator toggles the mark (a release does not), the edit picture's
// release asks for the name editor of column 1, and every later left click asks to close it.
TEST(LeavePage, TypeRowsCheckOnTheIndicatorAndEditFromThePicture)
{
    bvLeaveTypeModel model;
    model.setTypeInfo({"Sick", "Annual"});
    QTableView view;
    view.setModel(&model);
    bvLeaveTypeDelegate d;
    QSignalSpy edit(&d, &bvLeaveTypeDelegate::Modifyitemindex);
    QSignalSpy close(&d, &bvLeaveTypeDelegate::closeTypeEditor);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 30);
    option.widget = &view;
    QStyleOptionViewItem checkOption = option;
    // The style computes the place of a check indicator only for an item that has one, so the
    // feature is switched on in a copy used for measuring.
    checkOption.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QPoint box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &checkOption, &view).center();
    auto mouse = [](QEvent::Type t, QPoint p) { return QMouseEvent(t, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier); };
    // The release comes first, while the row is still unchecked, to show that it does not toggle
    // by itself.
    QMouseEvent release = mouse(QEvent::MouseButtonRelease, box);
    EXPECT_FALSE(d.editorEvent(&release, &model, option, model.index(1, 0)));
    EXPECT_FALSE(model.index(1, 0).data(bvLeaveTypeModel::CheckRole).toBool());
    QMouseEvent press = mouse(QEvent::MouseButtonPress, box);
    EXPECT_TRUE(d.editorEvent(&press, &model, option, model.index(1, 0)));
    EXPECT_TRUE(model.index(1, 0).data(bvLeaveTypeModel::CheckRole).toBool());
    // Column 2 holds the edit picture. The press there is left unhandled so that the view can use
    // it for its selection; the release is what acts.
    QMouseEvent onPicture = mouse(QEvent::MouseButtonPress, QPoint(50, 15));
    EXPECT_FALSE(d.editorEvent(&onPicture, &model, option, model.index(1, 2))) << "the press still selects the row";
    QMouseEvent up = mouse(QEvent::MouseButtonRelease, QPoint(50, 15));
    EXPECT_TRUE(d.editorEvent(&up, &model, option, model.index(1, 2)));
    ASSERT_EQ(edit.count(), 1);
    // The signal names row 1 and column 1: the editor opens on the name, not in the column of the
    // picture that was clicked.
    EXPECT_EQ(edit.at(0).at(0).toInt(), 1);
    EXPECT_EQ(edit.at(0).at(1).toInt(), 1);
    EXPECT_EQ(close.count(), 0);
    // A press on another row, 0, asks to close the editor. The signal carries row 1, where the
    // editor was opened, so the delegate remembers that row.
    QMouseEvent later = mouse(QEvent::MouseButtonPress, QPoint(50, 15));
    d.editorEvent(&later, &model, option, model.index(0, 1));
    ASSERT_EQ(close.count(), 1);
    EXPECT_EQ(close.at(0).at(0).toInt(), 1);
}

TEST(LeavePage, ATypeRenamedInPlaceIsKept)
{
    Attendance_LeaveSetupWidget page;
    page.setLeaveTypeData({"Leave"}, {{"Leave", {"Sick"}}});
    page.setTypeData(page.groupModel()->index(0, 0));
    auto *table = child<QTableView>(&page, "m_ChirdView");
    // The page's own delegate is used, because its signals are connected to the table that opens
    // the editor.
    auto *delegate = qobject_cast<bvLeaveTypeDelegate *>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QStyleOptionViewItem cell;
    // The event is placed on the cell's real rectangle, so the click falls on the picture drawn
    // there.
    cell.rect = table->visualRect(page.typeModel()->index(0, 2));
    cell.widget = table;
    QMouseEvent release(QEvent::MouseButtonRelease, cell.rect.center(), cell.rect.center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(delegate->editorEvent(&release, page.typeModel(), cell, page.typeModel()->index(0, 2)));
    // The click was in column 2 but the editor stands in column 1, on the name.
    auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(page.typeModel()->index(0, 1)));
    ASSERT_NE(editor, nullptr);
    // The text is only typed and not committed. Saving has to take it over from the open editor.
    editor->setText("Sick leave");
    page.saveGroupData();
    EXPECT_EQ(page.saveChirdData().value("Leave"), QStringList{"Sick leave"});
    // Saving also closes the editor, so no later edit in it is left hanging outside the saved
    // data.
    EXPECT_FALSE(table->isPersistentEditorOpen(page.typeModel()->index(0, 1)));
}

TEST(LeaveTypeModel, ChecksAndDeletion)
{
    bvLeaveTypeModel m;
    m.setTypeInfo({"a", "b", "c", "d"});
    QSignalSpy header(&m, &bvLeaveTypeModel::changeCheckBox);
    QSignalSpy del(&m, &bvLeaveTypeModel::deleteBtnEnableSig);
    // One of four rows is checked, so the header is told that the state is partial.
    m.setData(m.index(1, 0), true, bvLeaveTypeModel::CheckRole);
    EXPECT_EQ(header.last().at(0).value<Qt::CheckState>(), Qt::PartiallyChecked);
    // The call the header's box uses: it sets the mark on all rows.
    m.changeSubCheckBox(Qt::Checked);
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(m.index(r, 0).data(bvLeaveTypeModel::CheckRole).toBool());
    // Deletes the checked rows, which are all four. With none left the header box must be cleared
    // and the delete button disabled.
    m.deleteGroupInfo();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(header.last().at(0).value<Qt::CheckState>(), Qt::Unchecked);
    EXPECT_FALSE(del.last().at(0).toBool());
    bvLeaveTypeListWidgetModel groups;
    groups.setSrcData({"x", "y", "z"});
    // Row 5 does not exist in a list of three: reading it gives an empty text and deleting it
    // changes nothing.
    EXPECT_TRUE(groups.getData(5).isEmpty());
    groups.deleteItem(5);
    EXPECT_EQ(groups.rowCount(), 3);
}

// The holiday table: the edit picture reacts to the left button's release on it and points a hand
// while hovered; the check mark toggles on a press on its indicator only; the header's box checks
// all or none and every press in its section reports the state.
TEST(HolidayTableParts, EditButtonCheckMarksAndHeaderBox)
{
    BvHolidaySetupModel model;
    model.setHolidayData({attfix::holiday("Spring", QDate(2024, 3, 20), 1, 0), attfix::holiday("Autumn", QDate(2024, 9, 22), 1, 0)});
    QTableView view;
    view.setModel(&model);
    BvHolidaySetupDelegate d(&view);
    QSignalSpy edits(&d, &BvHolidaySetupDelegate::modifyHoliday);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 30);
    option.widget = &view;
    // The first point is the centre of the 100 by 30 cell, where the picture is; the second is in
    // its corner, beside the picture.
    const QPoint on(50, 15), off(2, 2);
    auto mouse = [](QEvent::Type t, QPoint p, Qt::MouseButton b) { return QMouseEvent(t, p, p, b, b, Qt::NoModifier); };
    // The counts run on from case to case. The state is 1 while pressed, 0 while hovered and -1
    // otherwise.
    struct Case
    {
        QEvent::Type type;
        QPoint at;
        Qt::MouseButton button;
        bool handled;
        int edits, state;
    } cases[] = {{QEvent::MouseButtonPress, on, Qt::LeftButton, false, 0, 1},
                 {QEvent::MouseButtonRelease, on, Qt::LeftButton, true, 1, -1},
                 {QEvent::MouseButtonRelease, on, Qt::RightButton, true, 1, -1},
                 {QEvent::MouseButtonRelease, off, Qt::LeftButton, true, 1, -1},
                 {QEvent::MouseMove, on, Qt::NoButton, true, 1, 0}};
    for (const Case &c : cases) {
        // The releases of the right button and beside the picture are taken but raise no request,
        // so the count stays at 1.
        QMouseEvent e = mouse(c.type, c.at, c.button);
        EXPECT_EQ(d.editorEvent(&e, &model, option, model.index(0, 6)), c.handled) << int(c.type);
        EXPECT_EQ(edits.count(), c.edits) << int(c.type);
        EXPECT_EQ(d.buttonState(), c.state) << int(c.type);
    }
    // The request names the holiday by the text of column 1, not by its row.
    EXPECT_EQ(edits.at(0).at(0).toString(), model.index(0, 1).data().toString());
    // The last case was a move over the picture. The hand cursor is set for the whole application,
    // so the delegate must also take it back.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    QMouseEvent leave = mouse(QEvent::MouseMove, off, Qt::NoButton);
    // The move goes to another column, which restores the cursor. Without that the hand would stay
    // over the rest of the window.
    d.editorEvent(&leave, &model, option, model.index(0, 2));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The check mark: a release or a press beside the indicator does nothing.
    QStyleOptionViewItem checkOption = option;
    checkOption.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QPoint box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &checkOption, &view).center();
    // The mark is compared with its first value, so the check holds whatever state the model
    // starts with.
    const bool before = model.index(1, 0).data(BvHolidaySetupModel::CheckRole).toBool();
    QMouseEvent release = mouse(QEvent::MouseButtonRelease, box, Qt::LeftButton);
    EXPECT_FALSE(d.editorEvent(&release, &model, option, model.index(1, 0)));
    // A press near the cell's lower right corner, outside the indicator.
    QMouseEvent beside = mouse(QEvent::MouseButtonPress, QPoint(95, 25), Qt::LeftButton);
    EXPECT_FALSE(d.editorEvent(&beside, &model, option, model.index(1, 0)));
    EXPECT_EQ(model.index(1, 0).data(BvHolidaySetupModel::CheckRole).toBool(), before);
    QMouseEvent press = mouse(QEvent::MouseButtonPress, box, Qt::LeftButton);
    EXPECT_TRUE(d.editorEvent(&press, &model, option, model.index(1, 0)));
    EXPECT_NE(model.index(1, 0).data(BvHolidaySetupModel::CheckRole).toBool(), before);

    BvHolidaySetupHeaderView header;
    // The header reads its sections from the model, so the model is set before the box's place is
    // asked for.
    header.setModel(&model);
    header.resize(700, 30);
    QSignalSpy states(&header, &AttendanceCheckHeader::checkStateChange);
    EXPECT_EQ(header.checkBoxRect(0), QRect(3, 9, 13, 13));
    // The model reports its state here after a change of its own. If the header emitted in turn,
    // the report would go back to the rows and overwrite a partial selection.
    header.onCheckStateChangeToTable(Qt::PartiallyChecked);
    EXPECT_EQ(states.count(), 0) << "the model's report only repaints";
    // From the partial state a press on the box gives checked, and the next one unchecked. The
    // third point lies in the section but beside the box: it reports the state without changing
    // it.
    for (auto [at, after] : {std::pair{QPoint(8, 14), Qt::Checked}, {QPoint(8, 14), Qt::Unchecked}, {QPoint(40, 26), Qt::Unchecked}}) {
        QMouseEvent e = mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        // A header view receives its mouse events through its viewport, so the event is sent
        // there.
        QApplication::sendEvent(header.viewport(), &e);
        ASSERT_FALSE(states.isEmpty());
        EXPECT_EQ(states.takeLast().at(0).value<Qt::CheckState>(), after);
    }
}

TEST(AttendanceDelegates, ButtonsReportTheirRow)
{
    BvAttendanceDataModel model;
    // The list of persons knows the face id 1 alone. The record in the middle has the id 0 and is
    // dropped, so the record starting at 100 becomes row 1.
    model.SetAttendanceRecord({QJsonObject{{"MatchedFaceId", 1}, {"StartTime", 0}, {"EndTime", 60}, {"Chn", 2}},
                               QJsonObject{{"MatchedFaceId", 0}, {"StartTime", 5}},
                               QJsonObject{{"MatchedFaceId", 1}, {"StartTime", 100}}},
                              {{1, "Ann"}});
    ASSERT_EQ(model.rowCount(), 2) << "a match without a person gives no row";
    // Second 0 is shown without a time zone offset, so the text is the same on any machine.
    EXPECT_EQ(model.data(model.index(0, 3), Qt::DisplayRole).toString(), "1970-01-01 00:00:00");
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 100, 30);
    // Takes the button's place from the delegate itself, so the test follows a change of its size.
    const QPoint on = BvRecordCalculationDelegate::buttonRect(option.rect).center();
    auto mouse = [](QEvent::Type t, QPoint p, Qt::MouseButton b) { return QMouseEvent(t, p, p, b, b, Qt::NoModifier); };
    // A video is asked for when mode 0 and column 5 meet a left press and release that both fall
    // on the button. Each of the other lines changes one of these conditions.
    struct Case
    {
        int mode, column;
        Qt::MouseButton button;
        QPoint press, release;
        int played, details;
    } cases[] = {
        {0, 5, Qt::LeftButton, on, on, 1, 0},
        {0, 5, Qt::RightButton, on, on, 0, 0},
        {0, 5, Qt::LeftButton, on, QPoint(2, 2), 0, 0},
        {1, 5, Qt::LeftButton, on, on, 0, 0},
        {0, 11, Qt::LeftButton, on, on, 0, 0},
    };
    for (const Case &c : cases) {
        BvRecordCalculationDelegate d(c.mode);
        QSignalSpy played(&d, &BvRecordCalculationDelegate::playVideo);
        QSignalSpy details(&d, &BvRecordCalculationDelegate::detailinfo);
        // A column beyond the model would give an invalid index, so column 1 stands in here, and
        // the events below are not sent in that case.
        const QModelIndex i = model.index(1, c.column < model.columnCount() ? c.column : 1);
        QMouseEvent press = mouse(QEvent::MouseButtonPress, c.press, c.button);
        QMouseEvent release = mouse(QEvent::MouseButtonRelease, c.release, c.button);
        if (c.column < model.columnCount()) {
            d.editorEvent(&press, &model, option, i);
            d.editorEvent(&release, &model, option, i);
        }
        EXPECT_EQ(played.count(), c.played) << c.mode << "/" << c.column;
        EXPECT_EQ(details.count(), c.details) << c.mode << "/" << c.column;
        if (played.count()) {
            // The signal carries the row of the record, here 1.
            EXPECT_EQ(played.at(0).at(0).toInt(), 1);
        }
    }

    bvPersonFillCheckDelegate edit;
    QSignalSpy modify(&edit, &bvPersonFillCheckDelegate::ModifyInfo);
    // Unlike the button above, no rectangle is tested: a release in the outermost corner of column
    // 2 is enough.
    QMouseEvent corner = mouse(QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton);
    edit.editorEvent(&corner, &model, option, model.index(1, 2));
    ASSERT_EQ(modify.count(), 1) << "anywhere in the edit column";
    EXPECT_EQ(modify.at(0).at(0).toInt(), 1);
    QMouseEvent hover = mouse(QEvent::MouseMove, QPoint(1, 1), Qt::NoButton);
    edit.editorEvent(&hover, &model, option, model.index(1, 2));
    // Falls back to the arrow when no override is set, so a missing hand cursor fails the check
    // instead of dereferencing null.
    EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor, Qt::PointingHandCursor);
    edit.editorEvent(&hover, &model, option, model.index(1, 1));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "leaving the edit column restores the cursor";
}

// The tab as a new user meets it: every page saved, the application restarted, all back.
class AttendanceTabTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Must succeed before a test builds its store and tab. A fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(openMain());
    }
};

TEST_F(AttendanceTabTest, EverythingReloadsAfterARestart)
{
    {
        // The store and the tab live in a block of their own, so both are gone before the
        // databases are released below.
        bvAttendanceConfigTable store;
        bvAttendanceWidget tab(nullptr, &store);
        Attendance_BasicSetupWidget *basicPage = tab.basicPage();
        // The setters do not move linked times, so the windows and the duty times can be set in
        // any order.
        basicPage->setOnDutyTime(QTime(9, 0));
        basicPage->setInEffectiveTime(QTime(7, 0), QTime(9, 0));
        basicPage->setOffDutyTime(QTime(18, 0));
        basicPage->setOutEffectiveTime(QTime(18, 0), QTime(19, 0));
        basicPage->setWeekConfig(0x60);
        basicPage->setLateMinute(5);
        basicPage->setNoSignOutRes(1);
        clearToast();
        // The basic and the overtime page are stored by their own buttons; holidays and leave
        // types wait for saveSQLData() below.
        child<QPushButton>(basicPage, "m_btnSave")->click();
        EXPECT_EQ(lastToast(), LoadStringFromID(225));

        Attendance_WorkOvertimeSetupWidget *ot = tab.overtimePage();
        // Clicked and not set by setGradeState(), so each grade also gets its default two hours.
        // That is where the stored "0-2" for Monday comes from.
        child<QCheckBox>(ot, "m_chkGrade1")->click();
        child<QCheckBox>(ot, "m_chkGrade2")->click();
        // Day 3 is Wednesday, so this text is expected in the Wed field of level 2 after the
        // restart.
        ot->setScheduleData(2, 3, "2-6.5");
        ot->setGradeMagnification(2, 1.5);
        ot->setCalculationMethod(2);
        clearToast();
        child<QPushButton>(ot, "m_btnSave")->click();
        EXPECT_EQ(lastToast(), LoadStringFromID(225));

        onNextModal([](Dialog_Base *d) {
            auto *editor = qobject_cast<bvHolidayAddWidget *>(d->getMainWidget());
            editor->findChild<QLineEdit *>("m_lineName")->setText("Labour day");
            editor->findChild<QDateTimeEdit *>("m_editStartTime")->setDate(QDate(2025, 5, 1));
            editor->findChild<QComboBox *>("m_comBoxLevel")->setCurrentIndex(3);
            editor->findChildren<QPushButton *>("tablebtn").value(0)->click();
        });
        tab.holidayPage()->addHoliday();
        onNextModal([](Dialog_Base *d) {
            auto *editor = qobject_cast<bvHolidayAddWidget *>(d->getMainWidget());
            // The irregular choice comes first, since the year, month and week boxes apply to that
            // kind of holiday.
            editor->findChild<QRadioButton *>("m_rBtnIrregular")->click();
            editor->findChild<QLineEdit *>("m_lineName")->setText("Mother's day");
            editor->findChild<QComboBox *>("m_comBoxYear")->setCurrentText("2025");
            editor->findChild<QComboBox *>("m_comBoxMon")->setCurrentIndex(4);
            editor->findChild<QComboBox *>("m_comBoxWeekNum")->setCurrentIndex(1);
            editor->findChild<QComboBox *>("m_comBoxWeek")->setCurrentIndex(6);
            editor->findChild<QCheckBox *>("m_chkLoop")->setChecked(true);
            editor->findChildren<QPushButton *>("tablebtn").value(0)->click();
        });
        tab.holidayPage()->addHoliday();

        tab.leavePage()->addGroup();
        tab.leavePage()->addType();
        // Writes the holidays and the leave types collected on their pages. Until now they exist
        // in the widgets alone.
        tab.saveSQLData();
    }
    // Stands in for the restart: the connections are closed and opened again, so what follows is
    // read from the database.
    bvDatabaseSetup::releaseAll();
    ASSERT_TRUE(openMain());

    bvAttendanceConfigTable store;
    const basic b = store.getbasic();
    EXPECT_EQ(b.On_duty_time, QTime(9, 0));
    EXPECT_EQ(b.In_effective_start, QTime(7, 0));
    EXPECT_EQ(b.Out_effective_end, QTime(19, 0));
    EXPECT_EQ(b.Late, 5);
    EXPECT_EQ(b.Not_signed_out, 1);
    const QMap<int, schedule> levels = store.getSchedule();
    // A level that is switched off is stored too, so there are three although two were ticked.
    ASSERT_EQ(levels.size(), 3);
    EXPECT_TRUE(levels.value(1).Level_state);
    EXPECT_FALSE(levels.value(3).Level_state);
    EXPECT_EQ(levels.value(2).Wed, "2-6.5");
    EXPECT_EQ(levels.value(1).Mon, "0-2");
    EXPECT_DOUBLE_EQ(levels.value(2).Hour_ratio, 1.5);
    // The field does not hold the page's number: method 2 is stored as 1, and the page turns it
    // back into 2 when it loads.
    EXPECT_EQ(levels.value(2).Weekend_overtime, 1);
    const QList<Holiday_data_> holidays = store.getholiday();
    ASSERT_EQ(holidays.size(), 2);
    EXPECT_EQ(holidays.at(0).Date, QDate(2025, 5, 1));
    EXPECT_EQ(holidays.at(0).Grade, 3);
    // The irregular holiday is stored with its computed date, the second Sunday of May 2025, along
    // with its type and the yearly mark.
    EXPECT_EQ(holidays.at(1).Date, QDate(2025, 5, 11));
    EXPECT_EQ(holidays.at(1).Holiday_type, 2);
    EXPECT_TRUE(holidays.at(1).Annual_cycle);

    // A second tab is built on the new store, to show that the pages display what the store has
    // read.
    bvAttendanceWidget tab(nullptr, &store);
    EXPECT_EQ(tab.basicPage()->getOnDutyTime(), QTime(9, 0));
    EXPECT_EQ(tab.basicPage()->getWeekConfig(), 0x60);
    EXPECT_TRUE(tab.overtimePage()->getGradeState(2));
    EXPECT_EQ(tab.overtimePage()->getScheduleData(2, 3), "2-6.5");
    EXPECT_EQ(tab.overtimePage()->getCalculationMethod(), 2);
    EXPECT_EQ(tab.holidayPage()->getHolidayData().size(), 2);
    const QStringList groups = tab.leavePage()->saveGroupData();
    // Both names are the defaults for a new group and a new type, since nothing was typed over
    // them.
    EXPECT_EQ(groups, QStringList{LoadStringFromID(1768)});
    EXPECT_EQ(tab.leavePage()->saveChirdData().value(LoadStringFromID(1768)), QStringList{LoadStringFromID(1769)});
}

// A fresh install: the rules the page shows are the rules the calculation applies, and a
// ticked weekday is a day off, as the row's caption says.
TEST_F(AttendanceTabTest, AFreshInstallCalculatesWithTheRulesThePageShows)
{
    bvAttendanceConfigTable store;
    bvAttendanceWidget tab(nullptr, &store);
    Attendance_BasicSetupWidget *page = tab.basicPage();
    // The caption is compared in English, so that language is loaded for this one check and
    // released right after it.
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    EXPECT_EQ(LoadStringFromID(1701), QStringLiteral("Rest Days")) << "the caption of the ticks";
    UnInitXmlLanguage();

    // Nothing has been saved yet, so these are the store's defaults. They are compared field by
    // field with the page, because a difference would mean that users see rules other than those
    // applied.
    const basic inForce = store.getbasic();
    EXPECT_EQ(page->getWeekConfig(), 96);
    EXPECT_EQ(inForce.Weekend_settings, page->getWeekConfig());
    EXPECT_EQ(inForce.Late, page->getLateMinute());
    EXPECT_EQ(inForce.Leave_early, page->getLeaveEarlyMinute());
    EXPECT_EQ(inForce.No_sign_in, page->getNoSignInRes());
    EXPECT_EQ(inForce.Not_signed_out, page->getNoSignOutRes());
    EXPECT_EQ(inForce.On_duty_time, page->getOnDutyTime());
    EXPECT_EQ(inForce.Off_duty_time, page->getOffDutyTime());
    QTime s, e;
    page->getInEffectiveTime(s, e);
    EXPECT_EQ(inForce.In_effective_start, s);
    EXPECT_EQ(inForce.In_effective_end, e);
    // The same two variables are filled again, now with the sign-out window.
    page->getOutEffectiveTime(s, e);
    EXPECT_EQ(inForce.Out_effective_start, s);
    EXPECT_EQ(inForce.Out_effective_end, e);

    // 2026-06-01 is a Monday. Sign-in 8:20 and sign-out 17:40 make a normal working day.
    const QDate monday(2026, 6, 1);
    // Left empty, so no holiday changes the kind of a day and the ticks alone decide.
    const AttendanceDayKinds kinds;
    struct Case
    {
        QString what;
        QVector<int> ticked;  // 0 Monday … 6 Sunday
    };
    const Case cases[] = {{"as installed", {5, 6}}, {"Monday to Friday ticked", {0, 1, 2, 3, 4}}, {"nothing ticked", {}},
                          {"Wednesday only", {2}}};
    for (const Case &c : cases) {
        const char *const names[7] = {"m_chkMon", "m_chkTue", "m_chkWed", "m_chkThu", "m_chkFri", "m_chkSat", "m_chkSun"};
        // A box is clicked only where it differs from the case, so the ticks are right whatever
        // the case before left behind.
        for (int d = 0; d < 7; ++d) {
            auto *box = child<QCheckBox>(page, names[d]);
            if (box->isChecked() != c.ticked.contains(d))
                box->click();
        }
        // The rules in force with just the week setting taken from the page. Nothing is saved, so
        // the cases do not affect one another through the database.
        basic rules = inForce;
        rules.Weekend_settings = page->getWeekConfig();
        for (int d = 0; d < 7; ++d) {
            // Starting on a Monday, d is at once the offset of the day and the index of its box:
            // for "Wednesday only", d = 2 gives 3 June as the single day off.
            const QDate day = monday.addDays(d);
            qint64 in = 0, out = 0;
            // The times are parsed from text into the number form the calculation takes. A failure
            // ends the test here, as a zero would count as a sign-in time.
            ASSERT_TRUE(attendance::parseWallClock(day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 08:20:00"), &in));
            ASSERT_TRUE(attendance::parseWallClock(day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 17:40:00"), &out));
            const attendance::DayResult r = attendance::calculateDay(day, {in, out}, attendance::PersonInfo{}, 1, rules, kinds);
            EXPECT_EQ(r.arrangeWork, !c.ticked.contains(d)) << c.what.toStdString() << ", day " << d;
            // The status is compared on working days only; on a day off the same two times are
            // judged by other rules.
            if (r.arrangeWork) {
                EXPECT_EQ(r.status, attendance::Normal) << c.what.toStdString() << ", day " << d;
            }
        }
    }
}

// Leave types entered on the leave page are offered by the correction editor of the personnel
// page at once, before the window stores them.
TEST_F(AttendanceTabTest, ACorrectionOffersTheLeaveTypesAtOnce)
{
    bvAttendanceConfigTable store;
    bvAttendanceWidget tab(nullptr, &store);
    // The person model is shared by the whole process, so it is emptied before use and again at
    // the end of the test.
    BvPersonManagementModel *people = AttendanceServices::personModel();
    people->ClearAllFaceInfo();
    people->AddPersonInfo({QJsonObject{{"Id", 7}, {"Name", "Ann"}, {"GrpId", 1}}}, 3);
    ASSERT_EQ(people->rowCount(), 1);
    struct Case
    {
        QStringList groups;
        QMap<QString, QStringList> types;
        QStringList offered;
    };
    // The second case removes "Leave". An editor that kept the lists of the first case would still
    // offer it.
    const Case cases[] = {{{"Leave", "Trip"}, {{"Leave", {"Sick", "Annual"}}, {"Trip", {"Client"}}}, {"Leave", "Trip"}},
                          {{"Trip"}, {{"Trip", {"Client"}}}, {"Trip"}}};
    for (const Case &c : cases) {
        tab.leavePage()->setLeaveTypeData(c.groups, c.types);
        QStringList offered, subs;
        // The seam takes the place of running the dialog: the page passes its finished editor to
        // this function and the test reads the lists from it. The function refers to local
        // variables, so it is removed again before they go out of scope.
        Attendance_PersonnelManagementWidget::runEditorSeam() = [&](QWidget *w) {
            auto *editor = qobject_cast<bvAIAttendanceFillCheck *>(w);
            ASSERT_TRUE(editor);
            for (int i = 0; i < editor->mainTypeBox()->count(); ++i)
                offered << editor->mainTypeBox()->itemText(i);
            for (int i = 0; i < editor->subTypeBox()->count(); ++i)
                subs << editor->subTypeBox()->itemText(i);
        };
        // Row 0 is Ann, the one person in the model.
        tab.personnelPage()->FillCheckSetting(0);
        Attendance_PersonnelManagementWidget::runEditorSeam() = nullptr;
        EXPECT_EQ(offered, c.offered);
        // The editor starts on the first main type, so its sub types are expected: Sick and
        // Annual, then Client.
        EXPECT_EQ(subs, c.types.value(c.offered.value(0)));
    }
    people->ClearAllFaceInfo();
}

TEST_F(AttendanceTabTest, AFailedSaveSaysSo)
{
    bvAttendanceConfigTable store;
    bvAttendanceWidget tab(nullptr, &store);
    // The trigger makes each insert into the table fail while the connection stays usable, so the
    // page meets a genuine write error. "<failed>" is what the helper returns when its own
    // statement fails.
    ASSERT_NE(baseScalar("CREATE TRIGGER refuse_rules BEFORE INSERT ON TAttendanceBasicRules BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              "<failed>");
    clearToast();
    child<QPushButton>(tab.basicPage(), "m_btnSave")->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(141));
    ASSERT_NE(baseScalar("CREATE TRIGGER refuse_levels BEFORE INSERT ON TAttendanceOvertimeSetting BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              "<failed>");
    clearToast();
    child<QPushButton>(tab.overtimePage(), "m_btnSave")->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(141));
    // No level was left behind by the refused save, so the table does not hold a partial set.
    EXPECT_EQ(baseScalar("SELECT count(*) FROM TAttendanceOvertimeSetting"), "0");
}

// The holidays are written when the window closes: a failed write says so, the holidays stored
// before stay in force (and stored), and the page keeps its list for the next try.
TEST_F(AttendanceTabTest, AFailedHolidayWriteSaysSoAndKeepsTheStoredHolidaysInForce)
{
    // The messages below are compared as English text, so the language file must be loaded for the
    // whole test.
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    bvAttendanceConfigTable store;
    // Stored before the tab is built, so that the page loads it and the trigger, created later,
    // does not stop it.
    ASSERT_TRUE(store.insertHolidayData({attfix::holiday("Stored", QDate(2024, 1, 1), 1, 0)}));
    bvAttendanceWidget tab(nullptr, &store);
    onNextModal([](Dialog_Base *d) {
        auto *editor = qobject_cast<bvHolidayAddWidget *>(d->getMainWidget());
        editor->findChild<QLineEdit *>("m_lineName")->setText("Typed");
        editor->findChild<QDateTimeEdit *>("m_editStartTime")->setDate(QDate(2024, 6, 3));
        editor->findChildren<QPushButton *>("tablebtn").value(0)->click();
    });
    tab.holidayPage()->addHoliday();
    // The stored holiday and the typed one. The second is so far known to the page alone.
    ASSERT_EQ(tab.holidayPage()->getHolidayData().size(), 2);
    ASSERT_NE(baseScalar("CREATE TRIGGER refuse BEFORE INSERT ON TAttendanceHolidaySetting BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              "<failed>");
    // The holidays alone, then with the leave types too: one toast says all that failed.
    tab.leavePage()->addGroup();
    // The new group gives the save a leave entry to write, which the second case needs for its
    // refusal.
    const struct {
        bool typesToo;
        const char *toast;
    } cases[] = {{false, "The holidays could not be saved. The holidays saved before stay in force."},
                 {true, "Neither the holidays nor the leave types could be saved. Those saved before stay in force."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typesToo);
        // The trigger on the holidays is still there, so in the second round both writes fail.
        // They must share one message, as a second toast would replace the first.
        if (c.typesToo) {
            ASSERT_NE(baseScalar("CREATE TRIGGER refuse_groups BEFORE INSERT ON TAttendanceLeaveSetting BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                      "<failed>");
        }
        clearToast();
        tab.saveSQLData();
        EXPECT_EQ(lastToast(), QString::fromLatin1(c.toast));
        // The result is the stored name alone: the failed write neither added the typed holiday
        // nor removed the old one.
        EXPECT_EQ(baseScalar("SELECT group_concat(Holiday) FROM TAttendanceHolidaySetting"), "Stored");
        // The store's own view is asked as well, since the calculation uses it. It has to agree
        // with the database after the failure.
        EXPECT_EQ(store.isHoliday(QDate(2024, 1, 1)).Holiday, "Stored");
        EXPECT_TRUE(store.isHoliday(QDate(2024, 6, 3)).Holiday.isEmpty());
        // The page still holds both holidays, so closing again can retry without typing them in
        // once more.
        EXPECT_EQ(tab.holidayPage()->getHolidayData().size(), 2);
    }
    ASSERT_NE(baseScalar("DROP TRIGGER refuse_groups"), "<failed>");
    // Once the write goes through, the page's holidays are in force.
    ASSERT_NE(baseScalar("DROP TRIGGER refuse"), "<failed>");
    // The page was not touched since the failures; its kept list is what this save writes.
    clearToast();
    tab.saveSQLData();
    // A save that succeeds gives no message.
    EXPECT_TRUE(lastToast().isEmpty());
    EXPECT_EQ(store.isHoliday(QDate(2024, 6, 3)).Holiday, "Typed");
    UnInitXmlLanguage();
}

// Under the theme the five page buttons are 150 pixels wide, on the theme's button face with no
// box of the page's background beside the name, and each name fits beside the button's margins.
TEST_F(AttendanceTabTest, PageButtonsUnderTheTheme)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    bvAttendanceConfigTable store;
    bvAttendanceWidget tab(nullptr, &store);
    // Shown at a fixed size with the events processed, so that the style and the layout are
    // applied before widths and pixels are read.
    tab.resize(1200, 700);
    tab.show();
    QApplication::processEvents();
    for (int b = 0; b < 5; ++b) {
        BvFaceDevBtn *button = tab.pageButton(b);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->width(), 150) << b;
        // A point close to the corner already has the face colour, so the face reaches to the
        // button's edge.
        EXPECT_EQ(button->grab().toImage().pixelColor(2, 2), bvtest::kButtonFace) << b;
        // The darkest pixel is no darker than the face itself; a dark background behind the name
        // would be found here.
        EXPECT_GE(bvtest::darkestGrey(button), qGray(bvtest::kButtonFace.rgb())) << b << ": no dark box beside the name";
        auto *name = button->findChild<QLabel *>(QStringLiteral("m_pLabName"));
        ASSERT_NE(name, nullptr);
        // Compares the width of the text with the space inside the label, so a name that would be
        // cut off fails.
        EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->contentsRect().width())
            << name->text().toStdString();
    }
}

// A failed save leaves the stored rules in force, the same the next start reads, and says so;
// the save that then succeeds puts the page's rules in force.
TEST_F(AttendanceTabTest, RulesComeIntoForceOnlyOnceStored)
{
    bvAttendanceConfigTable store;
    bvAttendanceWidget tab(nullptr, &store);
    Attendance_BasicSetupWidget *basicPage = tab.basicPage();
    Attendance_WorkOvertimeSetupWidget *ot = tab.overtimePage();
    // Both are copies taken before the page changes, so they can be compared with the store after
    // the failed saves.
    const basic storedBasic = store.getbasic();
    const QMap<int, schedule> storedLevels = store.getSchedule();
    // Relative to the stored value, so the new one differs from it whatever the default is.
    basicPage->setLateMinute(storedBasic.Late + 7);
    basicPage->setOnDutyTime(QTime(10, 30));
    // Changes the state of level 2 as well as its hours, so both fields can show a change that
    // came too early.
    child<QCheckBox>(ot, "m_chkGrade2")->click();
    ot->setScheduleData(2, 3, "1-4");
    struct Save
    {
        const char *table;
        QPushButton *button;
    };
    const Save saves[] = {{"TAttendanceBasicRules", child<QPushButton>(basicPage, "m_btnSave")},
                          {"TAttendanceOvertimeSetting", child<QPushButton>(ot, "m_btnSave")}};
    for (const Save &save : saves) {
        // The table name cannot be bound as a parameter in a trigger, so it is put into the
        // statement. The trigger is dropped after each round because the next one uses the same
        // name.
        ASSERT_NE(baseScalar(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                 .arg(QLatin1String(save.table))),
                  "<failed>");
        clearToast();
        save.button->click();
        EXPECT_EQ(lastToast(), LoadStringFromID(141)) << save.table;
        ASSERT_NE(baseScalar("DROP TRIGGER refuse"), "<failed>");
    }
    // What the calculation reads is what is stored, and what a new start reads.
    bvAttendanceConfigTable restarted;
    // The first store is the one the tab used, the second was built afterwards and has read the
    // database anew. Both must still show the old rules.
    for (const bvAttendanceConfigTable *t : std::initializer_list<const bvAttendanceConfigTable *>{&store, &restarted}) {
        EXPECT_EQ(t->getbasic().Late, storedBasic.Late);
        EXPECT_EQ(t->getbasic().On_duty_time, storedBasic.On_duty_time);
        EXPECT_EQ(t->getSchedule().value(2).Wed, storedLevels.value(2).Wed);
        EXPECT_EQ(t->getSchedule().value(2).Level_state, storedLevels.value(2).Level_state);
    }
    // The same buttons are clicked again without any new input: the pages have kept the values
    // that were refused before.
    for (const Save &save : saves) {
        clearToast();
        save.button->click();
        EXPECT_EQ(lastToast(), LoadStringFromID(225)) << save.table;
    }
    // The store takes over the new rules at once, without having to be built again.
    EXPECT_EQ(store.getbasic().Late, storedBasic.Late + 7);
    EXPECT_EQ(store.getbasic().On_duty_time, QTime(10, 30));
    EXPECT_EQ(store.getSchedule().value(2).Wed, "1-4");
}

// The export's file names and the report's per-date figures.
TEST(AttendanceExport, FileNamesAreCutAtTheFirstDotOfTheName)
{
    // The cut applies to the file name alone: "march.v1.xlsx" becomes "march.xlsx", but the dot in
    // the folder "a.b" stays. An empty choice stays empty and does not turn into ".xlsx".
    const struct
    {
        const char *chosen, *path;
    } cases[] = {
        {"/tmp/march", "/tmp/march.xlsx"},
        {"/tmp/march.xlsx", "/tmp/march.xlsx"},
        {"/tmp/march.v1.xlsx", "/tmp/march.xlsx"},
        {"/tmp/a.b/march", "/tmp/a.b/march.xlsx"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(attendanceexport::xlsxPath(QString::fromLatin1(c.chosen)), QString::fromLatin1(c.path)) << c.chosen;
}

TEST(AttendanceExport, ReportFiguresCountEachRowOnce)
{
    using namespace attendance;
    // Two dates, one with working rows and one with rows that are not planned for work, to keep
    // the figures of each date apart.
    const QDate d1(2024, 3, 4), d2(2024, 3, 9);
    const struct
    {
        QDate day;
        bool work;
        int status, level;
        bool leave;
    } input[] = {
        {d1, true, LateAndLeaveEarly, 0, false}, {d1, true, Normal, 1, false}, {d1, true, Absent, 0, true},
        {d2, false, Rest, 0, false},             {d2, false, Overtime, 3, false},
    };
    // This vector owns the rows and the list below holds plain pointers to them, so it has to live
    // as long as the list is used.
    std::vector<std::unique_ptr<BvAttendanceCalculationObj>> owned;
    QList<BvAttendanceCalculationObj *> rows;
    for (const auto &i : input) {
        owned.push_back(std::make_unique<BvAttendanceCalculationObj>());
        BvAttendanceCalculationObj *r = owned.back().get();
        r->day = i.day;
        r->arrangeWork = i.work;
        r->status = i.status;
        r->overtimeLevel = i.level;
        r->leave = i.leave;
        rows << r;
    }
    // The 7 is the number of persons. It is passed in, as the rows given may cover fewer people.
    const QMap<QDate, attendanceexport::DayFigures> f = attendanceexport::reportFigures(rows, 7);
    ASSERT_EQ(f.size(), 2);
    const attendanceexport::DayFigures a = f.value(d1), b = f.value(d2);
    // The first row counts once as late and once as leaving early but once as attended. With the
    // normal row that makes 2 attended; the absent row gives one absence and one leave, and level
    // 1 gives one overtime.
    EXPECT_EQ(std::vector<int>({a.persons, a.planned, a.attended, a.late, a.leftEarly, a.absent, a.overtime, a.leave}),
              std::vector<int>({7, 7, 2, 1, 1, 1, 1, 1}));
    // Nobody was planned on this date, but the overtime row still counts as attended. The rest row
    // adds to no figure.
    EXPECT_EQ(std::vector<int>({b.persons, b.planned, b.attended, b.late, b.leftEarly, b.absent, b.overtime, b.leave}),
              std::vector<int>({7, 0, 1, 0, 0, 0, 1, 0}));

    // No rows: the title, an empty range and the headers only.
    BvSpreadsheet book;
    // The report must also work without a person's name and without rows to take a first and a
    // last date from.
    attendanceexport::writeReport(book, {}, 7, QString());
    const BvSpreadsheet::Worksheet *s = book.sheet(attendanceexport::sheetName());
    ASSERT_TRUE(s);
    // Both dates of the range are empty, which leaves the separator between them.
    EXPECT_EQ(s->cellAt(2, 5).toString(), " - ");
    // Row 3 is the last one written, so no data row follows the headers.
    EXPECT_EQ(s->lastRow(), 3);
}
