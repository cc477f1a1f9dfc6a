#include "devicemanage/DeviceManageEnv.h"

#include "base/BvDelivery.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "settings/BvAppSettings.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QPointer>

namespace DeviceManageEnv {
namespace {

QPointer<BvEquipmentModel> &registrySlot()
{
    static QPointer<BvEquipmentModel> r;
    return r;
}

std::function<int(Dialog_Base *)> &runnerSlot()
{
    static std::function<int(Dialog_Base *)> r;
    return r;
}

std::function<void(const QString &)> &toastSlot()
{
    static std::function<void(const QString &)> s;
    return s;
}

}  // namespace

BvEquipmentModel *registry()
{
    return registrySlot().data();
}

void setRegistry(BvEquipmentModel *registry)
{
    registrySlot() = registry;
}

int runModal(Dialog_Base *frame)
{
    if (runnerSlot())
        return runnerSlot()(frame);
    frame->setWindowModality(Qt::ApplicationModal);
    frame->raise();
    return frame->exec();
}

void setModalRunner(std::function<int(Dialog_Base *)> runner)
{
    runnerSlot() = std::move(runner);
}

void toast(const QString &text)
{
    if (toastSlot())
        toastSlot()(text);
    else
        Msg() << text;
}

void setToastSink(std::function<void(const QString &)> sink)
{
    toastSlot() = std::move(sink);
}

void postAlarmLinkage(const QList<quint64> &channelIds, std::function<void()> done)
{
    bvTreeModel *tree = bvTreeServices::treeModel();
    auto linkage = tree ? tree->hooks().addAlarmLinkage : nullptr;
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->postSqlexec([channelIds, linkage, done](bvDataBase *db) {
        if (db && db->isOpen() && linkage && !channelIds.isEmpty()) {
            const bool began = db->beginTransaction();
            linkage(db, channelIds);
            if (began)
                db->commitTransaction();
        }
        if (done)
            BvDelivery::run(done);
    });
}

bool edition(int flag)
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->isEdition(flag);
}

}  // namespace DeviceManageEnv
