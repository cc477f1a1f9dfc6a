// The per-channel pages of the video analysis: red mantle detection, dial meter reading, the
// analysis functions switched on, and face capture.
#include "sdkwrapper/brevanto/parampages/SettingPages.h"

namespace parampages {

namespace {

constexpr Field kRedMantle[] = {
    float32("fImgResizeFactor", 8), float32("minCircleConf", 12), float32("filterSeconds", 16),
    u32("minFilterSize", 20).signedNum(), u32("nSkipFrames", 24).signedNum(), float32("bgsUpdateSecondsSlow", 28),
    float32("bgsUpdateSecondsFast", 32), float32("fDetectRatioFixed", 36), float32("fDetectRatioLosted", 40),
    float32("fDetectRatioOcclusion", 44), float32("fDetectRatioNonOcclusion", 48), float32("vanishKeepSeconds", 52),
    float32("toFixKeepSeconds", 56), float32("occlusionKeepSeconds", 60), float32("toMonitorWaitSeconds", 64),
    float32("reinitWaitSeconds", 68), u8("Enable", 72).signedNum(),
};

constexpr Field kMeter[] = {
    u32("left", 8).signedNum(),    u32("top", 12).signedNum(),        u32("width", 16).signedNum(),
    u32("height", 20).signedNum(), u32("begangle", 24).signedNum(),   u32("anglescale", 28).signedNum(),
    u32("initv", 32).signedNum(),  u32("valuescale", 36).signedNum(), u8("Enable", 40).signedNum(),
};

constexpr Field kShowIntell[] = {
    u32("FunSwitchDisplay", 8).kept(), u32("RecordDisplay", 12).kept(), u32("EmailDisplay", 16).kept(),
    u32("AlarmOutDisplay", 20).kept(), u32("AlramDisplay", 24).kept(), u32("InCountDisplay", 28).kept(),
    u32("OutCountDisplay", 32).kept(), u8("SceneDisplay", 36).kept(), u8("CloudVideoIsUsed", 37).kept(),
    u8("CloudPictureIsUsed", 38).kept(), u8("FtpVideoIsUsed", 39).kept(), u8("FtpPictureIsUsed", 40).kept(),
};

constexpr Field kFaceCapture[] = {
    u32("faceSensitivity", 8), u32("faceQualityEnhancement", 12), u32("picQuality", 16), u32("ploy", 20),
    u32("bigSourceImageWidth", 24), u32("bigSourceImageHeight", 28), u32("smallSourceImageWidth", 32),
    u32("smallSourceImageHeight", 36), u32("sceneNumber", 40), u32("minFaceWidth", 44), u32("maxFaceWidth", 48),
    u32("minFaceHeight", 52), u32("maxFaceHeight", 56), u32("isSendFullImage", 60), u32("isPreviewFaceInfo", 64),
    u32("faceImageType", 68).signedNum(), u32("fullImageType", 72).signedNum(),
    u32("bigSourceImageType", 76).signedNum(), u32("smallSourceImageType", 80).signedNum(),
    u8("SiaIntSwitch", 84),
};

}  // namespace

RedMantleDetection::RedMantleDetection() : ListPage(726, table(kRedMantle, 80), "ch", true) {}
TypeMeterRecognition::TypeMeterRecognition() : ListPage(724, table(kMeter, 48), "ch", true) {}
// Neither has a factory-default form: a defaults query answers the current values.
ShowIntell::ShowIntell() : ListPage(708, table(kShowIntell, 288), "ch", false) {}
// The web page finds a channel's object by its position: no index key.
VelmiraFD::VelmiraFD() : ListPage(817, table(kFaceCapture, 96), nullptr, false) {}

}  // namespace parampages
