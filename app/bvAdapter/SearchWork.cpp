/*
 * Sends discovery datagrams to a multicast group from each bound socket and passes the answers on
 * as signals. init_udp has to run first, as it fills the socket list that sendWorkRes walks and
 * connects readPendingDatagrams. A send also opens a new round: it empties the digest set by which
 * the reader tells new datagrams from repeats. The slots share that set without a lock, so they
 * have to run on one thread.
 */
#include "bvAdapter/SearchWork.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkInterface>
#include <QTime>
#include <QUdpSocket>

#include <random>

Q_LOGGING_CATEGORY(lcMulticast, "bv.multicast", QtInfoMsg)

const char *const SearchWork::kGroup = "239.255.255.250";

SearchWork::SearchWork(QObject *parent) : QObject(parent) {}

void SearchWork::init_udp()
{
    const QHostAddress group(QString::fromLatin1(kGroup));
    const auto mode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    quint16 port = 0;
    int attempts = 0;
    std::minstd_rand rng(unsigned(QTime::currentTime().msecsSinceStartOfDay() / 1000) + 1);
    QStringList bound;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress addr = entry.ip();
            if (addr.protocol() != QAbstractSocket::IPv4Protocol
                || addr.toString() == QLatin1String("127.0.0.1"))
                continue;
            auto *sock = new QUdpSocket(this);
            bool ok = false;
            // Once the first socket is bound, the others get a single try on its port; an
            // interface whose addresses all fail has no socket.
            if (port) {
                ok = sock->bind(addr, port, mode);
            } else {
                // One port for every socket, drawn until one binds; the count holds for the whole walk.
                while (!ok && ++attempts <= kMaxBindAttempts) {
                    // Draws from 10000 to 49999.
                    const quint16 p = quint16(10000 + rng() % 40000);
                    ok = sock->bind(addr, p, mode);
                    if (ok)
                        port = p;
                }
            }
            if (!ok) {
                // Stays idle until the worker goes.
                continue;
            }
            // Only bound sockets enter the list. A failed group join is just logged, and the
            // socket still sends and still receives what is addressed to it directly.
            m_sockets << sock;
            const bool joined = sock->joinMulticastGroup(group, iface);
            qCDebug(lcMulticast) << "init_udp" << "MulticastGroup:" << (joined ? "true" : "false");
            sock->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBuffer);
            connect(sock, &QUdpSocket::readyRead, this, &SearchWork::readPendingDatagrams);
            qCDebug(lcMulticast) << "init_udp" << "ip:" << addr.toString() << "LocalPort:" << port
                                 << "count:" << attempts << "name:" << iface.name()
                                 << "mac:" << iface.hardwareAddress();
            // One address per interface is enough, so the walk leaves it here; after a failed bind
            // the interface's next address is tried instead.
            bound << addr.toString();
            break;
        }
    }
    // Emitted even when nothing was bound, then with an empty list and port 0.
    emit socketsReady(bound, port);
}

void SearchWork::stoprecvData()
{
    // The sockets keep reading; only the front stops forwarding.
}

void SearchWork::sendWorkRes(QByteArray data)
{
    // An empty array is what the composers return on failure; it leaves the current round's
    // digests in place.
    if (data.isEmpty())
        return;
    // Without this, a device that repeats the same bytes for a new search would not be reported
    // again.
    m_received.clear();
    const QHostAddress group(QString::fromLatin1(kGroup));
    for (QUdpSocket *sock : qAsConst(m_sockets)) {
        // A failed send gives -1, which is only logged, and the remaining sockets still send.
        const qint64 n = sock->writeDatagram(data, group, kGroupPort);
        qCDebug(lcMulticast).noquote() << data.toHex(' ');
        qCDebug(lcMulticast).noquote() << QStringLiteral("send data len:%1 time:%2")
                                              .arg(n)
                                              .arg(QDateTime::currentDateTime().toString(
                                                  QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    }
}

void SearchWork::readPendingDatagrams()
{
    // sender() names the socket only while the slot runs from its signal; a direct call finds none
    // and returns.
    auto *sock = qobject_cast<QUdpSocket *>(sender());
    if (!sock)
        return;
    // Every pending datagram is read here: a UDP socket signals again only for a new arrival,
    // so one left behind would wait for the next one.
    while (sock->hasPendingDatagrams()) {
        const qint64 size = sock->pendingDatagramSize();
        if (size < 0 || size > kMaxDatagram) {
            // A zero-length read still takes the datagram off the queue; without it the loop would
            // meet the same one forever.
            sock->readDatagram(nullptr, 0);  // discards it
            qCDebug(lcMulticast) << "readPendingDatagrams" << "dropped, size" << size;
            continue;
        }
        QByteArray data(int(size), Qt::Uninitialized);
        const qint64 n = sock->readDatagram(data.data(), data.size());
        if (n < 0)
            continue;
        // The read may return fewer bytes than announced, and the leftover uninitialized bytes
        // must not reach the digest.
        data.truncate(int(n));
        qCDebug(lcMulticast) << "readPendingDatagrams" << "data size" << data.size();
        const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
        // The same datagram arriving at several sockets is handed on once. At the limit of 4096
        // digests new ones are dropped until the next send.
        if (m_received.contains(digest) || m_received.size() >= kMaxDistinct)
            continue;
        m_received.insert(digest);
        emit recvDataSig(data);
    }
}
