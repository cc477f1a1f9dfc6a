#include "sdkwrapper/brevanto/parampages/Pages.h"

namespace parampages {

namespace {

constexpr Field kChLive[] = {
    u16("ChnNamePos_X", 8), u16("ChnNamePos_Y", 10), u16("DateTimePos_X", 12), u16("DateTimePos_Y", 14),
    text("ChnName", 16, 40), u8("ChnNameFlag", 56), u8("PreviewTimeFlag", 57),
    bitsOf("TimeMode", 58, 1, 0, 4), bitsOf("DateMode", 58, 1, 4, 4),
    u8("FlickerCtrl", 59), u8("DisplayRule", 60), u8("Covert", 61), u8("Transparent", 62), u8("RecTimeFlag", 63),
    u8("AHD_QESwitch", 64), u8("NewNameFlag", 65).kept(), u8("ChnName2Enable", 66).kept(),
    u8("NewOsdLenEnable", 67).kept(), u8("NewChNameStrlen", 68).kept(), u8("ShowLiveFpsFlag", 70).present(),
    u8("signalStrength", 71).present(), text("NewChName", 72, 128), u16("ChnNamePosX2", 200),
    u16("ChnNamePosY2", 202), u16("WaterMaskPosX", 204), u16("WaterMaskPosY", 206), u8("ShowChnNameFlag2", 208),
    u16("ChnAlarmPosX", 212).present(), u16("ChnAlarmPosY", 214).present(), text("ChnName2", 216, 40),
    u32("MulitRowOsdPosX", 256), u32("MulitRowOsdPosY", 260), text("MulitRowOsdContent", 264, 64).array(11),
    u8("ShowMulitRowOsdEnable", 968).kept(), u8("ShowMulitRowOsdFlag", 969), u8("TypeAlignment", 970),
    u8("WaterMark", 971), u8("FontSize", 972), u8("ShowChnAlarmFlag", 973).present(),
    u8("SupportChnAlarmFlag", 974).kept(), text("MulitRowOsdContent2", 976, 64).array(9),
    u8("ColorArr", 1552).nested(4, 4),
};

}  // namespace

ChLive::ChLive() : ListPage(573, table(kChLive, 1696), "ch", true) {}

std::string ChLive::QueryOne(int channel)
{
    ListHeld* h = held<ListHeld>();
    if (!h || !h->full || channel < 0 || size_t(channel) >= h->records.size())
        return "err";  // no full query of this device holds that channel
    std::vector<Record> got;
    const int r = queryList(uint32_t(id()), false, channel, recordSize(), &got);
    if (r == 0)
        return "err";
    if (r == 2)
        return "no_right";
    // Each record received replaces the held slots its channel mask names. A mask of the form
    // 0xFFFF0000 + n names channel n alone (the form of the channels from 32 up): read as bits
    // it would name channels 16 to 31 and overwrite their records. Slot `channel` ends up
    // holding the record received for it whatever its mask names.
    for (const Record& rec : got) {
        const uint32_t mask = getU32(rec.data() + 4);
        if ((mask & 0xFFFF0000u) == 0xFFFF0000u) {
            const size_t n = mask & 0xFFFFu;
            if (n < h->records.size())
                h->records[n] = rec;
            continue;
        }
        for (size_t i = 0; i < 32 && i < h->records.size(); ++i)
            if ((mask >> i) & 1u)
                h->records[i] = rec;
    }
    if (!got.empty())
        h->records[size_t(channel)] = got.back();
    return writeAnswer(object(h->records[size_t(channel)], channel));
}

}  // namespace parampages
