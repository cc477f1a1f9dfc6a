// bv-devctl modify: finds the device at --host (a search of that one address, or a broadcast
// with --broadcast) and changes its network settings through the search object:
//   device <result JSON> ...   end <count>   modify <result code>
#include "LanSearchRun.h"

namespace devctl {
namespace {

int runModify(QCommandLineParser& args)
{
    Session s(args);
    const QString host = args.value("host");
    SearchRun run;
    void* search = args.isSet("broadcast") ? run.start(s.watcher(), QString(), QString())
                                           : run.start(s.watcher(), host, host);
    const bool ended = waitFor([&] { return run.ended; }, args.value("timeout").toInt());
    QJsonObject dev;
    for (const QJsonObject& o : run.found)
        if (o.value("ip").toString() == host)
            dev = o;
    if (!ended || dev.isEmpty()) {
        devBase::searchDevStop(&search);
        return fail("no device found at --host");
    }
    QJsonObject change{{"user", args.value("user")},
                       {"password", args.value("password")},
                       {"original ip", host},
                       {"change ip", args.value("new-ip")},
                       {"netmask", args.isSet("netmask") ? args.value("netmask") : dev.value("netmask").toString()},
                       {"gateway", args.isSet("gateway") ? args.value("gateway") : dev.value("gateway").toString()},
                       {"dns1", dev.value("dns1").toString()},
                       {"dns2", dev.value("dns2").toString()},
                       {"mac addr", dev.value("mac addr").toString()},
                       {"device type ull", dev.value("device type ull").toDouble()},
                       {"media port", args.isSet("media-port") ? args.value("media-port").toInt()
                                                               : dev.value("media port").toInt()},
                       {"web port", dev.value("web port").toInt()},
                       {"network mode", args.value("mode")},
                       {"point to point", !args.isSet("broadcast")}};
    const QByteArray json = QJsonDocument(change).toJson(QJsonDocument::Compact);
    const int rc = devBase::modifyDev(search, json.constData());
    devBase::searchDevStop(&search);
    printLine("modify " + QByteArray::number(rc) + '\n');
    return rc == 0 ? 0 : 1;
}

const Command modify("modify", "change the network settings of the device found at --host",
                     [](QCommandLineParser& p) {
                         p.addOption({"new-ip", "the device's new address", "address"});
                         p.addOption({"netmask", "new netmask (default: the device's)", "mask"});
                         p.addOption({"gateway", "new gateway (default: the device's)", "address"});
                         p.addOption({"media-port", "new media port (default: the device's)", "port"});
                         p.addOption({"mode", "dhcp, pppoe or static", "mode", "static"});
                         p.addOption({"broadcast", "find and change by broadcast instead of at --host"});
                     },
                     runModify);

}  // namespace
}  // namespace devctl
