#include "devicemanage/DevicePwdFlowBase.h"

#include "database/BvEquipmentTable.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QJsonArray>

namespace {
constexpr int kDevicePwdFlowTimeoutSec = 20;
}

DevicePwdFlowBase::DevicePwdFlowBase(QWidget *dialogParent, QObject *parent)
    : QObject(parent), m_dialogParent(dialogParent)
{
}

bool DevicePwdFlowBase::begin(DeviceIteminfo *device)
{
    ++m_run;
    m_device = device;
    if (device && device->http())
        return true;
    finish(false);
    return false;
}

bool DevicePwdFlowBase::post(const QString &path, const QJsonObject &body, int index, ReplySignal signal,
                             const std::function<void(const QJsonObject &, int)> &receiver)
{
    DeviceIteminfo *d = m_device;
    if (!d || !d->http())
        return false;
    // One reply per request, and only while its run is the current one: a flow started again
    // never counts the answers of the run before.
    auto link = std::make_shared<QMetaObject::Connection>();
    const int run = m_run;
    *link = connect(d, signal, this, [this, link, run, index, receiver](int replyIndex, QJsonObject reply, int result) {
        if (replyIndex != index)
            return;
        disconnect(*link);
        if (run == m_run)
            receiver(reply, result);
    });
    d->http()->postAPI(path, body, index, kDevicePwdFlowTimeoutSec, -1);
    return true;
}

int DevicePwdFlowBase::exec(Dialog_Base &frame)
{
    return runDialog ? runDialog(frame) : frame.exec();
}

void DevicePwdFlowBase::storePassword(const QString &password)
{
    DeviceIteminfo *d = m_device;
    if (!d)
        return;
    d->Password = password;
    if (storeDevice)
        storeDevice(d);
    else
        BvEquipmentTable().modifyDevice(*d, this);
}

void DevicePwdFlowBase::reloginDevice()
{
    if (DeviceIteminfo *d = m_device) {
        if (relogin)
            relogin(d);
        else
            d->ResetDelayLogin();
    }
}

void DevicePwdFlowBase::finish(bool stored)
{
    emit ended(stored);
}

bool DevicePwdFlowBase::succeeded(const QJsonObject &reply)
{
    if (reply.value(QLatin1String("result")).toString() == QLatin1String("success"))
        return true;
    Msg() << reply.value(QLatin1String("reason")).toString();
    return false;
}

bool DevicePwdFlowBase::accepted(const QJsonObject &reply, int result, const char *what)
{
    if (result != 0) {
        qDebug() << what << "not answered, result" << result;
        finish(false);
        return false;
    }
    if (!succeeded(reply)) {
        finish(false);
        return false;
    }
    return true;
}

QJsonObject DevicePwdFlowBase::keyRequest(const char *type)
{
    return QJsonObject{{"version", "1.0"}, {"data", QJsonObject{{"type", QJsonArray{QLatin1String(type)}}}}};
}

QJsonObject DevicePwdFlowBase::keyItem(const QJsonObject &reply)
{
    return reply.value(QLatin1String("data")).toObject().value(QLatin1String("Key_lists")).toArray().at(0).toObject();
}
