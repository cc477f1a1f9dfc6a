/*
 * Sends device requests through one shared network manager and hands each finished reply back to
 * the client that sent it. post files the request in the client's own table and registers the
 * reply with the hub, which maps replies to owners. When a reply finishes, the hub first tries a
 * Digest retry and otherwise calls the owner's networkResp; a reply already taken out has no owner
 * and is dropped. HTTPS peers are checked against the remembered certificate fingerprints, which
 * are shared by every client.
 */
#include "devices/DeviceHttpClient.h"

#include "base/DeviceJson.h"
#include "sdkwrapper/HttpDigest.h"

#include <QAuthenticator>
#include <QDebug>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>

// ---- certificate pins --------------------------------------------------------

DeviceCertPins &DeviceCertPins::instance()
{
    static DeviceCertPins pins;
    return pins;
}

// Loaded pins are merged into those already in memory, and a peer present in both takes the value
// from the file. An unreadable file leaves the memory as it is.
void DeviceCertPins::setPath(const QString &path)
{
    m_path = path;
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    while (!f.atEnd()) {
        const QList<QByteArray> parts = f.readLine().trimmed().split(' ');
        // A line must hold the peer, one space and 64 characters, the length of a SHA-256 in hex;
        // others are skipped. Lower-casing matters because checkOrRemember compares bytes, and
        // toHex yields lower case.
        if (parts.size() == 2 && parts[1].size() == 64)
            m_pins.insert(QString::fromLatin1(parts[0]), parts[1].toLower());
    }
}

// A mismatch leaves the stored pin untouched, so the peer keeps being refused until forget removes
// its entry.
bool DeviceCertPins::checkOrRemember(const QString &peer, const QByteArray &sha256Hex)
{
    const auto it = m_pins.constFind(peer);
    if (it != m_pins.constEnd())
        return it.value() == sha256Hex;
    m_pins.insert(peer, sha256Hex);
    save();
    return true;
}

void DeviceCertPins::forget(const QString &peer)
{
    if (m_pins.remove(peer))
        save();
}

void DeviceCertPins::save() const
{
    if (m_path.isEmpty())
        return;
    // The whole table is rewritten on each change. QSaveFile replaces the old file only at commit,
    // so a write that fails midway leaves the previous pins on disk.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (auto it = m_pins.constBegin(); it != m_pins.constEnd(); ++it)
        f.write(it.key().toLatin1() + ' ' + it.value() + '\n');
    f.commit();
}

// ---- the hub: one manager, replies routed to their client ---------------------

class DeviceHttpHub : public QObject
{
public:
    static DeviceHttpHub &instance()
    {
        // Lives until the application ends; replies still open then end with it.
        static DeviceHttpHub *hub = new DeviceHttpHub(QCoreApplication::instance());
        return *hub;
    }

    QNetworkAccessManager *manager() { return &m_manager; }

    void add(QNetworkReply *reply, DeviceHttpClient *owner)
    {
        m_owners.insert(reply, owner);
        // Chain errors are ignored only when the pin matches or is new; otherwise the handshake
        // fails with them.
        connect(reply, &QNetworkReply::sslErrors, this, [reply](const QList<QSslError> &) {
            if (pinOk(reply))
                reply->ignoreSslErrors();
        });
        // A device reply is cut off above a few MiB, announced or arriving.
        const auto tooLarge = [reply] {
            if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > DeviceJson::kMaxReplyBytes ||
                reply->bytesAvailable() > DeviceJson::kMaxReplyBytes)
                reply->abort();
        };
        connect(reply, &QNetworkReply::metaDataChanged, this, tooLarge);
        connect(reply, &QIODevice::readyRead, this, tooLarge);
        connect(reply, &QNetworkReply::encrypted, this, [reply] {
            // A certificate that passed the system's chain check must still be the pinned one.
            if (!pinOk(reply))
                reply->abort();
        });
    }
    void remove(QNetworkReply *reply) { m_owners.remove(reply); }

private:
    explicit DeviceHttpHub(QObject *parent) : QObject(parent), m_manager(this)
    {
        connect(&m_manager, &QNetworkAccessManager::finished, this, [this](QNetworkReply *reply) {
            // The QPointer turns null if the client is destroyed, and value() gives null for a
            // reply that was removed, so neither case reaches a client.
            const QPointer<DeviceHttpClient> owner = m_owners.value(reply);
            if (!owner)
                return;
            // A plain-HTTP refusal that offers Digest: the request goes once more with our own
            // Digest answer to this very challenge.
            if (answerDigest(reply, owner))
                return;
            owner->networkResp(reply);
        });
        connect(&m_manager, &QNetworkAccessManager::authenticationRequired, this,
                [this](QNetworkReply *reply, QAuthenticator *auth) {
                    const QPointer<DeviceHttpClient> owner = m_owners.value(reply);
                    if (owner)
                        owner->authenticationReq(reply, auth);
                });
    }

    // Returns true only when the request was sent again, in which case the owner hears nothing of
    // this 401. A request that already carries an Authorization header is not retried, which stops
    // a refused password from looping.
    static bool answerDigest(QNetworkReply *reply, DeviceHttpClient *owner)
    {
        const QNetworkRequest sent = reply->request();
        if (reply->url().scheme() != QLatin1String("http") ||
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 401 ||
            sent.hasRawHeader("Authorization") || reply->operation() != QNetworkAccessManager::PostOperation)
            return false;
        QString user, password;
        if (!owner->credentialsFor(reply, user, password))
            return false;
        QByteArray uri = reply->url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        if (uri.isEmpty())
            uri = "/";
        const QByteArray value =
            HttpDigest::answer(reply->rawHeader("WWW-Authenticate"), user, password, "POST", uri);
        return !value.isEmpty() && owner->retry(reply, value);
    }

    static bool pinOk(QNetworkReply *reply)
    {
        const QSslCertificate cert = reply->sslConfiguration().peerCertificate();
        if (cert.isNull())
            return false;
        const QByteArray fp = QCryptographicHash::hash(cert.toDer(), QCryptographicHash::Sha256).toHex();
        const QUrl url = reply->url();
        return DeviceCertPins::instance().checkOrRemember(
            url.host() + QLatin1Char(':') + QString::number(url.port(443)), fp);
    }

    QNetworkAccessManager m_manager;
    QHash<QNetworkReply *, QPointer<DeviceHttpClient>> m_owners;
};

