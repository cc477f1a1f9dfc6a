// Device-chosen switch texts: the first byte picks the reader (even: two broadcast answers of
// two switches that see each other, built into a tree and laid out; odd: an alarm report of a
// switch), the rest is the JSON text as the device objects read it.
#include "base/DeviceJson.h"
#include "switches/BvSwitchTopology.h"
#include "switches/bvEventHandlingModel.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (size < 1 || size > (4u << 20))
        return 0;
    const QByteArray text(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    const QJsonObject reply = DeviceJson::parse(text).object();
    if (data[0] % 2 == 0) {
        BvSwitchTopology t;
        BvSwitchSource a{1, QStringLiteral("a"), QStringLiteral("10.0.0.1"), QStringLiteral("00-00-00-00-00-01"), 64};
        BvSwitchSource b{2, QStringLiteral("b"), QStringLiteral("10.0.0.2"), QStringLiteral("00-00-00-00-00-02"), 64};
        t.addAnswer(a, reply);
        t.addAnswer(b, reply);
        t.build();
        t.setRoot(b.mac);
        for (int i = 1; i < t.nodeCount(); ++i)
            (void)t.scenePos(i);
        (void)t.find(QStringLiteral("10.0.0.1"));
        (void)BvTopologyRead::channelsHoldMac(reply, a.mac);
    } else {
        static bvEventHandlingModel model;
        static const bool quiet = [] {
            model.setServices({});  // no devices, toasts or table here
            return true;
        }();
        (void)quiet;
        model.setCurShowDevice({}, 1);
        model.analyse(1, QStringLiteral("fuzz"), reply);
        model.ClearDevice(1);
    }
    return 0;
}
