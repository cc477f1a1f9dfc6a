#pragma once
// Runs the ONVIF camera simulator (tools/onvifsim) for a test and follows its EVENT lines.
#include "common/SimProcess.h"

#include <cstdint>
#include <vector>

namespace bvtest {

class OnvifSim : public SimProcess
{
public:
    OnvifSim() : SimProcess(20) {}
    bool start(const QStringList& args);
    uint16_t port(int camera = 0) const { return camera < int(m_ports.size()) ? m_ports[size_t(camera)] : 0; }

private:
    std::vector<uint16_t> m_ports;
};

}  // namespace bvtest
