#pragma once
// The editor of one holiday: a fixed date, or the n-th weekday of a month ("2nd Sunday of
// May"); its days, the overtime grade work on it earns and whether it repeats every year.
// OK ends the frame with 0 once the name is given and unique and the date exists; Cancel,
// Escape and the frame's close button end it with -1.
#include "attendance/AttendanceRecords.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class BvDateTimeEdit;
class BvXPComboBox;
class bvBaseLineEdit;

class bvHolidayAddWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    bvHolidayAddWidget(const QStringList &names, QWidget *parent = nullptr);

    void setHolidayConfig(const Holiday_data_ &holiday);
    Holiday_data_ getHolidayConfig() const;

public slots:
    void changeType(int id);
    void cancelBtnClicked();
    void okBtnClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QDate ruleDate() const;
    void showType(int id);

    QStringList m_names;
    QString m_startName;
    QButtonGroup *m_types = nullptr;
    QRadioButton *m_rBtnRegular = nullptr;
    QRadioButton *m_rBtnIrregular = nullptr;
    bvBaseLineEdit *m_lineName = nullptr;
    QLabel *m_labStartTime = nullptr;
    BvDateTimeEdit *m_editStartTime = nullptr;
    QLabel *m_labStartTime1 = nullptr;
    BvXPComboBox *m_comBoxYear = nullptr;
    BvXPComboBox *m_comBoxMon = nullptr;
    QLabel *m_labDay = nullptr;
    BvXPComboBox *m_comBoxWeekNum = nullptr;
    BvXPComboBox *m_comBoxWeek = nullptr;
    QSpinBox *m_sBoxDays = nullptr;
    BvXPComboBox *m_comBoxLevel = nullptr;
    QCheckBox *m_chkLoop = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
