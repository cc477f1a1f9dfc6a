#pragma once
// One configured device: its stored row (bvDeviceRecord), its login and connection state, its
// handle in the device SDK adapter, its capability record, its HTTP JSON client, its upgrade
// helper and the timers of its login life. Every SDK result for the device arrives here as a
// posted event (customEvent) and fans out to the pages as signals.
//
// The methods are split into files by concern:
//   DeviceIteminfo.cpp          construction, wiring, predicates, sorting
//   DeviceIteminfo_login.cpp    login, logout, re-login, lock count-down, waiting dialog
//   DeviceIteminfo_channels.cpp channel rows after login
//   DeviceIteminfo_events.cpp   the event pump and the login status table
//   DeviceIteminfo_reply.cpp    login reply readers and follow-up queries, disk notices
//   DeviceIteminfo_http.cpp     HTTP API reply routing, names, AI pages, switch clock
//   DeviceIteminfo_upgrade.cpp  firmware upgrade checks
//   DeviceIteminfo_status.cpp   status request, disk status alarms, device notices
//   DeviceIteminfo_json.cpp     JSON messages and ONVIF abilities
#include "devices/DeviceObjectServices.h"
#include "model/bvDeviceRecord.h"
#include "model/bvUpgrade.h"
#include "base/DateTime.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>

class BvDevParamWrap;
class QDevDataEvent;
class QNetworkAccessManager;
class QTimer;
class QWidget;
class bvChannelData;
class devBase;
class httpObj;

using WORD = unsigned short;
using UINT = unsigned int;
using BYTE = unsigned char;

// The device user's rights per channel from the login reply: four 32-bit channel masks, four
// user flags, and for channels beyond 32 four lists of up to eight 32-bit words.
struct DevRemoteRights
{
    quint32 masks[4] = {0, 0, 0, 0};
    quint32 flags[4] = {0, 0, 0, 0};
    QList<quint32> extra[4];
};

class DeviceIteminfo : public bvDeviceRecord
{
    Q_OBJECT
public:
    explicit DeviceIteminfo(bool createNow = false, QObject *parent = nullptr);
    ~DeviceIteminfo() override;

    // What the tree's channel states read of a device object (connection, online, channel and
    // record states), installed as the nodes' NodeDeviceStates at start-up.
    static void installNodeHooks();

    // Tree mode (every device in the tree and the database), not single-device login.
    static bool isTreeMode();

    // The device object behind a record, when it is one.
    static DeviceIteminfo *of(bvDeviceRecord *record) { return qobject_cast<DeviceIteminfo *>(record); }

    void CreateConnection();

    // ---- login and logout
    void login(bool enableHttpCheck, bool queryAfterLogin, QString idText = QString());
    void logout(bool resetState);
    void ResetDelayLogin();
    void startDevLockTimedown();
    void stopDevLockTimedown();
    QString getRealIpOrID() const;
    static QString normaliseAddress(const QString &address);
    QString getDevLoginStatus() const;
    // The UI text id of the login state (getDevLoginStatus without its arguments); a lock-out
    // whose seconds have run out answers kLockOverText.
    int loginStatusTextId() const;
    // The device answered the login with a refusal (not logged in, and not merely connecting
    // or closed).
    bool isLoginRefused() const;
    // The client's address is locked out (state 12): the lock's seconds count down; at 0 the
    // lock is over, but the device stays logged out, since the lock ended its automatic login.
    bool isLoginLocked() const { return m_nLoginStatus == 12; }
    bool isLoginLockOver() const;
    // What a lock-out says once its seconds have run out (%1 the login limit count): the lock
    // ended the automatic login, so it names the user's road back instead of a count that no
    // retry follows. Every place that shows the login state shows it.
    static constexpr int kLockOverText = 13812;
    // The login request as sent (compact JSON, keys sorted).
    QByteArray loginRequest(bool enableHttpCheck, const QString &idText) const;

