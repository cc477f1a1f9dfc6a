#include "shell/CSingleApp.h"

#include <QDebug>
#include <QDesktopWidget>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

CSingleApp::CSingleApp(int &argc, char **argv) : QApplication(argc, argv)
{
    const QString name = serverName();
    if (probe(name)) {
        m_isRunning = true;
        return;
    }
    listen(name);
}

CSingleApp::~CSingleApp()
{
    delete m_localServer;
    m_localServer = nullptr;
}

QString CSingleApp::serverName()
{
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Local sockets share one temporary folder on Linux: the user's id keeps the guard per user,
    // so one user's running client neither blocks nor is raised by another user's start.
    return file + QLatin1Char('-') + QString::number(::getuid());
}

bool CSingleApp::probe(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name, QIODevice::ReadWrite);
    return socket.waitForConnected(500);
}

void CSingleApp::listen(const QString &name)
{
    m_localServer = new QLocalServer(this);
    // Only this user may connect: another user's start must not raise our window.
    m_localServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_localServer, &QLocalServer::newConnection, this, &CSingleApp::newLocalSocketConnection);
    if (m_localServer->listen(name))
        return;
    if (m_localServer->serverError() != QAbstractSocket::AddressInUseError) {
        qDebug() << "single instance: cannot listen:" << m_localServer->errorString();
        return;
    }
    // A socket file is there. Remove it only when nobody answers on it, so that an instance
    // that began listening since our probe keeps its server.
    if (probe(name)) {
        m_isRunning = true;
        return;
    }
    QLocalServer::removeServer(name);
    if (!m_localServer->listen(name))
        qDebug() << "single instance: cannot listen:" << m_localServer->errorString();
}

void CSingleApp::newLocalSocketConnection()
{
    if (!m_localServer)
        return;
    while (QLocalSocket *socket = m_localServer->nextPendingConnection())
        socket->deleteLater();
    raiseWindow(m_mainWindow.data());
}

void CSingleApp::raiseWindow(QWidget *w)
{
    if (!w)
        return;
    const QRect desktop = QApplication::desktop()->geometry();
    const QRect own = w->geometry();
    w->move((desktop.width() - own.width()) / 2, (desktop.height() - own.height()) / 2);
    w->activateWindow();
    w->showNormal();
}