// ---- the shared client -------------------------------------------------------

DeviceHttpClient::DeviceHttpClient(QObject *parent) : QObject(parent)
{
    m_timeoutTimer.setInterval(1000);
}

DeviceHttpClient::~DeviceHttpClient()
{
    // Out of the hub first: the aborts below then reach no half-destroyed client.
    const auto pending = m_pending;
    m_pending.clear();
    for (auto it = pending.constBegin(); it != pending.constEnd(); ++it) {
        DeviceHttpHub::instance().remove(it.key());
        it.key()->abort();
        it.key()->deleteLater();
    }
}

QNetworkAccessManager *DeviceHttpClient::manager()
{
    return DeviceHttpHub::instance().manager();
}

void DeviceHttpClient::prepareTls(QNetworkRequest &request)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::SecureProtocols);
    request.setSslConfiguration(tls);
}

QNetworkReply *DeviceHttpClient::post(const QNetworkRequest &request, HttpPendingRequest record)
{
    QNetworkReply *reply = manager()->post(request, record.body);
    DeviceHttpHub::instance().add(reply, this);
    record.reply = reply;
    record.sentTime.start();
    m_pending.insert(reply, record);
    // A running timer is left alone: restarting it on every post would put off its tick, and
    // requests sent every 500 ms would keep a 1000 ms timer from ever firing.
    if (!m_timeoutTimer.isActive())
        m_timeoutTimer.start();
    return reply;
}

HttpPendingRequest DeviceHttpClient::take(QNetworkReply *reply)
{
    DeviceHttpHub::instance().remove(reply);
    return m_pending.take(reply);
}

bool DeviceHttpClient::overdue(const HttpPendingRequest &r, int seconds)
{
    // Whole seconds are compared with "greater than": with a limit of 5, a request at 5999 ms
    // still counts as 5 and stays, and at 6000 ms it is overdue.
    return r.sentTime.isValid() && r.sentTime.elapsed() / 1000 > seconds;
}

QList<HttpPendingRequest> DeviceHttpClient::takeOverdue(int seconds)
{
    QList<HttpPendingRequest> late;
    // Works on a copy of the keys because take removes entries during the loop; each key is looked
    // up again in case its entry has gone meanwhile.
    const QList<QNetworkReply *> replies = m_pending.keys();
    for (QNetworkReply *reply : replies) {
        const auto it = m_pending.constFind(reply);
        if (it == m_pending.constEnd() || !overdue(it.value(), seconds < 0 ? it->timeoutSec : seconds))
            continue;
        late.append(take(reply));
        reply->abort();
        reply->deleteLater();
    }
    return late;
}

bool DeviceHttpClient::challengeAllowed(QNetworkReply *reply, const QString &sentUrl)
{
    const QUrl sent(sentUrl, QUrl::TolerantMode);
    const QUrl asked = reply->url();
    // port() without a default returns -1 when the URL names none, so an omitted port and an
    // explicit 443 count as different here.
    if (asked.host() != sent.host() || asked.port() != sent.port() || asked.scheme() != sent.scheme())
        return false;
    return asked.scheme() == QLatin1String("https");
}

QString DeviceHttpClient::peerOf(const QUrl &url)
{
    return url.host() + QLatin1Char(':') + QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

// Returns false for a reply no longer in the table, such as one already timed out, and sends
// nothing. The original sent time is kept, so a retry gains no extra time before it is overdue.
bool DeviceHttpClient::retry(QNetworkReply *reply, const QByteArray &authorization)
{
    if (!m_pending.contains(reply))
        return false;
    HttpPendingRequest r = take(reply);
    const QElapsedTimer sent = r.sentTime;
    // Copying the old request carries over its URL, headers and TLS settings; only the
    // Authorization header is added.
    QNetworkRequest request = reply->request();
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    QNetworkReply *again = manager()->post(request, r.body);
    DeviceHttpHub::instance().add(again, this);
    r.reply = again;
    r.sentTime = sent;
    m_pending.insert(again, r);
    // Deletion is deferred because the hub calls this from within the old reply's finished signal.
    reply->deleteLater();
    return true;
}
