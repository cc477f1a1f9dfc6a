#include "switches/upgrade/BvSubDevInfo.h"

#include "switches/upgrade/BvSwSubhttpObj.h"

#include "base/BvDelivery.h"
#include "base/DeviceJson.h"
#include "base/XmlLanguage.h"
#include "bvAdapter/useRecoverPwdInfo.h"
#include "devices/Httparam.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

#include <QRunnable>
#include <QThreadPool>

#include <climits>
#include <functional>

namespace {

constexpr int kSubDevKeyTimeoutSec = 20;
constexpr int kSubDevTokenTimeoutSec = 20;
constexpr int kSubDevUploadTimeoutSec = 150;
constexpr int kSubDevHeadBytes = 1024;

QByteArray subDevEventText(const QEvent *e)
{
    const auto *ev = dynamic_cast<const QDevDataEvent *>(e);
    if (!ev || !ev->m_data)
        return QByteArray();
    return QByteArray(ev->m_data);
}

// A JSON object of a device text; false for anything else.
bool subDevObjectOf(const QByteArray &text, QJsonObject &out)
{
    QJsonParseError err{};
    const QJsonDocument doc = DeviceJson::parse(text, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    out = doc.object();
    return true;
}

class SubDevHashJob : public QRunnable
{
public:
    explicit SubDevHashJob(std::function<void()> run) : m_run(std::move(run)) {}
    void run() override { m_run(); }

private:
    std::function<void()> m_run;
};

}  // namespace

QString &BvSubDevInfo::agentBaseUrl()
{
    static QString url = QStringLiteral("http://127.0.0.1:59528");
    return url;
}

int &BvSubDevInfo::loginTimeoutMs()
{
    static int ms = 20000;
    return ms;
}

int &BvSubDevInfo::progressStepMs()
{
    static int ms = 700;
    return ms;
}

std::function<void(const QString &)> &BvSubDevInfo::toast()
{
    static std::function<void(const QString &)> f = [](const QString &text) { Msg() << text; };
    return f;
}

BvSubDevInfo::BvSubDevInfo(QObject *parent) : QObject(parent)
{
    m_http = new BvSwSubhttpObj(this, this);
    connect(m_http, &BvSwSubhttpObj::HttpSubResp, this, &BvSubDevInfo::AnalySubObj);
    m_loginTimer.setSingleShot(true);
    m_loginTimer.setInterval(loginTimeoutMs());
    connect(&m_loginTimer, &QTimer::timeout, this, &BvSubDevInfo::onLoginTimeout);
    m_progressTimer.setInterval(progressStepMs());
    connect(&m_progressTimer, &QTimer::timeout, this, &BvSubDevInfo::onProgressTick);
}

BvSubDevInfo::~BvSubDevInfo()
{
    // Stop before delete: no timer, answer or SDK event reaches a record on its way out.
    m_loginTimer.stop();
    m_progressTimer.stop();
    m_httpScheme = 2;
    dropDevice();
    delete m_http;
    m_http = nullptr;
}

void BvSubDevInfo::dropDevice()
{
    if (m_dev) {
        if (m_upgrade)
            m_dev->upgradeStop(m_upgrade);
        devBase::destroyDev(&m_dev);
    }
    m_upgrade = nullptr;
}

bool BvSubDevInfo::isRunning() const
{
    return m_loggingIn || m_status == LoggedIn || m_status == Upgrading;
}

void BvSubDevInfo::sendcgi()
{
    if (!m_agent) {
        m_agent = new Httparam(this);
        connect(m_agent, &Httparam::HttpResp, this, &BvSubDevInfo::HttpCheckRes);
    }
    m_checkContext.ip = m_ip;
    m_checkContext.mediaPort = quint16(m_port);
    m_checkContext.userName = m_user;
    m_checkContext.password = m_password;
    const QJsonObject body{{QStringLiteral("ip or id"), m_ip},
                           {QStringLiteral("web port"), m_port},
                           {QStringLiteral("p2p type"), QStringLiteral("ip")}};
    m_agent->post_http(agentBaseUrl() + QStringLiteral("/Check"), body, &m_checkContext, INT_MAX);
}

void BvSubDevInfo::HttpCheckRes(QString, int, void *, int, QJsonObject reply)
{
    if (reply.value(QLatin1String("htt_status")).toInt() != 200 || !reply.contains(QLatin1String("media_port")))
        return;  // the switch's port stays
    const int port = reply.value(QLatin1String("media_port")).toInt();
    if (port <= 0 || port > 65535)
        return;
    m_port = port;
    emit sendUpdateModel();
}

void BvSubDevInfo::SetUpgradeInfo(const QString &user, const QString &password, const QString &path,
                                  const QString &fileName, const QByteArray &fileBytes, qint64 fileSize)
{
    m_filePath = path;
    m_fileName = fileName;
    m_fileBytes = fileBytes;
    m_fileSize = fileSize;
    if (m_status == Upgrading) {
        toast()(LoadStringFromID(1994));
        return;
    }
    if (m_loggingIn) {
        toast()(LoadStringFromID(1995));
        return;
    }
    m_httpScheme = 2;
    m_progressTimer.stop();
    ++m_keyJob;
    dropDevice();
    m_user = user;
    m_password = password;
    loginSwsubDev();
}

void BvSubDevInfo::loginSwsubDev()
{
    if (m_dev)
        return;
    const QJsonObject request{{QStringLiteral("oem type"), QStringLiteral("default")},
                              {QStringLiteral("user"), m_user},
                              {QStringLiteral("password"), m_password},
                              {QStringLiteral("ip or id"), m_ip},
                              {QStringLiteral("media port"), m_port},
                              {QStringLiteral("p2p type"), QStringLiteral("ip")},
                              {QStringLiteral("enable_http_check"), true}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    m_dev = devBase::createDev(VendorBrevanto);
    if (!m_dev) {
        UpdateStatus(LoginFailed, 0);
        return;
    }
    m_loggingIn = true;
    m_closeCount = 0;
    m_loginTimer.setInterval(loginTimeoutMs());
    m_loginTimer.start();
    _Connect_Params_ params;
    params.owner = this;
    params.user = this;
    params.json = json.constData();
    qDebug() << "port device" << m_ip << m_port << "login started";
    m_dev->startConnect(params);
}

void BvSubDevInfo::customEvent(QEvent *e)
{
    if (!e || !m_dev)
        return;  // events of a device already gone
    switch (int(e->type())) {
    case DevEvent::Connect:
        onLoginStatus(subDevEventText(e));
        return;
    case DevEvent::Upgrade:
        onUpgradeStatus(subDevEventText(e));
        return;
    default:
        return;
    }
}

void BvSubDevInfo::onLoginStatus(const QByteArray &text)
{
    QJsonObject o;
    if (!subDevObjectOf(text, o)) {
        UpdateStatus(LoginFailed, 0);  // taken only while logging in
        return;
    }
    const QString status = o.value(QLatin1String("status")).toString();
    const QJsonObject info = o.value(QLatin1String("info")).toObject();
    if (!info.isEmpty()) {
        m_token = info.value(QLatin1String("token")).toString();
        m_cookie = info.value(QLatin1String("cookie")).toString();
        m_httpScheme = info.value(QLatin1String("is_https")).toInt();
        m_httpHost = info.value(QLatin1String("ip")).toString();
        m_httpPort = info.value(QLatin1String("port")).toInt();
        m_passwordEnc = info.value(QLatin1String("password_enc")).toInt();
    }
    qDebug() << "port device" << m_ip << "login status" << status;
    if (status == QLatin1String("success")) {
        QJsonObject reply;
        if (m_dev && m_dev->getDevRsp(reply))
            m_loginReply = reply;
        UpdateStatus(LoggedIn, 0);
    } else if (status == QLatin1String("first_login_flag")) {
        UpdateStatus(FirstLogin, 0);
    } else if (status == QLatin1String("close")) {
        if (++m_closeCount >= 3) {
            m_closeCount = 0;
            UpdateStatus(LoginFailed, 0);
        }
    } else if (status == QLatin1String("connecting")) {
        m_closeCount = 0;
        UpdateStatus(Connecting, 0);
    } else {
        UpdateStatus(LoginFailed, 0);
    }
}

int BvSubDevInfo::uploadStatusOf(const QString &s)
{
    static const QHash<QString, int> map{
        {QStringLiteral("upgrade ok"), Completed},      {QStringLiteral("version same"), SameVersion},
        {QStringLiteral("upgrade close"), Closed},      {QStringLiteral("read file error"), FileReadError},
        {QStringLiteral("invalid file"), InvalidFile},  {QStringLiteral("version error"), VersionError},
        {QStringLiteral("language error"), LanguageError}, {QStringLiteral("user interface"), LocalUser},
        {QStringLiteral("unknown error"), OtherError},
    };
    return map.value(s, -1);
}

int BvSubDevInfo::httpErrorStatusOf(const QString &code)
{
    static const QHash<QString, int> map{
        {QStringLiteral("in_user_interface"), LocalUser}, {QStringLiteral("lack_memory"), LackMemory},
        {QStringLiteral("file_error"), FileReadError},    {QStringLiteral("no_need_upgrade"), NoNeed},
        {QStringLiteral("size_error"), SizeError},        {QStringLiteral("file_invalid"), InvalidFile},
    };
    return map.value(code, Failed);
}

void BvSubDevInfo::onUpgradeStatus(const QByteArray &text)
{
    QJsonObject o;
    if (!subDevObjectOf(text, o))
        return;
    const QString status = o.value(QLatin1String("status")).toString();
    if (status == QLatin1String("percent")) {
        const int percent = o.value(QLatin1String("percent")).toInt();
        qDebug() << "port device" << m_ip << "upgrade percent" << percent << "channel" << o.value(QLatin1String("channel"));
        if (percent > 0)
            UpdateStatus(Upgrading, qBound(0, percent, 100));
        return;
    }
    const int mapped = uploadStatusOf(status);
    if (mapped == Completed)
        UpdateStatus(Completed, 100);
    else if (mapped >= 0)
        UpdateStatus(mapped, m_progress);
}

void BvSubDevInfo::onLoginTimeout()
{
    UpdateStatus(LoginFailed, 0);
    m_httpScheme = 2;
    dropDevice();
}

void BvSubDevInfo::onProgressTick()
{
    if (m_progress >= 99) {
        m_progressTimer.stop();
        return;
    }
    UpdateStatus(Upgrading, m_progress + 1);
}

void BvSubDevInfo::UpdateStatus(int status, int progress)
{
    if (m_loggingIn) {
        if (status != Connecting) {
            m_loginTimer.stop();
            m_loggingIn = false;
        }
        m_status = status;
        m_progress = progress;
        emit sendUpdateModel();
        // A refused login is not retried in the background (a wrong password would go on
        // counting against the device's lock-out); the next start logs in afresh.
        if (status == LoginFailed || status == FirstLogin)
            dropDevice();
        // Stored first: a path that fails at once (no SDK handle, a refused password) then
        // leaves its own final status, not "logged in".
        if (status == LoggedIn)
            SendUpgradeAsk();
        return;
    }
    if (status < Completed)
        return;  // late login statuses (a device restarting after its upgrade) change nothing
    m_status = status;
    m_progress = progress;
    if (status != Upgrading)
        m_progressTimer.stop();
    emit sendUpdateModel();
}

void BvSubDevInfo::SendUpgradeAsk()
{
    m_progress = 0;
    if (m_httpScheme == 2) {
        UpgradeBySDk();
    } else if (m_passwordEnc != 0) {
        GetMainTranskey();
    } else {
        // The device wants the password in the clear: it is not sent.
        qDebug() << "port device" << m_ip << "asks for its password in the clear; upgrade refused";
        toast()(tr("%1: the device asks for its password without encryption; its upgrade is refused.").arg(m_ip));
        UpdateStatus(Failed, 0);
    }
}

QString BvSubDevInfo::fileTypeOf(const QJsonObject &loginReply)
{
    const QJsonArray words = loginReply.value(QLatin1String("ControlBitArray")).toArray();
    if (words.isEmpty())
        return QStringLiteral("srp6");
    if (words.size() == 1)
        return QStringLiteral("normal");
    const quint32 second = quint32(words.at(1).toDouble());
    return (second & (1u << 8)) ? QStringLiteral("srp6") : QStringLiteral("normal");
}

void BvSubDevInfo::UpgradeBySDk()
{
    if (!m_dev)
        return;
    if (m_upgrade) {
        m_dev->upgradeStop(m_upgrade);
        m_upgrade = nullptr;
    }
    const QJsonObject request{{QStringLiteral("file name"), m_filePath},
                              {QStringLiteral("file type"), getDevFileType()},
                              {QStringLiteral("channel"), QStringLiteral("0")},
                              {QStringLiteral("sleep time"), 0}};
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _BvUpgrade_Test_ test;
    test.json = json.constData();
    test.receiver = this;
    test.user = this;
    m_upgrade = m_dev->upgradeStart(test);
    qDebug() << "port device" << m_ip << "SDK upgrade" << (m_upgrade ? "started" : "refused");
    if (!m_upgrade)
        UpdateStatus(Failed, 0);  // no event would follow: the row must not stay "logged in"
}

void BvSubDevInfo::GetMainTranskey()
{
    const QJsonObject body{{QStringLiteral("version"), QStringLiteral("1.0")},
                           {QStringLiteral("data"), QJsonObject{{QStringLiteral("type"), QJsonArray{QStringLiteral("base_salt")}}}}};
    m_http->postAPI(QStringLiteral("/API/Maintenance/TransKey/Get"), body, kKeyIndex, kSubDevKeyTimeoutSec, -1);
}

void BvSubDevInfo::AlalyseKeyObj(const QJsonObject &reply)
{
    const QJsonArray keys = reply.value(QLatin1String("data")).toObject().value(QLatin1String("Key_lists")).toArray();
    if (keys.isEmpty()) {
        qDebug() << "port device" << m_ip << "Failed to get secret key!";
        UpdateStatus(Failed, m_progress);
        return;
    }
    const QJsonObject first = keys.at(0).toObject();
    const int seq = first.value(QLatin1String("seq")).toInt();
    const int iterations = first.value(QLatin1String("iter")).toInt();
    useRecoverPwdInfo holder;
    holder.setSalt(first.value(QLatin1String("key")).toString().toStdString(), seq, iterations);
    if (!holder.saltUsable()) {
        // A salt or count the holder refuses: no proof can be built.
        qDebug() << "port device" << m_ip << "unusable key";
        UpdateStatus(Failed, m_progress);
        return;
    }
    // The hash takes milliseconds (seconds at the count's cap): a batch of devices answering at
    // once would hold the GUI thread. It runs on the pool; the answer comes back by the delivery
    // road, which drops it when the record is gone.
    const std::string salt = holder.getSalt().first;
    const std::string password = m_password.toUtf8().toStdString();
    const BvDelivery::ReceiverId me = BvDelivery::idOf(this);
    ++m_keyJob;
    const int job = m_keyJob;
    QThreadPool::globalInstance()->start(new SubDevHashJob([me, job, seq, salt, iterations, password] {
        const QString cipher = QString::fromStdString(useRecoverPwdInfo::hashAnswer(salt, iterations, password));
        BvDelivery::post(me, new QEvent(QEvent::None), [job, seq, cipher](QObject *receiver) {
            if (auto *d = qobject_cast<BvSubDevInfo *>(receiver))
                d->onCipher(job, seq, cipher);
        });
    }));
}

void BvSubDevInfo::onCipher(int job, int seq, const QString &cipher)
{
    // A restarted upgrade has a key job of its own; an attempt that ended meanwhile sends nothing.
    if (job != m_keyJob || (m_status >= Completed && m_status != Upgrading))
        return;
    if (cipher.isEmpty()) {
        qDebug() << "port device" << m_ip << "unusable key";
        UpdateStatus(Failed, m_progress);
        return;
    }
    getTokenHttpObj(QJsonObject{{QStringLiteral("seq"), seq}, {QStringLiteral("cipher"), cipher}}, true);
}

void BvSubDevInfo::getTokenHttpObj(const QJsonObject &secondaryAuthentication, bool encrypted)
{
    m_progressTimer.setInterval(progressStepMs());
    m_progressTimer.start();
    QJsonArray head;
    const int n = int(qMin<qint64>(kSubDevHeadBytes, m_fileBytes.size()));
    for (int i = 0; i < kSubDevHeadBytes; ++i)
        head.append(i < n ? int(quint8(m_fileBytes.at(i))) : 0);  // a short file is padded with zeros
    QJsonObject data{{QStringLiteral("file_name"), m_fileName},
                     {QStringLiteral("file_size"), double(m_fileSize)},
                     {QStringLiteral("upgrade_head"), head}};
    if (encrypted)
        data.insert(QStringLiteral("base_secondary_authentication"), secondaryAuthentication);
    else
        data.insert(QStringLiteral("secondary_authentication"), m_password);
    m_http->postAPI(QStringLiteral("/API/Maintenance/SystemUpgrade/Token"), QJsonObject{{QStringLiteral("data"), data}},
                    kTokenIndex, kSubDevTokenTimeoutSec, -1);
}

void BvSubDevInfo::AnalyseDevUpgrade(const QJsonObject &reply)
{
    const QString token = reply.value(QLatin1String("data")).toObject().value(QLatin1String("upgrade_token")).toString();
    m_http->postFile(QStringLiteral("/API/Maintenance/SystemUpgrade/Upgrade"), m_fileBytes, token, kUploadIndex,
                     kSubDevUploadTimeoutSec);
}

void BvSubDevInfo::AnalySubObj(int index, QJsonObject reply, int result)
{
    if (result != 0) {
        qDebug() << "port device" << m_ip << "request" << index << "failed, result" << result;
        UpdateStatus(Failed, m_progress);
        return;
    }
    if (reply.value(QLatin1String("htt_status")).toInt() == 200) {
        if (index == kKeyIndex) {
            AlalyseKeyObj(reply);
        } else if (index == kTokenIndex) {
            AnalyseDevUpgrade(reply);
        } else if (index == kUploadIndex) {
            qDebug() << "port device" << m_ip << "update successed!";
            UpdateStatus(Completed, 100);
        }
        return;
    }
    const QString code = reply.value(QLatin1String("error_code")).toString();
    qDebug() << "port device" << m_ip << "request" << index << "refused:" << code;
    UpdateStatus(httpErrorStatusOf(code), m_progress);
}
