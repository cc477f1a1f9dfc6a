#pragma once
// The weekly overtime grid: one row per weekday, 0 h to 24 h in half-hour steps, the three
// overtime grades as adjacent coloured bars whose boundaries the user drags. Boundaries are
// kept in half-hour units (0 … 48), four per day: grade g spans b(g-1) to b(g).
#include <QFrame>
#include <QMap>
#include <QPixmap>
#include <QPoint>

class QLabel;

class bvAttendanceScheduleFrame : public QFrame
{
    Q_OBJECT
public:
    explicit bvAttendanceScheduleFrame(QWidget *parent = nullptr);

    // grade 1 … 3, day 1 (Monday) … 7, hours; taken only when 0 ≤ start ≤ end ≤ 24.
    void setData(int grade, int day, double start, double end);
    void getData(int grade, int day, double &start, double &end) const;
    // Loading: the flag only. initGradeData: the user switched a grade, with its default length.
    void setGradeState(int grade, bool enabled);
    void initGradeData(int grade, bool enabled);
    bool gradeEnabled(int grade) const { return grade >= 1 && grade <= 3 && m_enabled[grade - 1]; }

    int boundary(int index) const { return index >= 0 && index < 28 ? m_b[index] : -1; }
    int selected() const { return m_selected; }
    // Where the handle of a boundary is drawn, in frame coordinates.
    QPoint handlePos(int index) const;

    static QColor gradeColor(int grade);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Geometry
    {
        double C, T, u, w;
        int W, H;
    };
    Geometry geometry() const;
    bool hit(int index, const QPoint &p) const;
    int hitFromTop(const QPoint &p) const;
    void restoreCursor();
    void drag(const QPoint &p);
    void paintBackground();

    QLabel *m_labTime = nullptr;
    bool m_enabled[3] = {false, false, false};
    bool m_pressed = false;
    bool m_backgroundDirty = false;
    int m_selected = -1;
    int m_b[28] = {};
    QPixmap m_background;
};
