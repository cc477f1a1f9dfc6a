#include "sdkwrapper/brevanto/parampages/PageTable.h"

#include "sdkwrapper/brevanto/DeviceManager/Devlog.h"
#include "sdkwrapper/brevanto/DeviceManager/JsonPage.h"
#include "sdkwrapper/brevanto/DeviceManager/SysParamUSer.h"
#include "sdkwrapper/brevanto/parampages/AlarmPages.h"
#include "sdkwrapper/brevanto/parampages/AnalysisPages.h"
#include "sdkwrapper/brevanto/parampages/AreaPages.h"
#include "sdkwrapper/brevanto/parampages/CertificatePages.h"
#include "sdkwrapper/brevanto/parampages/CloudRecordFilterPushPages.h"
#include "sdkwrapper/brevanto/parampages/ConfigBackupPage.h"
#include "sdkwrapper/brevanto/parampages/DevicePages.h"
#include "sdkwrapper/brevanto/parampages/IpcPages.h"
#include "sdkwrapper/brevanto/parampages/NetBase.h"
#include "sdkwrapper/brevanto/parampages/Pages.h"
#include "sdkwrapper/brevanto/parampages/PtzFtpVpnPages.h"
#include "sdkwrapper/brevanto/parampages/RulePages.h"
#include "sdkwrapper/brevanto/parampages/SchedulePages.h"
#include "sdkwrapper/brevanto/parampages/SettingPages.h"
#include "sdkwrapper/brevanto/parampages/StreamPages.h"

