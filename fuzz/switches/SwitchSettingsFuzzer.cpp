// Replies of a switch's settings as the settings dialog reads them: the first byte picks the
// request index the reply is dispatched as, the rest is the JSON text; the port lists, the on/off
// ports and the transfer-key entries are read from it and the set bodies built again.
#include "base/DeviceJson.h"
#include "switches/config/SwitchPortModels.h"
#include "switches/config/SwitchSettingRequests.h"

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
    static const int indexes[] = {146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 160, 161, 167, 179};
    const int index = indexes[data[0] % (sizeof indexes / sizeof indexes[0])];
    const QByteArray text(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    const QJsonObject reply = DeviceJson::parse(text).object();
    SwitchSettings::replyAction(index, reply);
    portPropertiesBody(readPortProperties(reply));
    onOffPortsBody(readOnOffPorts(reply, 1), 1);
    onOffPortsBody(readOnOffPorts(reply, 2), 2);
    SwitchSettings::keyEntries(reply);
    return 0;
}
