#pragma once
// The client of the devices' face and AI messages, and the face-alarm feed.
//
// Client: a request is one envelope {"msgType", "data": {"MsgId", ...}}; it goes over the
// device's face-parameter channel when the device has no HTTP API (web mode 2), else as the body
// of an HTTP API request; the person dialog's road also takes the channel when the device lacks
// its HTTP client (personRoad). Every answer comes back to a client (the shared one or the device's
// own, by request index or MsgId), is checked for failure and emitted on the signal of the first
// routing keyword its MsgId holds.
//
// Feed: the face-alarm feed. A device's face or object alarm report (event 1033) is split into
// entries, each written as one JSON file into the face-picture cache folder by the feed's disk
// thread; a 300 ms timer reads back at most five files per tick, in file-name order, and emits
// each entry as previewFaceAlarm. Everything but the disk work runs on the GUI thread.
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class DeviceIteminfo;
class DiskThreadWrap;
class QEvent;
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
    // A device's own client, a child of the device: it routes the device's answers and runs no
    // feed (no cache folder, no disk thread).
    explicit FaceOperateObj(DeviceIteminfo *owner);
    ~FaceOperateObj() override;

    // ---- the message client
    // Put into "Engine"/"WithBackgroud" and "MatchedFaces" of snapped-face queries; a page sets
    // them before each request chain (and keeps what it sent with its chain).
    static int s_EngineType;
    static int s_SearchType;
    // Request indexes of the face pages' HTTP answers.
    static constexpr int kGroupRefreshIndex = 98;
    static constexpr int kFaceSearchIndex = 99;
    static constexpr int kInitGroupIndex = 122;
    static constexpr int kSwitchBroadcastIndex = 145;
    static constexpr int kRequestTimeoutSec = 20;
    static constexpr int kFailureText = 1312;
    // The toast of a failed request; replaceable (tests), the default is the message toast.
    static std::function<void(int textId)> &toastHook();

    // Sends the request over dev's face-parameter channel (serialised compact); sets the
    // current device. Nothing goes out without the channel.
    void OnOperateRsp(const QJsonObject &request, DeviceIteminfo *dev);
    // Asks dev for its face groups (web mode 2: the channel; else "/API/AI/FDGroup/Get").
    void getGroupInfo(DeviceIteminfo *dev, const QString &msgId, int requestIndex);
    // Asks the current device for library faces by id, over the channel only.
    void getAttendanceGrpFace(const QJsonArray &faceIds, const QString &msgId);
    // The roads a request can take to its device: none, the HTTP API (postAPI(path, request,
    // index, 20 s, the device's scheme)) or the device session through dev's own client.
    enum class Road { None, Http, Session };
    // The pages' road: web mode 2 the session (dev has its own client), else the HTTP API (dev
    // has its HTTP client).
    static Road pageRoad(DeviceIteminfo *dev);
    // The person dialog's road: the HTTP API when dev has one (web mode 0 or 1) and its HTTP
    // client, else the session whatever the web mode, as long as dev has its own client.
    static Road personRoad(DeviceIteminfo *dev);
    // Sends on the road; false when nothing went out (no road, or a session that cannot send).
    static bool sendOn(Road road, DeviceIteminfo *dev, const QString &path, const QJsonObject &request,
                       int requestIndex);
    // How a page sends: sendOn(pageRoad(dev), ...).
    static bool sendRequest(DeviceIteminfo *dev, const QString &path, const QJsonObject &request, int requestIndex);
    // The client that routes dev's answers (null before its first login).
    static FaceOperateObj *ofDevice(DeviceIteminfo *dev);

    // Checks (when check) and routes one answer; result is the transport's (0 success).
    void analyseMsgid(const QJsonObject &reply, DeviceIteminfo *dev, int result, bool check);
    // An HTTP API answer of the face indexes, to the client that routes it.
    static void routeHttpAnswer(DeviceIteminfo *dev, int index, const QJsonObject &reply, int result);
    // One answer text of the face-parameter channel.
    void ParseJsonData(const char *text, int length, DeviceIteminfo *dev);
    DeviceIteminfo *currentDevice() const;
    // While Req_Failed is delivered: whether that failure got no answer at all (the request timed
    // out, or its connection failed before any HTTP status came back). A device's refusal did.
    bool lastFailureUnanswered() const { return m_lastFailureUnanswered; }

    // The process-wide instance that receives every device's reports and that new face-alarm
    // lists show; replaceable (tests), the default is made at first use.
    static FaceOperateObj *shared();
    static void setShared(FaceOperateObj *feed);
    // Routes the device objects' face-alarm reports to the shared instance.
    static void installDeviceHooks();
    // The shell's close path: the shared feed shows no more entries, and its disk worker empties
    // the cache folder in-process and stops. Nothing when the shared client was never made.
    static void stopSharedDisk();
    // Whether the shared feed's face-data file worker still runs (the closing screen waits for it).
    static bool sharedDiskWorking();
    DiskThreadWrap *disk() const { return m_disk; }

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
    // One signal per page family, each with the whole answer.
    void FaceID_Req(QJsonObject reply);
    void SelDevPicDialog_Req(QJsonObject reply);
    void RepeatVisitor_rsp(QJsonObject reply);
    void Attendance_Req(QJsonObject reply);
    void FaceConfigAddFaceDialog(QJsonObject reply, DeviceIteminfo *dev);
    void DBOperatRespondProcess(QJsonObject reply);
    void FaceConfigFaceReq(QJsonObject reply, QObject *dev);
    void QueryFacePicRes(QJsonObject reply);
    void FaceConfigImage(QJsonObject reply, DeviceIteminfo *dev);
    void FaceItemInfo_Req(QJsonObject reply, DeviceIteminfo *dev);
    void OnPersonnelManagementReq(QJsonObject reply);
    void SendRecordObj(QJsonObject reply);
    void SendCalculatObj(QJsonObject reply);
    void SendUpdataModel(QJsonObject reply);
    // The library faces asked by id under "Add_GroupPic_VMS", which holds no routing keyword.
    void GroupPic_Req(QJsonObject reply);
    void updateAlarmGrpReq(quint64 deviceId);
    void Req_Failed();
    // A scene report (report type 6: pushed people counts, {"CCScenarioRTInfo": [...]}) of the
    // device with this ID; the counting pages take their bound device's.
    void QueryFaceScene(QJsonObject payload, quint64 deviceId);

    void previewFaceAlarm(QJsonObject entry);
    // One "FaceInfo" entry of a face report, emitted by the reporting device's own client (the
    // attendance scene's live arrivals).
    void UpdataAttendancePic(QJsonObject entry);
    void sendDiskReadPic(QList<QJsonObject> entries);
    // One device's switch broadcast answer with the HTTP client's result (2: timed out, the
    // object empty).
    void SwitchBroadcastInfo_Req(QJsonObject reply, DeviceIteminfo *dev, int result);

protected:
    void customEvent(QEvent *e) override;

private:
    static bool entryWithinLimits(const QJsonObject &entry);
    static void registerTypes();
    void fail();
    // OnOperateRsp's send; false when nothing went out.
    bool sendOnChannel(const QJsonObject &request, DeviceIteminfo *dev);
    void forgetOwner();
    void refillGroups(DeviceIteminfo *dev, const QJsonObject &data);

    QPointer<DeviceIteminfo> m_curDevice;
    bool m_lastFailureUnanswered = false;
    // The device whose report is being read (ParseFaceAlarmData), for its own client's signals.
    DeviceIteminfo *m_reportDevice = nullptr;

    QString m_folder;
    QMap<QString, bool> m_writtenFacePaths;
    int m_writesInFlight = 0;
    QTimer *m_facePicTimer = nullptr;
    DiskThreadWrap *m_disk = nullptr;
};