namespace parampages {

namespace {

template <typename T>
std::unique_ptr<CParamBase> make()
{
    return std::make_unique<T>();
}

}  // namespace

const std::vector<PageRow>& pageTable()
{
    // The fuzz target's seeds pick field tables by their place in this order: new rows go last.
    static const std::vector<PageRow> rows = {
        {429, "JsonPage", "MsgJsonTypeMsg", "", "", &make<JsonPage>},
        {502, "CSysInfBase", "MsgParamSystemBase", "502 803", "502 803", &make<CSysInfBase>},
        {505, "SysParamUSer", "MsgParamUser", "505", "505", &make<SysParamUSer>},
        {508, "VideoSet", "MsgParamColor", "508", "508", &make<VideoSet>},
        {524, "SysParamDst", "MsgParamGeneral", "524", "524", &make<SysParamDst>},
        {573, "ChLive", "MsgParamModifyLiving", "573", "573", &make<ChLive>},
        {714, "UserAF", "MsgParamIPCCameaFocusInfo", "714", "714", &make<UserAF>},
        {715, "LiveParam", "MsgParamPreviewCtrl", "715", "715", &make<LiveParam>},
        {Devlog::kPage, "Devlog", "MsgParamDevLog", "", "", &make<Devlog>},
        // Network services, mail, cloud, push, SNMP, platform, switch, Wi-Fi, analysis and
        // recording pages.
        {503, "SysInfHdd", "MsgParamHdd", "503", "503", &make<SysInfHdd>},
        {504, "SysParamSerial", "MsgParamSerial", "504", "504", &make<SysParamSerial>},
        {509, "VideoCover", "MsgParamVideoCover", "509", "509", &make<VideoCover>},
        {510, "SysParamPTZ", "MsgParamPtz", "510", "510", &make<SysParamPTZ>},
        {511, "NetBase", "MsgParamNetworkBase", "511 600 548", "548 511 600", &make<NetBase>},
        {512, "NetDNS", "MsgParamDDNS", "512", "512", &make<NetDNS>},
        {514, "NetEmail", "MsgParamEmail", "514", "514", &make<NetEmail>},
        {519, "RecConfig", "MsgParamRecord", "519", "519", &make<RecConfig>},
        {520, "RecPlan", "MsgParamSchedule", "520", "520", &make<RecPlan>},
        {525, "CSysMaintain", "MsgParamMaintain", "525", "525", &make<CSysMaintain>},
        {529, "PlatformSet", "MsgParamPlatform", "529", "529", &make<PlatformSet>},
        {548, "RTSP", "MsgParamRtsp", "548", "548", &make<RTSP>},
        {558, "CSystemID", "MsgParamSystemIDCtrl", "558", "558", &make<CSystemID>},
        {563, "NormalCloSto", "MsgParamNormalCloSto", "563", "563", &make<NormalCloSto>},
        {564, "NormalCloStoEm", "MsgParamNormalCloStoEm", "564", "564", &make<NormalCloStoEm>},
        {566, "PerimeterLine", "MsgParamPerimeterLine", "566", "566", &make<PerimeterLine>},
        {581, "VoiceCtrl", "MsgParamVoice", "581", "581", &make<VoiceCtrl>},
        {585, "RecPlanSmart", "MsgParamIntelliRec", "585", "585", &make<RecPlanSmart>},
        {589, "ProManage", "MsgParamCustomProtocol", "589", "589", &make<ProManage>},
        {591, "VideoRoi", "MsgParamIPCROI", "591", "591", &make<VideoRoi>},
        {596, "BvPush", "", "", "596", &make<BvPush>},
        {601, "ZeroChannel", "MsgParamZeroChn", "601", "601", &make<ZeroChannel>},
        {702, "RecInfo", "MsgParamRecInfo", "702", "", &make<RecInfo>},
        {703, "PerimeterZone", "MsgParamPerimeter", "703", "703", &make<PerimeterZone>},
        {707, "PeopleCrossCounting", "MsgParamIntPCC", "707", "707", &make<PeopleCrossCounting>},
        {708, "ShowIntell", "MsgParamIntManage", "708", "", &make<ShowIntell>},
        {713, "SwitchSet", "MsgParamSwitch", "713", "713", &make<SwitchSet>},
        {717, "MelkoWifi", "MsgParamMelkoWifi", "717", "717", &make<MelkoWifi>},
        {724, "TypeMeterRecognition", "", "724", "724", &make<TypeMeterRecognition>},
        {726, "RedMantleDetection", "", "726", "726", &make<RedMantleDetection>},
        {728, "BvPushSubscription", "", "728", "728", &make<BvPushSubscription>},
        {805, "MelkoCloSto", "MsgParamNewCloudestorage", "805", "805", &make<MelkoCloSto>},
        {807, "VideoOutput", "MsgParamOutPut", "807", "807", &make<VideoOutput>},
        {809, "NetFilter", "MsgParamNetFilter", "809", "809", &make<NetFilter>},
        {813, "NewNetEmail", "MsgParamNewEmail", "813", "813", &make<NewNetEmail>},
        {817, "VelmiraFD", "MsgParamVELMIRAFaceDetection", "817", "817", &make<VelmiraFD>},
        {822, "SSL", "MsgParamHttps", "822", "822", &make<SSL>},
        {823, "SendCertificate", "MsgParamCertificates", "", "823", &make<SendCertificate>},
        {825, "SNMP", "MsgParamSnmp", "825", "825", &make<SNMP>},
        {827, "SXHTTPS", "MsgHttpsFileParam", "827", "827", &make<SXHTTPS>},
        {861, "SoundAlarm", "MsgSoundAlarmParam", "861", "861", &make<SoundAlarm>},
        {160825, "RecPlanIPC", "MsgParamScheduleIPC", "520", "520", &make<RecPlanIPC>},
        // Alarm, schedule, channel, stream, light, upload, platform, analysis, IP camera, image
        // and filter pages.
        {516, "AlarmMotion", "MsgParamMotion", "516", "516", &make<AlarmMotion>},
        {517, "AlarmAbnormity", "MsgParamAbnormal", "517", "517", &make<AlarmAbnormity>},
        {518, "AlarmIO", "MsgParamIOAlarm", "518 531", "518 531", &make<AlarmIO>},
        {521, "Defaultparam", "MsgParamDefault", "", "521", &make<Defaultparam>},
        {522, "IntelligentPlan", "MsgParamIntelligent", "520", "520", &make<IntelligentPlan>},
        {530, "IPCSet", "MsgParamIpc", "530", "530 848", &make<IPCSet>},
        {547, "IPFilter", "MsgParamIPFilter", "547", "547", &make<IPFilter>},
        {549, "FTP", "MsgParamFtp", "549", "549", &make<FTP>},
        {556, "AutoUpgrade", "MsgParamFtpAutoUpgrade", "556", "556", &make<AutoUpgrade>},
        {568, "GoodsLostLegacy", "MsgParamGoodsLostLegacy", "568", "568", &make<GoodsLostLegacy>},
        {570, "MainEncode", "MsgParamModifyMainStream", "570", "570", &make<MainEncode>},
        {571, "SubEncode", "MsgParamModifySubStream", "571", "571", &make<SubEncode>},
        {572, "MobileEncode", "MsgParamModifyMobileStream", "572 704", "572 704", &make<MobileEncode>},
        {578, "EmailPlan", "MsgParamModifyEmailSchedule", "578", "578", &make<EmailPlan>},
        {582, "AlarmBlock", "MsgParamIDSet", "", "", &make<AlarmBlock>},
        {587, "ImgCtrl", "MsgParamIPCImageSet", "587 712", "587 712", &make<ImgCtrl>},
        {592, "LensShade", "MsgParamOD", "592", "592", &make<LensShade>},
        {597, "AnalogCh", "MsgParamAnalogCam", "597", "597", &make<AnalogCh>},
        {598, "CaptureSet", "MsgParamCaptureSet", "598", "598", &make<CaptureSet>},
        {599, "CaptureJh", "MsgParamCapSchedule", "599", "599", &make<CaptureJh>},
        {701, "ChnInfo", "MsgParamChnInfo", "701", "", &make<ChnInfo>},
        {705, "HumanDetection", "MsgParamIntHD", "705", "705", &make<HumanDetection>},
        {706, "FaceDetection", "MsgParamIntFD", "706 873 874", "706", &make<FaceDetection>},
        {709, "EPlatform", "MsgParamElectricityGrid", "709", "709", &make<EPlatform>},
        {711, "FishEye", "MsgParamFishEye", "711", "711", &make<FishEye>},
        {716, "AlarmPlan", "MsgParamAlarmOutScheduleset", "716", "716", &make<AlarmPlan>},
        {722, "GB28181", "MsgParamGB28181", "722", "722", &make<GB28181>},
        {723, "AlarmPIR", "MsgParamPir", "723", "723", &make<AlarmPIR>},
        {725, "IntrusionDetection", "", "725", "725", &make<IntrusionDetection>},
        {804, "HttpSet", "MsgParamDovixHttp", "804", "804", &make<HttpSet>},
        {808, "AlarmNewIO", "MsgNewIOAlarm", "808", "808", &make<AlarmNewIO>},
        {810, "QuibReport", "MsgParamQuibReport", "810", "810", &make<QuibReport>},
        {814, "AlarmPtz", "MsgParamAlarmLinkagePTZ", "814", "814", &make<AlarmPtz>},
        {815, "AlarmEncode", "MsgParamModifyAlarmStream", "815 570", "815 570", &make<AlarmEncode>},
        {818, "IOAlarmManage", "MsgParamIOAlarmManage", "818", "818", &make<IOAlarmManage>},
        {819, "IEEEX", "MsgParamIeee8021xParam", "819", "819", &make<IEEEX>},
        {826, "IntelligentNewUser", "", "826", "826", &make<IntelligentNewUser>},
        {838, "FloodLight", "MsgFloodLightParam", "838", "838", &make<FloodLight>},
        {863, "IPFilterList", "MsgNewIpFilterParam", "863", "863", &make<IPFilterList>},
        // PTZ schedule, FTP plan, VPN and the configuration backup.
        {868, "PtzSchedule", "MsgPtzScheduleParam", "868", "868", &make<PtzSchedule>},
        {866, "FtpPlan", "MsgFtpScheduleParam", "866", "866", &make<FtpPlan>},
        {872, "NetVPN", "MsgParamVpnSet", "872", "872", &make<NetVPN>},
        {161121, "CGetSetParam", "MsgParamExportIPC", "", "", &make<CGetSetParam>},
    };
    return rows;
}

const std::vector<int>& knownPageIds()
{
    static const std::vector<int> ids = {
        429, 502, 503, 504, 505, 508, 509, 510, 511, 512, 514, 516, 517, 518, 519, 520, 521, 522, 524, 525,
        529, 530, 547, 548, 549, 556, 558, 563, 564, 566, 568, 570, 571, 572, 573, 578, 581, 582, 585, 587,
        589, 591, 592, 596, 597, 598, 599, 601, 701, 702, 703, 705, 706, 707, 708, 709, 711, 713, 714, 715,
        716, 717, 722, 723, 724, 725, 726, 728, 804, 805, 807, 808, 809, 810, 813, 814, 815, 817, 818, 819,
        822, 823, 825, 826, 827, 838, 861, 863, 866, 868, 872, 160608, 160825, 161121,
    };
    return ids;
}

std::string checkPage(const CParamBase& page)
{
    const auto* p = dynamic_cast<const ParamPage*>(&page);
    if (!p)
        return std::string();
    for (const FieldTable& t : p->tables()) {
        const std::string why = check(t);
        if (!why.empty())
            return "page " + std::to_string(p->id()) + ": " + why;
    }
    return std::string();
}

}  // namespace parampages
