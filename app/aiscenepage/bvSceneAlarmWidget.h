#pragma once
// The alarm linkage of one counting channel or group: buzzer duration, latch time and the alarm
// outputs to drive, chosen in a check list of the outputs the device offers. It has no device:
// the set-up page fills it, runs it in a dialog frame and reads the three values back.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QStringList>

class BvXPComboBox;
class QLabel;
class QPushButton;
class bvScenePopupWidget;

class bvSceneAlarmWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit bvSceneAlarmWidget(QWidget *parent = nullptr);
    ~bvSceneAlarmWidget() override;

    // Values are decimal numbers of seconds as the device writes them ("0" = buzzer off).
    void setBuzzer(const QString &value);
    void setLatchTime(const QString &value);
    void setAlarmOut(const QString &title, const QStringList &offered, const QStringList &chosen);
    QString getBuzzer() const;
    QString getLatchTime() const;
    QStringList getAlarmOut() const { return m_chosen; }

    BvXPComboBox *buzzerBox() const { return m_CombBuzzer; }
    BvXPComboBox *latchTimeBox() const { return m_CombLatchTime; }
    QPushButton *alarmOutButton() const { return m_BtnAlarmOut; }
    bvScenePopupWidget *popup() const { return m_pPopupWidget; }

private:
    void buildForm();
    void init();
    void createConnect();
    void openPopup();
    void outputChanged(const QString &title, const QString &text, int state);

    QLabel *m_LabBuzzer = nullptr;
    QLabel *m_LabAlarmOut = nullptr;
    QLabel *m_LabLatchTime = nullptr;
    BvXPComboBox *m_CombBuzzer = nullptr;
    QPushButton *m_BtnAlarmOut = nullptr;
    BvXPComboBox *m_CombLatchTime = nullptr;
    bvScenePopupWidget *m_pPopupWidget = nullptr;
    QString m_title;
    QStringList m_offered;
    QStringList m_chosen;
};
