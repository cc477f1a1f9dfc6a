// The event pump of a device object: every posted result for the device lands here on the GUI
// thread; event 1000 (login and connection status) becomes the login state code.
#include "base/DeviceJson.h"
#include "base/MacText.h"
#include "devices/DeviceIteminfo.h"

#include "comm/BvDevParamWrap.h"
#include "database/QDataBaseEvent.h"
#include "devices/DeviceTreePort.h"
#include "devices/bvUpgradeCheck.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>

#include <json/json.h>

namespace {

DateTime nowRecord()
{
    return toDateTime(QDateTime::currentDateTime());
}

QJsonObject parseObject(const QByteArray &text)
{
    QJsonParseError err{};
    const QJsonDocument d = DeviceJson::parse(text, &err);
    return d.isObject() ? d.object() : QJsonObject();
}

// The status texts and their login state codes; -1: not a status this pump knows.
int codeOfStatus(const QString &status)
{
    static const struct
    {
        const char *text;
        int code;
    } table[] = {
        {"close", 2},           {"connect fail", 2},      {"login_failed_or_block", 16},
        {"unknown error", 3},   {"user logined", 4},      {"user or password error", 5},
        {"user no right", 6},   {"ip filter", 7},         {"max user", 8},
        {"user disabled", 9},   {"force change password", 10}, {"force close brower", 11},
        {"forbidden ip", 12},   {"p2p mode", 13},         {"relay mode", 14},
        {"connecting", 0},      {"illegal_param", 17},    {"lan mode", 18},
        {"certificate changed", 19}, {"device info unreadable", 20}, {"plain basic refused", 21},
    };
    for (const auto &row : table)
        if (status == QLatin1String(row.text))
            return row.code;
    return -1;
}

// The toast of a single-device login that was up and ended with this code; 0: none.
int lostLoginText(int code)
{
    switch (code) {
    case 2: return 500;
    case 5: return 495;
    case 6: return 496;
    case 8: return 497;
    case 9: return 498;
    case 12: return 499;
    case 16: return 1850;
    case 19: return 9690;
    case 20: return 9704;
    case 21: return 13412;
    default: return 0;
    }
}

// "dev_type" of the HTTP API's device information, read so that 64-bit values stay exact.
bool readDevTypeBits(const QByteArray &deviceInfo, quint64 &bits)
{
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    Json::Value root;
    std::string errs;
    if (deviceInfo.isEmpty() || !reader->parse(deviceInfo.constData(), deviceInfo.constData() + deviceInfo.size(), &root, &errs))
        return false;
    if (!root.isObject() || !root["data"].isObject())
        return false;
    const Json::Value &v = root["data"]["dev_type"];
    if (v.isUInt64()) {
        bits = v.asUInt64();
        return true;
    }
    if (v.isInt64()) {
        bits = quint64(v.asInt64());
        return true;
    }
    return false;
}

}  // namespace

void DeviceIteminfo::customEvent(QEvent *e)
{
    if (!e || !m_conn) {
        // A logged-out device still takes its channels' rows: dropping them would lose the
        // channels just added.
        if (e && int(e->type()) == 1032)
            onChannelsWritten(e);
        return;
    }
    switch (int(e->type())) {
    case DevEvent::Connect:
        onConnectStatus(eventData(e));
        return;
    case DevEvent::BinaryAlarm:
        onBinaryAlarm(e);
        return;
    case 1027:
        onParamReply(e, false);
        return;
    case 1028:
        onParamReply(e, true);
        return;
    case 1032:
        onChannelsWritten(e);
        return;
    case DevEvent::FaceAlarm:
        onFaceAlarm(e);
        return;
    case DevEvent::FaceParam:
        onFaceMessage(e);
        return;
    case DevEvent::RemoteTest:
        onRemoteTest(e);
        return;
    case DevEvent::JsonReportOther:
    case DevEvent::JsonReport:
        onJsonReport(e);
        return;
    default:
        return;
    }
}

