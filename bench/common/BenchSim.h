#pragma once
// The device simulator beside a benchmark: Debian's python3 runs it on a free loopback port with
// the given options; the object ends it. The GUI thread's event loop runs while it starts.
#include "BuildPaths.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

namespace bvbench {

class BenchSim
{
public:
    // timeoutMs: how long it may take to listen (a first start at a large size makes its clips).
    bool start(const QStringList &options, int timeoutMs = 20000)
    {
        m_proc.setProgram(QStringLiteral("/usr/bin/python3"));
        m_proc.setArguments(QStringList{QStringLiteral(BV_SOURCE_DIR "/tools/devsim/devsim.py"), "--port", "0", "--watch-parent"}
                            + options);
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start();
        if (!m_proc.waitForStarted(5000))
            return false;
        static const QRegularExpression listening(QStringLiteral("devsim listening on 127\\.0\\.0\\.1:(\\d+)"));
        QElapsedTimer t;
        t.start();
        while (m_port == 0 && t.elapsed() < timeoutMs) {
            m_out += m_proc.readAllStandardOutput();
            const auto m = listening.match(QString::fromUtf8(m_out));
            if (m.hasMatch())
                m_port = quint16(m.captured(1).toUInt());
            else {
                QEventLoop wait;
                QTimer::singleShot(5, &wait, &QEventLoop::quit);
                wait.exec();
            }
        }
        return m_port != 0;
    }
    quint16 port() const { return m_port; }
    // The simulator's process: its control input (--control) and what it prints after its
    // listening line.
    QProcess &process() { return m_proc; }
    // What the simulator printed up to its listening line (its HTTP port line comes before it).
    const QByteArray &output() const { return m_out; }
    ~BenchSim()
    {
        m_proc.terminate();
        if (!m_proc.waitForFinished(5000))
            m_proc.kill();
    }

private:
    QProcess m_proc;
    QByteArray m_out;
    quint16 m_port = 0;
};

}  // namespace bvbench
