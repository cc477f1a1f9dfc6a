#pragma once
// The device as the UI sees it: one object per logged-in device, whatever its vendor. Its
// operations go through the vendor dispatch; answers come back on SDK threads to static
// callbacks of bvDev, which post them as events through the delivery road to the QObject that
// asked, named by its receiver id (never its address). A device and each of its sessions are
// registered so that a late callback is recognised and dropped.
#include "base/BvDelivery.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/VendorType.h"

#include "Common/TsanAnnotations.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPair>
#include <QVector>

#include <atomic>

// A session's context as the device object registers it: the owner's receiver id, taken on the
// GUI thread when the session starts, is what the session's callbacks post to.
struct bvSessionContext : _Session_Context_
{
    BvDelivery::ReceiverId ownerId = 0;
};

struct _Search_Params_;
class searchBase;


// The session maps' lock. Qt's QMutex is not instrumented, so a contended lock orders nothing
// that ThreadSanitizer can see; the holder names the hand-over itself (nothing without TSan).
class SessionMapLock
{
public:
    explicit SessionMapLock(QMutex* mutex) : m_lock(mutex) { bvcommon::handOverAcquire(mutex); }
    ~SessionMapLock() { bvcommon::handOverRelease(m_lock.mutex()); }
    SessionMapLock(const SessionMapLock&) = delete;
    SessionMapLock& operator=(const SessionMapLock&) = delete;

private:
    QMutexLocker m_lock;
};

class devBase : public QObject
{
    Q_OBJECT
public:
    devBase(VendorType vendor, QObject* parent);
    ~devBase() override = default;

    static devBase* createDev(VendorType vendor);
    static void destroyDev(devBase** device);
    // As destroyDev (the connection stops, the object goes), but the SDK device is handed to the
    // caller instead of destroyed: a blocking request on another thread may still be running on
    // it. The caller ends it with destroyDevHandle once that request has returned.
    static void* destroyDevKeepHandle(devBase** device);
    static void destroyDevHandle(VendorType vendor, void* handle);
    static void destroyDevs();
    static bool isDevExist(const devBase* device);
    // Start-up parameters of the family's wrapper, whatever vendor the devices use.
    static int initTarvoNetParam(const char* json);
    // LAN search objects (searchBase.h): searchDev never gives null; modifyDev -1 for an object
    // that is not registered; searchDevStop nulls the caller's pointer, after which no result
    // of that search is posted.
    static searchBase* searchDev(const _Search_Params_* params);
    static int modifyDev(void* search, const char* json);
    static void searchDevStop(void** search);
    // Local record files, played without a device (devBase_local.cpp). A session is registered
    // from its start to stopLocalPlay; the functions on sessions act on registered ones only
    // (-1 otherwise). Files of ONVIF devices (vendor 3) play with the family's player. The
    // status callback gets the session's context: without one of the caller's,
    // localPlayStatusCallback posts each text as event `eventType` to params.owner.
    static void* startLocalPlay(unsigned vendor, long long eventType, _Stream_Params_ params);
    static int stopLocalPlay(unsigned vendor, void* session);
    static void insertSynPlayID(void* session);
    static bool isLocalSessionExist(void* session);
    static void localPlayStatusCallback(const char* json, void* user);
    static int startLocalRecord(unsigned vendor, void* session, const char* json);
    static int stopLocalRecord(unsigned vendor, void* session);
    static int setLocalVolume(unsigned vendor, void* session, int volume);
    static int setLocalPlayVolume(unsigned vendor, void* session, int volume);
    static int setLocalPlaySound(unsigned vendor, void* session, bool on);
    static int setLocalPlayMode(unsigned vendor, void* session, const char* json);
    // Fish-eye of a local file: played by the family's functions whatever made the file.
    static int setLocalmouseCtrFisheye(unsigned vendor, void* session, const char* json);
    static int setLocalFisheyeMode(unsigned vendor, void* session, int mode);
    static int switchLocalPlayTime(unsigned vendor, void* session, const char* text);
    static int getLocalPlayCapture(unsigned vendor, void* session, const char* json);
    static int setLoaclPlayZoomRect(unsigned vendor, void* session, const bv_rect* rect);
    static int drawLoaclPlayZoomRect(int vendor, void* session, bv_color colour, const bv_rect* rect, int width);
    static int getLocalCurTime(unsigned vendor, void* session, char* buffer, int size);
    static int nextLocalFilePlay(unsigned vendor, void* session);
    static int getLocalPlayTime(unsigned vendor, const char* file, char* buffer, int size);
    // An unfinished local recording completed on disk (CompleteUnfinishedRecordFile's answers):
    // what it adds is taken from the disk budget of its save folder, or, where the disk check has
    // set none over it, from one with reserveBytes (-1: none in force).
    static int completeLocalRecordFile(const char* file, qint64 reserveBytes = -1);

