// Arbitrary bytes as a statistics reply of an AI recorder: the cross-counting, heat-map, face
// and object readers never hold more than their limits, and every slot and cell they hand on
// lies inside what was asked for.
#include "base/DeviceJson.h"
#include "charts/BvStatsReplies.h"

#include <cstdint>
#include <cstdlib>

using namespace BvStatsReplies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Replies reach the readers through the device JSON gate, as they do here.
    const QJsonObject reply = DeviceJson::parse(QByteArray(reinterpret_cast<const char *>(data), int(size))).object();
    crossSupported(reply, QStringLiteral("CH1"));
    crossSearchFailed(reply);
    heatMapSupported(reply, QStringLiteral("CH1"));
    for (int ch : {0, 1}) {
        if (crossCounts(reply, ch).size() > kMaxPoints)
            abort();
        const HeatMap m = heatMap(reply, ch);
        if (m.width < 0 || m.height < 0 || m.width > kMaxHeatSide || m.height > kMaxHeatSide)
            abort();
        if (!m.cells.isEmpty() && m.cells.size() != m.width * m.height)
            abort();
        if (m.timeMap.size() > kMaxPoints)
            abort();
        for (int v : m.timeMap)
            if (v < 0)
                abort();
    }
    const FaceSearch s = faceSearch(reply);
    if (s.count < 0 || s.count > kMaxFaceRecords)
        abort();
    for (int period = 0; period <= 5; ++period) {
        const FaceStatistics f = faceStatistics(reply, period, 31, {1, 2});
        if (f.slotCounts.size() != 31 || f.slotGroups.size() != 31 || f.records > kMaxFaceRecords)
            abort();
        long long sum = 0;
        for (int c : f.slotCounts)
            sum += c;
        if (sum > f.records)
            abort();
    }
    for (int v : objectCounts(reply).counts)
        if (v < 0)
            abort();
    if (objectCounts(reply).counts.size() > kMaxPoints)
        abort();
    return 0;
}
