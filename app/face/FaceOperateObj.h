#pragma once
// The face-alarm feed. A device's face or object alarm report (event 1033) is split into
// entries, each written as one JSON file into the face-picture cache folder by the feed's disk
// thread; a 300 ms timer reads back at most five files per tick, in file-name order, and emits
// each entry as previewFaceAlarm. Everything but the disk work runs on the GUI thread.
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class DeviceIteminfo;
class DiskThreadWrap;
class QTimer;

class FaceOperateObj : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPicTimerMs = 300;
    static constexpr int kEntriesPerTick = 5;
    // What a device may send in one report: its text, its descriptor, the entries of its array
    // and any one text member of an entry (pictures come as Base64 texts).
    static constexpr int kReportLimit = 4 * 1024 * 1024;
    static constexpr int kDescriptorLimit = 4096;
    static constexpr int kEntriesLimit = 64;
    static constexpr int kFieldLimit = 2 * 1024 * 1024;
    static constexpr int kChannelLimit = 4096;
    // Files written and not yet read back; entries beyond it are dropped, so a burst or a paused
    // feed cannot fill the disk.
    static constexpr int kPendingLimit = 1000;

    // folder: where the entry files go (the settings' face-picture cache folder when empty).
    explicit FaceOperateObj(const QString &folder = QString(), QObject *parent = nullptr);
    ~FaceOperateObj() override;

    // The process-wide instance that receives every device's reports and that new face-alarm
    // lists show; replaceable (tests), the default is made at first use.
    static FaceOperateObj *shared();
    static void setShared(FaceOperateObj *feed);
    // Routes the device objects' face-alarm reports to the shared instance.
    static void installDeviceHooks();

    // One report of a device: data is the report's JSON text, descriptor its {"report type"}.
    void ParseFaceAlarmData(const QByteArray &data, const QString &descriptor, DeviceIteminfo *dev);
    // The same for a report given by device ID and name (what the files carry of the device).
    void parseReport(const QByteArray &data, const QString &descriptor, quint64 deviceId, const QString &deviceName);

    QString folder() const { return m_folder; }
    int pendingCount() const { return m_writtenFacePaths.size() + m_writesInFlight; }
    int writtenCount() const { return m_writtenFacePaths.size(); }
    bool isTimerActive() const;

    // A device's answer to the switch broadcast request (index 145): re-emitted as
    // SwitchBroadcastInfo_Req; other indexes are not the switches'.
    void analyseSwitch(const QJsonObject &reply, DeviceIteminfo *dev, int result, int index);

public slots:
    void DiskWriteFinish(const QString &path, bool ok);
    void onFacePicShow();
    void DiskReadFinish(const QList<QJsonObject> &entries);
    void PauseFaceTimer();
    void RestartFaceTimer();

signals:
    void previewFaceAlarm(QJsonObject entry);
    void sendDiskReadPic(QList<QJsonObject> entries);
    // One device's switch broadcast answer with the HTTP client's result (2: timed out, the
    // object empty).
    void SwitchBroadcastInfo_Req(QJsonObject reply, DeviceIteminfo *dev, int result);

private:
    static bool entryWithinLimits(const QJsonObject &entry);

    QString m_folder;
    QMap<QString, bool> m_writtenFacePaths;
    int m_writesInFlight = 0;
    QTimer *m_facePicTimer = nullptr;
    DiskThreadWrap *m_disk = nullptr;
};
