#pragma once
// The configuration window of one device of the family. A device without a web server of its
// own (web mode 2) is shown with the program's own device pages, whose every request the window
// carries over the client's device connection and whose every answer, report, progress and
// live picture it carries back through the page bridge; a device with one (web modes 0 and 1)
// is shown from it, logged in by the session cookies of the client's login.
//
// Split by concern: bvWebPage.cpp (start, pages, cookies, close), bvWebPage_requests.cpp
// (login exchange, parameter requests, answers, face and asynchronous JSON), bvWebPage_stream.cpp
// (live picture), bvWebPage_dispatch.cpp (upgrade, remote tests, files, spreadsheets, status
// reports).
#include "webconfig/PictureTurns.h"
#include "webconfig/WebCertificateFiles.h"
#include "devices/DeviceIteminfo.h"
#include "widgets/dialogs/WaitingDialog.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QNetworkCookie>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <QWidget>

#include <atomic>

class QDevDataEvent;
class QGridLayout;
class QTimer;
class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;
class WebEngineViewNoSslError;
class DeviceOriginFilter;
class WebLoadPolicy;
class bvWebConext;
class bvWebServer;
class bvWebView;
class devBase;
class webWriteFile;

using WORD = unsigned short;
using UINT = unsigned int;

class bvWebPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLoginReplySize = 2 * 1024 * 1024;
    static constexpr int kStartTimeoutMs = 120000;
    static constexpr int kPictureGapMs = 201;
    static constexpr int kAsyncJsonEvent = 1045;
    static constexpr int kPictureEvent = 1037;

    explicit bvWebPage(QWidget *parent = nullptr);
    ~bvWebPage() override;

    void setDev(DeviceIteminfo *device);
    DeviceIteminfo *device() const { return m_device; }
    // Opens the device's pages; returns at once (the waiting indicator closes with the login).
    void startPage(int vendor, const QString &vendorName, const QString &language, int clientType);
    static int getClientType(const QString &vendorName);
    void closeJsonHandle();
    void startOrstopStream(bool hide);

    // The local pages' objects without loading the entry page: what startPage builds in web
    // mode 2. With `withView` false no web engine page is made and the bridge object stands
    // alone (the handlers are driven through it).
    void setUpLocalPages(bool withView);
    // The URL the window shows for the bound device (entry page or the device's own server).
    QUrl startUrl() const;
    // The window's width for an available screen width (single-device login: always 964).
    static int windowWidth(int availableWidth, bool singleLogin);
    // "--disable-gpu" appended to the engine's flags unless present.
    static QByteArray chromiumFlags(const QByteArray &old);
    // The session value of a cookie text name=value; empty when it has no "=".
    static QString sessionValue(const QString &cookie);

    bvWebConext *context() const { return m_context; }
    bvWebView *pageObject() const { return m_page; }
    // The page of the device's own web server (web modes 0 and 1), or null.
    WebEngineViewNoSslError *devicePage() const { return m_devicePage; }
    QWebEngineView *view() const { return m_view; }
    bvWebServer *pictureServer() const { return m_server; }
    bool started() const { return m_started; }
    bool loginAnswered() const { return m_loginAnswered; }
    bool waiting() const { return m_waiting != nullptr; }
    QWidget *waitingIndicator() const { return m_waiting.data(); }
    void *remoteTestHandle() const { return m_remoteTest; }
    void *upgradeHandle() const { return m_upgrade; }
    void *liveHandle() const { return m_live; }
    int clientType() const { return m_clientType; }
    int blockedLoads() const;
    // Loads of the device's own page to other origins, refused.
    int deviceBlockedLoads() const;
    const QVector<QNetworkCookie> &seenCookies() const { return m_cookies; }
    // Paths the operator chose in this window (files and folders).
    bool chosen(const QString &path, bool folder) const;

    // The envelope of an event message to the page.
    void sendMsgToWeb(unsigned subType, unsigned mainType, const QJsonValue &value, unsigned page = 0);
    void sendErrno(int subType, int page);
    // The initial message's data object.
    QJsonObject initialData() const;

    // Handlers (connected to the bridge; public so that they can be driven directly).
    QJsonObject OnMsgRemoteUpgrade(const QJsonObject &message, int subType);
    void OnMsgExportExcel(const QJsonObject &data, int subType);
    void OnMsgJsonAsync(const QJsonObject &data);
    bool exportDVRparam(int message, QJsonObject &request, QString &replacement);
    bool importChosen(const QString &dataText) const;
    bool getLoginRsp();

