// The window: construction, the start of either kind of pages, the waiting indicator, cookies,
// resizing and the close.
#include "webconfig/bvWebPage.h"
#include "webconfig/AsyncJsonRoute.h"
#include "webconfig/BvWebClientDef.h"
#include "webconfig/WebEngineViewNoSslError.h"
#include "webconfig/WebLoadPolicy.h"
#include "webconfig/WebPageCatalog.h"
#include "webconfig/WebPageServices.h"
#include "webconfig/bvWebConext.h"
#include "webconfig/bvWebServer.h"
#include "webconfig/bvWebView.h"
#include "webconfig/webWriteFile.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "base/BvDelivery.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDevWrap.h"
#include "sdkwrapper/devBase.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "sdkwrapper/QDevDataEvent.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QGridLayout>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QRect>
#include <QResizeEvent>
#include <QScreen>
#include <QSize>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadItem>
#include <QWebEngineProfile>
#include <QWebEngineView>


QByteArray bvWebPage::chromiumFlags(const QByteArray &old)
{
    return old.contains("--disable-gpu") ? old : old + " --disable-gpu";
}

int bvWebPage::windowWidth(int availableWidth, bool singleLogin)
{
    return !singleLogin && availableWidth > 1324 ? availableWidth - 360 : 964;
}

QString bvWebPage::sessionValue(const QString &cookie)
{
    const QStringList parts = cookie.split(QLatin1Char('='));
    return parts.size() < 2 ? QString() : parts.at(1);
}

int bvWebPage::getClientType(const QString &vendorName)
{
    BvWebClientDef *t = BvWebClientDef::instance();
    return t ? t->getClientType(vendorName) : BvWebClientDef::kNeutral;
}

bvWebPage::bvWebPage(QWidget *parent) : QWidget(parent), m_owner(parent)
{
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("bvWebPage"));
    m_layout = new QGridLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(this);
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addWidget(m_view, 0, 0);
    const auto &services = WebPageServices::get();
    const bool single = services.loginType && services.loginType() == 1;
    QScreen *screen = QGuiApplication::primaryScreen();
    resize(windowWidth(screen ? screen->availableGeometry().width() : 0, single), 768);
    const QString black = ResFun::GetPngResUrlByName(QStringLiteral("file/black"), true, QStringLiteral("PNG"));
    if (!black.isEmpty())
        m_black.load(black);
}

bvWebPage::~bvWebPage()
{
    stopWaitting();
    const auto &services = WebPageServices::get();
    if (!(services.loginType && services.loginType() == 1))
        closeJsonHandle();
    else
        AsyncJsonRoute::close(m_asyncToken);
    if (m_files)
        m_files->stopWriteFile();
    if (bvDevWrap *w = bvDevWrap::getDevWrap())
        w->RemoveWebRemoteMap(this);
    if (m_devHandle && devBase::isDevExist(m_devHandle)) {
        m_devHandle->remoteTestStop(m_remoteTest);
        m_devHandle->upgradeStop(m_upgrade);
        if (m_live)
            m_devHandle->stopPreview(m_live);
    }
    s_turns.leave(quintptr(BvDelivery::idOf(this)));
    m_remoteTest = m_upgrade = m_live = nullptr;
    // The view goes before its page and profile.
    delete m_view;
    m_view = nullptr;
    delete m_page;
    m_page = nullptr;
    delete m_devicePage;
    m_devicePage = nullptr;
}

void bvWebPage::setDev(DeviceIteminfo *device)
{
    if (!device || device == m_device)
        return;
    m_device = device;
    connect(device, &DeviceIteminfo::webConnectstatus, this, &bvWebPage::connectStatus);
    connect(device, &DeviceIteminfo::AlarmRptSgl, this, &bvWebPage::AlarmRpt);
    connect(device, &DeviceIteminfo::faceLinkStatus, this, &bvWebPage::faceLinkStatusRsp);
    connect(device, &DeviceIteminfo::faceWebParam, this, &bvWebPage::faceWebParamRsp);
    connect(device, &DeviceIteminfo::DevLogout, this, &bvWebPage::recvCloseAllStream);
    connect(device, &QObject::destroyed, this, &bvWebPage::deviceGone);
    setWindowTitle(LoadStringFromID(581) + QLatin1Char(' ') + device->Name + QStringLiteral("  ") + LoadStringFromID(582)
                   + QLatin1Char(' ') + device->Address);
}

void bvWebPage::deviceGone()
{
    // Its sessions went with it; the page is told it is offline, so that it sends nothing more
    // and says so, instead of showing a device that is no longer there as logged in.
    recvCloseAllStream();
    m_devHandle = nullptr;
    connectStatus(2);
}

