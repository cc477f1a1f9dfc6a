#include "bvAdapter/bvMulticastSearch.h"

#include "bvAdapter/SearchWork.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcMulticast)

bvMulticastSearch::bvMulticastSearch(QObject *parent) : QObject(parent)
{
    m_work = new SearchWork;
    m_work->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_work, &QObject::deleteLater);
    // Direct: runs on the worker thread as it starts, before its event loop takes a send.
    connect(&m_thread, &QThread::started, m_work, &SearchWork::init_udp, Qt::DirectConnection);
    connect(this, &bvMulticastSearch::sendData, m_work, &SearchWork::sendWorkRes, Qt::QueuedConnection);
    connect(m_work, &SearchWork::recvDataSig, this, &bvMulticastSearch::recvSearchWork, Qt::QueuedConnection);
    connect(this, &bvMulticastSearch::stopSendInfo, m_work, &SearchWork::stoprecvData, Qt::QueuedConnection);
    connect(m_work, &SearchWork::socketsReady, this, &bvMulticastSearch::ready, Qt::QueuedConnection);
    m_thread.start(QThread::HighestPriority);
}

bvMulticastSearch::~bvMulticastSearch()
{
    m_thread.quit();
    m_thread.wait();
}

void bvMulticastSearch::sendSearchWork(QByteArray datagram)
{
    m_forward = true;
    qCDebug(lcMulticast) << "sendSearchWork len" << datagram.size();
    emit sendData(datagram);
}

void bvMulticastSearch::stopResv()
{
    m_forward = false;
    emit stopSendInfo();
}

void bvMulticastSearch::recvSearchWork(QByteArray data)
{
    if (m_forward)
        emit resvData(data);
}
