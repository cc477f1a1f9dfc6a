// The device object's capability record and HTTP client: their creation and wiring, the
// routing of HTTP API answers by request index, and what the device object asks over the
// HTTP API for itself (base information, AI pages, switch clock, channel names).
#include "devices/DeviceIteminfo.h"

#include "comm/BvDevParamWrap.h"
#include "devices/DeviceObjectPorts.h"
#include "devices/bvDevWrap.h"
#include "devices/DeviceTreePort.h"
#include "devices/httpObj.h"
#include "model/bvChannelData.h"
#include "sdkwrapper/devBase.h"
#include "users/BvSession.h"

#include <QDebug>
#include <QTimer>

namespace {

// The device's session as its HTTP client reads it at every request.
class DeviceHttpSession : public QObject, public HttpSessionSource
{
public:
    explicit DeviceHttpSession(DeviceIteminfo *device) : QObject(device), m_device(device) {}
    HttpSessionValues httpSession() const override
    {
        HttpSessionValues v;
        v.Address = m_device->Address;
        v.Port = m_device->Port;
        v.User = m_device->User;
        v.Password = m_device->Password;
        v.httpIp = m_device->m_strHttpIp;
        v.httpPort = m_device->m_HttpPort;
        v.token = m_device->m_Httptoken;
        v.cookie = m_device->m_strCookie;
        v.isHttps = m_device->m_IsHttps;
        return v;
    }

private:
    DeviceIteminfo *m_device;
};

constexpr int kTarvoEdition = 2;
constexpr int kAlwaysSyncNamesEdition = 7;

// One row of the routing table: a closed range of indexes and the signal they go to.
using RouteSignal = void (DeviceIteminfo::*)(int, QJsonObject, int);
struct Route
{
    int first;
    int last;
    RouteSignal signal;
};

const Route kRoutes[] = {
    {1, 7, &DeviceIteminfo::sendHttpObjSigConfig},
    {9, 40, &DeviceIteminfo::sendHttpObjSigAlarmWidget},
    {41, 74, &DeviceIteminfo::sendHttpObjSigSetupWidget},
    {75, 77, &DeviceIteminfo::sendHttpObjSigSceneCountWidget},
    {78, 79, &DeviceIteminfo::sendHttpObjSigCognition},
    {80, 84, &DeviceIteminfo::sendHttpObjSigChangeGroup},
    {85, 88, &DeviceIteminfo::sendHttpObjSigCognition},
    {89, 93, &DeviceIteminfo::sendHttpObjSigAISceneCC},
    {96, 97, &DeviceIteminfo::sendHttpObjSigPreviewPTZ},
    {109, 114, &DeviceIteminfo::sendHttpObjSigVideoSetting},
    {115, 121, &DeviceIteminfo::sendHttpObjSigAISceneCC},
    {123, 125, &DeviceIteminfo::sendHttpObjSigPreviewPTZ},
    {127, 129, &DeviceIteminfo::sendHttpObjSigPreviewPTZ},
    {130, 130, &DeviceIteminfo::sendPlayBackPic},
    {131, 131, &DeviceIteminfo::sendPicimage},
    {132, 132, &DeviceIteminfo::sendRemoteLog},
    {137, 137, &DeviceIteminfo::sendSearchTagPlayBack},
    {138, 138, &DeviceIteminfo::sendAddTagName},
    {139, 139, &DeviceIteminfo::sendModifyTagName},
    {140, 140, &DeviceIteminfo::sendDelTagPlayBack},
    {141, 141, &DeviceIteminfo::sendGetPreviewTime},
    {143, 143, &DeviceIteminfo::sendGetPicRecordByMonth},
    {144, 144, &DeviceIteminfo::SetEncyPwdSuccess},
    {146, 158, &DeviceIteminfo::sendSwitchRemoteSetting},
    {159, 159, &DeviceIteminfo::sendSwitchStatusInfo},
    {160, 161, &DeviceIteminfo::sendSwitchRemoteSetting},
    {164, 164, &DeviceIteminfo::sendGetRangeRes},
    {167, 167, &DeviceIteminfo::sendGetPasswordRuleRes},
    {168, 168, &DeviceIteminfo::sendGetPublicKeyRes},
    {171, 171, &DeviceIteminfo::getRecoverPwdRangeRes},
    {172, 172, &DeviceIteminfo::sendGetPbkSetRecvoerPwd},
    {173, 173, &DeviceIteminfo::sendGetCertificate},
    {174, 174, &DeviceIteminfo::recvSetRecoverPwd},
    {175, 175, &DeviceIteminfo::getRecoverPwdAuthRangeRes},
    {176, 176, &DeviceIteminfo::RecoverPwdAuthRes},
    {177, 177, &DeviceIteminfo::GetSaltRecvoerPwdSetRes},
    {178, 178, &DeviceIteminfo::SetRecoverPwdAuthRes},
    {179, 179, &DeviceIteminfo::sendSwitchRemoteSetting},
    {180, 180, &DeviceIteminfo::getDevChannelInfo},
    {181, 181, &DeviceIteminfo::sendSwitchStatusInfo},
    {182, 183, &DeviceIteminfo::sendHttpObjSigPreviewManualAlarm},
};

// The face messages answered through the face clients (their service hooks).
bool isOwnFaceIndex(int index)
{
    return (index >= 99 && index <= 108) || (index >= 133 && index <= 136) || index == 142;
}

}  // namespace

