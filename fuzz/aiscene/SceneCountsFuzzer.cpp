// Arbitrary bytes as a counting reply or pushed report: the scenario, group and hourly readers
// never hold more than their limits and every id they hand on lies in the device's range.
#include "aiscene/SceneCounts.h"
#include "base/DeviceJson.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Replies and pushed reports reach the readers through the device JSON gate, as they do here.
    const QJsonObject reply = DeviceJson::parse(QByteArray(reinterpret_cast<const char *>(data), int(size))).object();
    for (const QJsonObject &holder : {SceneCounts::replyData(reply), reply}) {
        const QList<SceneCounts::Scenario> all = SceneCounts::scenarios(holder);
        if (all.size() > SceneCounts::kMaxScenarios)
            abort();
        for (const SceneCounts::Scenario &s : all) {
            if (s.channels.size() > SceneCounts::kMaxEntries || s.groups.size() > SceneCounts::kMaxEntries)
                abort();
            for (const displayNumbar &c : s.channels)
                if (c.id < 0 || c.id > SceneCounts::kMaxChannel || c.enterCnt > SceneCounts::kMaxCount)
                    abort();
            for (auto it = s.groups.cbegin(); it != s.groups.cend(); ++it) {
                if (it.key() < 0 || it.key() > SceneCounts::kMaxGroup)
                    abort();
                for (const displayNumbar &d : SceneCounts::groupDetails(it.value()))
                    if (d.id < 0 || d.id > SceneCounts::kMaxChannel)
                        abort();
            }
        }
    }
    SceneCounts::Hourly h;
    if (SceneCounts::hourly(reply, h)) {
        for (const QJsonArray &num : h.channels)
            if (num.size() > SceneCounts::kHours)
                abort();
        for (const QJsonArray &num : h.groups)
            if (num.size() > SceneCounts::kHours)
                abort();
    }
    return 0;
}