signals:
    void webPageClose();

public slots:
    void SendChangeSize(int width, int height);
    void pageLoadStart();
    void pageLoadFinished(bool ok);
    void handleCookieAdded(const QNetworkCookie &cookie);
    void recvFromWeb(const QString &text);
    void connectStatus(int state);
    void LoginRspToWeb(bool statusReports);
    void faceWebReq(const QJsonObject &message);
    void faceLinkStatusRsp(const QJsonObject &status);
    void faceWebParamRsp(QDevDataEvent *event);
    void reqOpenNewUrl(const QString &url);
    // A web link out of the window: to the default browser once the operator agrees.
    void openOutside(const QUrl &url);
    void upgradeWebRsp();
    void writeFileSlot(int code, const QJsonObject &root);
    void startStream(int channel, int streamType);
    void stopStream();
    void recvCloseAllStream();
    // The bound device was deleted from the list while the window stays open.
    void deviceGone();
    void remoteTest(const QJsonObject &message);
    void AlarmRpt(WORD kind, void *data, UINT length);

protected:
    void customEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The device's handle when it is bound and online, else null (and forgotten).
    devBase *liveDevice();
    void *sdkHandle() const;
    void startWaitting();
    void stopWaitting();
    void startTimeout();
    void startDeviceServer(int webMode);
    void setCookKeyValue(const QString &domain, const QByteArray &name, const QString &value, int webMode);
    void connectBridge();
    void pictureTimeout();
    void onPictureEvent(QEvent *event);
    void sendSyncJsonRsp(QDevDataEvent *event);
    QString choose(int mode, const QString &filter);
    void remember(const QString &path, bool folder);
    void onRemoteTestMessage(int subType, const QJsonObject &data);
    void onBackupChoice(int subType);
    void onCertificateChoice(const QJsonObject &data);
    void onImExportParam(const QJsonObject &data, int subType);
    int GetUpgradeFile(QString &path, const QString &filter);

    bvWebServer *m_server = nullptr;
    QGridLayout *m_layout = nullptr;
    bvWebView *m_page = nullptr;
    WebEngineViewNoSslError *m_devicePage = nullptr;
    bvWebConext *m_context = nullptr;
    devBase *m_devHandle = nullptr;
    void *m_live = nullptr;
    void *m_remoteTest = nullptr;
    void *m_upgrade = nullptr;
    unsigned m_asyncId = 0;
    void *m_asyncToken = nullptr;
    QJsonObject m_loginRsp;
    QWebChannel *m_channel = nullptr;
    QWebEngineView *m_view = nullptr;
    QWebEngineProfile *m_profile = nullptr;
    WebLoadPolicy *m_policy = nullptr;
    DeviceOriginFilter *m_deviceFilter = nullptr;
    QTimer *m_startTimer = nullptr;
    QTimer *m_pictureTimer = nullptr;
    bool m_loginAnswered = false;
    bool m_started = false;
    int m_channels = 0;
    int m_analogChannels = 0;
    int m_devType = 0;
    int m_vendor = 0;
    int m_clientType = 23;
    QString m_language;
    bool m_alarmChannels = false;
    // The indicator deletes itself when the operator closes it.
    QPointer<WaitingDialog> m_waiting;
    QPointer<DeviceIteminfo> m_device;
    int m_streamChannel = 0;
    int m_streamType = 0;
    QPixmap m_black;
    QElapsedTimer m_lastPicture;
    QWidget *m_owner = nullptr;
    bool m_hidden = false;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    bool m_sizeKnown = false;
    QVector<QNetworkCookie> m_cookies;
    webWriteFile *m_files = nullptr;
    QSet<QString> m_chosenFiles;
    WebCertificateFiles m_certificates;
    QSet<QString> m_chosenFolders;
    qint64 m_asyncStart = 0;

    // The picture pace shared by every window's live stream, for every session's callback.
    static PictureTurns s_turns;
    static void pictureCb(const struct BvPlayPictureRecord *picture, void *user);
};