void DeviceIteminfo::onConnectStatus(const QByteArray &json)
{
    const QJsonObject o = parseObject(json);
    const QString status = o.value(QStringLiteral("status")).toString();
    if (codeOfStatus(status) >= 0)
        m_loginReason = o.value(QStringLiteral("reason")).toString();
    const auto has = [&o](const char *k) {
        const QJsonValue v = o.value(QLatin1String(k));
        return !v.isUndefined() && !v.isNull();
    };
    if (has("vid") && has("pid") && has("gid"))
        m_vpg = QStringLiteral("%1_%2_%3")
                    .arg(QString::number(o.value(QStringLiteral("vid")).toVariant().toLongLong(), 16),
                         QString::number(o.value(QStringLiteral("pid")).toVariant().toLongLong(), 16),
                         QString::number(o.value(QStringLiteral("gid")).toVariant().toLongLong(), 16));
    const QJsonObject info = o.value(QStringLiteral("info")).toObject();
    QJsonObject chInfo;
    if (!info.isEmpty()) {
        readHttpSession(info);
        m_Httptoken = info.value(QStringLiteral("token")).toString();
        m_strCookie = info.value(QStringLiteral("cookie")).toString();
        m_nPasswordEnc = info.value(QStringLiteral("password_enc")).toInt();
        m_nSupportRecoverPwd = info.value(QStringLiteral("support_recover_password")).toInt();
        m_nUseRecoverPwd = info.value(QStringLiteral("use_recover_password")).toInt();
        if (info.value(QStringLiteral("device_type")).toString() == QLatin1String("IPC"))
            m_nApiIpc = 1;
        const QString user = info.value(QStringLiteral("username")).toString();
        if (!user.isEmpty())
            User = user;
        chInfo = parseObject(info.value(QStringLiteral("channel_info")).toString().toUtf8());
        // The device reports success before its channel description; the next report completes it.
        if (status == QLatin1String("success") && chInfo.isEmpty())
            return;
        if (DeviceTreePort *t = isTreeMode() ? DeviceTreePort::instance() : nullptr)
            t->setGroupDeviceFlags(this, true, false);
    }

    DeviceSettingsPort &s = DeviceObjectServices::settings();
    if (status == QLatin1String("success")) {
        loginSucceeded(info, chInfo);
        return;
    }
    if (status == QLatin1String("first_login_flag")) {
        if (!isTreeMode())
            emit encInitPasswordApi(m_nPasswordEnc);
        m_bFirstLogin = true;
        m_nLoginStatus = 15;
        m_bLogined = false;
        emit sendConnectStatus(15, false, LoginType);
        return;
    }
    if (status == QLatin1String("close")) {
        if (m_bConnected && m_bLogined)
            DeviceObjectServices::alarms().insertJsonAlarmData(
                this, QByteArrayLiteral("{\"logInfo\":{\"MainType\":6,\"Operation\":19,\"SubType\":0}}"));
        if (++m_nCloseCount < 3)
            return;
        m_nCloseCount = 0;
    } else if (status == QLatin1String("connecting")) {
        if (m_nCloseCount >= 3)
            m_nCloseCount = 0;
    } else {
        m_nCloseCount = 0;
    }

    const int code = codeOfStatus(status);
    if (code < 0)
        return;
    // Every new attempt says "connecting" and ends with "close"; a certificate refusal or an
    // unreadable device stays shown until a login ends otherwise, or the user would never see why.
    if ((code == 0 || code == 2) && (m_nLoginStatus == 19 || m_nLoginStatus == 20 || m_nLoginStatus == 21))
        return;
    m_nLoginStatus = code;
    DeviceShellPort &shell = DeviceObjectServices::shell();
    if (code == 14) {
        m_nRelayMode = 1;
        if (s.editionFlag(2) && m_pParamWrap) {
            emit setRelayModeStream(true);
            shell.showMessage(s.loadString(1457));
        }
    }
    if (!isOnlineCode(code))
        goOffline(code, status);
    emit sendConnectStatus(m_nLoginStatus, m_bConnected, LoginType);
    emit webConnectstatus(m_nLoginStatus);
    // A single-device login that was up says why it went down (the login dialog speaks for
    // a login that never came up).
    const int lostText = lostLoginText(code);
    if (!isTreeMode() && m_bConnected && lostText)
        shell.showFailure(m_loginReason.isEmpty() ? s.loadString(lostText)
                                                  : s.loadString(lostText) + QLatin1Char('\n') + m_loginReason);
}

