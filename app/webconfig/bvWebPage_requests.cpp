// The window's page requests: the login exchange, the connection state, parameter requests
// through the parameter worker and their answers, face and AI parameters, asynchronous JSON and
// the small requests.
#include "webconfig/AsyncJsonRoute.h"
#include "webconfig/WebPageServices.h"
#include "webconfig/bvWebConext.h"
#include "webconfig/bvWebPage.h"
#include "webconfig/bvWebServer.h"

#include "base/DeviceJson.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDevWrap.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <vector>

namespace {

constexpr int kParamQueryAnswer = 1027;
constexpr int kParamSetAnswer = 1028;
constexpr int kSimpleAnswer = 1029;
constexpr int kBackupPage = 161121;

// A device text as JSON: the value, or null (and false) when it is none.
bool parseValue(const QByteArray &text, QJsonValue &out)
{
    out = QJsonValue(QJsonValue::Null);
    if (text.size() > bvWebConext::kMaxText)
        return false;
    QJsonParseError e;
    // Wrapped, so that a bare value (a number, a text) parses too.
    const QJsonDocument d = DeviceJson::parse("[" + text + "]", &e);
    if (e.error != QJsonParseError::NoError || !d.isArray() || d.array().size() != 1)
        return false;
    out = d.array().at(0);
    return true;
}

bool nonNegativeInt(const QJsonValue &v, qint64 &out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (d < 0 || d != double(qint64(d)) || d > 2147483647.0)
        return false;
    out = qint64(d);
    return true;
}

}  // namespace

devBase *bvWebPage::liveDevice()
{
    if (!m_device || !m_device->isOnlineDev() || !m_device->conn() || !devBase::isDevExist(m_device->conn())) {
        m_devHandle = nullptr;
        return nullptr;
    }
    m_devHandle = m_device->conn();
    return m_devHandle;
}

void *bvWebPage::sdkHandle() const { return m_devHandle ? m_devHandle->devHandle() : nullptr; }

bool bvWebPage::getLoginRsp()
{
    devBase *dev = liveDevice();
    if (!dev)
        return false;
    dev->getchNums(m_channels, m_analogChannels);
    m_devType = dev->getDevType();
    std::vector<char> buffer(size_t(kLoginReplySize), '\0');
    if (!dev->getDevRspchar(buffer.data(), kLoginReplySize))
        return false;
    buffer.back() = '\0';
    QJsonObject reply;
    if (!bvWebConext::parseObject(QByteArray(buffer.data()), reply))
        return false;
    m_loginRsp = reply;
    m_alarmChannels = reply.value(QStringLiteral("GetAlarmChns")).toBool();
    return true;
}

void bvWebPage::LoginRspToWeb(bool statusReports)
{
    if (!getLoginRsp())
        return;
    sendMsgToWeb(101, 0, m_loginRsp);
    if (!statusReports)
        return;
    m_loginAnswered = true;
    if (bvDevWrap *w = bvDevWrap::getDevWrap()) {
        if (m_devType != 4)
            w->postSimpleMsgToDev(m_vendor, sdkHandle(), 0, 611, this);
        w->postSimpleMsgToDev(m_vendor, sdkHandle(), 0, 610, this);
    }
    stopWaitting();
}

void bvWebPage::connectStatus(int state)
{
    static const QMap<int, int> subTypes {{2, 2}, {3, 3}, {5, 104}, {6, 106}, {7, 107}, {8, 108},
                                          {9, 110}, {10, 111}, {11, 112}, {12, 113}};
    if (state == 1) {
        LoginRspToWeb(true);
        return;
    }
    if (!subTypes.contains(state)) {
        qDebug() << "web unprocess link state:" << state;
        return;
    }
    if (m_loginAnswered)
        sendMsgToWeb(unsigned(subTypes.value(state)), 0, QJsonValue());
}

