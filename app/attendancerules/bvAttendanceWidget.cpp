/*
 * Builds five rule pages in a stack, with one button per page, and carries values between the
 * pages and the attendance store. The constructor creates the pages, init() fills them from the
 * store, and only then are the buttons and save requests connected. Basic and overtime data go
 * back through their insert slots on request, while saveSQLData writes holidays and leave types
 * together. The button order, the stack order and the numbers given to showPage must match.
 */
#include "attendancerules/bvAttendanceWidget.h"

#include "attendancerules/Attendance_PersonnelManagementWidget.h"

#include "attendance/AttendanceServices.h"
#include "attendance/bvAttendanceConfigTable.h"
#include "attendancerules/Attendance_BasicSetupWidget.h"
#include "attendancerules/Attendance_HolidaySetupWidget.h"
#include "attendancerules/Attendance_LeaveSetupWidget.h"
#include "attendancerules/Attendance_WorkOvertimeSetupWidget.h"
#include "base/XmlLanguage.h"
#include "faceui/BvFaceDevBtn.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

// Without a store the shared one is used, and that may be null too: init() and the saving methods
// test m_store before using it.
bvAttendanceWidget::bvAttendanceWidget(QWidget *parent, bvAttendanceConfigTable *store, BvEquipmentModel *registry)
    : QWidget(parent), m_store(store ? store : AttendanceServices::configTable())
{
    setObjectName(QStringLiteral("bvAttendanceWidget"));
    resize(939, 558);
    auto *top = new QHBoxLayout(this);
    top->setObjectName(QStringLiteral("horizontalLayout_6"));
    top->setSpacing(10);
    top->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(5);
    static const char *const names[5] = {"m_btnBasic", "m_btnWorkOverTime", "m_btnHoliday", "m_btnLeave", "m_btnPersonnel"};
    // The captions are five consecutive string ids, 1742 to 1746, in the same order as the names
    // and the stack pages.
    for (int i = 0; i < 5; ++i) {
        m_buttons[i] = new BvFaceDevBtn(LoadStringFromID(1742 + i), this);
        m_buttons[i]->setObjectName(QString::fromLatin1(names[i]));
        m_buttons[i]->setFixedWidth(150);
        m_buttons[i]->setMinimumHeight(25);
        m_buttons[i]->setCloseVisible(false);
        m_buttons[i]->setWordWrap(true);
        m_buttons[i]->setNameDirection(Qt::AlignRight | Qt::AlignVCenter);
        column->addWidget(m_buttons[i]);
    }
    column->addStretch();
    top->addLayout(column);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *basicFrame = new QFrame(m_stack);
    basicFrame->setObjectName(QStringLiteral("frame_basic"));
    basicFrame->setFrameShape(QFrame::StyledPanel);
    basicFrame->setFrameShadow(QFrame::Raised);
    auto *basicLayout = new QVBoxLayout(basicFrame);
    basicLayout->setContentsMargins(0, 0, 0, 0);
    m_basic = new Attendance_BasicSetupWidget(basicFrame);
    m_basic->setObjectName(QStringLiteral("basicSetupwidget"));
    basicLayout->addWidget(m_basic);
    // The stack holds the frame, not the page inside it, so its current widget at index 0 is
    // basicFrame; index 1 is likewise the scroll area.
    m_stack->addWidget(basicFrame);

    auto *scroll = new QScrollArea(m_stack);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    // Lets the overtime page grow with the scroll area; scrolling starts once the page no longer
    // fits.
    scroll->setWidgetResizable(true);
    m_overtime = new Attendance_WorkOvertimeSetupWidget(scroll);
    m_overtime->setObjectName(QStringLiteral("workOvertimeWidget"));
    scroll->setWidget(m_overtime);
    m_stack->addWidget(scroll);

    m_holiday = new Attendance_HolidaySetupWidget(m_stack);
    m_holiday->setObjectName(QStringLiteral("holidaySetupWidget"));
    m_stack->addWidget(m_holiday);
    m_leave = new Attendance_LeaveSetupWidget(m_stack);
    m_leave->setObjectName(QStringLiteral("leaveSetupWidget"));
    m_stack->addWidget(m_leave);
    m_personnel = new Attendance_PersonnelManagementWidget(m_stack, registry, store);
    m_personnel->setObjectName(QStringLiteral("personnelManagementPage"));
    m_stack->addWidget(m_personnel);
    // Hands over a function instead of a list, so the personnel page gets what the leave page
    // holds at the time of the call. Groups are saved before types, in the same order as in
    // saveSQLData.
    m_personnel->setLeaveTypesSource([this] {
        m_leave->saveGroupData();
        return m_leave->saveChirdData();
    });
    top->addWidget(m_stack, 1);

    // Runs before the connections below, so a save request raised while the pages are being filled
    // could not write half-loaded values back.
    init();
    connect(m_buttons[0], &BvFaceDevBtn::btnClicked, this, &bvAttendanceWidget::OnBasicPageClick);
    connect(m_buttons[1], &BvFaceDevBtn::btnClicked, this, &bvAttendanceWidget::OnWorkOverTimePageClick);
    connect(m_buttons[2], &BvFaceDevBtn::btnClicked, this, &bvAttendanceWidget::OnHolidayPageClick);
    connect(m_buttons[3], &BvFaceDevBtn::btnClicked, this, &bvAttendanceWidget::OnLeavePageClick);
    connect(m_buttons[4], &BvFaceDevBtn::btnClicked, this, &bvAttendanceWidget::OnPersonnelPageClick);
    connect(m_basic, &Attendance_BasicSetupWidget::saveDataReq, this, &bvAttendanceWidget::insertBasicRulesData);
    connect(m_overtime, &Attendance_WorkOvertimeSetupWidget::saveDataReq, this, &bvAttendanceWidget::insertWorkOvertimeData);
}

