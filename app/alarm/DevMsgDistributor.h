#pragma once
// The entry of device alarms into the alarm centre (GUI thread). A device alarm code becomes an
// alarm kind; live windows that react at once (video loss, alarm overlays) are told at once;
// every alarm is cached per device and a 500 ms timer hands the cache to the alarm list, device
// by device in the order each first reported in the cycle, each device's in arrival order, and
// writes the log inserts of the cycle in one batch.
//
// Two instances: the service locator's (channel alarms of the device objects and channels; it
// holds the sound and popup switches) and the shared one (offline, disk, JSON, video loss and
// overlays). A deleted device is purged from both (removeAlarmDevEverywhere).
#include "alarm/AlarmCache.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVector>

#include <deque>

class DeviceIteminfo;
class QTimer;
class devBase;

class DevMsgDistributor : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCycleMs = 500;
    // A cycle reaches the list in slices of at most this many alarms, one per turn of the event
    // loop; a slice also ends once it has taken kSliceMs, since a linked alarm's actions (and a
    // loaded machine) make one alarm cost many times another.
    static constexpr int kSliceAlarms = 200;
    static constexpr int kSliceMs = 4;

    explicit DevMsgDistributor(QObject *parent = nullptr);
    ~DevMsgDistributor() override;

    // The shared instance (made on first use, no parent); null once destroyed at exit.
    static DevMsgDistributor *getmsgDistributor();
    // The service locator's instance, once the shell made it; null before.
    static DevMsgDistributor *serviceInstance();
    static void setServiceInstance(DevMsgDistributor *d);
    // Purges a device that is going from the caches of both instances.
    static void removeAlarmDevEverywhere(DeviceIteminfo *dev);

    static bool setAlarmType(int code, ALARM_TYPE &type) { return AlarmCodes::setAlarmType(code, type); }

    void distributeAlarm(DeviceIteminfo *dev, int code, quint64 channel, int status, const DateTime &time);
    void distributeHDDAlarm(DeviceIteminfo *dev, int code, int status, const DateTime &time);
    void insertJsonAlarmData(DeviceIteminfo *dev, const QByteArray &text);
    void videoLossRsp(DeviceIteminfo *dev, int channel, bool lost);
    void updatePreviewDrawPic(DeviceIteminfo *dev, int code, quint64 channel, int status, const DateTime &time);
    void removeAlarmDev(DeviceIteminfo *dev);
    // Stops the cycle for good: from then on this instance takes nothing.
    void StopTimer();

    void alarmSoundControl(bool on) { m_soundOn = on; }
    bool getAlarmSoundSwitch() const { return m_soundOn && m_hasAudioOutput; }
    void alarmPopupControl(bool on) { m_popupOn = on; }
    bool alarmPopupSwitch() const { return m_popupOn; }
    // A live window's audio through the device layer; closeSound() asks every window that
    // routed its audio here to give it up (closeSoundRequest()).
    void openSound(devBase *dev, void *const &session, int on);
    void closeSound() { emit closeSoundRequest(); }

    // Alarms cached or still being handed on.
    int cachedCount() const;
    // The time after which a slice ends (at least one alarm a slice); kSliceMs unless set.
    void setSliceBudgetMs(int ms) { m_sliceBudgetNs = qint64(ms) * 1000000; }

signals:
    void closeSoundRequest();

public slots:
    void processAlarmCache();

private:
    struct Handing
    {
        DeviceIteminfo *dev;
        AlarmCache entry;
    };
    void cache(DeviceIteminfo *dev, const AlarmCache &entry);
    void handSlice();

    QTimer *m_timer = nullptr;
    bool m_stopped = false;
    QHash<DeviceIteminfo *, QVector<AlarmCache>> m_cache;  // per device, in arrival order
    QVector<DeviceIteminfo *> m_order;
    std::deque<Handing> m_handing;  // the cycle being handed on, in order
    bool m_sliceQueued = false;
    qint64 m_sliceBudgetNs = qint64(kSliceMs) * 1000000;
    bool m_soundOn = false;
    bool m_popupOn = false;
    bool m_hasAudioOutput = false;
};