using DevicePorts::edition;
using DevicePorts::kRequestTimeoutSec;
using DevicePorts::singleDeviceLogin;

namespace DevicePorts {

bool singleDeviceLogin()
{
    return DeviceObjectServices::settingsInstalled() ? DeviceObjectServices::settings().loginType() == 1
                                                     : BvSession::loginType == 1;
}

bool edition(int flag)
{
    return DeviceObjectServices::settings().editionFlag(flag);
}

void toast(const QString &text)
{
    if (!text.isEmpty())
        DeviceObjectServices::shell().showMessage(text);
}

void postSimple(DeviceIteminfo *device, int mainType, int subType)
{
    bvDevWrap *worker = bvDevWrap::getDevWrap();
    if (device->m_conn && worker)
        worker->postSimpleMsgToDev(device->FactoryType, device->m_conn->devHandle(), mainType, subType, device);
}

}  // namespace DevicePorts

void DeviceIteminfo::wireParamWrap()
{
    if (m_pParamWrap)
        return;
    m_pParamWrap = new BvDevParamWrap(this);
    BvDevParamWrap *w = m_pParamWrap;
    connect(w, &BvDevParamWrap::updateChState, this, [this](int chNo, int type) {
        if (singleDeviceLogin()) {
            updateChannelsStates(chNo, type, true);
            return;
        }
        if (DeviceTreePort *tree = DeviceTreePort::instance()) {
            tree->updateChStates(this, chNo, true, type);
            if (type == 1)
                tree->updateChStatesForRealDev(this, chNo, true);
        }
    });
    connect(w, &BvDevParamWrap::updateChAlaram, this, &DeviceIteminfo::addChAlaram);
    connect(w, &BvDevParamWrap::updateHddStatus, this, &DeviceIteminfo::addHddAlarm);
    connect(w, &BvDevParamWrap::hddAlaramSig, this, [this](int state) { hddAlarmNotice(state); });
    connect(w, &BvDevParamWrap::hddAlarmDevice, this, [this] { hddAlarmDeviceNotice(); });
    connect(w, &BvDevParamWrap::updatePreviewAlarmPic, this,
            [this](qulonglong chNo, int type, int state, DateTime t) {
                DeviceObjectServices::alarms().updatePreviewDrawPic(this, type, chNo, state, t);
            });
    connect(w, &BvDevParamWrap::updateHddAlarm, this, [this](int type, int state, DateTime t) {
        if (singleDeviceLogin() && state == 1)
            DeviceObjectServices::alarms().distributeHDDAlarm(this, type, state, t);
    });
    connect(w, &BvDevParamWrap::updateJsonAlarmData, this, [this](char *data, int size) {
        if (data && size > 0)
            DeviceObjectServices::alarms().insertJsonAlarmData(this, QByteArray(data, size));
    });
    connect(w, &BvDevParamWrap::videoLossReq, this, [this](bool lost, int chNo) {
        DeviceObjectServices::alarms().videoLossRsp(this, chNo, lost);
    });
    connect(w, &BvDevParamWrap::httpUgradeInfo, this, [this](QJsonObject &info) { recvUpgradeInfo(info); },
            Qt::DirectConnection);
    connect(w, &BvDevParamWrap::updateUpgradeStatus, this, &DeviceIteminfo::updateProcessBar);
    connect(w, &BvDevParamWrap::updateFloodLight, this, &DeviceIteminfo::updateFloodLightBtnStatus);
    connect(w, &BvDevParamWrap::queryDevStatus, this, &DeviceIteminfo::queryDevStatusReq);
    connect(w, &BvDevParamWrap::updateLoginForbidIP, this, &DeviceIteminfo::updateDevLoginStatus);
    connect(w, &BvDevParamWrap::GroupParamChanged, this, &DeviceIteminfo::updateGroupParamReq);
    connect(w, &BvDevParamWrap::deviceMessage, this, [](const QString &reason) { DevicePorts::toast(reason); });

    if (!singleDeviceLogin())
        connect(this, &DeviceIteminfo::FtpUpgradeData, this, &DeviceIteminfo::recvFtpUpgradeInfo);
    connect(this, &DeviceIteminfo::stopHttpClientOnvifParam, this, &DeviceIteminfo::recvStopHttpClientOnvifParam,
            Qt::QueuedConnection);
    // The HTTP client comes with the wiring: an object made unwired has none until then, and
    // the pages treat such a device as one whose HTTP parts fail at once.
    createHttp();
}

