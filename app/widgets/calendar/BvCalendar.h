#pragma once
// The month calendar of the playback and search pages: a navigation header, a weekday row and
// 42 day cells (the tail of the previous month, the shown month, the head of the next one).
// A click selects a day; when allowed, dragging over the days of one month selects a run.
// The pages mark the days with recordings again after every dateChanged().
#include <QDate>
#include <QFrame>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QTime>

#include <functional>

class BvCalendarButton;
class QLabel;
class QTimeEdit;
class QToolButton;

class BvCalendar : public QFrame
{
    Q_OBJECT
public:
    explicit BvCalendar(QWidget *parent = nullptr);
    // noDrag: true switches drag selection off; reserved is kept for callers and unused.
    BvCalendar(const QDate &date, bool noDrag, bool reserved, QWidget *parent = nullptr);

    void setSelectDate(const QDate &date);
    void setSelectDates(QList<QDate> dates);
    QDate getSelectDate() const;
    QList<QDate> getSelectDates() const { return m_selection; }
    QDate GetCurrentDate() const { return m_shownMonth; }

    void setRecordFlag(QDate date);
    void clearRecordFlag(QDate date);
    void clearAllRecordFlag();
    bool curDateHasRecord() const;
    bool curMonthHasRecord() const;

    void setDateRange(const QDate &lower, const QDate &upper);
    void getTime(QTime &begin, QTime &end) const;

    BvCalendarButton *itemAt(const QPoint &point) const;
    void setStartPos(int x, int y);
    void setStartPos(const QPoint &point);
    void setMouseStartPointButton(BvCalendarButton *button);
    // A mouse move in calendar coordinates, from the calendar itself or a day cell.
    void dragMove(QMouseEvent *event);

    const QList<BvCalendarButton *> &dayButtons() const { return m_buttons; }
    QString monthText() const;
    QString yearText() const;
    QToolButton *monthBackButton() const { return m_monthBack; }
    QToolButton *monthForwardButton() const { return m_monthForward; }
    QToolButton *yearBackButton() const { return m_yearBack; }
    QToolButton *yearForwardButton() const { return m_yearForward; }
    // The least width whose header shows the month's and the year's names whole beside their
    // buttons, in the labels' face as polished now (never below the form's least width).
    int headerWidth() const;

    // The form's least width, which its drawn header fits.
    static constexpr int kLeastWidth = 183;
    // The navigation stops at January FirstYear and December LastYear: a button does nothing
    // there. Outside those years (reached by choosing a date) it moves on as anywhere else.
    static constexpr int FirstYear = 2000;
    static constexpr int LastYear = 2036;
    // The years a chosen date can be kept in: play and frame times are unsigned microseconds
    // since 1970 and the time texts carry four-digit years. Navigation, a click and a drag never
    // lead out of them; from a month outside them (a date set by code) the buttons move only
    // towards them.
    static constexpr int FirstStorableYear = 1970;
    static constexpr int LastStorableYear = 9999;
    static bool storable(const QDate &date);

public slots:
    void backTOLastMonth();
    void forwordToMonth();
    void backTolastyear();
    void forwordToyear();
    void currentDateChanged();

signals:
    void dateChanged();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The day grid's spacing shrinks (from 12 pixels) until every cell holds a two-digit day.
    void fitDayCells();
    // The header's month and year names whole, clear of the buttons beside them.
    void placeHeader();
    // The widest month name and the widest year, in pixels of their labels' faces.
    void headerTextWidths(int &month, int &year) const;
    void buildForm();
    void Init();
    void InitText();
    void initCalender();
    void calenderShow(const QDate &date);
    void placeSelected(int year, int month, const std::function<int(int day)> &indexOfDay,
                       const std::function<bool(int day)> &fits);
    void showMonth(const QDate &date);
    // Shows that month unless it lies outside the storable years.
    void navigateTo(const QDate &month);

    QStringList m_monthNames;
    QDate m_shownMonth;
    int m_firstDayOffset = 1;
    QList<QDate> m_selection;
    QList<BvCalendarButton *> m_buttons;
    QPoint m_dragStart;
    BvCalendarButton *m_dragStartButton = nullptr;
    BvCalendarButton *m_lastButton = nullptr;
    QDate m_lower;
    QDate m_upper;
    bool m_noDrag = false;
    bool m_reserved = false;

    QLabel *m_monthLabel = nullptr;
    QLabel *m_yearLabel = nullptr;
    QToolButton *m_monthBack = nullptr;
    QToolButton *m_monthForward = nullptr;
    QToolButton *m_yearBack = nullptr;
    QToolButton *m_yearForward = nullptr;
    QLabel *m_hiddenLabel = nullptr;
    QList<QLabel *> m_weekLabels;
    QLabel *m_beginLabel = nullptr;
    QLabel *m_endLabel = nullptr;
    QTimeEdit *m_beginEdit = nullptr;
    QTimeEdit *m_endEdit = nullptr;
};

// The Gregorian leap-year test and the Gregorian to Solar Hijri conversion (month, day and
// year are rewritten in place).
bool MiladiIsLeap(int year);
bool MiladiToShamsi(int &month, int &day, int &year);
