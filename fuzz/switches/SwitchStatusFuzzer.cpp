// Port status and port information replies of a switch as its status page reads them: the
// first byte picks the reply (even: status, odd: information), the rest is the JSON text; the
// records are merged into one map and every cell of the five tables is read back.
#include "base/DeviceJson.h"
#include "switches/config/SwitchStatusModels.h"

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
    const QJsonObject reply = DeviceJson::parse(QByteArray(reinterpret_cast<const char *>(data) + 1, int(size - 1))).object();
    PortStatisticsMap map;
    if (data[0] % 2 == 0)
        SwitchStatus::mergePortStatus(map, reply);
    else
        SwitchStatus::mergePortInfo(map, reply);
    for (int kind = 0; kind <= 5; ++kind) {
        bvDevStatusModel model(kind);
        model.AddStatusInfo(map);
        for (int r = 0; r < model.rowCount() && r < 64; ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                (void)model.index(r, c).data();
    }
    return 0;
}
