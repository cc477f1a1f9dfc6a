#include "devicemanage/onvif/OnvifFirmwareUpload.h"

#include "sdkwrapper/HttpDigest.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>

namespace {
// The socket is refilled from the file, a megabyte at a time, while it holds less than this:
// enough to keep the link busy between two turns of the event loop.
constexpr qint64 kSocketFill = 4 << 20;
// An answer's head larger than this is no HTTP answer.
constexpr int kMaxAnswerHead = 16384;
}  // namespace

int BvHttp::s_stallMs = 60000;

BvHttp::BvHttp(QObject* parent) : QObject(parent)
{
    m_pManager = new QNetworkAccessManager(this);
    m_stall = new QTimer(this);
    m_stall->setSingleShot(true);
    connect(m_stall, &QTimer::timeout, this, [this] {
        if (m_socket) {
            m_stalled = true;
            endSocket(false, 0);
            return;
        }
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
    if (m_url.scheme() == QLatin1String("http")) {
        postOnSocket(authorization);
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

void BvHttp::postOnSocket(const QByteArray& authorization)
{
    m_answer.clear();
    m_socket = new QTcpSocket(this);
    const QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1() +
                              (m_url.hasQuery() ? "?" + m_url.query(QUrl::FullyEncoded).toLatin1() : QByteArray());
    QByteArray head = "POST " + (target.isEmpty() ? QByteArray("/") : target) + " HTTP/1.1\r\nHost: " +
                      m_url.host(QUrl::FullyEncoded).toLatin1() + ':' + QByteArray::number(m_port) +
                      "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                      QByteArray::number(m_file->size()) + "\r\nConnection: close\r\n";
    if (!authorization.isEmpty())
        head += "Authorization: " + authorization + "\r\n";
    head += "\r\n";
    connect(m_socket, &QTcpSocket::connected, this, [this, head] {
        m_socket->write(head);
        fillSocket();
    });
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        m_stall->start(s_stallMs);
        fillSocket();
        const qint64 total = m_file ? m_file->size() : 0;
        if (m_file)
            emit progress(qBound<qint64>(0, m_file->pos() - m_socket->bytesToWrite(), total), total);
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &BvHttp::socketAnswer);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { endSocket(false, 0); });
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this] {
        // A peer that answers and closes at once: its answer may still be unread.
        socketAnswer();
        if (m_socket)
            endSocket(false, 0);
    });
    m_socket->connectToHost(m_url.host(), quint16(m_port));
    m_stall->start(s_stallMs);
}

void BvHttp::fillSocket()
{
    if (!m_socket || !m_file)
        return;
    while (m_socket->bytesToWrite() < kSocketFill && !m_file->atEnd()) {
        const QByteArray chunk = m_file->read(1 << 20);
        if (chunk.isEmpty()) {
            endSocket(false, 0);
            return;
        }
        m_socket->write(chunk);
    }
}

void BvHttp::socketAnswer()
{
    if (!m_socket)
        return;
    m_answer += m_socket->readAll();
    const int end = m_answer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_answer.size() > kMaxAnswerHead)
            endSocket(false, 0);
        return;
    }
    // "HTTP/1.1 200 OK": the status is the second word of the first line.
    const QList<QByteArray> words = m_answer.left(m_answer.indexOf("\r\n")).split(' ');
    bool number = false;
    const int status = words.size() >= 2 && words.at(0).startsWith("HTTP/") ? words.at(1).toInt(&number) : 0;
    endSocket(number && status >= 200 && status < 300, number ? status : 0);
}

void BvHttp::endSocket(bool ok, int status)
{
    QTcpSocket* socket = m_socket;
    if (!socket)
        return;
    m_socket = nullptr;
    m_stall->stop();
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    dropFile();
    emit httpRespSig(ok && !m_stalled, m_stalled ? 0 : status);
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
    if (m_socket) {
        QTcpSocket* socket = m_socket;
        m_socket = nullptr;
        m_stall->stop();
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        dropFile();
    }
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