void DeviceIteminfo::goOffline(int code, const QString &status)
{
    m_nConnectFlag = 2;
    if (m_bOnlineAlarm
        && (status == QLatin1String("close") || status == QLatin1String("login_failed_or_block")
            || status == QLatin1String("connect fail"))) {
        m_bOnlineAlarm = false;
        DeviceObjectServices::alarms().distributeAlarm(this, 17, 0, 1, nowRecord());
    }
    emit sendSwitchStatus(2);
    if (isCloseAutoLoginCode(code))
        logout(false);
    if (!m_bOfflineDone) {
        if (isTreeMode()) {
            if (DeviceTreePort *t = DeviceTreePort::instance()) {
                t->updateChStates(this, -1, false, 0);
                t->updateChStatesForRealDev(this, -1, false);
            }
            DeviceObjectServices::registry().sendDevConnectStatus(quint64(ID));
            if (DeviceTreePort *t = DeviceTreePort::instance())
                t->updateGrpIconStatusForDev(this);
        } else {
            updateChannelsStates(-1, 0, false);
        }
        m_bOfflineDone = true;
    }
    if (m_bLogined) {
        m_bFirstLogin = false;
        m_bLogined = false;
        DeviceObjectServices::registry().setDeviceInfo(0);
    }
}

void DeviceIteminfo::loginSucceeded(const QJsonObject &info, const QJsonObject &chInfo)
{
    if (QObject *watcher = DeviceObjectServices::shell().p2pWatcher()) {
        disconnect(watcher, SIGNAL(sendResetLoginP2PSig()), this, SLOT(ResetLoginDev()));
        connect(watcher, SIGNAL(sendResetLoginP2PSig()), this, SLOT(ResetLoginDev()));
    }
    emit upgradeOnline();
    emit loginSuccess();
    const bool httpApi = m_IsHttps != 2;
    const bool apiChanged = httpApi != EnableHttpCheck;
    if (apiChanged)
        EnableHttpCheck = httpApi;
    m_nCloseCount = 0;
    if (!m_pFaceOperate)
        m_pFaceOperate = DeviceObjectServices::faces().makeFaceClient(this);

    bool changed = false;
    m_conn->getDevRsp(m_loginRsp);
    int channels = 0, analogs = 0;
    m_conn->getchNums(channels, analogs);
    // A device cannot own more channels than the tree can show; a larger count is a bad reply.
    if (channels < 0 || channels > 1024)
        channels = 0;
    if (analogs < 0 || analogs > channels)
        analogs = 0;
    const int type = m_conn->getDevType();
    if (type != DevType)
        changed = true;
    DevType = type;
    if (type == 0) {
        if (channels == 1)
            DevType = 4;
        else if (channels >= 2 && analogs == 0)
            DevType = 3;
    }

    if (info.isEmpty()) {
        m_nDevTypeBits = quint64(m_loginRsp.value(QStringLiteral("dev_type")).toVariant().toULongLong());
        m_strMac = bvMacText(m_loginRsp.value(QStringLiteral("MacAddr")).toString());
    } else {
        const QByteArray deviceInfo = info.value(QStringLiteral("device_info")).toString().toUtf8();
        const QJsonObject di = parseObject(deviceInfo);
        const QJsonArray ability =
            di.value(QStringLiteral("data")).toObject().value(QStringLiteral("device_preview_ability")).toArray();
        if (ability.contains(QStringLiteral("manual_alarm")))
            m_bManualAlarm = true;
        quint64 bits = 0;
        if (readDevTypeBits(deviceInfo, bits))
            m_nDevTypeBits = bits;
        EquipmentType = m_loginRsp.value(QStringLiteral("device_type")).toString();
        m_strMac = bvMacText(m_loginRsp.value(QStringLiteral("mac_addr")).toString());
        const auto flag = [this](const char *k) { return m_loginRsp.value(QLatin1String(k)).toBool(); };
        m_bSupportAiCc = flag("support_ai_cc");
        m_bSupportHeatMap = flag("support_heat_map");
        m_bSupportFaceConfig = flag("support_face_config");
        m_bSupportHumanVehicle = flag("support_human_vehicle_search");
        m_bSupportFaceAttribute = flag("support_face_attribute");
        m_bSupportAiPidLcd = flag("support_ai_pidlcd");
        m_bSupportFaceAttendance = flag("support_face_attendance");
        m_bSupportCcScenario = flag("support_cc_scenario");
        m_bSupportRecordTag = flag("support_record_tag");
    }
    if (DevType != 7)
        DeviceObjectServices::faces().getFaceGroupInfo(this, QStringLiteral("FDGroup_getInitGroupConfig_VMS"), 122);
    if ((DevType == 4 || channels == 1) && isTreeMode())
        if (DeviceTreePort *t = DeviceTreePort::instance())
            t->setGroupDeviceFlags(this, httpApi, true);
    initParamWrap(info, chInfo);

    if (!isTreeMode() && m_loginRsp.value(QStringLiteral("ISAdmin")).toInt() != 0 && IsDefaultPwd()) {
        emit devLoginCancel(m_conn);
        m_bLogined = false;
        m_bFirstLogin = false;
        return;
    }
    DeviceObjectServices::alarms().distributeAlarm(this, 17, 0, 0, nowRecord());
    m_bOnlineAlarm = true;
    m_bFirstLogin = false;
    m_nLoginStatus = 1;
    m_bLogined = true;
    emit sendSwitchStatus(0);
    if (FactoryType == 3)
        DeviceObjectServices::registry().openOnvifSearchTime();
    m_bConnected = true;
    m_bOfflineDone = false;
    m_nConnectFlag = 0;
    m_bLimitMainStream = limitMainStream(m_nMainStreamLimit);

    if (quint32(channels) == ChannelNum && quint32(analogs) == AnalogNum && !apiChanged) {
        queryDevInfo(changed);
    } else {
        changed = true;
        // The answer to a write of new channel rows asks the device for its channel states;
        // with none to write (the rows stood already, only the protocol changed) it is asked here.
        if (!updateGroupChannels(channels, analogs) || !isTreeMode())
            queryDevInfo(changed);
    }
    emit updateChannelNumAndDevType(this, changed);

    if (isTreeMode()) {
        afterLoginChecks();
        if (DeviceTreePort *t = DeviceTreePort::instance()) {
            t->updateChStates(this, -1, true, 0);
            t->updateGrpIconStatusForDev(this);
        }
        DeviceObjectServices::registry().sendDevConnectStatus(quint64(ID));
        if (DeviceTreePort *t = DeviceTreePort::instance())
            t->openPreviewForChLogin(this);
    } else {
        updateChannelsStates(-1, 0, true);
    }
    m_strLoginTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    LastLoginTime = m_strLoginTime;
    emit sendConnectStatus(1, false, LoginType);
    emit webConnectstatus(1);
    afterLoginQueries();
}