void bvWebPage::recvFromWeb(const QString &text)
{
    QJsonObject request;
    if (!bvWebConext::parseObject(text.toUtf8(), request)) {
        qDebug() << "web page: parameter request is not a JSON object, dropped";
        return;
    }
    qint64 message = 0, optType = 0;
    if (!nonNegativeInt(request.value(QStringLiteral("message")), message)
        || !nonNegativeInt(request.value(QStringLiteral("optType")), optType)) {
        qDebug() << "web page: parameter request without message or optType, dropped";
        return;
    }
    if (optType == 1 && !request.value(QStringLiteral("data")).isString()) {
        qDebug() << "web page: parameter set without data text, dropped";
        return;
    }
    if (!liveDevice())
        return;
    bvDevWrap *w = bvDevWrap::getDevWrap();
    if (!w)
        return;
    if (optType == 1) {
        if (message == kBackupPage && !importChosen(request.value(QStringLiteral("data")).toString())) {
            qDebug() << "web page: backup file not chosen here, refused";
            sendMsgToWeb(1, 5, QJsonObject {{QStringLiteral("result"), 0}}, unsigned(message));
            return;
        }
        // Certificate files reach the device by the paths the window chose, named by tokens in the page.
        QString data;
        if (!m_certificates.resolve(int(message), request.value(QStringLiteral("data")).toString(), &data)) {
            qDebug() << "web page: certificate file not chosen here, refused";
            sendMsgToWeb(1, 5, QJsonObject {{QStringLiteral("result"), 0}, {QStringLiteral("code"), 10}}, unsigned(message));
            return;
        }
        QString envelope = text;
        if (data != request.value(QStringLiteral("data")).toString()) {
            request[QStringLiteral("data")] = data;
            envelope = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
        }
        w->postSetMsgToDev(0, sdkHandle(), int(message), envelope, data, this);
    } else if (optType == 0) {
        QString replacement;
        if (!exportDVRparam(int(message), request, replacement)) {
            sendErrno(0, int(message));
            return;
        }
        w->postQueryMsgToDev(0, sdkHandle(), int(message), replacement.isEmpty() ? text : replacement, this);
    }
}

bool bvWebPage::importChosen(const QString &dataText) const
{
    // A restore reads a local file and sends it to the device: only a file the operator chose here.
    QJsonObject data;
    return bvWebConext::parseObject(dataText.toUtf8(), data) && chosen(data.value(QStringLiteral("filePath")).toString(), false);
}

bool bvWebPage::exportDVRparam(int message, QJsonObject &request, QString &replacement)
{
    if (message != kBackupPage)
        return true;
    QJsonObject data;
    if (!bvWebConext::parseObject(request.value(QStringLiteral("data")).toString().toUtf8(), data))
        return false;
    const QString folder = data.value(QStringLiteral("filePath")).toString();
    // The backup goes only into a folder the operator chose in this window.
    if (!chosen(folder, true)) {
        qDebug() << "web page: backup folder not chosen here, refused";
        return false;
    }
    const auto &chooser = WebPageServices::get().chooseSave;
    const QString path = chooser ? chooser(folder) : QString();
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // The chooser may change the folder: the backup lands where the operator chose.
    data[QStringLiteral("filePath")] = info.absolutePath();
    data[QStringLiteral("fileName")] = info.fileName();
    remember(info.absolutePath(), true);
    request[QStringLiteral("data")] = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    replacement = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    return true;
}

void bvWebPage::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type == kPictureEvent) {
        onPictureEvent(event);
        return;
    }
    if (type == kAsyncJsonEvent) {
        sendSyncJsonRsp(static_cast<QDevDataEvent *>(event));
        return;
    }
    if (type != DevEvent::Upgrade && type != kParamQueryAnswer && type != kParamSetAnswer && type != kSimpleAnswer
        && type != DevEvent::RemoteTest)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    const QByteArray text = e->m_data ? QByteArray(e->m_data, qstrnlen(e->m_data, uint(qMax(e->m_len, 0) + 1))) : QByteArray();
    switch (type) {
    case DevEvent::Upgrade: {
        QJsonObject progress;
        if (!bvWebConext::parseObject(text.isEmpty() ? e->m_text.toUtf8() : text, progress))
            return;
        progress[QStringLiteral("Code")] = 0;
        sendMsgToWeb(38, 6, progress);
        break;
    }
    case kParamQueryAnswer: {
        if (e->m_result != 0) {
            sendErrno(0, e->m_msgId);
            return;
        }
        QJsonValue answer;
        if (!parseValue(text, answer))
            answer = QString::fromUtf8(text);
        sendMsgToWeb(0, 5, answer, unsigned(e->m_msgId));
        break;
    }
    case kParamSetAnswer:
        // A refusal carries the device's answer, so that the page can say what was refused.
        sendMsgToWeb(1, 5, QJsonObject {{QStringLiteral("result"), e->m_result == 0 ? 1 : 0},
                                        {QStringLiteral("code"), e->m_result}}, unsigned(e->m_msgId));
        break;
    case kSimpleAnswer:
        if (e->m_msgId == 824)
            sendMsgToWeb(122, 7, QJsonObject {{QStringLiteral("Code"), e->m_result == 0 ? 0 : 3}});
        break;
    case DevEvent::RemoteTest: {
        QJsonObject result;
        if (bvWebConext::parseObject(text.isEmpty() ? e->m_text.toUtf8() : text, result))
            sendMsgToWeb(unsigned(e->m_msgId), 7, result);
        break;
    }
    default:
        break;
    }
}