int bvWebPage::blockedLoads() const { return m_policy ? m_policy->blocked() : 0; }
int bvWebPage::deviceBlockedLoads() const { return m_deviceFilter ? m_deviceFilter->blocked() : 0; }

void bvWebPage::openOutside(const QUrl &url)
{
    const auto &s = WebPageServices::get();
    if (s.confirmOpen && s.confirmOpen(url) && s.openUrl)
        s.openUrl(url);
}

QUrl bvWebPage::startUrl() const
{
    if (!m_device)
        return QUrl();
    if (m_device->m_IsHttps == 2) {
        int ui = m_device->paramWrap() ? m_device->paramWrap()->getDevUIType() : 0;
        if (ui < 4)
            ui = 40;
        return QUrl(QStringLiteral("qrc:/www/res/login.html?UiType=%1").arg(ui));
    }
    return QUrl(QStringLiteral("%1://%2:%3/?vms=1")
                    .arg(m_device->m_IsHttps == 1 ? QStringLiteral("https") : QStringLiteral("http"),
                         m_device->m_strHttpIp)
                    .arg(m_device->m_HttpPort));
}

void bvWebPage::connectBridge()
{
    connect(m_context, &bvWebConext::recvMsg, this, &bvWebPage::recvFromWeb);
    connect(m_context, &bvWebConext::sendLoginRsp, this, &bvWebPage::LoginRspToWeb);
    // The page object carries the page's message 2 and its own Reload action alike.
    if (m_page)
        connect(m_page, &bvWebView::closeVideo, this, &bvWebPage::stopStream);
    else
        connect(m_context, &bvWebConext::closeVideo, this, &bvWebPage::stopStream);
    connect(m_context, &bvWebConext::remoteTestSig, this, &bvWebPage::remoteTest);
    connect(m_context, &bvWebConext::openNewUrl, this, &bvWebPage::reqOpenNewUrl);
    connect(m_context, &bvWebConext::faceWebSig, this, &bvWebPage::faceWebReq);
    connect(m_context, &bvWebConext::upgradeWebReq, this, &bvWebPage::upgradeWebRsp);
}

namespace {

// The text ids the program's own pages show; the pages keep their English words for an id
// the client's table lacks.
const int kPageTextIds[] = {1, 3, 5, 18, 8, 47, 68, 81, 146, 158, 177, 190, 215, 224, 271, 306, 308, 360, 474, 479, 744, 814, 815, 1111, 1343, 1638, 1651};
// The settings pages' own words.
constexpr int kSettingsTextFirst = 12800;
constexpr int kSettingsTextLast = 12839;
// The words of the fields' meanings and of the "Advanced" switch.
constexpr int kMeaningTextFirst = 12850;
constexpr int kMeaningTextLast = 12856;

// The client's texts for its own pages, as a script that runs before theirs. The texts are
// JSON-encoded, so no text can end the script early.
QWebEngineScript pageTextsScript()
{
    QJsonObject texts;
    auto add = [&texts](int id) {
        const QString t = LoadStringFromID(id);
        if (!t.isEmpty())
            texts.insert(QString::number(id), t);
    };
    for (int id : kPageTextIds)
        add(id);
    for (int id = kSettingsTextFirst; id <= kSettingsTextLast; ++id)
        add(id);
    for (int id = kMeaningTextFirst; id <= kMeaningTextLast; ++id)
        add(id);
    QWebEngineScript script;
    script.setName(QStringLiteral("BvClientTexts"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("window.BvClientTexts = %1;")
                             .arg(QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact))));
    return script;
}

}  // namespace

void bvWebPage::setUpLocalPages(bool withView)
{
    if (m_context)
        return;
    if (withView) {
        // Off the record: the pages keep nothing on disk; they load only what the policy allows.
        m_profile = new QWebEngineProfile(this);
        m_policy = new WebLoadPolicy(m_profile);
        m_profile->setUrlRequestInterceptor(m_policy);
        connect(m_profile, &QWebEngineProfile::downloadRequested, this,
                [](QWebEngineDownloadItem *item) { item->cancel(); });
        m_page = new bvWebView(m_profile, this);
        m_page->scripts().insert(pageTextsScript());
        m_context = m_page->context();
        m_view->setPage(m_page);
        m_channel = new QWebChannel(this);
        m_channel->registerObject(QStringLiteral("bvWebConext"), m_context);
        m_page->setWebChannel(m_channel);
        connect(m_page, &bvWebView::pageLoadStart, this, &bvWebPage::pageLoadStart);
        connect(m_page, &bvWebView::pageLoadFinished, this, &bvWebPage::pageLoadFinished);
        // Queued: the operator is asked after the engine's navigation call has returned.
        connect(m_page, &bvWebView::openInBrowser, this, &bvWebPage::openOutside, Qt::QueuedConnection);
    } else {
        m_context = new bvWebConext(this);
        connect(m_context, &bvWebConext::webInit, this, [this] { pageLoadFinished(true); });
    }
    connectBridge();
    m_files = new webWriteFile(this);
    connect(m_files, &webWriteFile::sendResultSig, this, &bvWebPage::writeFileSlot);
    m_server = new bvWebServer(this);
    if (m_policy)
        m_policy->setPicturePort(m_server->port());
    connect(m_server, &bvWebServer::startStream, this, &bvWebPage::startStream);
    m_startTimer = new QTimer(this);
    m_startTimer->setInterval(kStartTimeoutMs);
    m_startTimer->setSingleShot(true);
    connect(m_startTimer, &QTimer::timeout, this, &bvWebPage::startTimeout);
}

