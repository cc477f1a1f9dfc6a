#pragma once
// The alarm linkage of one face group, channel by channel: the alarm outputs fired, buzzer and
// latch time, picture and background saving, thumbnail, e-mail, FTP and cloud; and the copy of
// one channel's linkage onto others. It works on a copy of the group's first policy
// configuration and hands it back through getObject; Save asks the opener to send it.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QVariant>

#include <functional>

class BvAlarmConfigBtn;
class BvXPComboBox;
class QLabel;
class QPushButton;

class bvFDAlarmwidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit bvFDAlarmwidget(QWidget *parent = nullptr);

    void analysisAlarmInfo(const QJsonObject &policy, int channel);
    void getTriggerList(const QStringList &names);
    QJsonObject getObject();
    void TemporarySaveInfo(int channel);
    QStringList setChannel() const;
    void copyChannelToChannels(const QString &from, const QStringList &to);
    QStringList getSelectedList(const QStringList &names) const;
    void hideWidget();
    int curChannel() const { return m_curChannel; }

    BvXPComboBox *channelBox() const { return m_comChannel; }
    BvXPComboBox *buzzerBox() const { return m_comBuzzer; }
    BvXPComboBox *latchBox() const { return m_comLatchTime; }
    BvAlarmConfigBtn *switchFor(const QString &key) const;  // "SavePicture", "SaveBackground", or a bitmap key
    QPushButton *saveButton() const { return m_BtnSave; }
    // The check-list dialogs run through here (content owned by the call, title); a test answers them.
    using DialogRunner = std::function<int(QWidget *content, const QString &title)>;
    void setDialogRunner(DialogRunner run) { m_runDialog = std::move(run); }

signals:
    void SendAlarmInfo();

public slots:
    void setAlarmInfo(int channel = 0);
    void currentChannelChange(int index);
    void OnCopyClicke();
    void OnTriggerAlarmOutClick();

private:
    int runDialog(QWidget *content, const QString &title);
    QJsonArray array(const QString &key) const;

    int m_curChannel = 0;
    BvXPComboBox *m_comChannel = nullptr, *m_comBuzzer = nullptr, *m_comLatchTime = nullptr;
    BvAlarmConfigBtn *m_BtnSavePicture = nullptr, *m_BtnSavethebackg = nullptr, *m_BtnShowthumbnall = nullptr,
                     *m_BtnSendEmall = nullptr, *m_BtnFtp = nullptr, *m_BtnCloudPicture = nullptr;
    QPushButton *m_BtnTriggerAlarm = nullptr, *m_BtnCopy = nullptr, *m_BtnSave = nullptr, *m_BtnCancel = nullptr;
    QMap<QString, QVariant> m_alarmInfo;
    QStringList m_triggerList;
    DialogRunner m_runDialog;
};
