#include "settings/GlobalArg.h"

#include "settings/ProcessValue.h"

namespace {
struct ProgramNameTag;
struct SettingPathTag;
struct StatusPathTag;
struct CompanyNameTag;
struct PlayBackWndTag;
}  // namespace

namespace GlobalArg {

QString *programName() { return ProcessValue<QString, ProgramNameTag>::get(); }
QString *settingConfigPath() { return ProcessValue<QString, SettingPathTag>::get(); }
QString *statusConfigPath() { return ProcessValue<QString, StatusPathTag>::get(); }
QString *companyName() { return ProcessValue<QString, CompanyNameTag>::get(); }
int *supportPlayBackWnd()
{
    return ProcessValue<int, PlayBackWndTag>::get([] { return new int(0); });
}

}  // namespace GlobalArg
