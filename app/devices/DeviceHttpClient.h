#pragma once
// What the device HTTP JSON clients (httpObj of a device object, Httparam of a page) share:
// the one process-wide network manager, the pending-request table keyed by reply, the
// 1-second time-out timer, TLS with device certificates pinned on first use, and the rule
// for which authentication challenges may be answered. GUI thread only.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// One request sent and not yet answered, timed out or cleared.
struct HttpPendingRequest
{
    QByteArray body;
    QNetworkReply *reply = nullptr;
    QString url;
    QString path;         // what an answer of Httparam reports as its path
    int index = 0;
    QElapsedTimer sentTime;
    int timeoutSec = 0;
    qint64 param = 0;
    void *context = nullptr;
    QJsonObject replyObject;
};

// Device certificates remembered by "host:port" (SHA-256 of the DER form, lower-case hex):
// the first one seen is kept, a different one later is refused.
class DeviceCertPins
{
public:
    static DeviceCertPins &instance();
    // Loads the pins kept in `path` and saves new ones there; empty: memory only.
    void setPath(const QString &path);
    // True for the remembered certificate or a peer seen for the first time (then kept).
    bool checkOrRemember(const QString &peer, const QByteArray &sha256Hex);
    void forget(const QString &peer);

private:
    void save() const;
    QHash<QString, QByteArray> m_pins;
    QString m_path;
};

class DeviceHttpClient : public QObject
{
    Q_OBJECT
public:
    explicit DeviceHttpClient(QObject *parent = nullptr);
    ~DeviceHttpClient() override;

    // The process-wide manager every device HTTP client posts through (Qt 5 gives each
    // manager an HTTP thread of its own).
    static QNetworkAccessManager *manager();

    int pendingCount() const { return m_pending.size(); }
    bool timerRunning() const { return m_timeoutTimer.isActive(); }

protected:
    // TLS of every device request: secure protocols only; the certificate is judged by its
    // pin after the handshake, not by a chain the device cannot have.
    static void prepareTls(QNetworkRequest &request);
    // Posts and files the request under its reply; starts the timer.
    QNetworkReply *post(const QNetworkRequest &request, HttpPendingRequest record);
    // Whether the network manager may answer this challenge with credentials: only inside
    // TLS and only for the host and port the request was sent to. On plain HTTP the hub
    // answers a Digest challenge itself, reply by reply (Qt would also answer Basic, and
    // keeps answering whatever a peer asks once it has credentials for it).
    static bool challengeAllowed(QNetworkReply *reply, const QString &sentUrl);
    static QString peerOf(const QUrl &url);
    // Sends a pending request again under a new reply (same record and sent time), with
    // `authorization` as its "Authorization" header when not empty.
    bool retry(QNetworkReply *reply, const QByteArray &authorization = QByteArray());
    // Takes the reply out of the table and the hub (no callback comes for it any more).
    HttpPendingRequest take(QNetworkReply *reply);
    // True when the request has been pending for more than `seconds` whole seconds.
    static bool overdue(const HttpPendingRequest &r, int seconds);
    // Takes the requests pending past their time-out (each its own, or `seconds` for all) out of
    // the table before aborting their replies, whose finish would otherwise answer them again;
    // the caller answers each as timed out.
    QList<HttpPendingRequest> takeOverdue(int seconds = -1);

    virtual void networkResp(QNetworkReply *reply) = 0;
    virtual void authenticationReq(QNetworkReply *reply, QAuthenticator *auth) = 0;
    // The device credentials for a pending request; false when there are none.
    virtual bool credentialsFor(QNetworkReply *reply, QString &user, QString &password) const = 0;

    QMap<QNetworkReply *, HttpPendingRequest> m_pending;
    QTimer m_timeoutTimer;

private:
    friend class DeviceHttpHub;
};