void bvWebPage::OnMsgJsonAsync(const QJsonObject &data)
{
    closeJsonHandle();
    if (!m_devHandle)
        return;
    const QByteArray text = QJsonDocument(data.value(QStringLiteral("param")).toObject()).toJson(QJsonDocument::Compact);
    m_asyncToken = AsyncJsonRoute::open(this, kAsyncJsonEvent, text);
    const QByteArray &kept = AsyncJsonRoute::request(m_asyncToken);
    async_query_json_param p {};
    p.json = kept.constData();
    p.length = uint32_t(kept.size());
    p.callback = &AsyncJsonRoute::callback;
    p.user = m_asyncToken;
    m_asyncId = m_devHandle->startAsyncQueryJson(&p);
    if (!m_asyncId) {
        AsyncJsonRoute::close(m_asyncToken);
        m_asyncToken = nullptr;
    }
}

void bvWebPage::sendSyncJsonRsp(QDevDataEvent *event)
{
    if (!m_context || !event || !event->m_data || event->m_len <= 0)
        return;
    QJsonValue answer;
    parseValue(QByteArray(event->m_data, event->m_len), answer);
    m_context->sendMsg(QJsonObject {{QStringLiteral("MainType"), 19}, {QStringLiteral("SubType"), 0},
                                    {QStringLiteral("Data"), answer}});
}

void bvWebPage::faceWebReq(const QJsonObject &message)
{
    const QJsonValue data = message.value(QStringLiteral("Data"));
    if (!data.isObject() || !m_device || !data.toObject().value(QStringLiteral("data")).isObject())
        return;
    const QJsonObject d = data.toObject();
    const QJsonObject out {{QStringLiteral("msgType"), d.value(QStringLiteral("msgType")).toString()},
                           {QStringLiteral("data"), d.value(QStringLiteral("data"))}};
    const QByteArray text = QJsonDocument(out).toJson(QJsonDocument::Compact);
    m_device->sendFaceParam(text.constData(), text.size());
}

void bvWebPage::faceWebParamRsp(QDevDataEvent *event)
{
    if (!m_context || !event || !event->m_data || event->m_len <= 0)
        return;
    QJsonValue answer;
    if (!parseValue(QByteArray(event->m_data, event->m_len), answer))
        return;
    m_context->sendMsg(QJsonObject {{QStringLiteral("MainType"), 18}, {QStringLiteral("SubType"), 0},
                                    {QStringLiteral("Data"), answer}});
}

void bvWebPage::faceLinkStatusRsp(const QJsonObject &status)
{
    if (!m_context)
        return;
    m_context->sendMsg(QJsonObject {
        {QStringLiteral("MainType"), 17}, {QStringLiteral("SubType"), 0},
        {QStringLiteral("Data"),
         QJsonObject {{QStringLiteral("ConStatus"), status.value(QStringLiteral("status")).toString() == QLatin1String("success")}}}});
}

void bvWebPage::reqOpenNewUrl(const QString &url)
{
    const QUrl u = QUrl::fromUserInput(QString::fromLatin1(url.toLatin1()));
    // Only web links leave the window, to the default browser.
    if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")) || u.host().isEmpty()) {
        qDebug() << "web page: link not opened, scheme" << u.scheme();
        return;
    }
    openOutside(u);
}

void bvWebPage::upgradeWebRsp()
{
    if (m_device)
        m_device->upgradeDev(false);
}

void bvWebPage::writeFileSlot(int code, const QJsonObject &root) { sendMsgToWeb(unsigned(code), 55, root); }
