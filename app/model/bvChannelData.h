#pragma once
#include "model/bvItemData.h"

class DeviceIteminfo;
class bvGroupData;

// One placement of a device channel in a group (TGroupChannel row) with the channel's run-time
// state: status code, online flag, record state, active alarms and open record searches.
class bvChannelData : public bvItemData
{
    Q_OBJECT
public:
    explicit bvChannelData(QObject *parent = nullptr);

    QIcon icon(int role) override;
    QIcon ficon() override;
    QColor color() override;
    bool compare(const QRegExp &expression, int kind) override;

    DeviceIteminfo *getDevice() const;
    bvGroupData *getGroup() const;
    void copyData() {}

    void setPreviewStatus(int status, bool update);
    void syncStatusWithDevice(int deviceState);
    void synChnAndRecordStatus(int deviceState, int recordState);
    void updateAlarmList(int alarmCode, int on);
    void updateAlaramIcon(int) {}
    void setRecordDayID(void *handle) { m_recordDayID = handle; }
    void setRecordMonID(void *handle) { m_recordMonID = handle; }
    // which: 0 the day search, 1 the month search, 2 both (day first).
    void stopRemoteRecordSearch(DeviceIteminfo *dev, quint64 which);
    QString getDeviceName() const;
    bool isSwitchChannel() const;
    bool isInitChannel() const;
    bool isCustomGroupChannel() const;
    void setLocalPbChannelData(bvItemData *source);

signals:
    void destroyItem();
    void updateListItemIcon(int chNo);
    void updatePreviewDrawPicReq(int alarmType);
    void videoState(bool lost);
    void switchAlarmStatus();

public slots:
    void OnAlarmTimeOut() {}
    void OnSimpleTimeOut() {}

public:
    QIcon m_icon;
    int m_nPreviewStatus = bvTreeKind::CH_OFFLINE;
    quint64 m_groupID = 0;
    quint64 m_deviceID = 0;
    quint64 m_chNo = 0;
    quint64 m_streamType = 0;
    void *m_recordMonID = nullptr;
    void *m_recordDayID = nullptr;
    bool m_bOnline = false;
    bool m_bOnEmap = false;
    bool m_bSnappedFaces = false;
    int m_recordState = 0;
    QList<int> m_alarmList;
    int m_recordPlanCheck = 0;
    bool m_bRecordPlanStart = false;
    int m_iconKind = 0;
    bool m_bHasRecord = false;

private:
    int deviceType() const;
};
