// bv-devctl search: LAN search of the family's devices through the device object's search
// objects, by broadcast or over --range FIRST-LAST; with --vendor 3 the WS-Discovery search of
// ONVIF cameras:
//   device <result JSON on one line>      (event 1001, one per device found)
//   end <count>                           (the search's end)
#include "LanSearchRun.h"

namespace devctl {
namespace {

int runSearch(QCommandLineParser& args)
{
    Session s(args);
    QString first, last;
    if (args.isSet("range")) {
        const QStringList r = args.value("range").split('-');
        if (r.size() != 2)
            return fail("--range takes FIRST-LAST");
        first = r[0];
        last = r[1];
    }
    SearchRun run;
    void* search = run.start(s.watcher(), first, last, s.vendor());
    const bool ended = waitFor([&] { return run.ended; }, args.value("timeout").toInt());
    devBase::searchDevStop(&search);
    return ended ? 0 : fail("the search did not end in time");
}

const Command search("search", "search the LAN for devices (broadcast, or --range FIRST-LAST)",
                     [](QCommandLineParser& p) { p.addOption({"range", "addresses to ask one by one", "first-last"}); },
                     runSearch);

}  // namespace
}  // namespace devctl