void DeviceIteminfo::onParamReply(QEvent *e, bool isSet)
{
    auto *ev = static_cast<QDevDataEvent *>(e);
    if (isSet) {
        if (ev->m_msgId == 573)
            qDebug() << "channel names set on" << Name << "result" << ev->m_result;
        return;
    }
    const QByteArray text = eventData(e);
    if (ev->m_msgId == 573) {
        m_chNameDoc = DeviceJson::parse(text);
        if (!m_bChNameFromDev)
            setChname(m_renameChannels);
        else
            updateChNameByDev();
        return;
    }
    const QJsonObject o = parseObject(text);
    if (o.isEmpty())
        return;
    const QString uid = o.value(QStringLiteral("P2pUID")).toString();
    EquipmentType = o.value(QStringLiteral("DeviceType")).toString();
    const int webPort = o.value(QStringLiteral("WebPort")).toInt();
    if (webPort > 0 && webPort <= 65535)
        WebPort = quint16(webPort);
    bool changed = false;
    if (LoginType == 0 && !uid.isEmpty() && uid != P2PID) {
        if (isTreeMode()) {
            changed = isConflict(uid);
        } else {
            m_bHasP2PID = true;
            P2PID = uid;
            changed = true;
        }
    }
    if (!P2PID.isEmpty())
        m_bHasP2PID = true;
    emit updateChannelNumAndDevType(this, changed);
}

