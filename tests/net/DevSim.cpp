#include "DevSim.h"

#include "common/TestSupport.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace bvtest {

QString clipFixture() { return fixturePath("net/testsrc-320x240-25fps-gop25.h264"); }

DevSim::~DevSim() { stop(); }

bool DevSim::start(const QStringList& args)
{
    m_proc.reset(new QProcess);
    m_proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList all{sourceDir() + "/tools/devsim/devsim.py", "--port", "0"};
    all << args;
    if (!args.contains("--clip"))
        all << "--clip" << clipFixture();
    m_proc->start(systemPython(), all);
    if (!m_proc->waitForStarted(10000))
        return false;
    QElapsedTimer t;
    t.start();
    static const QRegularExpression re("listening on 127\\.0\\.0\\.1:(\\d+)");
    while (t.elapsed() < scaledMs(20000)) {
        pump(100);
        for (const QString& l : m_lines) {
            auto m = re.match(l);
            if (m.hasMatch()) {
                m_port = uint16_t(m.captured(1).toUInt());
                return true;
            }
        }
        if (m_proc->state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

void DevSim::stop()
{
    if (!m_proc)
        return;
    bvtest::stopProcess(*m_proc, 5000, 2000);
    pump(0);
    m_proc.reset();
}

void DevSim::pump(int ms)
{
    if (!m_proc)
        return;
    // Without an event loop the pipe is only read inside a waitFor call.
    if (m_proc->state() != QProcess::NotRunning)
        m_proc->waitForReadyRead(m_proc->bytesAvailable() ? 0 : ms);
    m_partial += m_proc->readAllStandardOutput();
    int nl;
    while ((nl = m_partial.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_partial.left(nl));
        m_partial.remove(0, nl + 1);
    }
}

QStringList DevSim::lines()
{
    pump(0);
    return m_lines;
}

int DevSim::count(const QString& name, const QString& match)
{
    pump(0);
    int n = 0;
    const QString prefix = "EVENT " + name + " ";
    for (const QString& l : m_lines)
        if (l.startsWith(prefix) && (match.isEmpty() || l.contains(match)))
            ++n;
    return n;
}

bool DevSim::waitFor(const QString& name, int times, int timeoutMs, const QString& match)
{
    QElapsedTimer t;
    t.start();
    while (count(name, match) < times) {
        if (t.elapsed() > scaledMs(timeoutMs))
            return false;
        pump(50);
    }
    return true;
}

bool DevSim::control(const QString& command, int timeoutMs)
{
    if (!m_proc)
        return false;
    const QString token = "cmd=" + command.section(' ', 0, 0);
    // The acknowledgements of this command so far, and whether the last one is an error.
    auto acks = [&](bool* error) {
        int n = 0;
        for (const QString& l : lines()) {
            if (!l.startsWith("EVENT control ") || !l.split(' ').contains(token))
                continue;
            ++n;
            if (error)
                *error = l.contains(" error=");
        }
        return n;
    };
    const int before = acks(nullptr);
    m_proc->write((command + "\n").toUtf8());
    m_proc->waitForBytesWritten(1000);
    QElapsedTimer t;
    t.start();
    bool error = false;
    while (acks(&error) <= before) {
        if (t.elapsed() > scaledMs(timeoutMs))
            return false;
        pump(50);
    }
    return !error;
}

}  // namespace bvtest
