#include "devices/bvDoublecheckPross.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QTimer>

bvDoublecheckPross::bvDoublecheckPross()
{
    connect(&m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &bvDoublecheckPross::onFinished);
    StartPross();
}

bvDoublecheckPross::~bvDoublecheckPross() { ExitCurP2pPross(); }

QString bvDoublecheckPross::agentPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/RaZ2ARarive");
}

void bvDoublecheckPross::StartPross()
{
    if (!m_watching || m_process.state() != QProcess::NotRunning)
        return;
    const QString path = agentPath();
    if (!QFileInfo(path).isExecutable()) {
        qDebug() << "P2P agent not found:" << path;
        return;
    }
    // Started as a program with an argument list, never through a shell.
    m_process.setProgram(path);
    m_process.setArguments({});
    m_process.start();
}

void bvDoublecheckPross::onFinished()
{
    if (!m_watching)
        return;
    // A short pause so that an agent that dies at once does not spin the CPU.
    QTimer::singleShot(1000, this, &bvDoublecheckPross::StartPross);
}

void bvDoublecheckPross::ExitCurP2pPross()
{
    m_watching = false;
    disconnect(&m_process, nullptr, this, nullptr);
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(2000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}
