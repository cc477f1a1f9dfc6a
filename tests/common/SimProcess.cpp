/*
 * Runs a Python simulator as a child process and turns its standard output into whole lines that
 * tests count and await. No event loop is needed: pump is the one place that reads the pipe, and
 * the waits call it in short steps until a deadline. Nothing here clears the collected lines, so
 * counts go on across a stop and a new start.
 */
#include "common/SimProcess.h"

#include "common/TestSupport.h"

#include <QElapsedTimer>

namespace bvtest {

SimProcess::~SimProcess() { stop(); }

bool SimProcess::startScript(const QStringList& argv, const std::function<bool(const QStringList&)>& ready)
{
    m_proc.reset(new QProcess);
    m_proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proc->start(systemPython(), argv);
    if (!m_proc->waitForStarted(10000))
        return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < scaledMs(20000)) {
        pump(m_pollMs);
        if (ready(m_lines))
            return true;
        // Checked after ready, so a script that printed its ready line and then ended still counts
        // as started.
        if (m_proc->state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

void SimProcess::stop()
{
    if (!m_proc)
        return;
    stopProcess(*m_proc, 5000, 2000);
    // Output still buffered in the QProcess would be lost with the reset.
    pump(0);
    m_proc.reset();
}

void SimProcess::pump(int ms)
{
    if (!m_proc)
        return;
    // Without an event loop the pipe is only read inside a waitFor call.
    if (m_proc->state() != QProcess::NotRunning)
        m_proc->waitForReadyRead(m_proc->bytesAvailable() ? 0 : ms);
    // A read may end inside a line: "EVENT a\nEVE" yields one line and keeps "EVE" for the next
    // read.
    m_partial += m_proc->readAllStandardOutput();
    int nl;
    while ((nl = m_partial.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_partial.left(nl));
        m_partial.remove(0, nl + 1);
    }
}

QStringList SimProcess::lines()
{
    pump(0);
    return m_lines;
}

int SimProcess::count(const QString& name, const QString& match)
{
    pump(0);
    int n = 0;
    // The trailing space keeps "open" from counting "opened".
    const QString prefix = "EVENT " + name + " ";
    for (const QString& l : m_lines)
        if (l.startsWith(prefix) && (match.isEmpty() || l.contains(match)))
            ++n;
    return n;
}

bool SimProcess::waitFor(const QString& name, int times, int timeoutMs, const QString& match)
{
    QElapsedTimer t;
    t.start();
    while (count(name, match) < times) {
        if (t.elapsed() > scaledMs(timeoutMs))
            return false;
        pump(m_pollMs);
    }
    return true;
}

bool SimProcess::control(const QString& command, int timeoutMs)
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
    // Older acknowledgements of the same command must not satisfy this call: with 2 before, it
    // waits for a third.
    const int before = acks(nullptr);
    m_proc->write((command + "\n").toUtf8());
    m_proc->waitForBytesWritten(1000);
    QElapsedTimer t;
    t.start();
    bool error = false;
    while (acks(&error) <= before) {
        if (t.elapsed() > scaledMs(timeoutMs))
            return false;
        pump(m_pollMs);
    }
    return !error;
}

}  // namespace bvtest