void bvWebPage::startPage(int vendor, const QString &vendorName, const QString &language, int clientType)
{
    if (m_started || !m_device)
        return;
    m_vendor = vendor;
    m_language = language;
    m_clientType = clientType == -1 ? getClientType(vendorName) : clientType;
    const int mode = m_device->m_IsHttps;
    if (mode != 2) {
        startDeviceServer(mode);
        return;
    }
    setUpLocalPages(true);
    m_started = true;
    m_page->load(startUrl());
    startWaitting();
}

void bvWebPage::startWaitting()
{
    if (m_waiting)
        return;
    // Application-modal, as the operator must wait for the login, but without a nested loop:
    // the device list or the device may delete this window while it waits, and a loop inside
    // startPage would then return into a deleted window.
    m_waiting = new WaitingDialog(nullptr, 1);
    m_waiting->setWindowModality(Qt::ApplicationModal);
    m_waiting->Start();
    m_waiting->show();
    m_waiting->activateWindow();
    m_waiting->raise();
    if (m_startTimer)
        m_startTimer->start();
}

void bvWebPage::stopWaitting()
{
    if (m_waiting) {
        m_waiting->Stop();
        delete m_waiting.data();
    }
    if (m_startTimer)
        m_startTimer->stop();
}

void bvWebPage::startTimeout()
{
    m_started = false;
    stopWaitting();
    if (WebPageServices::get().toast)
        WebPageServices::get().toast(LoadStringFromID(987));
}

void bvWebPage::startDeviceServer(int webMode)
{
    const QUrl url = startUrl();
    m_profile = new QWebEngineProfile(this);
    m_deviceFilter = new DeviceOriginFilter(url, m_profile);
    m_profile->setUrlRequestInterceptor(m_deviceFilter);
    auto *page = new WebEngineViewNoSslError(url, m_profile, this);
    connect(page, &WebEngineViewNoSslError::openInBrowser, this, &bvWebPage::openOutside, Qt::QueuedConnection);
    // A cookie text without "=" carries no session: nothing is loaded. An empty value still
    // loads the device's pages, which then ask for their own login.
    if (!m_device->m_strCookie.contains(QLatin1Char('=')))
        return;
    const QString session = sessionValue(m_device->m_strCookie);
    // No downloads from the device's pages: a device would otherwise write files of its choice
    // onto the operator's disk unasked.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this, [](QWebEngineDownloadItem *item) { item->cancel(); });
    m_view->setPage(page);
    m_devicePage = page;
    QWebEngineCookieStore *store = m_profile->cookieStore();
    store->deleteAllCookies();
    store->deleteSessionCookies();
    connect(store, &QWebEngineCookieStore::cookieAdded, this, &bvWebPage::handleCookieAdded);
    const QString host = m_device->m_strHttpIp;
    setCookKeyValue(host, "session", session, webMode);
    setCookKeyValue(host, "token", m_device->m_Httptoken, webMode);
    setCookKeyValue(host, "lg", m_language.isEmpty() ? QStringLiteral("ENU") : m_language, webMode);
    page->load(url);
}

void bvWebPage::setCookKeyValue(const QString &domain, const QByteArray &name, const QString &value, int webMode)
{
    QNetworkCookie cookie(name, value.toLocal8Bit());
    cookie.setDomain(domain);
    cookie.setExpirationDate(QDateTime::currentDateTime().addDays(1));
    cookie.setPath(QStringLiteral("/"));
    cookie.setHttpOnly(false);
    cookie.setSecure(webMode == 1);
    // Given for the device's URL rather than no origin: the engine refuses a cookie without
    // origin whose domain is a bare IP address, which device addresses usually are.
    m_profile->cookieStore()->setCookie(cookie, startUrl());
}

void bvWebPage::handleCookieAdded(const QNetworkCookie &cookie)
{
    for (const QNetworkCookie &c : qAsConst(m_cookies))
        if (c.hasSameIdentifier(cookie))
            return;
    m_cookies.append(cookie);
}

