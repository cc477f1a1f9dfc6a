#include "onvif/OnvifSim.h"

#include "common/TestSupport.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace bvtest {

OnvifSim::~OnvifSim() { stop(); }

bool OnvifSim::start(const QStringList& args)
{
    m_proc.reset(new QProcess);
    m_proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proc->start(systemPython(), QStringList{sourceDir() + "/tools/onvifsim/onvifsim.py"} << args);
    if (!m_proc->waitForStarted(10000))
        return false;
    QElapsedTimer t;
    t.start();
    static const QRegularExpression cam("^EVENT camera index=(\\d+) port=(\\d+)");
    while (t.elapsed() < scaledMs(20000)) {
        pump(50);
        for (const QString& l : m_lines)
            if (l.startsWith("listening on ")) {
                m_ports.clear();
                for (const QString& c : m_lines) {
                    const auto m = cam.match(c);
                    if (m.hasMatch())
                        m_ports.push_back(uint16_t(m.captured(2).toUInt()));
                }
                return true;
            }
        if (m_proc->state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

void OnvifSim::stop()
{
    if (!m_proc)
        return;
    stopProcess(*m_proc, 5000, 2000);
    pump(0);
    m_proc.reset();
}

void OnvifSim::pump(int ms)
{
    if (!m_proc)
        return;
    if (m_proc->state() != QProcess::NotRunning)
        m_proc->waitForReadyRead(m_proc->bytesAvailable() ? 0 : ms);
    m_partial += m_proc->readAllStandardOutput();
    int nl;
    while ((nl = m_partial.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_partial.left(nl));
        m_partial.remove(0, nl + 1);
    }
}

QStringList OnvifSim::lines()
{
    pump(0);
    return m_lines;
}

int OnvifSim::count(const QString& name, const QString& match)
{
    pump(0);
    int n = 0;
    const QString prefix = "EVENT " + name + " ";
    for (const QString& l : m_lines)
        if (l.startsWith(prefix) && (match.isEmpty() || l.contains(match)))
            ++n;
    return n;
}

bool OnvifSim::waitFor(const QString& name, int times, int timeoutMs, const QString& match)
{
    QElapsedTimer t;
    t.start();
    while (count(name, match) < times) {
        if (t.elapsed() > scaledMs(timeoutMs))
            return false;
        pump(20);
    }
    return true;
}

bool OnvifSim::control(const QString& command, int timeoutMs)
{
    if (!m_proc)
        return false;
    const QString token = "cmd=" + command.section(' ', 0, 0);
    auto acks = [&](bool* error) {
        int n = 0;
        for (const QString& l : lines())
            if (l.startsWith("EVENT control ") && l.split(' ').contains(token)) {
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
        pump(20);
    }
    return !error;
}

}  // namespace bvtest
