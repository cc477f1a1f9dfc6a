#pragma once
// The one implementation of devBase: forwards every operation to the vendor dispatch with
// the device's vendor and handle, and bridges the dispatch's callbacks to posted events.
#include "sdkwrapper/devBase.h"

class bvDev : public devBase
{
    Q_OBJECT
public:
    bvDev(VendorType vendor, QObject* parent);
    ~bvDev() override;

    int startConnect(const _Connect_Params_& params) override;
    int stopConnect() override;
    void resetConnect() override;
    void* startPreview(const _Stream_Params_& params) override;
    void stopPreview(void* session) override;
    int switchStreamType(void* session, const char* json) override;
    int soundControl(void* session, int on) override;
    int setVolume(void* session, int volume) override;
    int getVolume(void* session) override;
    bool getchNums(int& channels, int& analog) override;
    int getDevType() override;
    bool getDevRsp(QJsonObject& reply) override;
    bool getDevRspchar(char* buffer, int size) override;
    int drawRect(void* session, bv_color colour, const bv_rect* rect, int width) override;
    int drawLine(void* session, bv_color colour, const bv_rect* rect, int width) override;
    int drawSolidRect(void* session, bv_color colour, const bv_rect* rect, int width, float alpha) override;
    int drawHollowCircle(void* session, bv_color colour, const bv_rect* rect, int width) override;
    int drawText(void* session, bv_color colour, const char* text, const bv_rect* rect) override;
    void sendSimpleCmd(unsigned mainType, unsigned subType, const void* body, int length) override;
    unsigned startAsyncQueryJson(async_query_json_param* param) override;
    unsigned startAsyncSetJson(async_set_json_param* param) override;
    int stopAsyncJson(unsigned id) override;
    int ptzOperator(const char* json) override;
    int capturePictureByRemote(const char* json) override;
    int startRecord(void* session, const char* json) override;
    int stopRecord(void* session) override;
    int stopRecordEx(void* session, BvRecordParam& times) override;
    int switchRecord(void* session, const char* json) override;
    int capturePictureByLocal(void* session, const char* json) override;
    int switchDispalyScale(void* session, const char* json) override;
    int setFisheyeMode(void* session, int mode) override;
    int mouseCtrFisheye(void* session, const char* json) override;
    int ptzCtrFisheye(void* session, const char* json) override;
    void* remoteTestStart(_BvRemote_Test_& test) override;
    void remoteTestStop(void* record) override;
    void* upgradeStart(const _BvUpgrade_Test_& test) override;
    void upgradeStop(void* handle) override;
    void* startHumanFaceAlarmReport(QObject* owner) override;
    int stopHumanFaceAlarmReport(void* session) override;
    void* startHumanFaceParam(QObject* owner) override;
    int sendHumanFaceParam(void* session, const char* data, int length) override;
    int stopHumanFaceParam(void* session) override;
    int setViewArea(void* session, const bv_rect* rect) override;
    void* searchRecordByMonth(const _Record_Params_& params) override;
    void* searchRecordByDay(const _Record_Params_& params) override;
    void stopRecordSearch(void* session) override;
    void* startRemotePlay(const _Stream_Params_& params) override;
    void stopRemotePlay(void* session) override;
    int setPlayMode(void* session, const char* json) override;
    int switchRemotePlayTime(void* session, const char* json) override;
    int getRemotePlayTime(void* session, char* buffer, int length) override;
    void* startSyncPlayback(QList<void*> sessions, _Stream_Params_ params) override;
    unsigned long long getRemotePlayTimeMillisecond(void* session) override;
    void* startDownloadByFile(const _Stream_Params_& params) override;
    void* startDownloadByTime(const _Stream_Params_& params) override;
    void stopDownload(void* session) override;
    void* startTalkToDev(const _Stream_Params_& params) override;
    void* startTalkToCh(const _Stream_Params_& params) override;
    void stopTalk(void* session) override;
    QList<int> uploadPictureFromMemory(void* session, const QList<QByteArray>& pngs) override;
    int deletePicture(void* session, int picture) override;
    int drawPicture(void* session, int picture, const bv_rect* rect, float alpha) override;
    void* startConvertFile(const char* json, bv_status_callback callback, void* user) override;
    int stopConvertFile(void* session) override;
    int queryParamConfig(const char* request, char* buffer, int size) override;
    int setParamConfig(const char* request, const char* data) override;
    int getServiceConfig(char* buffer, int size) override;
    void* startp2pTunnel(const _Tunnel_Params_& params) override;
    int stopp2pTunnel(void* session) override;

    bool isSessionExist(void* session);

    // Callbacks handed to the dispatch; called on SDK threads.
    static void connectcallback(const char* json, void* user);
    static void alarmRptCallback(int kind, const char* bytes, int length, void* user);
    static void alarmJsonRptCallback(const char* type, const char* json, void* user);
    static void sessionCallback(const char* json, void* user);
    static void linkp2pcallback(const char* json, void* user);
    static void remotTestCallback(unsigned msgId, const char* json, void* user);
    static void upgradeCallBack(const char* json, void* reserved, void* user);
    static void FaceAlarmDataCallBack(const char* bytes, int length, const char* text, void* user);
    static void FaceAlarmStatusCallBack(const char* json, void* user);
    static void FaceOPDataCallBack(const char* bytes, int length, void* user);
    static void FaceOPStatusCallBack(const char* json, void* user);

private:
    // Runs fn(device) under the registry's mutex when user is a device that still exists.
    template <typename Fn>
    static void withLiveDevice(void* user, Fn&& fn);

    void* playSessionCreate(int type, const _Stream_Params_& params);
    // A session's context, entered in m_previews (with no session yet) before the session starts;
    // then the start's result entered for it, or the context dropped when there is none.
    _Session_Context_* registerContext(int type, QObject* owner, void* user, quint64 ownerId = 0);
    void* finishRegistration(_Session_Context_* key, void* session);
    // A device session (record searches, downloads, talks) registered before its start.
    void* sessionCreate(int type, const char* json, QObject* owner, void* user);
    // The dispatch's start of a download or talk session for a registered context (null for
    // another type).
    void* transferSessionStart(int type, const char* json, _Session_Context_* key);
    // Stops a session through `stop` after taking its context (and those of a group's members)
    // out of the registry; the contexts are freed after the stop.
    void sessionStop(void* session, int (*stop)(int vendor, void* session));
    // A face session is stopped first and its context freed after: the context answers the
    // callbacks until no report of it can follow.
    int faceSessionStop(void* session, int (*stop)(int vendor, void* session));
    // Under m_mutex: the context of a face callback's user once its start has returned (the
    // entry holds the session), or null.
    static const bvSessionContext* startedFaceContext(void* user);
    // Under m_mutex: the context of a registered face callback's user, whether or not its start
    // has returned (the parameter channel may open and report before it does), or null.
    static const bvSessionContext* registeredFaceContext(void* user);
    // The members each synchronised group was started with (GUI thread).
    QMap<void*, QList<void*>> m_syncMembers;
    _Session_Context_* sessionDestroy(void* session);
    // After the device's sessions were stopped (logout, destruction): forgets and frees their
    // contexts, so that no stale entry answers for a later session or device at the same address.
    void dropSessions();

    // Live remote-test records (value always 1), under s_devMutex.
    static QMap<void*, int> m_remotTest;
};
