// bv-devctl watch: logs in and prints every event of the device with the wrapper's log lines,
// and each channel's ability and authority answers:
//   login: <status text>                  (event 1000)
//   report <kind> <length>                (event 1007, the binary block)
//   json <type name> <text>               (event 1044)
//   log: <wrapper log line>               (through the log line callback)
//   channel <n> ability <term>=<0|1> ... authority <term>=<0|1> ...
// It runs until --duration ms have passed (0: until SIGINT or SIGTERM), then logs out.
#include "DevCtl.h"

#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace devctl {
namespace {

const char* const kAbilityTerms[] = {
    "main stream", "sub stream", "mobile stream", "ptz", "talk to device", "talk to device analogue audio",
    "talk to channel half duplex", "talk to channel full duplex", "fisheye", "reverse playback",
    "human face alarm", "human face param", "new ptz", "device wireless", "channel wireless", "json hdd",
    "new record search", "new record download"};
const char* const kAuthorityTerms[] = {"preview", "remote playback", "download", "ptz"};

void printAnswers(devBase* dev)
{
    int channels = 0, analog = 0;
    dev->getchNums(channels, analog);
    for (int ch = 0; ch < channels; ++ch) {
        QByteArray line = "channel " + QByteArray::number(ch) + " ability";
        const auto ask = [&](const char* term, bool authority) {
            const QByteArray q = QJsonDocument(QJsonObject{{"term", term}, {"channel", ch}}).toJson(QJsonDocument::Compact);
            const int r = authority ? qt_has_authority(int(dev->vendor()), dev->devHandle(), q.constData())
                                    : qt_has_ability(int(dev->vendor()), dev->devHandle(), q.constData());
            line += QByteArray(" ") + term + '=' + QByteArray::number(r) + ';';
        };
        for (const char* t : kAbilityTerms)
            ask(t, false);
        line += " authority";
        for (const char* t : kAuthorityTerms)
            ask(t, true);
        printLine(line + '\n');
    }
}

int run(QCommandLineParser& args)
{
    Session s(args);
    if (!s.login())
        return fail("no login");
    // The first status reports follow the login; the answers read them.
    waitFor([] { return false; }, 1500);
    printAnswers(s.dev());
    const int duration = args.value("duration").toInt();
    waitFor([] { return false; }, duration > 0 ? duration : -1);
    return 0;
}

const Command watch("watch", "log in and print the device's events",
                    [](QCommandLineParser& p) {
                        p.addOption({"duration", "watch this long in ms (0: until interrupted)", "ms", "0"});
                    },
                    run);

}  // namespace
}  // namespace devctl
