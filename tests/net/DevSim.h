#pragma once
// Runs the device simulator (tools/devsim) on a free loopback port for one test
// and follows the events it prints.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace bvtest {

class DevSim
{
public:
    DevSim() = default;
    ~DevSim();
    // Starts with the given options (the clip fixture is added unless --clip is given).
    bool start(const QStringList& args);
    void stop();
    uint16_t port() const { return m_port; }
    // Reads what arrived so far; then the number of "EVENT <name> ..." lines containing `match`.
    int count(const QString& name, const QString& match = QString());
    bool waitFor(const QString& name, int times, int timeoutMs, const QString& match = QString());
    QStringList lines();
    // Writes one command to a simulator started with --control and waits for its
    // acknowledgement ("EVENT control cmd=<first word>"); false when none came or it
    // reports an error.
    bool control(const QString& command, int timeoutMs = 10000);

private:
    void pump(int ms);
    std::unique_ptr<QProcess> m_proc;
    QStringList m_lines;
    QByteArray m_partial;
    uint16_t m_port = 0;
};

QString clipFixture();

}  // namespace bvtest
