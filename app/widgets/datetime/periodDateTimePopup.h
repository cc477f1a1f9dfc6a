#pragma once
// The pop-up of the period editor: a calendar and a start and an end time of that day.
// A close request (also a click outside it) reports the period and only hides the pop-up; the
// press of a click outside then goes on to what it was on.
#include <QDateTime>
#include <QFrame>

class BvCalendar;
class QLabel;
class QTimeEdit;

class periodDateTimePopup : public QFrame
{
    Q_OBJECT
public:
    explicit periodDateTimePopup(QWidget *parent = nullptr);

    BvCalendar *calendar() const { return m_calendar; }
    QTimeEdit *startEdit() const { return m_startEdit; }
    QTimeEdit *endEdit() const { return m_endEdit; }

public slots:
    void onTimeChange();

signals:
    void curTimeChange(QDateTime start, QDateTime end);
    void periodClose(QDateTime start, QDateTime end);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void init();
    void initTime();
    QDateTime startDateTime() const;
    QDateTime endDateTime() const;

    QLabel *m_startLabel = nullptr;
    QLabel *m_endLabel = nullptr;
    BvCalendar *m_calendar = nullptr;
    QTimeEdit *m_startEdit = nullptr;
    QTimeEdit *m_endEdit = nullptr;
};
