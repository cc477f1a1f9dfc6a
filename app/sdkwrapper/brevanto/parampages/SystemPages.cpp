// The single-record pages of the device itself: video outputs, zero channel, audio,
// maintenance, system ID and serial port.
#include "sdkwrapper/brevanto/parampages/SettingPages.h"

namespace parampages {

using namespace shapes;

namespace {

// What each output offers is the device's: shown, never written.
constexpr Field kVideoOutputs[] = {
    u32("UseMask", 4).array(4).kept(), u32("ResolutionMask", 20).array(4).kept(),
    u32("SplitModeMask", 36).array(4).kept(), u32("OutputDevFlag", 52).kept(), u32("AutoSEQTime", 56).array(4),
    u8("SeqSplitMode", 72).array(4), u8("resolution", 76).array(4), u8("transparency", 80).array(4),
    u8("HDMIOverscan", 84), u8("HideNCD", 85).present(), u8("SpotOutSplitModeMode", 86).array(2),
    u8("IsStaticMode", 88).array(4), u8("IsEnFullScreen", 92).array(4), u32("SpotPollFlag", 96).array(8),
    u8("VideoIndex", 128).nested(4, 256), u32("SpotOutSplitModeMask", 1152).array(2), u8("IsSpot", 1160).present(),
};

constexpr Field kZeroChannel[] = {
    text("ChnName", 4, 64), u8("Position", 68), u8("fps", 69), u8("resolution", 70), u8("zeroChnSwitch", 71),
    u8("bitrate", 72), u8("SplitMode", 73), u8("DwellTime", 74), u8("ChnList", 80).array(256),
};

constexpr Field kVoice[] = {
    u8("VoiceCtrl", 4), u8("MicInVolume", 5), u8("LineOutVolume", 6), u8("AdecEncoding", 7),
    u8("AudioSampleRate", 10), u8("AudioSampleEnable", 11).kept(), u8("AdecEncodingSupport", 12).kept(),
};

// The users and their switches are the account page's: shown here, never written.
constexpr Field kMaintain[] = {
    u8("time_0", 4), u8("time_1", 5), u8("time_2", 6), u8("automaintain", 8), u8("maintainperiod1", 9),
    u8("maintainperiod2", 10), u8("defaultuserid", 11), u8("EnabledUserList", 12).kept(), u8("EnableUser", 13).kept(),
    u8("TimeFormat", 14).kept(), text("UserName_0", 16, 32).kept(), text("UserName_1", 48, 32).kept(),
    text("UserName_2", 80, 32).kept(), text("UserName_3", 112, 32).kept(), text("UserName_4", 144, 32).kept(),
    text("UserName_5", 176, 32).kept(), text("UserName_6", 208, 32).kept(), u8("IRLed", 272),
};

constexpr Field kSystemId[] = {u32("systemID", 4)};

constexpr Field kSerial[] = {
    u8("Protocol", 4), u8("Baudrate", 5), u8("DataBit", 6), u8("StopBit", 7), u8("Check", 8), u8("KbSwitch", 9),
    u8("FlowCtrl", 10),
};

}  // namespace

VideoOutput::VideoOutput() : SelfConditionPage(807, table(kVideoOutputs, 1216), kCallbackCurrent) {}
ZeroChannel::ZeroChannel() : SelfConditionPage(601, table(kZeroChannel, 352), kCallbackCurrent) {}
VoiceCtrl::VoiceCtrl() : SelfConditionPage(581, table(kVoice, 24), kCallbackCurrent) {}
CSysMaintain::CSysMaintain() : HeadPage(525, table(kMaintain, 400), kFixed) {}
CSystemID::CSystemID() : HeadPage(558, table(kSystemId, 24), kFixedCurrent) {}
SysParamSerial::SysParamSerial() : HeadPage(504, table(kSerial, 12), kFixed) {}

}  // namespace parampages
