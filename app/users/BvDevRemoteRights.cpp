/*
 * Turns a device's login answer into channel masks and tests single channels against them.
 * fromLoginAnswer fills the three arrays by kind, and allows reads them with the same index.
 */
#include "users/BvDevRemoteRights.h"

#include <QJsonArray>

namespace {

struct KindMembers
{
    const char *mask;
    const char *enabled;
    const char *ext;
};

// Indexed by BvDevRemoteRights::Kind, so the rows must keep the enum's order. JSON names are
// case-sensitive, including the differing endings _EX and _Ex.
const KindMembers kMembers[BvDevRemoteRights::kKindCount] = {
    {"PreviewChannel", "UserPreview", "PreviewChannel_EX"},
    {"PlayBackChannel", "UserPlayBack", "PlayBackChannel_EX"},
    {"PtzControlChannel", "UserPtzControl", "PtzControlChannel_Ex"},
    {"BackupChannel", "UserBackup", "BackupChannel_EX"},
};

// Goes through a 64-bit integer because converting a double that is too large straight to 32 bits
// is undefined: 4294967297 becomes 1. A value that is not a number gives 0.
quint32 word(const QJsonValue &v)
{
    // Masks arrive as JSON numbers; a value outside 32 bits keeps its low word.
    return quint32(qint64(v.toDouble(0)) & 0xFFFFFFFFLL);
}

}  // namespace

BvDevRemoteRights BvDevRemoteRights::fromLoginAnswer(const QJsonObject &answer)
{
    BvDevRemoteRights r;
    for (int k = 0; k < kKindCount; ++k) {
        const KindMembers &m = kMembers[k];
        r.mask[k] = word(answer.value(QLatin1String(m.mask)));
        // The login reply carries the flags as numbers (0 or 1); a bool is taken too.
        const QJsonValue enabled = answer.value(QLatin1String(m.enabled));
        r.enabled[k] = enabled.isBool() ? enabled.toBool() : enabled.toDouble() != 0;
        const QJsonArray arr = answer.value(QLatin1String(m.ext)).toArray();
        for (int i = 0; i < arr.size() && i < kMaxExtWords; ++i)
            r.ext[k].append(word(arr.at(i)));
    }
    return r;
}

bool BvDevRemoteRights::allows(int kind, quint64 channelNo) const
{
    if (kind < 0 || kind >= kKindCount || !enabled[kind])
        return false;
    if (channelNo < 32)
        return (mask[kind] >> channelNo) & 1u;
    // Tested on the full 64-bit number, before the narrowing to int below.
    if (channelNo >= 32u * (kMaxExtWords + 1))
        return false;
    // Channel 40 gives word 40 / 32 - 1 = 0 and bit 40 % 32 = 8. A word the device did not send
    // denies the channel.
    const int w = int(channelNo / 32) - 1;
    if (w >= ext[kind].size())
        return false;
    return (ext[kind].at(w) >> (channelNo % 32)) & 1u;
}