void DeviceIteminfo::createHttp()
{
    if (m_pHttp)
        return;
    m_pHttp = new httpObj(this, new DeviceHttpSession(this));
    connect(m_pHttp, &httpObj::HttpResp, this, &DeviceIteminfo::recHttpResp);
    connect(m_pHttp, &httpObj::httpRespWithParam, this,
            [this](int index, QJsonObject reply, int result, qint64 param) {
                recHttpRespWithParam(index, reply, result, param);
            });
    connect(m_pHttp, &httpObj::SendLoginOutSig, this, &DeviceIteminfo::ResetLoginCurDev);
}

// ---- routing of HTTP API answers ----------------------------------------------

void DeviceIteminfo::recHttpResp(int index, QJsonObject obj, int Res)
{
    if (index >= 1000) {
        emit sendGetPreviewTimeSeq(index, obj, Res);
        return;
    }
    if (index < 0 || index > 183)
        return;
    switch (index) {
    case 0:
        analyzeinformation(obj, Res);
        return;
    case 8:
        analyzeAIconfig(obj, Res);
        return;
    case 94:
        if (m_osdInfoRequested) {
            m_osdInfoRequested = false;
            emit SendOSDChannelInfo(obj, Res);
        } else if (m_bChNameFromDev) {
            analyzeChnNameInfo(obj, Res);
        } else {
            SetChnNameInfo(obj, Res);
        }
        return;
    case 95:
        if (m_osdInfoRequested) {
            m_osdInfoRequested = false;
            emit SendOSDChannelRes(obj, Res);
        }
        return;
    case 162:
        analyzeSwitchDevTime(obj, Res);
        return;
    case 169:
    case 170:
        analyzehttpUpgrade(index, obj, Res);
        return;
    default:
        break;
    }
    if (index == 98 || index == 122 || index == 145 || isOwnFaceIndex(index)) {
        DeviceObjectServices::faces().faceHttpAnswer(this, index, obj, Res);
        return;
    }
    for (const Route &r : kRoutes) {
        if (index >= r.first && index <= r.last) {
            emit(this->*(r.signal))(index, obj, Res);
            return;
        }
    }
}

void DeviceIteminfo::recHttpRespWithParam(int index, QJsonObject obj, int Res, qlonglong Param)
{
    if (index == 165)
        emit sendGetReordDevTime(165, obj, Res, Param);
    else if (index == 141)
        emit sendGetPreviewTime(141, obj, Res, Param);
}

// ---- base information, AI pages, switch clock --------------------------------

void DeviceIteminfo::analyzeinformation(QJsonObject reply, int result)
{
    if (m_pHttp)
        m_pHttp->postAPI(QStringLiteral("/API/Login/DevicePage/Get"), QJsonObject(), 8, kRequestTimeoutSec, -1);
    if (result != 0)
        return;
    if (!reply.isEmpty() && reply.value(QLatin1String("tunneltimeout")).toString() != QLatin1String("TunnelTimeout") &&
        reply.value(QLatin1String("timeout")).toString() != QLatin1String("Timeout") && !singleDeviceLogin()) {
        DeviceObjectServices::shell().updateAiConfig();
    }
    if (reply.value(QLatin1String("result")).toString() != QLatin1String("success"))
        return;
    const QString p2p =
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("p2p_id")).toString();
    if (LoginType == 0 && !p2p.isEmpty() && p2p != P2PID) {
        if (singleDeviceLogin()) {
            m_bHasP2PID = true;
            P2PID = p2p;
        } else {
            isConflict(p2p);
        }
    }
    if (!P2PID.isEmpty())
        m_bHasP2PID = true;
}

