// The face and AI message client: sending over the face-parameter channel or the HTTP API, the
// failure check and the routing of answers to the pages' signals, and the face-group cache.
// Answers carry persons' names and pictures: only MsgIds and results are ever logged.
#include "face/FaceOperateObj.h"

#include "base/DeviceJson.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "devices/httpObj.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

#include <QHash>
#include <QTimer>

#include <iterator>

int FaceOperateObj::s_EngineType = 0;
int FaceOperateObj::s_SearchType = 0;

namespace {

using Emitter = void (*)(FaceOperateObj *, const QJsonObject &, DeviceIteminfo *);

struct Route
{
    const char *keyword;
    Emitter emitTo;
};

// The first keyword, in this order, that a MsgId holds picks the signal.
const Route kRoutes[] = {
    {"FaceID", [](FaceOperateObj *c, const QJsonObject &r, DeviceIteminfo *) { emit c->FaceID_Req(r); }},
    {"SelDevPicDialog", [](FaceOperateObj *c, const QJsonObject &r, DeviceIteminfo *) { emit c->SelDevPicDialog_Req(r); }},
    {"Repeat", [](FaceOperateObj *c, const QJsonObject &r, DeviceIteminfo *) { emit c->RepeatVisitor_rsp(r); }},
    {"Attendance", [](FaceOperateObj *c, const QJsonObject &r, DeviceIteminfo *) { emit c->Attendance_Req(r); }},
    {"FaceConfigAddFaceDialog",
     [](FaceOperateObj *c, const QJsonObject &r, DeviceIteminfo *d) { emit c->FaceConfigAddFaceDialog(r, d); }},
    {"DataBase", [](FaceOperateObj *c, const QJsonObject &r, DeviceIteminfo *) { emit c->DBOperatRespondProcess(r); }},
    {"FaceConfigDeviceDialog",
     [](FaceOperateObj *c, const QJsonObject &r, DeviceIteminfo *d) { emit c->FaceConfigFaceReq(r, d); }},
    {"Recognition", [](FaceOperateObj *c, const QJsonObject &r, DeviceIteminfo *) { emit c->QueryFacePicRes(r); }},
    {"FaceConfigImage", [](FaceOperateObj *c, const QJsonObject &r, DeviceIteminfo *d) { emit c->FaceConfigImage(r, d); }},
    {"FaceItemInfo", [](FaceOperateObj *c, const QJsonObject &r, DeviceIteminfo *d) { emit c->FaceItemInfo_Req(r, d); }},
    {"PersonnelManagement",
     [](FaceOperateObj *c, const QJsonObject &r, DeviceIteminfo *) { emit c->OnPersonnelManagementReq(r); }},
    {"Clock", [](FaceOperateObj *c, const QJsonObject &r, DeviceIteminfo *) { emit c->SendRecordObj(r); }},
    {"Calculat", [](FaceOperateObj *c, const QJsonObject &r, DeviceIteminfo *) { emit c->SendCalculatObj(r); }},
    {"getCurModel", [](FaceOperateObj *c, const QJsonObject &r, DeviceIteminfo *) { emit c->SendUpdataModel(r); }},
};

const QLatin1String kInitGroupMsgId("FDGroup_getInitGroupConfig_VMS");
const QLatin1String kGroupPicMsgId("Add_GroupPic_VMS");

// A group cache holds at most this many groups: a device cannot have more face groups.
constexpr int kGroupLimit = 1024;

// "Result" fails when it is a number other than 0; a bool, text, array or null never does.
bool resultFailed(const QJsonObject &data)
{
    const QJsonValue r = data.value(QLatin1String("Result"));
    return r.isDouble() && r.toInt() != 0;
}

// The devices that own a client, with it: an event's user pointer is taken for a device only
// when it is one of them.
// Never destroyed: a device that outlives the statics (one made static itself) still takes its
// client out at its end.
QHash<DeviceIteminfo *, FaceOperateObj *> &deviceClients()
{
    static auto *clients = new QHash<DeviceIteminfo *, FaceOperateObj *>;
    return *clients;
}

}  // namespace

