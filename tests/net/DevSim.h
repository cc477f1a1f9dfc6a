#pragma once
// Runs the device simulator (tools/devsim) on a free loopback port for one test
// and follows the events it prints.
#include "common/SimProcess.h"

#include <cstdint>

namespace bvtest {

class DevSim : public SimProcess
{
public:
    DevSim() : SimProcess(50) {}
    // Starts with the given options (the clip fixture is added unless --clip is given).
    bool start(const QStringList& args);
    uint16_t port() const { return m_port; }

private:
    uint16_t m_port = 0;
};

QString clipFixture();

}  // namespace bvtest