void DeviceIteminfo::analyzeAIconfig(QJsonObject reply, int result)
{
    if (result != 0)
        return;
    const QJsonArray main = reply.value(QLatin1String("data")).toObject().value(QLatin1String("main")).toArray();
    for (const QJsonValue &v : main) {
        const QJsonObject entry = v.toObject();
        if (entry.value(QLatin1String("title")).toString() == QLatin1String("AI"))
            m_aiPages = entry.value(QLatin1String("sub")).toArray();
    }
}

void DeviceIteminfo::analyzeSwitchDevTime(QJsonObject reply, int result)
{
    if (result != 0 || reply.value(QLatin1String("result")).toString() != QLatin1String("success"))
        return;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const QString fmtName = data.value(QLatin1String("date_format")).toString();
    QString fmt = QStringLiteral("MM/dd/yyyy");
    if (fmtName == QLatin1String("YYYY-MM-DD"))
        fmt = QStringLiteral("yyyy-MM-dd");
    else if (fmtName == QLatin1String("DD/MM/YYYY"))
        fmt = QStringLiteral("dd/MM/yyyy");
    const QDate date = QDate::fromString(data.value(QLatin1String("date")).toString(), fmt);
    QTime time = QTime::fromString(data.value(QLatin1String("time")).toString(), QStringLiteral("hh:mm:ss"));
    if (!time.isValid())
        time = QTime(0, 0);
    const QDateTime switchTime(date, time, Qt::LocalTime);
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 diff = switchTime.isValid() ? qAbs(switchTime.secsTo(now)) : 0;
    if (diff < 61)
        return;
    const QJsonObject set{{QStringLiteral("data"),
                           QJsonObject{{QStringLiteral("date"), now.date().toString(fmt)},
                                       {QStringLiteral("time"), now.time().toString(QStringLiteral("hh:mm:ss"))}}}};
    setSwitchDevTime(set);
}

void DeviceIteminfo::setSwitchDevTime(QJsonObject time)
{
    if (m_pHttp)
        m_pHttp->postAPI(QStringLiteral("/API/switch/SystemConfig/DateTime/Set"), time, 163, kRequestTimeoutSec, -1);
}

// ---- channel names -----------------------------------------------------------

void DeviceIteminfo::queryChName(bool fromDevice)
{
    if (m_IsHttps == 2) {
        if (!m_conn)
            return;
        m_bChNameFromDev = fromDevice;
        const QJsonObject msg{{QStringLiteral("message"), 573}, {QStringLiteral("type"), 1000},
                              {QStringLiteral("data"), QString()}};
        if (bvDevWrap *worker = bvDevWrap::getDevWrap())
            worker->postQueryMsgToDev(FactoryType, m_conn->devHandle(), 573,
                                      QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Indented)), this);
        return;
    }
    m_bChNameFromDev = fromDevice;
    querydevchinfo(QJsonObject(), false);
}

void DeviceIteminfo::querydevchinfo(QJsonObject body, bool forPage)
{
    m_osdInfoRequested = forPage;
    if (m_pHttp)
        m_pHttp->postAPI(QStringLiteral("/API/ChannelConfig/OSD/Get"), body, 94, kRequestTimeoutSec, -1);
}

namespace {

// The names of the channels in an OSD answer by channel key.
QMap<QString, QString> osdNames(const QJsonObject &channelInfo)
{
    QMap<QString, QString> names;
    for (auto it = channelInfo.constBegin(); it != channelInfo.constEnd(); ++it) {
        const QJsonObject name = it.value().toObject().value(QLatin1String("name")).toObject();
        if (!name.isEmpty())
            names.insert(it.key(), name.value(QLatin1String("text")).toString());
    }
    return names;
}

}  // namespace

// Steps shared by reading and writing: keep the answer and the channels it is matched with.
static QMap<QString, QString> takeOsdAnswer(DeviceIteminfo *d, const QJsonObject &reply)
{
    d->m_osdChannelInfo =
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject();
    d->m_osdChannels.clear();
    if (singleDeviceLogin()) {
        d->m_osdChannels = d->m_ownChannels;
    } else if (DeviceTreePort *tree = DeviceTreePort::instance()) {
        tree->getChsForDev(quint64(d->ID), d->m_osdChannels, -1, 2);
    }
    return osdNames(d->m_osdChannelInfo);
}

