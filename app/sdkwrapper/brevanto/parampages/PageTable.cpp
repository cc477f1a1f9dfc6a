#include "sdkwrapper/brevanto/parampages/PageTable.h"

#include "sdkwrapper/brevanto/DeviceManager/Devlog.h"
#include "sdkwrapper/brevanto/DeviceManager/JsonPage.h"
#include "sdkwrapper/brevanto/DeviceManager/SysParamUSer.h"
#include "sdkwrapper/brevanto/parampages/Pages.h"
#include "sdkwrapper/brevanto/parampages/AlarmPages.h"
#include "sdkwrapper/brevanto/parampages/AnalysisPages.h"
#include "sdkwrapper/brevanto/parampages/DevicePages.h"
#include "sdkwrapper/brevanto/parampages/IpcPages.h"
#include "sdkwrapper/brevanto/parampages/SchedulePages.h"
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
    static const std::vector<PageRow> rows = {
        {429, "JsonPage", "MsgJsonTypeMsg", "", "", &make<JsonPage>},
        {502, "CSysInfBase", "MsgParamSystemBase", "502 803", "502 803", &make<CSysInfBase>},
        {505, "SysParamUSer", "MsgParamUser", "505", "505", &make<SysParamUSer>},
        {508, "VideoSet", "MsgParamColor", "508", "508", &make<VideoSet>},
        {524, "SysParamDst", "MsgParamGeneral", "524", "524", &make<SysParamDst>},
        {573, "ChLive", "MsgParamModifyLiving", "573", "573", &make<ChLive>},
        {714, "UserAF", "MsgParamIPCCameaFocusInfo", "714", "714", &make<UserAF>},
        {715, "LiveParam", "MsgParamPreviewCtrl", "715", "715", &make<LiveParam>},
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
        {Devlog::kPage, "Devlog", "MsgParamDevLog", "", "", &make<Devlog>},
    };
    return rows;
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
