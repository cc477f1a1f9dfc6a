#pragma once
// One person's captures over the searched dates: a row per date, twelve divisions of a zoomable
// scale, a mark per capture (green outside the duty hours, red inside) and the two duty lines.
// A press selects a date row; the release asks for playback of that day's capture at the time
// clicked.
#include "attendance/BvAttendanceObj.h"
#include "attendancepage/AttendanceTimeScale.h"

#include <QDate>
#include <QFrame>
#include <QList>
#include <QMultiMap>

class BvAttendanceTableModel;

class BvAttendanceTimeLine : public QFrame
{
    Q_OBJECT
public:
    explicit BvAttendanceTimeLine(QWidget *parent = nullptr);

    // The statistics model that updateData looks persons up in (the process-wide one by default).
    void setModel(BvAttendanceTableModel *m) { model = m; }
    void updateData(long long id, QList<QDate> dates, QTime onDuty, QTime offDuty);
    void setDutyTime(QTime onDuty, QTime offDuty);

    int ChangeTimeToPos(int h, int m, int s) const { return scale.posOf(h, m, s); }
    bool GetCurTimeByPos(int x, QTime &t) const { return height() >= 2 && scale.timeAt(x, t); }
    int getRank(const QDate &d) const;
    int GetStartSecondTime() const { return scale.startSeconds(); }

    long long personId = -1;
    QList<QDate> dates;
    QMultiMap<QDate, BvAttendanceObj::HumanType> captures;
    QTime onDutyTime;
    QTime offDutyTime;
    int rows = 31;
    int rowHeight = 25;
    int scaleBand = 30;
    int labelWidth = AttendanceTimeScale::kLabelWidth;
    int markHalfHeight = 5;
    bool rowSelected = false;
    QDate selectedDate;
    int onDutyX = 0;
    int offDutyX = 0;
    AttendanceTimeScale scale;
    QWidget *frame = nullptr;

public slots:
    void btnZoomOut();
    void btnZoomIn();
    void btnNext();
    void btnForward();

signals:
    void readyPlay(BvAttendanceObj::HumanType capture);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void changed();
    BvAttendanceTableModel *model = nullptr;
};

Q_DECLARE_METATYPE(BvAttendanceObj::HumanType)
