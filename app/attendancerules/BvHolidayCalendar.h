#pragma once
// The month calendar of the holiday page: 42 day cells from Sunday to Saturday, the holidays of
// the shown month with their names and the selected day; months and years by buttons or the
// wheel, from January 2000 to December 2050. Every redisplay reports the selected date.
#include "attendance/AttendanceRecords.h"

#include <QDate>
#include <QFrame>
#include <QList>
#include <QPushButton>
#include <QStringList>

class QLabel;

class BvHolidayCalendarButton : public QPushButton
{
    Q_OBJECT
public:
    // 0 weekday, 1 Saturday or Sunday, 2 the selected day, 3 a day of the next or previous month
    enum ButtonStatus { Weekday = 0, Weekend = 1, Selected = 2, OtherMonth = 3 };

    BvHolidayCalendarButton(int cellNumber, QWidget *parent);
    void setDate(int year, int month, int day);
    QDate getDate() const { return m_date; }
    void setHoliday(const QString &name);
    QString holiday() const { return m_holiday; }
    void clearData() { m_holiday.clear(); }
    void select(int status);
    int status() const { return m_status; }
    int cellNumber() const { return m_cell; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_cell = 0;
    QString m_holiday;
    QDate m_date;
    int m_status = -1;
};

class BvHolidayCalendar : public QFrame
{
    Q_OBJECT
public:
    explicit BvHolidayCalendar(const QDate &date, QWidget *parent = nullptr);

    void setHoliday(const QList<Holiday_data_> &holidays);
    void setCurDate(const QDate &date);
    void setCurDate(int year, int month, int day) { setCurDate(QDate(year, month, day)); }
    QDate getCurDate() const { return m_date; }
    QString getHolidayName(const QDate &date) const;
    BvHolidayCalendarButton *cell(int i) const { return i >= 0 && i < 42 ? m_cells[i] : nullptr; }
    // The day cell under a point of the calendar, or null.
    BvHolidayCalendarButton *itemAt(const QPoint &point) const;
    void calenderShow();

public slots:
    void backTOLastMonth();
    void forwordToMonth();
    void backTolastyear();
    void forwordToyear();
    void currentDateChanged();

signals:
    void dateChanged(const QDate &date);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void moveTo(const QDate &date);

    QDate m_date;
    QStringList m_months;
    QList<Holiday_data_> m_holidays;
    QLabel *label_year = nullptr;
    QLabel *label_mon = nullptr;
    BvHolidayCalendarButton *m_cells[42] = {};
};
