#pragma once
// What a device said about itself at login and what it reports afterwards: the login reply
// with the model and ability facts drawn from it, one status record per channel, the alarms
// remembered as active, and the capability checks the pages ask instead of the device.
// GUI thread only; no locks.
#include "base/DateTime.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

typedef unsigned char BYTE;

// Status record of one channel, zero-filled at creation.

struct ChnStatusInfo
{
    char chnName[128];
    int8_t chnState;  // 2 online, 3 connecting, 6 asleep, -1 offline/unknown, 0 never reported
    int8_t recState;
    uint8_t vlossState;
    uint8_t chnMode;
    uint8_t mdState;
    uint8_t ioState;
    uint8_t pirState;
    uint8_t soundState;
    uint8_t vtState;
    uint8_t hddState;
    uint8_t smartState;
    uint8_t smartPidState;
    uint8_t smartLcdState;
    uint8_t smartSodState;
    uint8_t smartPdState;
    uint8_t smartFdState;
    uint8_t smartCcState;
    uint8_t ipcDevTypeFlag;
    uint32_t protocolType;
    uint32_t abilities;
    uint32_t abilitiesEx;
    uint32_t abilitiesArr[8];
    char alarmTime[64];
    uint8_t wirelessIpcType;
    uint8_t alarmInNum;
    uint8_t abFisheye, abFaceAlarm, abMainstream, abSubstream, abMobilestream, abFloodlight,
        abSpeaker, abTalkHalf, abTalkFull, abAudioAlarm, abRedBlueLight, abNotAutoReconnect, abPtz,
        abIris;
    uint8_t pvdState, cdState, qdState, lpdState, rsdState, adState;
};

// One alarm remembered as active on a channel.
struct DevAlarmInfo
{
    int code = 0;
    int kind = 0;    // 1 motion, 2 alarm input, 0 other (other vendors); the code for JSON status
    int status = 0;  // 1 active, 0 ended
    QDateTime reportTime;
    QDateTime lastTime;
};

// Channel alarm block of devices that report channel bit masks ("GetAlarmChns" non-zero).
struct BvNetAlarmRpt
{
    uint32_t chnBits = 0;
    uint32_t stateBits = 0;
    DateTime time;
    uint32_t chnBitsEx[8] = {};
    uint32_t stateBitsEx[8] = {};
    uint32_t subKind = 0;
};

// Channel alarm block of devices that report one channel at a time.
struct DevStatRpt
{
    int32_t channel = 0;
    int32_t state = 0;
    DateTime time;
    uint32_t subKind = 0;
};

class BvDevParamWrap : public QObject
{
    Q_OBJECT
public:
    explicit BvDevParamWrap(QObject *parent = nullptr);
    ~BvDevParamWrap() override;

    // Fills the record after a successful login. rawLoginText, when given, is the reply's own
    // text: 64-bit members ("DevType") are read from it without the rounding of a double.
    void init(int devType, QJsonObject &loginRsp, int factoryType, bool httpApi,
              const QByteArray &rawLoginText = QByteArray());
    void initChnStatus(QJsonObject obj);
    void setChStatus(const char *json);
    static QString getDataTime(const DateTime &t);

    // Binary status and alarm blocks (block only read during the call).
    void inputStrcut(int msgId, const char *data, int len);
    void chAlaramStatus(int msgId, BvNetAlarmRpt &rpt);
    void chAlaramStatus(int msgId, DevStatRpt &rpt);
    static int refineAlarm(int msgId, unsigned flags);
    bool fillChAlaramStatus(int msgId, char state, int ch, unsigned);
    static void ipcStatusFill(char &out, unsigned value, unsigned enable);

    // JSON alarm reports.
    void setAlarmStatus(const char *json);
    void devAlaramProcess(const QString &type, const char *json);
    void updateAlarm(int ch, DevAlarmInfo &info);
    // Clock of the alarm tracking (the 36-s rule); tests put their own.
    void setClock(std::function<QDateTime()> clock);
    QDateTime now() const;

    // Plain getters.
    int getChState(int ch) const;
    int getRecordState(int ch) const;
    bool getRecFlag(int ch, int alarmCode) const;
    // The alarm codes the device's JSON reports show active on the channel (ascending).
    QList<int> activeAlarmCodes(int ch) const { return m_activeAlarms.value(ch).keys(); }
    bool isWirelessDev() const { return m_isWirelessDev; }
    bool isNormalWireless() const { return m_isNormalWireless; }
    bool isWirelessBattery() const { return m_isWirelessBattery; }
    bool isSupport4KType() const { return m_is4KType; }
    bool isSupportSubstreamType() const { return m_supportSubstreamType; }
    int getDevUIType() const { return m_uiType; }
    bool isIPCDevice() const { return m_devType == 4; }