void FaceOperateObj::registerTypes()
{
    // The device travels with three signals, also through queued connections.
    static const int id = qRegisterMetaType<DeviceIteminfo *>("DeviceIteminfo*");
    Q_UNUSED(id)
}

FaceOperateObj::FaceOperateObj(DeviceIteminfo *owner)
    : QObject(owner)
{
    registerTypes();
    m_facePicTimer = new QTimer(this);
    if (owner)
        deviceClients().insert(owner, this);
}

void FaceOperateObj::forgetOwner()
{
    auto &clients = deviceClients();
    for (auto it = clients.begin(); it != clients.end();)
        it = it.value() == this ? clients.erase(it) : std::next(it);
}

std::function<void(int)> &FaceOperateObj::toastHook()
{
    static std::function<void(int)> hook;
    return hook;
}

DeviceIteminfo *FaceOperateObj::currentDevice() const { return m_curDevice.data(); }

FaceOperateObj *FaceOperateObj::ofDevice(DeviceIteminfo *dev) { return deviceClients().value(dev); }

void FaceOperateObj::OnOperateRsp(const QJsonObject &request, DeviceIteminfo *dev) { sendOnChannel(request, dev); }

bool FaceOperateObj::sendOnChannel(const QJsonObject &request, DeviceIteminfo *dev)
{
    m_curDevice = dev;
    if (!dev || !dev->faceParamSession())
        return false;
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    return dev->sendFaceParam(text.constData(), text.size());
}

FaceOperateObj::Road FaceOperateObj::pageRoad(DeviceIteminfo *dev)
{
    if (!dev)
        return Road::None;
    if (dev->m_IsHttps == 2)
        return ofDevice(dev) ? Road::Session : Road::None;
    return dev->http() ? Road::Http : Road::None;
}

FaceOperateObj::Road FaceOperateObj::personRoad(DeviceIteminfo *dev)
{
    if (!dev)
        return Road::None;
    if (dev->m_IsHttps != 2 && dev->http())
        return Road::Http;
    // A device of the HTTP API that lacks its HTTP client is still tried over its session.
    return ofDevice(dev) ? Road::Session : Road::None;
}

bool FaceOperateObj::sendOn(Road road, DeviceIteminfo *dev, const QString &path, const QJsonObject &request,
                            int requestIndex)
{
    if (!dev)
        return false;
    switch (road) {
    case Road::Http:
        if (!dev->http())
            return false;
        dev->http()->postAPI(path, request, requestIndex, kRequestTimeoutSec, -1);
        return true;
    case Road::Session: {
        // A session that the library refuses to send on (the device refused its opening) takes
        // nothing either.
        FaceOperateObj *own = ofDevice(dev);
        return own && own->sendOnChannel(request, dev);
    }
    case Road::None:
        break;
    }
    return false;
}

bool FaceOperateObj::sendRequest(DeviceIteminfo *dev, const QString &path, const QJsonObject &request, int requestIndex)
{
    return sendOn(pageRoad(dev), dev, path, request, requestIndex);
}

void FaceOperateObj::getGroupInfo(DeviceIteminfo *dev, const QString &msgId, int requestIndex)
{
    if (!dev)
        return;
    QJsonObject data{{"MsgId", msgId}, {"TypeFlags", 1}, {"DefaultVal", 0}, {"WithInternal", 0}, {"SimpleInfo", 0}};
    const QJsonObject request{{"msgType", "AI_getGroupConfig"}, {"data", data}};
    if (dev->m_IsHttps == 2)
        OnOperateRsp(request, dev);
    else if (dev->http())
        dev->http()->postAPI(QStringLiteral("/API/AI/FDGroup/Get"), request, requestIndex, kRequestTimeoutSec, -1);
}