    // ---- predicates and small queries
    bool isP2pLogin() const { return LoginType >= 2 && LoginType <= 5; }
    // Face operations as the capability record answers them now (false without a login reply).
    bool isSupportFaceOperator() const { return capability(Cap::FaceOperator); }
    bool isOnlineDev() const;
    static bool isOnlineCode(int code);
    bool isNeedCloseAutoLogin() const;
    static bool isCloseAutoLoginCode(int code);
    bool isSupportVideoZoom() const { return FactoryType == 0 || FactoryType == 3; }
    bool isBvVTutkP2P() const;
    int getChState(int ch) const;
    void resetP2PNet();
    bool isIPCDevice() const { return DevType == 4; }
    bool isSupportSubType() const;
    QString getDeviceType() const;
    QString getBoardChName(int ch) const;
    QString getUrl() const;
    void delChannel(quint64 channel, bool &busy);

    // ---- sorting of device lists by the column in Sortline
    static bool AscendingtoData(const DeviceIteminfo *a, const DeviceIteminfo *b);
    static bool DescendingtoData(const DeviceIteminfo *a, const DeviceIteminfo *b);

    // ---- channels after login
    // True when rows of new channels are being written (their answer queries the device).
    bool updateGroupChannels(int channels, int analogs);
    void updateChannelsStates(int chNo, int type, bool online);
    void updateChNameByDev();
    void setChname(QList<bvChannelData *> channels);
    void getChsForDev(QList<bvChannelData *> &out, int channelNo);
    bvChannelData *getDevRemoteChannel(int i);

    // ---- login reply readers and follow-up queries
    DevRemoteRights getDevRemoteRights() const;
    // The password and recovery rules and the HTTP session of the login-range report.
    void analysisLoginRange(const QJsonObject &report);
    bool IsDefaultPwd() const;
    void getOnvifLoginparam();
    void getCustomerName();
    // The customer number of the device's "mediaport.cgi" page (its first "custom" element);
    // false, number untouched, when the page has none.
    static bool customerNumberOf(const QByteArray &page, int &number);
    void getSwitchDevTime();
    void setSwitchDevTime(QJsonObject time);
    // Takes the P2P ID over when no other device has it (true); reports the conflict otherwise.
    bool isConflict(const QString &p2pId);

    // ---- HTTP API (names, AI pages, switch clock)
    void queryChName(bool fromDevice);
    void querydevchinfo(QJsonObject body, bool forPage);
    void analyzeinformation(QJsonObject reply, int result);
    void analyzeAIconfig(QJsonObject reply, int result);
    void analyzeChnNameInfo(QJsonObject reply, int result);
    void SetChnNameInfo(QJsonObject reply, int result);
    void analyzeSwitchDevTime(QJsonObject reply, int result);
    void SetDevChInfo(QJsonObject body);
    void analyzeSetPasswordRes(QJsonObject reply, int result);

    // ---- firmware upgrade
    bvUpgrade *getUpgrade() { return &m_upgrade; }
    virtual void upgradeDev(bool);
    int upgradeCheckCount() const { return m_upgradeChecks; }
    bool ishasUpgrade();
    void recvUpgradeInfo(QJsonObject info);
    void upgradeDevice(bool ftp);
    void ApiHttpUpgradeDevice();
    void checkUpgradeDevice();
    void analyzehttpUpgrade(int index, QJsonObject reply, int result);
    bool isSupportHttpUpgrade() const;
    bool isSupportFtpUpgrade() const;
    // Marks the upgrade checks answer with until the capability record does.
    bool SupportHttpUpgrade = false;
    bool SupportFtpUpgrade = false;

    // ---- status and device notices
    bool sendFaceParam(const char *text, int length);
    // A disk-change report of a device reached over the HTTP API ("BvSDKAlarmStatusEx").
    void HttpAlarmInfo(const QByteArray &json);

    // ---- JSON messages and ONVIF abilities
    static void UsbQueryCallBack(const char *text, int length, void *user);
    static void UsbSetCallBack(bool ok, const char *text, int length, void *user);
    void getQjpush();
    static void HttpCallBackOnvifAbilities(const char *text, void *user);
    void queryOnvifLightConfig(void (*callback)(const char *, void *), void *user);
    void setOnvifLightParam(QJsonObject settings, void (*callback)(const char *, void *), void *user);

