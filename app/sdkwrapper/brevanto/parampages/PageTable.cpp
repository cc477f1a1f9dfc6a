#include "sdkwrapper/brevanto/parampages/PageTable.h"

#include "sdkwrapper/brevanto/DeviceManager/Devlog.h"
#include "sdkwrapper/brevanto/DeviceManager/JsonPage.h"
#include "sdkwrapper/brevanto/DeviceManager/SysParamUSer.h"
#include "sdkwrapper/brevanto/parampages/Pages.h"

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
