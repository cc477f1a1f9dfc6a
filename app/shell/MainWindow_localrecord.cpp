// The main window's part of local recording: the service starts with the windows (its first pass
// waits for the start-up repair), a full disk and a data folder's low volume show their toasts,
// the hot key switches the page's channels, and the close path ends every file before anything
// else goes.
#include "shell/MainWindow.h"
#include "shell/Model_ServiceLocator.h"
#include "shell/PageTable.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceTreePort.h"
#include "localrecord/BvLocalRecordService.h"
#include "localrecord/repairRecFile.h"
#include "localrecordpage/LocalRecOperatModel.h"
#include "localrecordpage/LocalRecShowModel.h"
#include "localrecordpage/bvLocalRecordSchedule.h"
#include "model/bvChannelData.h"
#include "settings/BvAppSettings.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeModel.h"
#include "users/BvSession.h"
#include "widgets/messages/Model_MsgHelper.h"

void MainWindow::startLocalRecording()
{
    BvLocalRecordService *service = BvLocalRecordService::instance();
    if (!service || !m_repair)
        return;
    BvEquipmentModel *registry = PageTable::host().deviceRegistry();
    service->setChannelSource([registry]() {
        QList<LocalRecChannel> out;
        DeviceTreePort *tree = DeviceTreePort::instance();
        if (!registry || !tree)
            return out;
        for (DeviceIteminfo *dev : registry->allDevices()) {
            QList<bvChannelData *> chs;
            tree->getChsForDev(quint64(dev->ID), chs, -1, 2);
            for (bvChannelData *c : chs)
                out << LocalRecChannel{c->m_id, quint64(dev->ID), int(c->m_chNo), c->m_itemName, dev->FactoryType, quint64(-1), false, dev->Name};
        }
        return out;
    });
    BvLocalRecordOperator *recorder = BvLocalRecordOperator::getLocalRecOperator();
    // A device's logout ends its channels' files at once; each device is watched once.
    const auto watchLogout = [recorder](DeviceIteminfo *dev) {
        if (!dev || dev->property("bvLocalRecLogout").toBool())
            return;
        dev->setProperty("bvLocalRecLogout", true);
        connect(dev, &DeviceIteminfo::DevLogout, recorder, [recorder](qulonglong devId, int channel) {
            if (channel == -1)
                recorder->recvDevLogout(devId);
        });
    };
    if (registry) {
        for (DeviceIteminfo *dev : registry->allDevices())
            watchLogout(dev);
        connect(registry, &BvEquipmentModel::addDev, recorder, watchLogout);
    }
    // A channel deleted from the tree (alone or with its device) stops recording and leaves the
    // record manager's table and the strategy editor's; its files and rows stay.
    if (bvTreeModel *tree = Model_ServiceLocator::getGroupModel())
        tree->hooks().stopLocalRecord = [recorder](bvChannelData *c) {
            recorder->stopRecordForDelChannel(c->m_id);
            if (LocalRecOperatModel *model = LocalRecOperatModel::getLocalReModel())
                model->removeitem(c->m_id);
            if (LocalRecShowModel *shown = LocalRecShowModel::getRecShowModel())
                shown->removeitem(c->m_id);
        };
    m_repair->heldFiles = [recorder] { return recorder->openFiles(); };
    m_repair->followSavePaths([service] { return service->disks()->savePaths(); },
                              [] {
                                  const BvAppSettings *settings = BvAppSettings::instance();
                                  return settings ? settings->getRecordPath(BvSession::loginType) : QString();
                              });
    connect(m_repair, &repairRecFile::sendRepairFishToUI, service, &BvLocalRecordService::repairDone);
    // The windows may be made again (another user): one toast connection only.
    disconnect(service, &BvLocalRecordService::allSavePathsFull, this, nullptr);
    connect(service, &BvLocalRecordService::allSavePathsFull, this, [] { Msg() << LoadStringFromID(1125); });
    disconnect(service, &BvLocalRecordService::recordingResumed, this, nullptr);
    connect(service, &BvLocalRecordService::recordingResumed, this,
            [](const QString &path) { Msg() << LoadStringFromID(12871).arg(path); });
    disconnect(service, &BvLocalRecordService::diskFullReq, this, nullptr);
    connect(service, &BvLocalRecordService::diskFullReq, this, &MainWindow::diskFullResponse);
    service->start();
    // The tree's channels carry their stored schedules (when the tree was built before this).
    if (bvTreeModel *tree = Model_ServiceLocator::getGroupModel())
        tree->initTreeForRecordStategyIDs(Model_ServiceLocator::localRecordSchedules());
}

void MainWindow::stopLocalRecording()
{
    if (BvLocalRecordService *service = BvLocalRecordService::instance())
        service->shutdown();
}

void MainWindow::localRecordHotKey()
{
    if (bvLocalRecordSchedule *page = bvLocalRecordSchedule::openPage())
        page->OpenOrCloseRecordSchedule();
}