void DeviceIteminfo::analyzeChnNameInfo(QJsonObject reply, int result)
{
    if (result != 0 || reply.isEmpty())
        return;
    const QMap<QString, QString> names = takeOsdAnswer(this, reply);
    bool changed = false;
    for (bvChannelData *ch : qAsConst(m_osdChannels)) {
        const auto it = names.constFind(getBoardChName(int(ch->m_chNo)));
        if (it != names.constEnd() && ch->itemName() != it.value()) {
            ch->setTreeItemName(it.value());
            changed = true;
        }
    }
    if (singleDeviceLogin()) {
        if (edition(kAlwaysSyncNamesEdition))
            DeviceObjectServices::liveView().setListViewChannelName(m_osdChannels);
    } else if (changed) {
        DeviceObjectServices::shell().modChannels(this, m_osdChannels);
    }
}

void DeviceIteminfo::SetChnNameInfo(QJsonObject reply, int result)
{
    if (result != 0 || reply.isEmpty())
        return;
    QMap<QString, QString> names = takeOsdAnswer(this, reply);
    bool changed = false;
    for (bvChannelData *ch : qAsConst(m_renameChannels)) {
        const auto it = names.find(getBoardChName(int(ch->m_chNo)));
        if (it != names.end() && it.value() != ch->itemName()) {
            it.value() = ch->itemName();
            changed = true;
        }
    }
    if (!changed)
        return;
    // Only the names change; every other entry goes back as the device sent it, and none of
    // the keys this client added to the answer is posted back to the device.
    QJsonObject info = m_osdChannelInfo;
    for (auto it = info.begin(); it != info.end(); ++it) {
        QJsonObject entry = it.value().toObject();
        QJsonObject name = entry.value(QLatin1String("name")).toObject();
        if (name.isEmpty() || !names.contains(it.key()))
            continue;
        name[QStringLiteral("text")] = names.value(it.key());
        entry[QStringLiteral("name")] = name;
        it.value() = entry;
    }
    QJsonObject body = reply;
    body.remove(QStringLiteral("currentIndex"));
    body.remove(QStringLiteral("htt_status"));
    body.remove(QStringLiteral("x-download-token"));
    QJsonObject data = body.value(QLatin1String("data")).toObject();
    data[QStringLiteral("channel_info")] = info;
    body[QStringLiteral("data")] = data;
    SetDevChInfo(body);
}

void DeviceIteminfo::SetDevChInfo(QJsonObject body)
{
    if (!m_pHttp)
        return;
    m_osdInfoRequested = true;
    m_pHttp->postAPI(QStringLiteral("/API/ChannelConfig/OSD/Set"), body, 95, kRequestTimeoutSec, -1);
}

// ---- small helpers -----------------------------------------------------------

QString DeviceIteminfo::getUrl() const
{
    if (m_IsHttps == 1)
        return QStringLiteral("https://%1:%2").arg(m_strHttpIp).arg(m_HttpPort);
    if (m_IsHttps == 0)
        return QStringLiteral("http://%1:%2").arg(m_strHttpIp).arg(m_HttpPort);
    return QString();
}

void DeviceIteminfo::getChsForDev(QList<bvChannelData *> &out, int channelNo)
{
    for (bvChannelData *ch : qAsConst(m_ownChannels))
        if (channelNo == -1 || ch->m_chNo == quint64(qint64(channelNo)))
            out.append(ch);
}

bvChannelData *DeviceIteminfo::getDevRemoteChannel(int i)
{
    return i >= 0 && i < m_ownChannels.size() ? m_ownChannels.at(i) : nullptr;
}

bool DeviceIteminfo::isSupportSubType() const
{
    return m_pParamWrap && m_pParamWrap->isSupportSubstreamType();
}

int DeviceIteminfo::getChState(int ch) const
{
    // A camera is its own single channel: its state is the login's, not a status record's.
    if (DevType == 4)
        return m_bLogined ? 2 : -1;
    return m_pParamWrap ? m_pParamWrap->getChState(ch) : -1;
}

QString DeviceIteminfo::getBoardChName(int ch) const
{
    const int n = ch + 1;
    if (edition(kTarvoEdition) || DevType == 3 || DevType == 0)
        return QStringLiteral("CH%1").arg(n);
    if (AnalogNum == 0)
        return ChannelNum == 1 ? QStringLiteral("CH%1").arg(n) : QStringLiteral("IP_CH%1").arg(n);
    if (ch >= 0 && quint32(ch) < AnalogNum)
        return QStringLiteral("CH%1").arg(n);
    return QStringLiteral("IP_CH%1").arg(qint64(ch) - qint64(AnalogNum) + 1);
}

void DeviceIteminfo::analyzeSetPasswordRes(QJsonObject reply, int result)
{
    if (result != 0) {
        qDebug() << "set password failed";
        return;
    }
    if (reply.value(QLatin1String("result")).toString() == QLatin1String("success") && !singleDeviceLogin())
        ResetDelayLogin();
}
