#pragma once
// One day cell of the month calendar: shows a date, takes its look from its status and can
// carry a record mark (a small triangle in its bottom-right corner).
#include <QDate>
#include <QPushButton>

#include <functional>

class BvCalendar;

enum ButtonStatus {
    StatusNone = -1,
    StatusWorkday = 0,   // day of the shown month, Monday to Friday
    StatusWeekend = 1,   // Saturday or Sunday of the shown month
    StatusSelected = 2,  // selected day
    StatusOtherMonth = 3 // day of the previous or next month
};

class BvCalendarButton : public QPushButton
{
    Q_OBJECT
public:
    BvCalendarButton(int index, QWidget *calendar);

    void setDate(int year, int month, int day);
    QDate getDate() const { return m_date; }
    void select(ButtonStatus status);
    ButtonStatus status() const { return m_status; }
    void setHasRecord(bool hasRecord);
    bool hasRecord() const { return m_hasRecord; }
    int index() const { return m_index; }

    // Used by the calendar while it redraws.
    bool placed = false;

    // The look of a day cell for a status, with the edition colours (the kit's own looks, used
    // while the shell has no style object).
    static QString styleForStatus(int status);

    // Set by the shell: styles the cell through its style object; false when no such object
    // exists.
    using StyleHook = std::function<bool(const QString &state, BvCalendarButton *button, int status)>;
    static void setStyleHook(StyleHook hook);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_index;
    BvCalendar *m_calendar;
    QDate m_date;
    ButtonStatus m_status = StatusNone;
    bool m_hasRecord = false;
};