    virtual int startConnect(const _Connect_Params_& params) = 0;
    virtual int stopConnect() = 0;
    virtual void resetConnect() {}
    virtual void* startPreview(const _Stream_Params_& params) = 0;
    virtual void stopPreview(void* session) = 0;
    virtual int switchStreamType(void* session, const char* json) = 0;
    virtual int soundControl(void* session, int on) = 0;
    virtual int setVolume(void* session, int volume) = 0;
    virtual int getVolume(void* session) = 0;
    virtual bool getchNums(int& channels, int& analog) = 0;
    virtual int getDevType() = 0;
    virtual bool getDevRsp(QJsonObject& reply) = 0;
    virtual bool getDevRspchar(char* buffer, int size) { return false; }
    // The login reply's text; false when there is none.
    bool getDevRspText(QByteArray& text);
    virtual int drawRect(void* session, bv_color colour, const bv_rect* rect, int width) = 0;
    virtual int drawLine(void* session, bv_color colour, const bv_rect* rect, int width) = 0;
    virtual int drawSolidRect(void* session, bv_color colour, const bv_rect* rect, int width, float alpha) = 0;
    virtual int drawHollowCircle(void* session, bv_color colour, const bv_rect* rect, int width) = 0;
    virtual int drawText(void* session, bv_color colour, const char* text, const bv_rect* rect) = 0;
    virtual void sendSimpleCmd(unsigned mainType, unsigned subType, const void* body, int length) = 0;
    virtual int setViewArea(void* session, const bv_rect* rect) = 0;
    // Asynchronous JSON parameter requests (message type 429); the id is 0 when not started.
    virtual unsigned startAsyncQueryJson(async_query_json_param* param) { return 0; }
    virtual unsigned startAsyncSetJson(async_set_json_param* param) { return 0; }
    virtual int stopAsyncJson(unsigned id) { return -1; }
    // PTZ request; waits for the device (up to 5 s a command).
    virtual int ptzOperator(const char* json) { return -1; }
    // The device's snapshot of a channel into a local file; waits for the device.
    virtual int capturePictureByRemote(const char* json) { return -1; }
    // Local recording of a running session into a file ({"file name", "picture name",
    // "max single file size"}), its stop, and a snapshot of it ({"picture name"}); negative: refused.
    virtual int startRecord(void* session, const char* json) { return -1; }
    virtual int stopRecord(void* session) { return -1; }
    // The same stop with the closed file's first and last frame times (µs, 0 when unknown).
    virtual int stopRecordEx(void* session, BvRecordParam& times) { return -1; }
    // The running recording goes on in the file {"file name"} from the next key frame, so no
    // frame falls between the two files; the first one is closed then. Negative: refused (also
    // while an earlier switch waits for its key frame).
    virtual int switchRecord(void* session, const char* json) { return -1; }
    virtual int capturePictureByLocal(void* session, const char* json) { return -1; }
    // How a session's picture fills its window ({"proportion": "full window", "picture
    // proportion", "4:3 proportion" or "16:9 proportion"}); negative: refused.
    virtual int switchDispalyScale(void* session, const char* json) { return -1; }
    // Fish-eye: the combination (bvFISHEYE_COMB_TYPE_E, 41 none), mouse and PTZ control JSON.
    virtual int setFisheyeMode(void* session, int mode) { return -1; }
    virtual int mouseCtrFisheye(void* session, const char* json) { return -1; }
    virtual int ptzCtrFisheye(void* session, const char* json) { return -1; }
    // Starts a remote test; the returned record names it until remoteTestStop (null: refused).
    // Its answers reach test.receiver as event 1038.
    virtual void* remoteTestStart(_BvRemote_Test_& test) { return nullptr; }
    virtual void remoteTestStop(void* record) {}
    // Starts a firmware upgrade; its reports reach test.receiver as event 1008 until upgradeStop.
    virtual void* upgradeStart(const _BvUpgrade_Test_& test) { return nullptr; }
    virtual void upgradeStop(void* handle) {}
    // Opens the device's face alarm report: its reports reach the owner as event 1033 (text
    // {"report type", "version"}, the report's bytes) until stopHumanFaceAlarmReport, which
    // returns once none follows. Null when refused.
    virtual void* startHumanFaceAlarmReport(QObject* owner) { return nullptr; }
    virtual int stopHumanFaceAlarmReport(void* session) { return 0; }
    // Opens the device's face-parameter channel: the device's answers and the channel's state
    // ({"status": "success" | "fail"}) reach the owner as event 1034 until stopHumanFaceParam,
    // which returns once none follows. Null when refused. One receiver for both: the UI's device
    // object, the only caller, takes the data and the status alike.
    virtual void* startHumanFaceParam(QObject* owner) { return nullptr; }
    // 0 when the channel took the text (or the session is not this device's).
    virtual int sendHumanFaceParam(void* session, const char* data, int length) { return -1; }
    virtual int stopHumanFaceParam(void* session) { return 0; }