void bvWebPage::pageLoadStart() { qDebug() << "web page: load started"; }

QJsonObject bvWebPage::initialData() const
{
    QJsonObject d;
    d[QStringLiteral("defaultLg")] = m_language;
    d[QStringLiteral("ip")] = QStringLiteral("127.0.0.1");
    d[QStringLiteral("port")] = m_server ? int(m_server->port()) : 0;
    // The picture server serves only requests with the window's key.
    if (m_server)
        d[QStringLiteral("pictureKey")] = QString::fromLatin1(m_server->key());
    d[QStringLiteral("version")] = m_clientType;
    d[QStringLiteral("logo")] = m_clientType;
    d[QStringLiteral("width")] = m_owner ? m_pageWidth : 0;
    d[QStringLiteral("height")] = m_owner ? m_pageHeight : 0;
    // The parameter pages the forms can edit, with their fields.
    d[QStringLiteral("pages")] = WebPageCatalog::pages();
    const QFont font = QApplication::font();
    d[QStringLiteral("font")] = font.family();
    d[QStringLiteral("fontSize")] = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 96.0 / 72.0);
    if (m_device) {
        d[QStringLiteral("deviceName")] = m_device->Name;
        // The page logs in through the client's connection: no credential reaches its scripts.
        d[QStringLiteral("user")] = m_device->User;
        d[QStringLiteral("password")] = QString();
        d[QStringLiteral("logintype")] = m_device->isP2pLogin() ? 1 : 0;
        if (m_device->paramWrap())
            d[QStringLiteral("UiType")] = m_device->paramWrap()->getDevUIType();
    }
    return d;
}

void bvWebPage::pageLoadFinished(bool)
{
    if (!m_context)
        return;
    const QJsonObject message {
        {QStringLiteral("msgID"), 0},
        {QStringLiteral("data"), QString::fromUtf8(QJsonDocument(initialData()).toJson(QJsonDocument::Indented))}};
    m_context->sendQtJsonToWeb(message);
    if (m_device && !m_device->m_faceLinkStatus.isEmpty())
        faceLinkStatusRsp(m_device->m_faceLinkStatus);
}

void bvWebPage::SendChangeSize(int width, int height)
{
    m_pageWidth = width;
    m_pageHeight = height;
    sendMsgToWeb(0, 57, QJsonObject {{QStringLiteral("width"), width}, {QStringLiteral("height"), height},
                                    {QStringLiteral("Code"), 0}});
}

void bvWebPage::resizeEvent(QResizeEvent *event)
{
    // Only the owner's numbers go into the initial message; a resize tells the page its size:
    // the view's, below the title bar that a window of its own carries.
    const QSize area = QRect(QPoint(0, 0), event->size()).marginsRemoved(contentsMargins()).size();
    if (m_context)
        m_context->sendMsg(QJsonObject {{QStringLiteral("MainType"), 57}, {QStringLiteral("SubType"), 0},
                                        {QStringLiteral("Data"), QJsonObject {{QStringLiteral("width"), area.width()},
                                                                              {QStringLiteral("height"), area.height()},
                                                                              {QStringLiteral("Code"), 0}}}});
    QWidget::resizeEvent(event);
}

void bvWebPage::closeEvent(QCloseEvent *event)
{
    emit webPageClose();
    QWidget::closeEvent(event);
}

void bvWebPage::closeJsonHandle()
{
    if (m_asyncId && m_devHandle && devBase::isDevExist(m_devHandle))
        m_devHandle->stopAsyncJson(m_asyncId);
    m_asyncId = 0;
    AsyncJsonRoute::close(m_asyncToken);
    m_asyncToken = nullptr;
}

void bvWebPage::sendMsgToWeb(unsigned subType, unsigned mainType, const QJsonValue &value, unsigned page)
{
    QJsonObject m {{QStringLiteral("MainType"), int(mainType)}, {QStringLiteral("SubType"), int(subType)}};
    switch (mainType) {
    case 0:
        if (subType == 101)
            m[QStringLiteral("Data")] = QJsonObject {{QStringLiteral("LoginRsp"), value},
                                                    {QStringLiteral("EncodePWD"), QStringLiteral("EncodePassword")}};
        break;
    case 5:
        m[QStringLiteral("Data")] = QJsonObject {{QStringLiteral("ParamData"), value}, {QStringLiteral("Page"), double(page)}};
        break;
    case 3: case 6: case 7: case 54: case 55: case 56: case 57:
        m[QStringLiteral("Data")] = value;
        break;
    default:
        return;
    }
    if (m_context)
        m_context->sendMsg(m);
}

void bvWebPage::sendErrno(int subType, int page) { sendMsgToWeb(unsigned(subType), 5, QStringLiteral("err"), unsigned(page)); }
