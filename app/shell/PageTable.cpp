#include "shell/PageTable.h"

#include "devicemanage/BvEquipmentmanagement.h"
#include "preview/CruiseSetting.h"
#include "settingspages/Widget_Config.h"
#include "shell/Model_ServiceLocator.h"
#include "users/BvCurUserRight.h"
#include "userpages/Widget_Account_Table.h"

#include <iterator>

// The live-view page with its services (MainWindow_liveview.cpp).
QWidget *makeLiveViewPage(QWidget *parent);

namespace PageTable {
namespace {

template <typename Page>
QWidget *make(QWidget *parent)
{
    return new Page(parent);
}

// The device management page acts on the locator's device registry.
QWidget *makeDeviceManagement(QWidget *parent)
{
    return new BvEquipmentmanagement(parent, Model_ServiceLocator::getDevicesModel());
}

// Id 14 has a name but no page.
const Row kRows[] = {
    {0, "Mainview", "home/Header/MainViewTab", 132, &makeLiveViewPage, nullptr},
    {1, "Remote_PlayBack", "home/Header/RemotePBTab", 216, nullptr, nullptr},
    {2, "Local_PlayBack", "home/Header/LocalPBTab", 1148, nullptr, nullptr},
    {3, "Local_Log", "home/Header/LogTab", 744, nullptr, &BvCurUserRight::isPermissionLogOP},
    {4, "File_Management", "home/Header/FileTab", 650, nullptr, nullptr},
    {5, "Face_ID", "home/Header/HumanTab", 651, nullptr, &BvCurUserRight::isPermissionFaceOP},
    {6, "Device_Management", "home/Header/DeviceTab", 919, &makeDeviceManagement, &BvCurUserRight::isPermissionDevice},
    {7, "Alarm_Config", "home/Header/AlarmConfigTab", 652, nullptr, &BvCurUserRight::isPermissionAlrmConfig},
    {8, "Cruise_Setting", "home/Header/CruiseTab", 653, &make<CruiseSetting>, nullptr},
    {9, "Account_Management", "home/Header/AccountTab", 654, &make<Widget_Account_Table>, nullptr},
    {10, "Local_Record", "home/Header/RecordTab", 1152, nullptr, nullptr},
    {11, "System_Config", "home/Header/SystemTab", 279, &make<Widget_Config>, nullptr},
    {12, "Intelligent_Search", "home/Header/IntelligentTab", 656, nullptr, nullptr},
    {13, "Emap_Config", "home/Header/MapTab", 1236, nullptr, &BvCurUserRight::isPermissionEmapOP},
    {14, "Car_ID", nullptr, 0, nullptr, nullptr},
    {15, "AI_Search", "home/Header/AI_Search", 1677, nullptr, &BvCurUserRight::isPermissionAISearchOP},
    {16, "Face_Attendance", "home/Header/Attendance", 1269, nullptr, &BvCurUserRight::isPermissionAttendanceOP},
    {17, "Repeat_Visitors", "home/Header/Repeat_Visitors", 1270, nullptr, nullptr},
    {18, "Face_Config", "home/Header/FaceTab", 1523, nullptr, &BvCurUserRight::isPermissionAIConfigOP},
    {19, "Data_Analysis", "home/Header/Data_Analysis", 1678, nullptr, &BvCurUserRight::isPermissionDataAnalyzeOP},
    {20, "AI_Scene", "home/Header/SceneTab", 1679, nullptr, &BvCurUserRight::isPermissionAISceneOP},
    {21, "Topology_Management", "home/Header/TopologyTab", 1851, nullptr, &BvCurUserRight::isPermissionTopologyOP},
};

}  // namespace

const Row *row(int id)
{
    for (const Row &r : kRows) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

bool allowed(const Row &row, const BvCurUserRight *rights)
{
    return !row.right || !rights || (rights->*row.right)();
}

}  // namespace PageTable
