#pragma once
// Runs the ONVIF camera simulator (tools/onvifsim) for a test and follows its EVENT lines.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace bvtest {

class OnvifSim
{
public:
    ~OnvifSim();
    bool start(const QStringList& args);
    void stop();
    uint16_t port(int camera = 0) const { return camera < int(m_ports.size()) ? m_ports[size_t(camera)] : 0; }
    int count(const QString& name, const QString& match = QString());
    bool waitFor(const QString& name, int times, int timeoutMs, const QString& match = QString());
    // One command to a simulator started with --control; true once it acknowledged it.
    bool control(const QString& command, int timeoutMs = 10000);
    QStringList lines();

private:
    void pump(int ms);
    std::unique_ptr<QProcess> m_proc;
    QStringList m_lines;
    QByteArray m_partial;
    std::vector<uint16_t> m_ports;
};

}  // namespace bvtest
