#pragma once
// The weekly alarm schedule of one face group, per channel: one channel's week at a time in the
// half-hour grid, a day copied to another day or all days, a channel's week to another channel
// or all channels. It hands back the group's first policy configuration with "AlarmSchedule"
// replaced and every other member untouched; Save asks the opener to store and send it.
#include "aialarm/AiAlarmRecords.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QMap>

class BvXPComboBox;
class QPushButton;
class bvScheduleFrame;

class bvFDAlarmSchedulewidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit bvFDAlarmSchedulewidget(QWidget *parent = nullptr);

    void setScheduleData(const QJsonObject &policy);
    void setCurChannel(const QString &channel);
    QString curChannel() const { return m_curChannel; }
    QJsonObject getScheduleData();
    // The channels' weeks by name, for tests.
    const QMap<QString, aialarm::Schedule> &channels() const { return m_channels; }
    bvScheduleFrame *grid() const { return m_Schedulefram; }
    BvXPComboBox *channelBox() const { return m_pComChannel; }
    BvXPComboBox *fromDay() const { return m_pComFromDay; }
    BvXPComboBox *toDay() const { return m_pComToDay; }
    BvXPComboBox *fromChannel() const { return m_pComFromChannel; }
    BvXPComboBox *toChannel() const { return m_pComToChannel; }
    QPushButton *saveButton() const { return m_pBtnSave; }
    QPushButton *cancelButton() const { return m_pBtnCancel; }

signals:
    void saveRequest();

public slots:
    void channelChange(const QString &curChannel);
    void saveChannelConfig(quint8 *p);
    void copyDayFromDay();
    void copyChannelFromChannel();

private:
    void showCurrent();

    BvXPComboBox *m_pComChannel = nullptr;
    bvScheduleFrame *m_Schedulefram = nullptr;
    BvXPComboBox *m_pComFromDay = nullptr, *m_pComToDay = nullptr;
    BvXPComboBox *m_pComFromChannel = nullptr, *m_pComToChannel = nullptr;
    QPushButton *m_pBtnCopyDay = nullptr, *m_pBtnCopyChannel = nullptr, *m_pBtnSave = nullptr, *m_pBtnCancel = nullptr;
    QString m_curChannel;
    QJsonObject m_policy;
    QMap<QString, aialarm::Schedule> m_channels;
};
