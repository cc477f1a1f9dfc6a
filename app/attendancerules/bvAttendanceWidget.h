#pragma once
// The attendance tab of the face configuration window: the basic, overtime, holiday and leave
// rule pages beside their page buttons. It fills the pages from the attendance store once, saves
// the basic rules and the overtime levels when their page asks, and the holidays and leave types
// when the window closes (saveSQLData).
#include "attendance/AttendanceRecords.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

class QStackedWidget;
class BvFaceDevBtn;
class DeviceIteminfo;
class bvAttendanceConfigTable;
class BvEquipmentModel;
class Attendance_PersonnelManagementWidget;
class Attendance_BasicSetupWidget;
class Attendance_WorkOvertimeSetupWidget;
class Attendance_HolidaySetupWidget;
class Attendance_LeaveSetupWidget;

class bvAttendanceWidget : public QWidget
{
    Q_OBJECT
public:
    // store: the rules store; null takes the shared one. registry: the devices the personnel
    // page offers.
    explicit bvAttendanceWidget(QWidget *parent = nullptr, bvAttendanceConfigTable *store = nullptr,
                                BvEquipmentModel *registry = nullptr);

    void saveSQLData();
    void setAttendanceDev(DeviceIteminfo *device);

    Attendance_BasicSetupWidget *basicPage() const { return m_basic; }
    Attendance_WorkOvertimeSetupWidget *overtimePage() const { return m_overtime; }
    Attendance_HolidaySetupWidget *holidayPage() const { return m_holiday; }
    Attendance_LeaveSetupWidget *leavePage() const { return m_leave; }
    QStackedWidget *stack() const { return m_stack; }
    Attendance_PersonnelManagementWidget *personnelPage() const { return m_personnel; }
    BvFaceDevBtn *pageButton(int i) const { return i >= 0 && i < 5 ? m_buttons[i] : nullptr; }

public slots:
    void OnBasicPageClick();
    void OnWorkOverTimePageClick();
    void OnHolidayPageClick();
    void OnLeavePageClick();
    void OnPersonnelPageClick();
    void insertBasicRulesData();
    void insertWorkOvertimeData();

private:
    void init();
    void showPage(int page);
    void getBasicRulesData();
    void getWorkOvertimeData();

    bvAttendanceConfigTable *m_store = nullptr;
    BvFaceDevBtn *m_buttons[5] = {};
    QStackedWidget *m_stack = nullptr;
    Attendance_BasicSetupWidget *m_basic = nullptr;
    Attendance_WorkOvertimeSetupWidget *m_overtime = nullptr;
    Attendance_HolidaySetupWidget *m_holiday = nullptr;
    Attendance_LeaveSetupWidget *m_leave = nullptr;
    Attendance_PersonnelManagementWidget *m_personnel = nullptr;
};
