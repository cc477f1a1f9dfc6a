#pragma once
// The basic attendance rules: working hours, the sign-in and sign-out windows, the weekend
// days, the late and leave-early tolerances and how a missing sign-in or sign-out counts.
// The page holds its values in its controls; the host reads and stores them.
#include <QTime>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class BvXPComboBox;

class Attendance_BasicSetupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit Attendance_BasicSetupWidget(QWidget *parent = nullptr);

    // Invalid times are ignored (the form's defaults stay); no setter emits saveDataReq.
    void setOnDutyTime(const QTime &t);
    QTime getOnDutyTime() const;
    void setOffDutyTime(const QTime &t);
    QTime getOffDutyTime() const;
    void setInEffectiveTime(const QTime &start, const QTime &end);
    void getInEffectiveTime(QTime &start, QTime &end) const;
    void setOutEffectiveTime(const QTime &start, const QTime &end);
    void getOutEffectiveTime(QTime &start, QTime &end) const;
    void setWeekConfig(int mask);
    int getWeekConfig() const;
    void setLateMinute(int minutes);
    int getLateMinute() const;
    void setLeaveEarlyMinute(int minutes);
    int getLeaveEarlyMinute() const;
    void setNoSignInRes(int index);
    int getNoSignInRes() const;
    void setNoSignOutRes(int index);
    int getNoSignOutRes() const;

signals:
    void saveDataReq();

private:
    void onSave();

    QTimeEdit *m_tEditOnWork = nullptr;
    QTimeEdit *m_tEditOffWork = nullptr;
    QTimeEdit *m_tEditArriveL = nullptr;
    QTimeEdit *m_tEditArriveR = nullptr;
    QTimeEdit *m_tEditLeaveL = nullptr;
    QTimeEdit *m_tEditLeaveR = nullptr;
    QCheckBox *m_days[7] = {};
    QSpinBox *m_spinBoxLate = nullptr;
    QSpinBox *m_spinBoxLeaveEarly = nullptr;
    BvXPComboBox *m_cBoxDisArrive = nullptr;
    BvXPComboBox *m_cBoxDisLeave = nullptr;
    QPushButton *m_btnSave = nullptr;
};
