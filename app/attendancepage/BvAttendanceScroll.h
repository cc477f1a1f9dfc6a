#pragma once
// The frame of the attendance time line: the line in a scroll area under a 30-px bar with the
// earlier, later, finer and coarser buttons, the duty-time labels above it and the hour axis
// with thirteen labels below it, all read from the time line at paint time.
#include <QWidget>

class BvAttendanceTimeLine;
class QScrollArea;
class SSToolButton;

class BvAttendanceScroll : public QWidget
{
    Q_OBJECT
public:
    explicit BvAttendanceScroll(QWidget *parent = nullptr);

    BvAttendanceTimeLine *timeLine() const { return m_line; }
    QScrollArea *scrollArea() const { return m_scroll; }
    SSToolButton *earlierButton() const { return m_earlier; }
    SSToolButton *laterButton() const { return m_later; }
    SSToolButton *finerButton() const { return m_finer; }
    SSToolButton *coarserButton() const { return m_coarser; }
    // The texts the last paint put on the hour axis, left to right.
    const QStringList &axisLabels() const { return m_axis; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void CreateConnection();

    int m_barHeight = 30;
    BvAttendanceTimeLine *m_line = nullptr;
    QScrollArea *m_scroll = nullptr;
    SSToolButton *m_earlier = nullptr;
    SSToolButton *m_later = nullptr;
    SSToolButton *m_finer = nullptr;
    SSToolButton *m_coarser = nullptr;
    QStringList m_axis;
};
