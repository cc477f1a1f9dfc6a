#pragma once
// The overtime rules: which of the three grades are used, their hours per weekday on the grid,
// their hour ratios and how weekend work counts (normal work or one of the grades).
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;
class bvAttendanceScheduleFrame;

class Attendance_WorkOvertimeSetupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit Attendance_WorkOvertimeSetupWidget(QWidget *parent = nullptr);

    void setGradeState(int grade, bool enabled);
    bool getGradeState(int grade) const;
    // "start-end" in hours; a text without exactly two parts changes nothing.
    void setScheduleData(int grade, int day, const QString &text);
    QString getScheduleData(int grade, int day) const;
    void setGradeMagnification(int grade, double ratio);
    double getGradeMagnification(int grade) const;
    void setCalculationMethod(int method);
    int getCalculationMethod() const;

    bvAttendanceScheduleFrame *grid() const { return m_grid; }

signals:
    void saveDataReq();

protected:
    // Presses, moves and releases on the page reach the grid, so a drag may run just outside it.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void forward(QMouseEvent *event);

    QCheckBox *m_chkGrade[3] = {};
    QDoubleSpinBox *m_sBoxGrade[3] = {};
    QRadioButton *m_rBtn[4] = {};
    QButtonGroup *m_methods = nullptr;
    bvAttendanceScheduleFrame *m_grid = nullptr;
    QPushButton *m_btnSave = nullptr;
};
