#include "devices/bvDoublecheckPross.h"

#include "base/XmlLanguage.h"
#include "sdkwrapper/P2PAgentAccess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <unistd.h>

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

quint16 bvDoublecheckPross::agentPort()
{
    const QStringList &args = overrideArguments();
    const int i = args.indexOf(QStringLiteral("--port"));
    bool ok = false;
    const uint port = i >= 0 && i + 1 < args.size() ? args.at(i + 1).toUInt(&ok) : 0;
    return ok && port > 0 && port <= 65535 ? quint16(port) : quint16(59528);
}

int bvDoublecheckPross::portHolderUid(quint16 port)
{
    // Lines of the kernel's socket tables: "sl local rem st queues timer retransmits uid ...",
    // the local address as "<hex address>:<hex port>", state 0A listening.
    const QString want = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        f.readLine();
        while (!f.atEnd()) {
            const QStringList fields = QString::fromLatin1(f.readLine()).simplified().split(QLatin1Char(' '));
            if (fields.size() < 8 || fields.at(3) != QLatin1String("0A") || !fields.at(1).toUpper().endsWith(want))
                continue;
            bool ok = false;
            const int uid = fields.at(7).toInt(&ok);
            if (ok)
                return uid;
        }
    }
    return -1;
}

QString bvDoublecheckPross::unavailableText() const
{
    return m_portTaken ? LoadStringFromID(12870).arg(agentPort()) : QString();
}

void bvDoublecheckPross::ResetLoginP2pDev()
{
    qDebug() << "ResetLoginP2pDev" << "ResetP2pServer success";
    // While the port is taken, a start is a try: the devices hear of it once the agent listens.
    if (m_portTaken) {
        QTimer::singleShot(kListeningMs, this, &bvDoublecheckPross::checkListening);
        return;
    }
    emit sendResetLoginP2PSig();
}

void bvDoublecheckPross::checkListening()
{
    if (!m_portTaken || !isRunning())
        return;
    // A coarse timer may come a little early.
    if (m_runTime.elapsed() < kListeningMs) {
        QTimer::singleShot(int(kListeningMs - m_runTime.elapsed()) + 1, this, &bvDoublecheckPross::checkListening);
        return;
    }
    m_portTaken = false;
    m_holderUid = -1;
    p2pagent::setRefused(false);
    m_delayMs = kFirstDelayMs;
    qWarning().noquote() << "P2P agent: port" << agentPort() << "is free again; P2P logins are available";
    emit availabilityChanged(true, QString());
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
    // An agent that could not listen (exit code 1) while another user's program holds its port:
    // said once, tried again slowly.
    const int holder = exitcode == 1 && status == QProcess::NormalExit ? portHolderUid(agentPort()) : -1;
    if (holder >= 0 && uint(holder) != uint(::getuid())) {
        if (!m_portTaken || holder != m_holderUid) {
            m_portTaken = true;
            m_holderUid = holder;
            // The network library's P2P logins would reach that program too.
            p2pagent::setRefused(true);
            qWarning().noquote() << "P2P agent: port" << agentPort() << "is held by the program of user ID" << holder
                                 << "- P2P logins are unavailable; trying again every" << kPortTakenRetryMs / 1000 << "s";
            emit availabilityChanged(false, unavailableText());
        }
        m_restartTimer->start(kPortTakenRetryMs);
        return;
    }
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
