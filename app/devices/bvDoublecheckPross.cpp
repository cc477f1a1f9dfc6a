#include "devices/bvDoublecheckPross.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QTimer>

namespace {
QString &overridePath()
{
    static QString path;
    return path;
}
QStringList &overrideArguments()
{
    static QStringList arguments;
    return arguments;
}
}  // namespace

bvDoublecheckPross::bvDoublecheckPross()
{
    m_restartTimer = new QTimer(this);
    m_restartTimer->setSingleShot(true);
    connect(m_restartTimer, &QTimer::timeout, this, &bvDoublecheckPross::StartPross);
    connect(&m_process, &QProcess::started, this, &bvDoublecheckPross::ResetLoginP2pDev);
    connect(&m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &bvDoublecheckPross::ExitP2pProcess);
    StartPross();
}

bvDoublecheckPross::~bvDoublecheckPross() { ExitCurP2pPross(); }

QString bvDoublecheckPross::agentPath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/RaZ2ARarive");
}

void bvDoublecheckPross::setAgentPathOverride(const QString &path, const QStringList &arguments)
{
    overridePath() = path;
    overrideArguments() = arguments;
}

void bvDoublecheckPross::StartPross()
{
    if (m_process.state() != QProcess::NotRunning)
        return;
    m_watching = true;
    const QString path = agentPath();
    if (!QFileInfo(path).isExecutable()) {
        qDebug() << "StartPross" << "P2P agent not found:" << path;
        return;
    }
    // Started as a program with an argument list, never through a shell.
    m_process.setProgram(path);
    m_process.setArguments(overrideArguments());
    m_process.start();
    m_runTime.start();
    qDebug() << "StartPross" << "m_press state:" << m_process.state();
}

void bvDoublecheckPross::ResetLoginP2pDev()
{
    qDebug() << "ResetLoginP2pDev" << "ResetP2pServer success";
    emit sendResetLoginP2PSig();
}

void bvDoublecheckPross::ExitP2pProcess(int exitcode, QProcess::ExitStatus status)
{
    qDebug() << "ExitP2pProcess" << "exitcode:" << exitcode << "QProcess::ExitStatus:" << status;
    if (!m_watching)
        return;
    // An agent that dies at once is not restarted in a tight loop: the pause doubles up to 30 s
    // while every run is short, and starts again at 1 s after a run that lasted.
    if (m_runTime.isValid() && m_runTime.elapsed() >= kShortRunMs)
        m_delayMs = kFirstDelayMs;
    const int delay = m_delayMs;
    m_delayMs = qMin(m_delayMs * 2, kMaxDelayMs);
    m_restartTimer->start(delay);
}

void bvDoublecheckPross::ExitCurP2pPross()
{
    m_watching = false;
    m_restartTimer->stop();
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(2000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    qDebug() << "ExitCurP2pPross" << "close press";
}
