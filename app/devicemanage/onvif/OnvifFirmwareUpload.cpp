#include "devicemanage/onvif/OnvifFirmwareUpload.h"

#include "sdkwrapper/HttpDigest.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

int BvHttp::s_stallMs = 60000;

BvHttp::BvHttp(QObject* parent) : QObject(parent)
{
    m_pManager = new QNetworkAccessManager(this);
    m_stall = new QTimer(this);
    m_stall->setSingleShot(true);
    connect(m_stall, &QTimer::timeout, this, [this] {
        if (!m_pReply)
            return;
        m_stalled = true;
        m_pReply->abort();
    });
    // The manager never answers a challenge itself: the Digest answer is ours, so the password
    // never goes out readable and never to another peer.
}

BvHttp::~BvHttp() { stop(); }

void BvHttp::setUser(QString user, QString password)
{
    m_strUser = user;
    m_strPassword = password;
}

void BvHttp::setPeer(const QString& host, int port)
{
    m_host = host;
    m_port = port;
}

bool BvHttp::postFile(const QString& url, const QString& path)
{
    stop();
    const QUrl u = QUrl::fromUserInput(url);
    if (!u.isValid() || u.host() != m_host || u.port(u.scheme() == QLatin1String("https") ? 443 : 80) != m_port ||
        (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
        return false;
    auto* file = new QFile(path, this);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        return false;
    }
    m_file = file;
    m_url = u;
    m_stalled = false;
    // An empty post first fetches the camera's challenge, so the firmware is sent only once.
    QNetworkRequest probe(u);
    probe.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    m_pReply = m_pManager->post(probe, QByteArray());
    connect(m_pReply, &QNetworkReply::finished, this, &BvHttp::probed);
    m_stall->start(s_stallMs);
    return true;
}

void BvHttp::probed()
{
    QNetworkReply* reply = m_pReply;
    if (!reply)
        return;
    m_pReply = nullptr;
    m_stall->stop();
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray authorization;
    if (status == 401) {
        authorization = HttpDigest::answer(reply->rawHeader("WWW-Authenticate"), m_strUser, m_strPassword, "POST",
                                           m_url.path(QUrl::FullyEncoded).toLatin1() +
                                               (m_url.hasQuery() ? "?" + m_url.query(QUrl::FullyEncoded).toLatin1()
                                                                 : QByteArray()));
        if (authorization.isEmpty()) {
            // No Digest offered: nothing more is sent.
            dropFile();
            emit httpRespSig(false, status);
            return;
        }
    } else if (status == 0 || status >= 500) {
        dropFile();
        emit httpRespSig(false, status);
        return;
    }
    QNetworkRequest req(m_url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    req.setHeader(QNetworkRequest::ContentLengthHeader, m_file->size());
    if (!authorization.isEmpty())
        req.setRawHeader("Authorization", authorization);
    m_pReply = m_pManager->post(req, m_file);
    connect(m_pReply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        m_stall->start(s_stallMs);
        emit progress(sent, total);
    });
    connect(m_pReply, &QNetworkReply::finished, this, &BvHttp::finished);
    m_stall->start(s_stallMs);
}

void BvHttp::dropFile()
{
    if (m_file) {
        m_file->deleteLater();
        m_file = nullptr;
    }
}

void BvHttp::finished()
{
    QNetworkReply* reply = m_pReply;
    if (!reply)
        return;
    m_pReply = nullptr;
    m_stall->stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = !m_stalled && status >= 200 && status < 300;
    reply->deleteLater();
    dropFile();
    emit httpRespSig(ok, m_stalled ? 0 : status);
}

void BvHttp::stop()
{
    if (!m_pReply)
        return;
    QNetworkReply* reply = m_pReply;
    m_pReply = nullptr;
    m_stall->stop();
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    dropFile();
}
