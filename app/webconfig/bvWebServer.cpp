/*
 * Listens on a loopback port, checks each connection's request line against a random key, and
 * streams JPEG parts to the one connection that passed. A new socket waits in m_waiting until
 * getMessage promotes it to m_client, which replaces the previous client and emits startStream.
 * The receiver of that signal must call sendHttpHeader before pictures flow, since onPictur drops
 * everything while m_headerSent is false. Pictures are decoded, remembered for repeats, scaled
 * down and written by writePart.
 */
#include "webconfig/bvWebServer.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// The header text in sendHttpHeader spells this boundary out again, and the two must stay equal or
// the client cannot split the parts.
const char kBoundary[] = "ThisRandomString";

// The decimal between the part's first "=" and the next "=" (or its end); 0 when not a number.
int partValue(const QByteArray &part)
{
    // For example, "w=640" gives 640, "w=640=x" also gives 640, and "w=abc" gives 0.
    const int eq = part.indexOf('=');
    if (eq < 0)
        return 0;
    const int next = part.indexOf('=', eq + 1);
    bool ok = false;
    const int v = part.mid(eq + 1, next < 0 ? -1 : next - eq - 1).toInt(&ok);
    return ok ? v : 0;
}
}  // namespace

bvWebServer::Request bvWebServer::parseRequestLine(const QByteArray &line)
{
    Request r;
    if (!line.contains("action?") || !line.contains(",end"))
        return r;
    // Set before the part count is checked: a short line is still a stream request, but its empty
    // key makes acceptable turn it down.
    r.valid = true;
    const QList<QByteArray> parts = line.split(',');
    if (parts.size() < 4)
        return r;
    // The first four values are taken by position, and their names are not checked.
    // "action?a=1,b=0,c=640,d=360,key=ab,end" gives channel 1, type 0, 640 x 360 and key "ab".
    r.channel = partValue(parts.at(0));
    r.streamType = partValue(parts.at(1));
    r.width = partValue(parts.at(2));
    r.height = partValue(parts.at(3));
    for (int i = 4; i < parts.size(); ++i)
        if (parts.at(i).startsWith("key="))
            r.key = parts.at(i).mid(4);
    return r;
}

bool bvWebServer::acceptable(const Request &r, const QByteArray &key)
{
    // Constant-time comparison: the key is the only thing that keeps other local users out.
    if (!r.valid || key.isEmpty() || r.key.size() != key.size())
        return false;
    // Differing bits are collected over the whole key, so the loop does not stop at the first
    // mismatch. Sizes of 0 pass, and getMessage then keeps the former size.
    int diff = 0;
    for (int i = 0; i < key.size(); ++i)
        diff |= r.key.at(i) ^ key.at(i);
    return diff == 0 && r.width >= 0 && r.height >= 0 && r.width <= kMaxSide && r.height <= kMaxSide;
}

bvWebServer::bvWebServer(QObject *parent) : QObject(parent)
{
    // Four 32-bit words become 32 hex digits, which contain no comma or "=" that could upset the
    // request's splitting.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    m_key = QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
    m_server = new QTcpServer(this);
    // Port 0 lets the system choose a free one. If listening fails, m_port stays 0.
    if (m_server->listen(QHostAddress(QHostAddress::LocalHost), 0))
        m_port = m_server->serverPort();
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QTcpServer::newConnection, this, &bvWebServer::newConnectSlot);
}

bvWebServer::~bvWebServer() = default;

void bvWebServer::newConnectSlot()
{
    while (QTcpSocket *next = m_server->nextPendingConnection()) {
        if (m_waiting.size() >= kMaxWaiting)
            dropWaiting(m_waiting.first());
        m_waiting << next;
        connect(next, &QTcpSocket::readyRead, this, &bvWebServer::getMessage);
        connect(next, &QTcpSocket::disconnected, this, &bvWebServer::socketClose);
    }
}

