// bv-devctl onvif-param --vendor 3 --port P [--query JSON] [--write JSON] ...: requests of the
// ONVIF settings window's parameter JSON ({"flag":1,"type":"NetworkParam"}, {"type":"LiveParam"},
// {"type":"Reboot"} ...) in the order given, in one login, each printed as
// "query: <result> <answer>" or "set: <result>". Exit 0 when the last one answered 0.
#include "DevCtl.h"

#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch.h"

#include <QCoreApplication>

#include <vector>

namespace devctl {
namespace {

QByteArray num(int v) { return QByteArray::number(v); }

int runOnvifParam(QCommandLineParser& args)
{
    Session s(args);
    if (!s.login())
        return fail("no login");
    const int vendor = int(s.dev()->vendor());
    void* h = s.dev()->devHandle();
    int last = -1;
    // In the order of the command line, so that a write and the read that shows it go together.
    const QStringList argv = QCoreApplication::arguments();
    for (int i = 1; i + 1 < argv.size(); ++i) {
        const bool write = argv[i] == QLatin1String("--write");
        if (!write && argv[i] != QLatin1String("--query"))
            continue;
        const QByteArray r = argv[++i].toUtf8();
        if (write) {
            last = qt_set_param(vendor, h, r.constData(), "");
            printLine("set: " + num(last) + '\n');
        } else {
            std::vector<char> answer(64 * 1024, 0);
            last = qt_query_param(vendor, h, r.constData(), answer.data(), int(answer.size()));
            printLine("query: " + num(last) + ' ' + (last == 0 ? QByteArray(answer.data()) : QByteArray()) + '\n');
        }
    }
    return last == 0 ? 0 : 1;
}

const Command onvifParamCmd(
    "onvif-param", "query or (with --set) write parameter JSON of an ONVIF camera",
    [](QCommandLineParser& p) {
        p.addOption({"query", "a query JSON (repeatable)", "json"});
        p.addOption({"write", "a write JSON (repeatable)", "json"});
    },
    runOnvifParam);

}  // namespace
}  // namespace devctl
