#pragma once
// The worker of the multicast transport: lives on its own thread, owns one UDP socket per
// network interface with an IPv4 address (all on one local port), sends every datagram to the
// group from each socket and hands every distinct datagram received since the last send on.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

class QUdpSocket;

class SearchWork : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kGroupPort = 9555;
    static constexpr int kMaxBindAttempts = 999;
    static constexpr int kReceiveBuffer = 4194304;
    // A reply (two bytes and one protobuf message with a device record) is far smaller; a
    // larger datagram is dropped unread.
    static constexpr qint64 kMaxDatagram = 8192;
    // Distinct datagrams remembered (by SHA-256) per send; further new ones are dropped. Any
    // host of the network may send to our port, so without a bound a stream of datagrams that
    // all differ would grow the list, and the queued signals to the GUI thread, without end in
    // one search window; 4096 answers are far more devices than one network segment holds.
    static constexpr int kMaxDistinct = 4096;
    static const char *const kGroup;

    explicit SearchWork(QObject *parent = nullptr);

    // Sets up the sockets; runs once on the worker thread before its event loop.
    void init_udp();

signals:
    void recvDataSig(QByteArray data);
    // After init_udp: the addresses that got a socket and their shared local port (0: none).
    void socketsReady(QStringList addresses, quint16 port);

public slots:
    void stoprecvData();
    void sendWorkRes(QByteArray data);
    void readPendingDatagrams();

private:
    QList<QUdpSocket *> m_sockets;
    QSet<QByteArray> m_received;  // digests of what was handed on since the last send
};
