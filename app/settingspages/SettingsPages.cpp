// The page of this module: the system settings.
#include "base/BvPageDescriptor.h"
#include "settingspages/Widget_Config.h"

namespace {

QWidget *makeSystemSettings(QWidget *parent, BvPageHost &)
{
    return new Widget_Config(parent);
}

}  // namespace

BvPageList bvPages_settingspages()
{
    return {
        {11, "System_Config", "home/Header/SystemTab", 279, &makeSystemSettings, nullptr, nullptr,
         {"m_pBtnSystemConfig", 655, "home/controlPanel/12_Config", 1, 6}, 668},
    };
}