    // The parameter worker and HTTP client of the device.
    BvDevParamWrap *paramWrap() const { return m_pParamWrap; }
    httpObj *http() const { return m_pHttp; }
    devBase *conn() const { return m_conn; }
    // The open face-parameter session of the connection, or null.
    void *faceParamSession() const { return m_pFaceParam; }

    // The P2P-type and vendor-type names sent at login; settings may replace them.
    static QStringList s_devtype;
    static QStringList s_vendertype;
    static int Sortline;
    static bool b_supportFaceAlarm;

    // ---- state and session members
    int m_nOemType = 0;
    int m_nConnectFlag = 2;  // 0 connected, 1 logged out, 2 not connected or failed
    int m_nLoginStatus = 0;
    // Why the last login failed, as the device layer said it (an ONVIF camera's clock, a service
    // it lacks ...); empty when it said nothing.
    QString m_loginReason;
    int m_nMainStreamLimit = 0;
    bool m_bFirstLogin = false;
    bool m_bHasP2PID = false;
    bool m_bLogined = false;
    bool m_bQueryAfterLogin = false;
    bool m_bConnected = false;
    bool m_bLimitMainStream = false;
    bool m_bOfflineDone = true;
    bool m_bPicPlayBack = false;
    quint64 m_nDevTypeBits = 0;
    QString m_strDdnsServer;
    QString m_strLoginTime;
    QJsonObject m_loginRsp;
    QJsonObject m_faceLinkStatus;
    void *m_pFaceAlarmReport = nullptr;
    void *m_pFaceParam = nullptr;
    int m_nRelayMode = 0;
    QList<bvChannelData *> m_addChannels;
    QList<bvChannelData *> m_ownChannels;
    QList<bvChannelData *> m_analogRenameChannels;
    QList<bvChannelData *> m_osdChannels;
    QList<bvChannelData *> m_renameChannels;
    int m_nCloseCount = 0;
    QJsonDocument m_chNameDoc;
    bool m_bChNameFromDev = false;
    QString m_strLoginLimitCount = QStringLiteral("5");
    QString m_strLockTimes = QStringLiteral("30");
    bool m_bSupportAiCc = false;
    bool m_bSupportHeatMap = false;
    bool m_bSupportFaceConfig = false;
    bool m_bSupportHumanVehicle = false;
    bool m_bSupportFaceAttribute = false;
    bool m_bSupportAiPidLcd = false;
    bool m_bSupportFaceAttendance = false;
    bool m_bSupportCcScenario = false;
    bool m_bSupportRecordTag = false;
    QString m_RealIporId;
    QString m_strHttpIp;
    int m_HttpPort = 0;
    QString m_Httptoken;
    QString m_strCookie;
    int m_IsHttps = 2;  // 0 HTTP, 1 HTTPS, 2 no HTTP API
    int m_nCustomerIndex = -1;
    QString m_strMac;
    bool m_bOnlineAlarm = false;
    int m_nPasswordEnc = 0;
    int m_nSupportRecoverPwd = 0;
    int m_nUseRecoverPwd = 0;
    int m_nPwdMaxLen = 15;
    int m_nPwdMinLen = 8;
    int m_nApiIpc = 0;
    bool m_bManualAlarm = false;
    QString m_vpg;
    bool m_osdInfoRequested = false;
    QJsonObject m_osdChannelInfo;
    QJsonArray m_aiPages;
    QJsonObject m_pushSubscribe;
    // What the device table, the face pages and the live page keep on the device.
    int m_nCheckState = 0;
    bool m_bFaceIDOpen = false;
    void *m_pDevTalk = nullptr;
    // The device's face groups by "Id", and whether a face-group answer ever came; written by
    // the face client only.
    QMap<qint64, QJsonObject> m_faceGroupMap;
    bool m_faceGroupsLoaded = false;
    int m_nUpgradeState = 0;

