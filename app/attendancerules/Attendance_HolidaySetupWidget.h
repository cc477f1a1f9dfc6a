#pragma once
// The holidays of the attendance rules: the table of one year's holidays with add, delete and
// edit, the year box, the month calendar and the holidays of the selected date. Changes stay in
// the page's list until the host saves it.
#include "attendance/AttendanceRecords.h"

#include <QList>
#include <QModelIndex>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTableView;
class QToolButton;
class BvHolidayCalendar;
class BvHolidaySetupDelegate;
class BvHolidaySetupHeaderView;
class BvHolidaySetupModel;

class Attendance_HolidaySetupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit Attendance_HolidaySetupWidget(QWidget *parent = nullptr);

    void setHolidayData(const QList<Holiday_data_> &list);
    QList<Holiday_data_> getHolidayData() const { return m_holidays; }

    BvHolidaySetupModel *model() const { return m_model; }
    BvHolidayCalendar *calendar() const { return m_calendar; }
    QTableView *table() const { return m_table; }

public slots:
    void OnBtnShowOrHide();
    void curYearChange(int year);
    void deleteHoliday();
    void addHoliday();
    void modifyHoliday(const QString &name);
    void calendarDateChange(const QDate &date);
    void clickTableItem(const QModelIndex &index);

private:
    void refill();
    // Runs the editor; true when it was confirmed, with the holiday it holds.
    bool runEditor(const Holiday_data_ *current, Holiday_data_ &out);
    void showAfterChange(const Holiday_data_ &h);

    BvHolidaySetupModel *m_model = nullptr;
    BvHolidaySetupDelegate *m_delegate = nullptr;
    BvHolidaySetupHeaderView *m_header = nullptr;
    BvHolidayCalendar *m_calendar = nullptr;
    QList<Holiday_data_> m_holidays;

    QPushButton *m_btnAdd = nullptr;
    QPushButton *m_btnDelete = nullptr;
    QSpinBox *m_spinBoxYear = nullptr;
    QTableView *m_table = nullptr;
    QPushButton *m_btnShow = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QLabel *m_labTime = nullptr;
    QLabel *m_labHint = nullptr;
    QLabel *m_labDetails[4] = {};
    QLabel *m_labHoliday[4] = {};
    QToolButton *m_labHint2 = nullptr;
};
