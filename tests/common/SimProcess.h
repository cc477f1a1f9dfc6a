#pragma once
// A simulator (tools/devsim, tools/onvifsim) run by a test: the Python process, the lines it
// prints, its "EVENT <name> ..." lines counted and awaited, and commands on its --control input.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace bvtest {

class SimProcess
{
public:
    virtual ~SimProcess();
    void stop();
    // Reads what arrived so far; then the number of "EVENT <name> ..." lines containing `match`.
    int count(const QString& name, const QString& match = QString());
    bool waitFor(const QString& name, int times, int timeoutMs, const QString& match = QString());
    QStringList lines();
    // Writes one command to a simulator started with --control and waits for its
    // acknowledgement ("EVENT control cmd=<first word>"); false when none came or it
    // reports an error.
    bool control(const QString& command, int timeoutMs = 10000);

protected:
    explicit SimProcess(int pollMs) : m_pollMs(pollMs) {}
    // Starts the system Python with `argv` and reads until `ready` accepts the lines so far;
    // false when the process ends or 20 s (scaled) pass first.
    bool startScript(const QStringList& argv, const std::function<bool(const QStringList&)>& ready);
    void pump(int ms);

    std::unique_ptr<QProcess> m_proc;
    QStringList m_lines;

private:
    QByteArray m_partial;
    const int m_pollMs;
};

}  // namespace bvtest