void bvWebServer::dropWaiting(QTcpSocket *socket)
{
    m_waiting.removeAll(socket);
    // Disconnected first, because abort can emit disconnected and lead back into socketClose.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void bvWebServer::refuse(QTcpSocket *socket)
{
    ++m_refused;
    m_waiting.removeAll(socket);
    socket->disconnect(this);
    socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // Closes only after the pending reply is written. If the socket is already unconnected by now,
    // its signal will not come again, hence the state check below.
    socket->disconnectFromHost();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

void bvWebServer::getMessage()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (!socket || (socket != m_client && !m_waiting.contains(socket)))
        return;
    // Every read stands alone; only a request line that came whole counts.
    QByteArray text = socket->read(4096);
    socket->readAll();
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    // The bytes read are gone, so a line split over two reads is not joined; the socket simply
    // stays where it was.
    const int end = text.indexOf("\r\n");
    if (end < 0)
        return;
    const Request r = parseRequestLine(text.left(end));
    if (!r.valid)
        return;
    if (!acceptable(r, m_key)) {
        // A current client that sends a bad request loses the stream too; it is detached before
        // refuse so that no picture is written after the 403.
        if (socket == m_client) {
            m_client = nullptr;
            m_headerSent = false;
        }
        refuse(socket);
        return;
    }
    if (socket != m_client) {
        // The newest page connection wins once it has shown the key.
        closeClient();
        m_waiting.removeAll(socket);
        m_client = socket;
    }
    if (r.width > 0)
        m_width = r.width;
    if (r.height > 0)
        m_height = r.height;
    emit startStream(r.channel, r.streamType);
}

void bvWebServer::socketClose()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    if (socket && m_waiting.contains(socket)) {
        dropWaiting(socket);
        return;
    }
    if (!socket || socket == m_client)
        closeClient();
}

void bvWebServer::closeClient()
{
    if (!m_client)
        return;
    // Keeps the old socket's closing from calling socketClose.
    m_client->disconnect(this);
    m_client->deleteLater();
    m_client = nullptr;
    m_headerSent = false;
}

void bvWebServer::sendHttpHeader()
{
    if (!m_client)
        return;
    m_client->write("HTTP/1.1 200 OK\r\n"
                    "Connection: Keep-Alive\r\n"
                    "Content-Type: multipart/x-mixed-replace; boundary=ThisRandomString\r\n\r\n");
    m_headerSent = true;
}

void bvWebServer::onPictur(const uchar *bytes, int length)
{
    if (!m_headerSent || !bytes || length <= 0)
        return;
    QPixmap picture;
    if (!picture.loadFromData(bytes, uint(length)))
        return;
    writePart(picture);
    // Remembered even when writePart skipped it, so a later repeat can still deliver it. Bytes
    // that cannot be decoded leave the former picture in place.
    m_last = picture;
}

void bvWebServer::onPictur(const QPixmap &fallback)
{
    if (!m_headerSent)
        return;
    const QPixmap picture = m_last.isNull() ? fallback : m_last;
    if (!picture.isNull())
        writePart(picture);
}

void bvWebServer::writePart(const QPixmap &picture)
{
    if (!m_client)
        return;
    // A stalled client loses whole parts, never a piece of one, so the multipart stream stays well
    // formed.
    if (m_client->bytesToWrite() > kMaxUnread) {
        ++m_skipped;
        return;
    }
    QImage image = picture.toImage();
    // Scaled down only: a side the page asks larger than the picture keeps the picture's own,
    // as stretching it would add bytes to every part and no detail (the page's element sizes it).
    const int w = qMin(m_width, image.width()), h = qMin(m_height, image.height());
    if (w != image.width() || h != image.height())
        image = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG") || jpeg.isEmpty())
        return;
    QByteArray part;
    part.reserve(jpeg.size() + 128);
    part += "--";
    part += kBoundary;
    part += "\r\nContent-Type: image/jpeg\r\nContent-Length: ";
    part += QByteArray::number(jpeg.size());
    part += "\r\n\r\n";
    part += jpeg;
    part += "\r\n";
    m_client->write(part);
    ++m_parts;
}