// Shows the first page even without a store; the pages then keep the values they were built with.
// The two get methods called here use m_store unchecked and rely on the test above them.
void bvAttendanceWidget::init()
{
    showPage(0);
    if (!m_store)
        return;
    getBasicRulesData();
    getWorkOvertimeData();
    m_holiday->setHolidayData(m_store->getholiday());
    QStringList groups;
    QMap<QString, QStringList> types;
    m_store->getGroupList(groups);
    m_store->getChirdMap(types);
    m_leave->setLeaveTypeData(groups, types);
}

// The counterpart of insertBasicRulesData: a field added to one has to be added to the other, or
// it is lost on the next save.
void bvAttendanceWidget::getBasicRulesData()
{
    const basic b = m_store->getbasic();
    m_basic->setWeekConfig(b.Weekend_settings);
    m_basic->setLateMinute(b.Late);
    m_basic->setLeaveEarlyMinute(b.Leave_early);
    m_basic->setNoSignInRes(b.No_sign_in);
    m_basic->setNoSignOutRes(b.Not_signed_out);
    m_basic->setOnDutyTime(b.On_duty_time);
    m_basic->setOffDutyTime(b.Off_duty_time);
    m_basic->setOutEffectiveTime(b.Out_effective_start, b.Out_effective_end);
    m_basic->setInEffectiveTime(b.In_effective_start, b.In_effective_end);
}

void bvAttendanceWidget::getWorkOvertimeData()
{
    const QMap<int, schedule> levels = m_store->getSchedule();
    bool found = false;
    // QMap runs through its keys in ascending order, so level 3 comes after levels 1 and 2; the
    // choice of calculation method below depends on that.
    for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
        const int level = it.key();
        m_overtime->setGradeState(level, it.value().Level_state);
        for (int d = 1; d <= 7; ++d)
            m_overtime->setScheduleData(level, d, it.value().day(d));
        m_overtime->setGradeMagnification(level, it.value().Hour_ratio);
        if (it.value().Weekend_overtime != 0) {
            m_overtime->setCalculationMethod(level);
            // Method 0 is set only at level 3 and only if no level before it carried the flag, so
            // a choice made at level 1 or 2 is not undone. Flags 0, 1, 0 select method 2; flags 0,
            // 0, 0 select method 0.
            found = true;
        } else if (!found && level == 3) {
            m_overtime->setCalculationMethod(0);
        }
    }
}