    // ---- owned objects and handles
    devBase *m_conn = nullptr;
    BvDevParamWrap *m_pParamWrap = nullptr;
    httpObj *m_pHttp = nullptr;
    QObject *m_pFaceOperate = nullptr;
    bvUpgrade m_upgrade;
    void *m_pUpgradeSession = nullptr;
    QWidget *m_pWaitDialog = nullptr;
    QTimer *m_pWaitTimer = nullptr;
    QTimer *m_pStatusTimer = nullptr;
    QTimer *m_pLockTimer = nullptr;
    QTimer *m_pDelayLoginTimer = nullptr;
    void *m_pAbilityClient = nullptr;
    // Stops the SDK HTTP client of the ability and light queries, if one runs.
    void stopAbilityClient();

signals:
    // login and connection
    void loginSuccess();
    void sendConnectStatus(int status, bool secondLogin, int type);
    void webConnectstatus(int status);
    void devLoginCancel(void *);
    void encInitPasswordApi(int);
    void upgradeOnline();
    void supportFaceAlarm();
    // device went away (channel -1 = whole device)
    void DevLogout(qulonglong deviceId, int channel);
    // channels
    void updateChannelNumAndDevType(DeviceIteminfo *device, bool changed);
    void openPreviewForDevLogin(int chNo);
    void setRelayModeStream(bool bRelayMode);
    void sendSwitchStatus(int index);
    // device reports
    void AlarmRptSgl(WORD, void *, UINT);
    void faceLinkStatus(QJsonObject);
    void faceWebParam(QDevDataEvent *);
    void AttendanceSearchFail();
    void ParseUsbJsonData(bool bStatus);
    void SetUsbJsonData(bool bSuccess);
    void stopHttpClientOnvifParam(QJsonObject);
    // upgrade: version information {"OldVersion", "NewVersion", "model", "message"}; FTP
    // upgrade information {"msgType": "getFtpUpgradeInfo", "data": {"NewFtpUpgradeFile": n}}
    void upgradeByDevLogin(QJsonObject obj);
    void FtpUpgradeData(QJsonObject);
    void updateProcessBar(QJsonObject obj);
    // flood light
    void updateFloodLightBtnStatus(QJsonObject obj);
    // HTTP API replies
    void SendOSDChannelInfo(QJsonObject obj, int res);
    void SendOSDChannelRes(QJsonObject obj, int res);
    void sendHttpObjSigAISceneCC(int index, QJsonObject obj, int res);
    void sendHttpObjSigAlarmWidget(int index, QJsonObject obj, int res);
    void sendHttpObjSigChangeGroup(int index, QJsonObject obj, int res);
    void sendHttpObjSigConfig(int index, QJsonObject obj, int res);
    void sendHttpObjSigCognition(int index, QJsonObject obj, int res);
    void sendHttpObjSigSceneCountWidget(int index, QJsonObject obj, int res);
    void sendHttpObjSigSetupWidget(int index, QJsonObject obj, int res);
    void sendHttpObjSigVideoSetting(int index, QJsonObject obj, int res);
    void sendHttpObjSigPreviewPTZ(int index, QJsonObject obj, int res);
    void sendHttpObjSigPreviewManualAlarm(int index, QJsonObject obj, int res);
    void sendPlayBackPic(int index, QJsonObject obj, int res);
    void sendPicimage(int index, QJsonObject obj, int res);
    void sendRemoteLog(int index, QJsonObject obj, int res);
    void sendSearchTagPlayBack(int index, QJsonObject obj, int res);
    void sendDelTagPlayBack(int index, QJsonObject obj, int res);
    void sendModifyTagName(int index, QJsonObject obj, int res);
    void sendAddTagName(int index, QJsonObject obj, int res);
    void sendGetPreviewTimeSeq(int index, QJsonObject obj, int res);
    void sendGetPreviewTime(int index, QJsonObject obj, int res);
    void sendGetPreviewTime(int index, QJsonObject obj, int res, qlonglong param);
    void sendGetReordDevTime(int index, QJsonObject obj, int res, qlonglong param);
    void sendGetPicRecordByMonth(int index, QJsonObject obj, int res);
    void sendSwitchRemoteSetting(int index, QJsonObject obj, int res);
    void sendSwitchStatusInfo(int index, QJsonObject obj, int res);
    void sendGetPasswordRuleRes(int index, QJsonObject obj, int res);
    void sendGetRangeRes(int index, QJsonObject obj, int res);
    void sendGetPublicKeyRes(int index, QJsonObject obj, int res);
    void SetEncyPwdSuccess(int index, QJsonObject obj, int res);
    void getRecoverPwdRangeRes(int index, QJsonObject obj, int res);
    void sendGetPbkSetRecvoerPwd(int index, QJsonObject obj, int res);
    void sendGetCertificate(int index, QJsonObject obj, int res);
    void recvSetRecoverPwd(int index, QJsonObject obj, int res);
    void getRecoverPwdAuthRangeRes(int index, QJsonObject obj, int res);
    void RecoverPwdAuthRes(int index, QJsonObject obj, int res);
    void GetSaltRecvoerPwdSetRes(int index, QJsonObject obj, int res);
    void SetRecoverPwdAuthRes(int index, QJsonObject obj, int res);
    void getDevChannelInfo(int index, QJsonObject obj, int res);
    // declared, not emitted
    void sendHttpObjsig(int index, QJsonObject obj);
    void updateListItemIcon(int chNo);
    void ftpUpgrade(BYTE b);
    void UpdataDevLogin(int status, qulonglong id);
    void sendLightAudioSetting(int index, QJsonObject obj, int res);

public slots:
    void queryDevStatusReq();
    void updateDevLoginStatus(QJsonObject obj);
    void updateGroupParamReq(QJsonObject obj);
    void recHttpResp(int index, QJsonObject obj, int Res);
    void recHttpRespWithParam(int index, QJsonObject obj, int Res, qlonglong Param);
    void recvStopHttpClientOnvifParam(QJsonObject obj);
    void ResetLoginCurDev();
    void ResetLoginDev();

private slots:
    void addChAlaram(qulonglong ChNo, int msg, int state, DateTime AlarmTime);
    void addHddAlarm(QJsonObject Data);
    void startWaitForDialg(QWidget *pParent = nullptr);
    void stopWaitForDialg();
    void recvFtpUpgradeInfo(QJsonObject);
    void queryDevInfo(bool &update);

protected:
    void customEvent(QEvent *e) override;

private:
    void showUpgradeState(int before);
    // The event pump's cases.
    void onConnectStatus(const QByteArray &json);
    void loginSucceeded(const QJsonObject &info, const QJsonObject &chInfo);
    void goOffline(int code, const QString &status);
    void onBinaryAlarm(QEvent *e);
    void onParamReply(QEvent *e, bool isSet);
    void onChannelsWritten(QEvent *e);
    void onJsonReport(QEvent *e);
    void onFaceAlarm(QEvent *e);
    void onFaceMessage(QEvent *e);
    void onRemoteTest(QEvent *e);
    // Where the device's HTTP API is ("real_ip_or_id", "ip", "port", "is_https" of a login's "info").
    void readHttpSession(const QJsonObject &info);
    // The text or bytes a QDevDataEvent carries.
    static QByteArray eventData(const QEvent *e);
    // Disk alarm notices.
    void hddAlarmNotice(int state);
    void hddAlarmDeviceNotice();
    void ensureOemType();
    void createHttp();
    // Capability record steps of the success path (filled from the login reply and "info").
    void initParamWrap(const QJsonObject &info, const QJsonObject &chInfo);
    bool limitMainStream(int &count) const;
    void afterLoginChecks();   // face-operation, human-vehicle and face-alarm support
    void afterLoginQueries();  // base information, ONVIF abilities, switch clock, customer number
    int initialStreamType(int chNo) const;
    // What the capability record says (false, 0 without one).
    int recordStateOf(int chNo) const;
    friend class DeviceNodeStates;
    enum class Cap { FaceOperator, PicPlayBack, HumanVehicle, FaceAlarm };
    bool capability(Cap which) const;
    QString newChannelName(int chNo) const;
    // Creates the capability record and connects its signals (once).
    void wireParamWrap();
    // Late answers of the parameter worker for this object are dropped from now on.
    void detachFromWorker();

    int m_upgradeChecks = 0;
};
