#include "DevSim.h"

#include "common/TestSupport.h"

#include <QRegularExpression>

namespace bvtest {

QString clipFixture() { return fixturePath("net/testsrc-320x240-25fps-gop25.h264"); }

bool DevSim::start(const QStringList& args)
{
    QStringList all{sourceDir() + "/tools/devsim/devsim.py", "--port", "0", "--watch-parent"};
    all << args;
    // A port a test chose may be held for it (reservedLoopbackPort), here or in the process that
    // started this one: the simulator binds beside such a hold.
    if (args.contains("--port"))
        all << "--port-held";
    if (!args.contains("--clip"))
        all << "--clip" << clipFixture();
    static const QRegularExpression re("listening on 127\\.0\\.0\\.1:(\\d+)");
    return startScript(all, [this](const QStringList& lines) {
        for (const QString& l : lines) {
            const auto m = re.match(l);
            if (m.hasMatch()) {
                m_port = uint16_t(m.captured(1).toUInt());
                return true;
            }
        }
        return false;
    });
}

}  // namespace bvtest