// Expects 0 to 4. Each button is set on every call, so the one selected before is released without
// being remembered.
void bvAttendanceWidget::showPage(int page)
{
    m_stack->setCurrentIndex(page);
    for (int i = 0; i < 5; ++i)
        m_buttons[i]->setSelectedEx(i == page, false);
}

void bvAttendanceWidget::OnBasicPageClick()
{
    showPage(0);
}

void bvAttendanceWidget::OnWorkOverTimePageClick()
{
    showPage(1);
}

void bvAttendanceWidget::OnHolidayPageClick()
{
    showPage(2);
}

void bvAttendanceWidget::OnLeavePageClick()
{
    showPage(3);
}

void bvAttendanceWidget::OnPersonnelPageClick()
{
    showPage(4);
}

// Passes the device on without turning to the personnel page itself.
void bvAttendanceWidget::setAttendanceDev(DeviceIteminfo *device)
{
    m_personnel->quickOpenSelectDev(device);
}

// Collects the whole record from the page, not just what changed, and reports the result: text 225
// if the store accepted it, 141 if not.
void bvAttendanceWidget::insertBasicRulesData()
{
    if (!m_store)
        return;
    basic b;
    b.Weekend_settings = m_basic->getWeekConfig();
    b.Late = m_basic->getLateMinute();
    b.Leave_early = m_basic->getLeaveEarlyMinute();
    b.No_sign_in = m_basic->getNoSignInRes();
    b.Not_signed_out = m_basic->getNoSignOutRes();
    b.On_duty_time = m_basic->getOnDutyTime();
    b.Off_duty_time = m_basic->getOffDutyTime();
    m_basic->getOutEffectiveTime(b.Out_effective_start, b.Out_effective_end);
    m_basic->getInEffectiveTime(b.In_effective_start, b.In_effective_end);
    Msg() << LoadStringFromID(m_store->insertBasicRulesData(b) ? 225 : 141);
}

void bvAttendanceWidget::insertWorkOvertimeData()
{
    if (!m_store)
        return;
    QMap<int, schedule> levels;
    // All three levels are sent, including those switched off, so their hours and ratio reach the
    // store along with the off state.
    for (int level = 1; level <= 3; ++level) {
        schedule s;
        s.Level_state = m_overtime->getGradeState(level);
        for (int d = 1; d <= 7; ++d)
            s.setDay(d, m_overtime->getScheduleData(level, d));
        s.Hour_ratio = m_overtime->getGradeMagnification(level);
        s.Weekend_overtime = m_overtime->getCalculationMethod();
        levels.insert(level, s);
    }
    // The store reports whether the levels were written: a failure says so.
    Msg() << LoadStringFromID(m_store->insertWorkOvertimeData(levels) ? 225 : 141);
}

// The two writes are independent: holidays that fail do not keep the leave types from being
// stored. Success is silent. Text 13382 means that only the holidays failed, 13383 that both did,
// and 141 that only the types did.
void bvAttendanceWidget::saveSQLData()
{
    if (!m_store)
        return;
    // A failed write says so; the holidays stored before stay in force, and the page keeps the
    // list it shows for another try.
    const bool holidaysStored = m_store->insertHolidayData(m_holiday->getHolidayData());
    // The group names first, so that the types of removed or renamed groups are dropped.
    m_leave->saveGroupData();
    // Kept in a local because C++ leaves the order of argument evaluation open; called inside the
    // argument list, it could run before or after saveGroupData().
    const QMap<QString, QStringList> types = m_leave->saveChirdData();
    // Groups and types are replaced together: a failed write keeps the stored ones whole.
    const bool typesStored = m_store->replaceAttendanceTypes(m_leave->saveGroupData(), types);
    // One toast says every write that failed: a second would replace the first.
    if (!holidaysStored)
        Msg() << LoadStringFromID(typesStored ? 13382 : 13383);
    else if (!typesStored)
        Msg() << LoadStringFromID(141);
}