QByteArray DeviceIteminfo::eventData(const QEvent *e)
{
    const auto *ev = static_cast<const QDevDataEvent *>(e);
    return ev->m_data && ev->m_len > 0 ? QByteArray(ev->m_data, ev->m_len) : ev->m_text.toUtf8();
}

void DeviceIteminfo::onFaceAlarm(QEvent *e)
{
    DeviceFacePort &faces = DeviceObjectServices::faces();
    if (!faces.faceFunctionOn())
        return;
    // The report belongs to this device: the event was delivered to it, whatever its user
    // pointer says.
    faces.parseFaceAlarmData(this, eventData(e), static_cast<QDevDataEvent *>(e)->m_text);
}

void DeviceIteminfo::onFaceMessage(QEvent *e)
{
    QJsonParseError err{};
    const QJsonDocument doc = DeviceJson::parse(eventData(e), &err);
    if (err.error != QJsonParseError::NoError) {
        // An unreadable answer of the channel is a failed face request: the device's own face
        // client reports it, so that the page waiting for it is released.
        if (m_pFaceOperate)
            QCoreApplication::sendEvent(m_pFaceOperate, e);
        return;
    }
    const QJsonObject o = doc.object();
    const QJsonObject data = o.value(QStringLiteral("data")).toObject();
    const auto present = [&o](const char *k) {
        const QJsonValue v = o.value(QLatin1String(k));
        return !v.isUndefined() && !v.isNull();
    };
    const QString msgId = data.value(QStringLiteral("MsgId")).toString();
    if (o.value(QStringLiteral("status")).toString() == QLatin1String("fail"))
        emit AttendanceSearchFail();
    const bool hasType = present("msgType");
    if (hasType && o.value(QStringLiteral("msgType")).toString() == QLatin1String("getFtpUpgradeInfo")) {
        stopWaitForDialg();
        emit FtpUpgradeData(o);
        return;
    }
    if (hasType && msgId.contains(QLatin1String("VMS")) && m_pFaceOperate) {
        QObject *client = msgId.contains(QLatin1String("Alarm")) ? DeviceObjectServices::faces().sharedFaceClient()
                                                                 : m_pFaceOperate;
        if (client)
            QCoreApplication::sendEvent(client, e);
        return;
    }
    if (!present("status")) {
        if (hasType && msgId.contains(QLatin1String("PicPlayBack"))) {
            if (QObject *pic = DeviceObjectServices::shell().picClient())
                QCoreApplication::sendEvent(pic, e);
        } else if (hasType) {
            emit faceWebParam(static_cast<QDevDataEvent *>(e));
        }
        return;
    }
    // Without the HTTP API the login's group query found no channel to go on: a device with face
    // operations asks again once its channel is up, or its face groups are never known.
    const bool groupsWanted = capability(Cap::FaceAlarm) || (capability(Cap::FaceOperator) && !m_faceGroupsLoaded);
    if (o.value(QStringLiteral("status")).toString() == QLatin1String("success") && groupsWanted)
        DeviceObjectServices::faces().getFaceGroupInfo(this, QStringLiteral("FDGroup_getInitGroupConfig_VMS"), 122);
    emit faceLinkStatus(o);
    m_faceLinkStatus = o;
}

void DeviceIteminfo::onRemoteTest(QEvent *e)
{
    stopWaitForDialg();
    auto *ev = static_cast<QDevDataEvent *>(e);
    if (ev->m_msgId != 626)
        return;
    emit FtpUpgradeData(bvUpgradeCheck::createData(QString::fromUtf8(eventData(e))));
}
