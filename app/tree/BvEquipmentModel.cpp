#include "tree/BvEquipmentModel.h"

#include "database/DbAnswer.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"

BvEquipmentModel::BvEquipmentModel(QObject *parent) : QObject(parent)
{
    bvNodeEnv &env = bvNodeEnv::get();
    env.deviceById = [this](quint64 id) { return getDevItemByID(id); };
    env.deviceByGroup = [this](quint64 groupId) { return getDevItemByGrpID(groupId); };
}

BvEquipmentModel::~BvEquipmentModel()
{
    bvNodeEnv &env = bvNodeEnv::get();
    env.deviceById = nullptr;
    env.deviceByGroup = nullptr;
    qDeleteAll(m_devices);
}

void BvEquipmentModel::InitData(QObject *receiver) { DbAnswer::post(receiver, 1030, DbAnswer::kOpFullLoad); }

void BvEquipmentModel::addDeviceInfo(DeviceIteminfo *device, bool)
{
    if (!device)
        return;
    device->setParent(this);
    m_devices.insert(quint64(device->ID), device);
    m_byGroup.insert(device->GroupID, device);
}
