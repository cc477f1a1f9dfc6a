#pragma once
// The date popup of the attendance page: the search's start and end dates and the working
// weekdays; the dates and the rest weekdays are read afresh at every query. Closing it only
// hides it, so it keeps its settings for the next showing.
#include <QDate>
#include <QFrame>
#include <QList>

class QCheckBox;
class QCloseEvent;
class QLabel;
class BvDateTimeEdit;

class FaceOption : public QFrame
{
    Q_OBJECT
public:
    explicit FaceOption(QWidget *parent = nullptr);

    QDate getStartTime() const;
    QDate getEndTime() const;
    void setRange(const QDate &start, const QDate &end);
    QList<QDate> getAllDate() const;
    QList<int> getRestDays() const;
    // The box of a weekday (1 Monday … 7 Sunday).
    QCheckBox *dayBox(int weekday) const { return weekday >= 1 && weekday <= 7 ? m_days[weekday - 1] : nullptr; }

    BvDateTimeEdit *m_pDateStart = nullptr;
    BvDateTimeEdit *m_pDateEnd = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QCheckBox *m_days[7] = {};
};
