#include "sdkwrapper/brevanto/parampages/Pages.h"

namespace parampages {

namespace {

constexpr Field kLiveParam[] = {
    u32("IntCrossSwitch", 8), u8("PreviewAudioEnable", 12).kept(), u8("FloodLightMode", 13),
    u8("FloodLightValue", 14), u8("AudioAlarmSwitch", 15), u8("FlashLight", 16), u8("LineOutVolume", 17),
    u8("FlashFrequency", 18).present(), u8("OperBtn", 22).present().saveOnly(),
    u8("SnapFlag", 23).present().saveOnly(), text("OnvifVersion", 24, 16).kept(), u8("PageBit", 40).present(),
    u8("RedBlueLightSwitch", 41).present(),
};

constexpr uint32_t kOperBtn = 22;
constexpr uint32_t kSnapFlag = 23;

}  // namespace

LiveParam::LiveParam() : ListPage(715, table(kLiveParam, 64), "chn", false) {}

std::string LiveParam::QueryAll(std::string /*condition*/)
{
    return queryAllRecords(false);
}

std::string LiveParam::QueryOne(int channel)
{
    return querySingle(channel, 0);
}

int LiveParam::SaveOne(int channel, std::string data)
{
    return saveSingle(channel, data);
}

void LiveParam::afterSingleSend(Record& record) const
{
    // One-shot commands: kept, the next volume change would press and snap again.
    record[kOperBtn] = 0;
    record[kSnapFlag] = 0;
}

}  // namespace parampages
