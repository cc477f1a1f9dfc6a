/*
 * Starts the Python camera simulator and collects the port of each simulated camera from the lines
 * it prints.
 */
#include "onvif/OnvifSim.h"

#include "common/TestSupport.h"

#include <QRegularExpression>

namespace bvtest {

bool OnvifSim::start(const QStringList& args)
{
    static const QRegularExpression cam("^EVENT camera index=(\\d+) port=(\\d+)");
    // The callback returns false until a "listening on " line appears; only then are the ports
    // read, from all lines passed in.
    return startScript(QStringList{sourceDir() + "/tools/onvifsim/onvifsim.py"} << args,
                       [this](const QStringList& lines) {
                           for (const QString& l : lines)
                               if (l.startsWith("listening on ")) {
                                   // Every camera has said its port before the simulator listens.
                                   m_ports.clear();
                                   for (const QString& c : lines) {
                                       // Ports are stored in the order printed; the index in
                                       // capture 1 is not used.
                                       const auto m = cam.match(c);
                                       if (m.hasMatch())
                                           m_ports.push_back(uint16_t(m.captured(2).toUInt()));
                                   }
                                   return true;
                               }
                           return false;
                       });
}

}  // namespace bvtest
