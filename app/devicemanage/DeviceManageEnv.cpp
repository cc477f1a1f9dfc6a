#include "devicemanage/DeviceManageEnv.h"

#include "database/BvChannelAlarmConfigTable.h"
#include "settings/BvAppSettings.h"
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

void toastSuccess(const QString &text)
{
    if (toastSlot())
        toastSlot()(text);
    else
        Msg().setMsg(text, 1, false);
}

void setToastSink(std::function<void(const QString &)> sink)
{
    toastSlot() = std::move(sink);
}

void postAlarmLinkage(const QList<quint64> &channelIds, std::function<void()> done)
{
    std::function<void(bool)> answer;
    if (done)
        answer = [done](bool) { done(); };
    BvChannelAlarmConfigTable::postAddAlarmConfig(channelIds, answer);
}

bool edition(int flag)
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->isEdition(flag);
}

}  // namespace DeviceManageEnv
