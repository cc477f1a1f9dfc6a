#pragma once
// One person's captures over the searched dates: a row per date, twelve divisions of a zoomable
// scale, a mark per capture (green outside the duty hours, red inside) and the two duty lines.
// A press selects a date row; the release asks for playback of that day's capture at the time
// clicked.
#include "attendance/BvAttendanceObj.h"
#include "attendancepage/AttendanceTimeScale.h"

#include <QDate>
#include <QFrame>
#include <QImage>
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
    int layerBuilds = 0;  // how often the picture was drawn anew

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
    struct LayerKey
    {
        QSize size;
        QList<QDate> dates;
        bool rowSelected = false;
        QDate selectedDate;
        QTime onDuty, offDuty;
        int zoom = 0;
        QTime windowStart;
        int divisionWidth = 0;
        int rowHeight = 0;
        quint64 capturesVersion = 0;
        QRgb background = 0;
        bool operator==(const LayerKey &o) const
        {
            return size == o.size && dates == o.dates && rowSelected == o.rowSelected && selectedDate == o.selectedDate
                   && onDuty == o.onDuty && offDuty == o.offDuty && zoom == o.zoom && windowStart == o.windowStart
                   && divisionWidth == o.divisionWidth && rowHeight == o.rowHeight
                   && capturesVersion == o.capturesVersion && background == o.background;
        }
    };
    void changed();
    void rebuildLayer();
    QImage m_layer;
    LayerKey m_key;
    quint64 m_capturesVersion = 0;
    BvAttendanceTableModel *model = nullptr;
};

Q_DECLARE_METATYPE(BvAttendanceObj::HumanType)