void FaceOperateObj::getAttendanceGrpFace(const QJsonArray &faceIds, const QString &msgId)
{
    QJsonObject data{{"MsgId", msgId}, {"FacesId", faceIds}, {"SimpleInfo", 0},
                     {"WithImage", 1}, {"WithFeature", 0}, {"NeedMD5", 0}};
    OnOperateRsp(QJsonObject{{"msgType", "AI_getAddedFacesById"}, {"data", data}}, m_curDevice.data());
}

void FaceOperateObj::fail()
{
    if (toastHook())
        toastHook()(kFailureText);
    else
        Msg().setMsg(LoadStringFromID(kFailureText), 0, true);  // a refusal shows as a failure
    emit Req_Failed();
}

void FaceOperateObj::analyseMsgid(const QJsonObject &reply, DeviceIteminfo *dev, int result, bool check)
{
    m_curDevice = dev;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const QString msgId = data.value(QLatin1String("MsgId")).toString();
    if (check && msgId != kInitGroupMsgId && (result != 0 || resultFailed(data))) {
        qInfo() << "face request failed:" << msgId << "transport" << result
                << "result" << data.value(QLatin1String("Result")).toInt();
        // The HTTP client puts the status it got into the answer; none means no answer came.
        m_lastFailureUnanswered = result == 2 || (result != 0 && reply.value(QLatin1String("htt_status")).toInt() == 0);
        fail();
        m_lastFailureUnanswered = false;
        return;
    }
    if (msgId == kGroupPicMsgId) {
        emit GroupPic_Req(reply);
    } else {
        for (const Route &r : kRoutes)
            if (msgId.contains(QLatin1String(r.keyword))) {
                r.emitTo(this, reply, dev);
                break;
            }
    }
    if (msgId.contains(QLatin1String("FDGroup")))
        refillGroups(dev, data);
}

void FaceOperateObj::refillGroups(DeviceIteminfo *dev, const QJsonObject &data)
{
    if (!dev)
        return;
    const QJsonArray groups = data.value(QLatin1String("Group")).toArray();
    if (groups.size() > kGroupLimit) {
        qWarning() << "face groups refused:" << groups.size() << "groups";
        return;
    }
    dev->m_faceGroupsLoaded = true;
    dev->m_faceGroupMap.clear();
    for (const QJsonValue &g : groups) {
        const QJsonObject group = g.toObject();
        dev->m_faceGroupMap.insert(group.value(QLatin1String("Id")).toVariant().toLongLong(), group);
    }
    emit updateAlarmGrpReq(quint64(dev->ID));
    // Pages watch the device's own client, whichever client the answer came through.
    FaceOperateObj *own = ofDevice(dev);
    if (own && own != this)
        emit own->updateAlarmGrpReq(quint64(dev->ID));
}

void FaceOperateObj::ParseJsonData(const char *text, int length, DeviceIteminfo *dev)
{
    // The text ends at its terminating zero, whatever length says. Read in place: a list answer
    // is megabytes, and the caller's buffer outlives the call.
    const QByteArray bytes = text ? QByteArray::fromRawData(text, int(qstrnlen(text, uint(qMax(length, 0))))) : QByteArray();
    QJsonParseError err{};
    const QJsonDocument doc = DeviceJson::parse(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        qInfo() << "face answer unreadable";
        fail();
        return;
    }
    analyseMsgid(doc.object(), dev, 0, true);
}

void FaceOperateObj::customEvent(QEvent *e)
{
    if (int(e->type()) != 1034)
        return;
    auto *ev = static_cast<QDevDataEvent *>(e);
    const QByteArray text = ev->m_data && ev->m_len > 0 ? QByteArray(ev->m_data, ev->m_len) : ev->m_text.toUtf8();
    // The device object hands on only its own events: the device is the event's receiver of
    // record, the one that sent it on.
    DeviceIteminfo *dev = nullptr;
    for (auto it = deviceClients().cbegin(); it != deviceClients().cend(); ++it)
        if (it.value() == this || it.key() == ev->m_user) {
            dev = it.key();
            if (it.value() == this)
                break;
        }
    ParseJsonData(text.constData(), text.size(), dev);
}
