#pragma once
// The front of the multicast transport, on the GUI thread: owns the worker thread, hands
// datagrams to it and forwards the received ones while forwarding is on.
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QThread>

class SearchWork;

class bvMulticastSearch : public QObject
{
    Q_OBJECT
public:
    explicit bvMulticastSearch(QObject *parent = nullptr);
    ~bvMulticastSearch() override;

    void sendSearchWork(QByteArray datagram);
    void stopResv();
    bool forwarding() const { return m_forward; }

signals:
    void sendData(QByteArray data);
    void resvData(QByteArray data);
    void stopSendInfo();
    // The worker's sockets are set up: the addresses that got one and their local port.
    void ready(QStringList addresses, quint16 port);

public slots:
    void recvSearchWork(QByteArray data);

private:
    QThread m_thread;
    SearchWork *m_work = nullptr;
    bool m_forward = true;
};