    // Record searches (their texts reach params.owner as events 1005 and 1004, a null text
    // last), remote playback (events 1006) and a synchronised playback of remote playbacks
    // started with "sync play" (events 1006; stopped with stopRemotePlay, which ends its members).
    virtual void* searchRecordByMonth(const _Record_Params_& params) { return nullptr; }
    virtual void* searchRecordByDay(const _Record_Params_& params) { return nullptr; }
    virtual void stopRecordSearch(void* session) {}
    virtual void* startRemotePlay(const _Stream_Params_& params) { return nullptr; }
    virtual void stopRemotePlay(void* session) {}
    virtual int setPlayMode(void* session, const char* json) { return 0; }
    virtual int switchRemotePlayTime(void* session, const char* json) { return 0; }
    // The play time of a remote playback as "yyyy-MM-dd hh:mm:ss"; negative when there is none.
    virtual int getRemotePlayTime(void* session, char* buffer, int length) { return -1; }
    virtual void* startSyncPlayback(QList<void*> sessions, _Stream_Params_ params) { return nullptr; }
    // The play time of a remote playback in ms since the epoch (device time); 0 when there is
    // none or the session is not running.
    virtual unsigned long long getRemotePlayTimeMillisecond(void* session) { return 0; }
    // Downloads of a recording of the channel's last day search (texts {"status", "percent"} to
    // params.owner as events 1009 and 1010) and talk with the device or a channel (events 1013
    // and 1014: "talk close", levels). The stops return once no report of the session follows.
    virtual void* startDownloadByFile(const _Stream_Params_& params) { return nullptr; }
    virtual void* startDownloadByTime(const _Stream_Params_& params) { return nullptr; }
    virtual void stopDownload(void* session) {}
    virtual void* startTalkToDev(const _Stream_Params_& params) { return nullptr; }
    virtual void* startTalkToCh(const _Stream_Params_& params) { return nullptr; }
    virtual void stopTalk(void* session) {}
    // Overlay pictures of a running session of this device: one picture id per PNG in order (0
    // where the library took none); none at all for a session that is not this device's. The
    // callers' pictures are PNG files already, so they come as their bytes, not decoded images
    // that would only be encoded again.
    virtual QList<int> uploadPictureFromMemory(void* session, const QList<QByteArray>& pngs) { return {}; }
    virtual int deletePicture(void* session, int picture) { return -1; }
    // Draws an uploaded picture into the session's picture at the rectangle (0 to 1 of the
    // window) with the alpha; the library answers for sessions it does not know.
    virtual int drawPicture(void* session, int picture, const bv_rect* rect, float alpha) { return -1; }
    // Converts a local record file into another format ({"source file", "target file"}, the
    // target's extension choosing it). The callback gets {"progress": n} on a play-library thread
    // until stopConvertFile (it must only copy and post); nothing is registered for it here.
    // Null when refused.
    virtual void* startConvertFile(const char* json, bv_status_callback callback, void* user) { return nullptr; }
    virtual int stopConvertFile(void* session) { return -1; }
    // The parameter pages of devices that serve them through their own protocol (ONVIF): a
    // page's JSON by request, a change, and the list of pages the device serves. These wait for
    // the device; -1 for devices of the family, whose pages go through the parameter worker.
    virtual int queryParamConfig(const char* request, char* buffer, int size) { return -1; }
    virtual int setParamConfig(const char* request, const char* data) { return -1; }
    virtual int getServiceConfig(char* buffer, int size) { return -1; }
    // A P2P tunnel whose reports reach params.owner as events of params.type (null: refused);
    // the stop answers 0 for a tunnel that is not this device's, else the dispatch's result.
    virtual void* startp2pTunnel(const _Tunnel_Params_& params) { return nullptr; }
    virtual int stopp2pTunnel(void* session) { return 0; }