    // Device checks.
    bool isSupportDevTalk() const;
    bool isSupportFaceAlarm() const;
    bool isSupportFaceOperator() const;
    bool isSupportHumanVehicle() const;
    bool isSupportHttpUpgrade() const;
    bool isSupportFtpUpgrade() const;
    bool isSupportPir() const;
    bool LostIoAlarm() const;
    bool isSupportIOAlarm() const;
    bool isSupportRemoteLogOP() const;
    bool isSupportAudio() const;
    bool isSupportJsonQueryRemoteLog() const;
    bool isSupportIntelAnalysis() const;
    bool isSupportDevConfirmPermission() const;
    bool isSupportPTZCtr() const;
    bool isSupportRemotePlaybackReverse() const;
    bool isNewRecordSearch() const;
    bool isNewRecordDownload() const;
    bool isIPCSupportSDCard() const;
    bool isSupportPicPlayBack() const;
    bool isSupportSmartSearch() const;
    int isNewOrOldPTZVersion() const;
    bool isSupportPerson() const;
    bool isUseHDAndSD() const;
    bool is5MPIPC() const;
    bool isLimitPreviewMainStream(int &count) const;

    // Channel checks.
    bool isDigtalChannel(int ch) const;
    bool isSupportChannelTalk(int ch) const;
    QString getDevTalkMode(int &mode, qint64 ch) const;
    bool isSupportFisheye(quint64 ch) const;
    bool isSupportMainStream(quint64 ch) const;
    bool isSupportSubStream(quint64 ch) const;
    bool isSupportMobileStream(quint64 ch) const;
    bool isSupportAutoConnect(quint64 ch) const;
    bool isSupportLightSetting(quint64 ch) const;
    bool isSupportSpeakerSetting(quint64 ch) const;
    bool isSupportLoudSpeaker(quint64 ch) const;
    bool isLoadImage(quint64 ch) const;
    bool isChSupportIOAlarm(int ch) const;
    bool isSupportIntelligent(int ch) const;
    bool isSupportPTZCtrForCh(quint64 ch) const;
    bool isBatterypowered(quint64 ch) const;
    bool isSupportRedBlueLight(quint64 ch) const;
    bool isSupportPtzAPI(quint64 ch) const;
    bool isSupportIris(quint64 ch) const;
    bool isContentedControlBit(quint64 which, quint64 bit) const;

    int channelCount() const { return m_chnStatus.size(); }
    // The channel's record, or null.
    const ChnStatusInfo *channel(int ch) const;
    ChnStatusInfo *channel(int ch);

signals:
    void updateChState(int chNo, int type);
    void updateChAlaram(qulonglong chNo, int type, int state, DateTime AlarmTime);
    void updatePreviewAlarmPic(qulonglong chNo, int type, int state, DateTime AlarmTime);
    void updateFloodLight(QJsonObject val);
    void updatePTZIpcStat(QJsonObject val);
    void updateLoginForbidIP(QJsonObject val);
    void updateFishEyeIpcStatus(QJsonObject val);
    void updateDevLastRecord(QJsonObject val);
    void updateHddStatus(QJsonObject val);
    void updateClientAutoLogoutTime(QJsonObject val);
    void httpUgradeInfo(QJsonObject &val);
    void updateHddAlarm(int type, int state, DateTime AlarmTime);
    void updateJsonAlarmData(char *pbuf, int size);
    void videoLossReq(bool bLost, int chNo);
    void updateUpgradeStatus(QJsonObject val);
    void FtpNewVersFlagSig(BYTE b);
    void queryDevStatus();
    void hddAlaramSig(int);
    void GroupParamChanged(QJsonObject val);
    void httpAlarmInfo(QJsonObject obj);
    void hddAlarmDevice();
    // The device's "reason" text of a failed JSON event reply, for a toast.
    void deviceMessage(QString text);

public:
    bool m_alarmInValid = true;
    bool m_isLowType2120901 = false;
    bool m_isLowType3120101 = false;
    bool m_isLowType2120105 = false;
    bool m_isWirelessDev = false;
    bool m_isLowType0120105 = false;
    bool m_isLowType2120902 = false;
    bool m_isLowType2120900 = false;
    bool m_isWirelessBattery = false;
    bool m_isLowType7220100 = false;
    bool m_isLowType7220200 = false;
    bool m_isLowType71E0100 = false;
    bool m_isLowType71C0200 = false;
    bool m_isNormalWireless = false;
    bool m_isHighType0700 = false;
    bool m_firstAllStatus = false;
    bool m_is4KType = false;
    QList<ChnStatusInfo *> m_chnStatus;
    QString m_DeviceNameType;
    QJsonArray m_onvifAbilities;
    QJsonObject m_LoginRsp;
    int m_uiType = 3;
    int m_devType = 0;
    int m_factoryType = 0;
    QMap<int, QMap<int, DevAlarmInfo>> m_activeAlarms;
    QTimer m_alarmTimer;
    bool m_supportSubstreamType = true;
    bool m_isHttpApiDev = false;
    QString m_pendingChStatus;
    // "DevType" of the login reply as a whole 64-bit number (0 when absent).
    quint64 m_loginDevType64 = 0;

public slots:
    // Ends alarms of other vendors' devices not repeated for 36 s (the alarm timer's tick).
    void onAlarmTimer();

private:
    qint64 rspInt(const char *key) const;
    bool rspBool(const char *key) const;
    QString rspText(const char *key) const;
    static bool bit(quint64 value, unsigned n) { return n < 32 && ((quint32(value) >> n) & 1u); }
    ChnStatusInfo readChannel(quint64 ch) const;
    bool isEdition(int flag) const;

    std::function<QDateTime()> m_clock;
    bool m_timerConnected = false;
};

