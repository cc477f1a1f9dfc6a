#pragma once
// The date popup of the attendance page: the search's start and end dates and the working
// weekdays; the dates and the rest weekdays are read afresh at every query.
#include <QDate>
#include <QFrame>
#include <QList>

class QCheckBox;
class QDateEdit;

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
    QCheckBox *dayBox(int weekday) const { return weekday >= 1 && weekday <= 7 ? m_days[weekday - 1] : nullptr; }

    QDateEdit *m_pDateStart = nullptr;
    QDateEdit *m_pDateEnd = nullptr;

private:
    QCheckBox *m_days[7] = {};
};
