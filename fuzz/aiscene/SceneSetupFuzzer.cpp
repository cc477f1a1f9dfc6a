// Arbitrary bytes as the scenario set-up's Range or Get reply: the readers keep at most their
// limit of entries, only the kept keys with their types, and an entry survives the trip through
// the table models' rows unchanged (what Apply sends is what was read).
#include "aiscenepage/bvSceneSetupReplies.h"
#include "base/DeviceJson.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Replies reach the page through the device JSON gate, as they do here.
    const QJsonObject reply = DeviceJson::parse(QByteArray(reinterpret_cast<const char *>(data), int(size))).object();
    const QJsonObject body = reply.value(QLatin1String("data")).toObject();
    const scene_setup::ConfigMap range = scene_setup::readRange(body);
    const scene_setup::ConfigMap values = scene_setup::readValues(body);
    for (const scene_setup::ConfigMap *m : {&range, &values})
        for (const QMap<QString, QJsonObject> &part : *m)
            if (part.size() > scene_setup::kMaxEntries)
                abort();
    for (const char *part : {"channel", "group"}) {
        const bool group = part[0] == 'g';
        const QMap<QString, QJsonObject> entries = values.value(QLatin1String(part));
        const scene_setup::RowMap rows = scene_setup::toRows(entries);
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            if (scene_setup::keep(it.value(), group) != it.value())
                abort();
            if (scene_setup::toJson(rows.value(it.key())) != it.value())
                abort();
        }
        // The range rows convert without loss too.
        const QMap<QString, QJsonObject> described = range.value(QLatin1String(part));
        const scene_setup::RowMap rangeRows = scene_setup::toRows(described);
        for (auto it = described.cbegin(); it != described.cend(); ++it)
            if (scene_setup::toJson(rangeRows.value(it.key())).size() != it.value().size())
                abort();
    }
    return 0;
}