    // Any thread: the receiver id of a registered live or playback session's context (the user
    // pointer of its picture callback); 0 once the session is stopped.
    static BvDelivery::ReceiverId sessionOwner(const void* context);

    // GUI thread. The receiver of the P2P network status texts (event 1051); null stops them.
    static void registP2PNetStatus(QObject* receiver);
    // The network SDK's P2P status callback (any thread).
    static void P2PNetStatusCallback(const char* text, void* reserved);

    // Sets busy when a live view or remote playback of this device is running.
    void delChannel(bool& busy);

    VendorType vendor() const { return m_vendor; }
    void* devHandle() const { return m_devHandle; }

    // Event posters of the callback bridge; connect and alarmEvent run under s_devMutex.
    void connect(const char* json);
    void alarmEvent(int kind, const char* bytes, int length, void* user);
    // GUI thread: the receiver is registered with the road here.
    static void sessionEvent(int type, const char* json, QObject* receiver, void* user);
    // Any thread: the receiver is named by its id.
    static void sessionEvent(int type, const char* json, BvDelivery::ReceiverId receiver, void* user);

protected:
    // m_user and m_ownerId are read by the connection's callbacks: written under s_devMutex.
    // m_owner is the GUI thread's record of who asked and is never read by a callback.
    void* m_user = nullptr;
    QObject* m_owner = nullptr;
    BvDelivery::ReceiverId m_ownerId = 0;
    void* m_devHandle = nullptr;
    VendorType m_vendor;
    std::atomic<bool> m_loginInfo{false};
    // The family's JSON reports that arrived since the last connection report while the gate
    // was closed (the HTTP-API login sends its device and channel reports just before the
    // status that carries "info"): posted ahead of that status, dropped at any other status.
    // Under s_devMutex; bounded by kHeldReportsMax.
    static constexpr int kHeldReportsMax = 32;
    QVector<QPair<QString, QByteArray>> m_heldReports;

    static QMap<devBase*, int> s_devMaps;
    static QMutex s_devMutex;
    static QMap<_Session_Context_*, void*> m_previews;
    // Local-play contexts and their sessions, under s_devMutex.
    static QMap<_Session_Context_*, void*> m_preview_local;
    static QMutex m_mutex;
    // Under m_mutex: who receives the P2P network status texts.
    static BvDelivery::ReceiverId s_p2pNetObj;

    friend class bvDev;
};
