// The page of this module: local recording, over the process's local recording service and the
// channels of the host's device registry.
#include "base/BvPageDescriptor.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceTreePort.h"
#include "localrecord/BvLocalRecordService.h"
#include "localrecordpage/LocalRecOperatModel.h"
#include "localrecordpage/bvLocalRecordSchedule.h"
#include "localrecordpage/bvLocalSetRecPath.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "tree/BvEquipmentModel.h"

namespace {

QWidget *makeLocalRecord(QWidget *parent, BvPageHost &host)
{
    BvLocalRecordService *service = BvLocalRecordService::instance();
    if (!service)
        return nullptr;
    BvEquipmentModel *registry = host.deviceRegistry();
    auto channels = [registry]() {
        QList<LocalRecChannel> out;
        DeviceTreePort *tree = DeviceTreePort::instance();
        if (!registry || !tree)
            return out;
        for (DeviceIteminfo *dev : registry->allDevices()) {
            QList<bvChannelData *> chs;
            tree->getChsForDev(quint64(dev->ID), chs, -1, 2);
            for (bvChannelData *c : chs) {
                LocalRecChannel r;
                r.id = c->m_id;
                r.devId = quint64(dev->ID);
                r.no = int(c->m_chNo);
                r.name = c->m_itemName;
                r.vendor = dev->FactoryType;
                r.devName = dev->Name;
                out << r;
            }
        }
        return out;
    };
    service->setChannelSource(channels);
    // Both tabs list only the channels the current user may schedule: the editor could otherwise
    // give another user's channel a strategy or take it away, which stops its recording.
    const auto mayRecord = [](const LocalRecChannel &c) {
        DeviceTreePort *tree = DeviceTreePort::instance();
        if (!tree)
            return false;
        QList<bvChannelData *> chs;
        tree->getChsForDev(c.devId, chs, -1, 2);
        for (bvChannelData *ch : chs)
            if (ch->m_id == c.id)
                return NodeSession::get().mayScheduleLocalRecord(ch);
        return false;
    };
    if (LocalRecOperatModel *model = LocalRecOperatModel::getLocalReModel())
        model->setChannelRight(mayRecord);
    const LocalRecChannelSource allowed = [channels, mayRecord] {
        QList<LocalRecChannel> out;
        for (const LocalRecChannel &c : channels())
            if (mayRecord(c))
                out << c;
        return out;
    };
    // Without a save path the user sets one first; the page opens only when that is saved. A path
    // stopped for want of room is set: the page opens and shows its channels waiting.
    if (!service->disks()->hasSavePath() && !bvLocalSetRecPath::ask(service, parent))
        return nullptr;
    return new bvLocalRecordSchedule(service, allowed, parent);
}

}  // namespace

BvPageList bvPages_localrecordpage()
{
    return {
        {10, "Local_Record", "home/Header/RecordTab", 1152, &makeLocalRecord, nullptr, nullptr,
         {"m_pBtnLocalRecord", 1152, "home/controlPanel/11_Record", 1, 4}, 667},
    };
}
