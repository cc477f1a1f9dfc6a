#include "alarm/AlarmDeviceHooks.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/BvAlarmLogWriter.h"
#include "alarm/DevMsgDistributor.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectPorts.h"
#include "model/bvNodeEnv.h"

namespace AlarmDeviceHooks {

namespace {

DateTime nowRecord()
{
    return toDateTime(AlarmCentreHooks::now());
}

}  // namespace

void install(std::function<bool(const EagerAlarm &)> urgent)
{
    DeviceObjectServices &s = DeviceObjectServices::get();
    s.distributeAlarm = [](DeviceIteminfo *dev, int code, quint64 chNo, int state, const DateTime &t) {
        if (DevMsgDistributor *d = DevMsgDistributor::serviceInstance())
            d->distributeAlarm(dev, code, chNo, state, t);
    };
    s.insertJsonAlarmData = [](DeviceIteminfo *dev, const QByteArray &json) {
        if (DevMsgDistributor *d = DevMsgDistributor::getmsgDistributor())
            d->insertJsonAlarmData(dev, json);
    };
    s.updatePreviewDrawPic = [](DeviceIteminfo *dev, int code, quint64 chNo, int state, const DateTime &t) {
        if (DevMsgDistributor *d = DevMsgDistributor::getmsgDistributor())
            d->updatePreviewDrawPic(dev, code, chNo, state, t);
    };
    s.distributeHDDAlarm = [](DeviceIteminfo *dev, int code, int state, const DateTime &t) {
        if (DevMsgDistributor *d = DevMsgDistributor::getmsgDistributor())
            d->distributeHDDAlarm(dev, code, state, t);
    };
    s.videoLossRsp = [](DeviceIteminfo *dev, int chNo, bool lost) {
        if (DevMsgDistributor *d = DevMsgDistributor::getmsgDistributor())
            d->videoLossRsp(dev, chNo, lost);
    };
    s.urgentAlarm = [urgent](const QStringList &row) {
        if (urgent && row.size() >= 4)
            urgent({row[0], row[1], row[2], row[3]});
    };
    bvNodeEnv::get().distributeAlarm = [](DeviceIteminfo *dev, int code, quint64 chNo, int state) {
        if (DevMsgDistributor *d = DevMsgDistributor::serviceInstance())
            d->distributeAlarm(dev, code, chNo, state, nowRecord());
    };
    // A disk status, where the urgent popup exists: its entry, its log row and, with edition
    // flag 33, the device-exception sound.
    DeviceObjectPorts::get().addHddAlarm = [urgent](DeviceIteminfo *dev, const QString &time, const QString &text) {
        if (AlarmCentreHooks::singleDeviceLogin() || !urgent)
            return false;
        if (!urgent({time, dev ? dev->Name : QString(), LoadStringFromID(71), text}))
            return false;
        BvAlarmLogWriter::addAlarmLog_dev(dev, 21, AlarmCentreHooks::now(), text);
        const DeviceObjectServices &s = DeviceObjectServices::get();
        const AlarmCentreHooks &h = AlarmCentreHooks::get();
        if (s.editionFlag && s.editionFlag(33) && h.playSound)
            h.playSound(h.soundFile ? h.soundFile(QStringLiteral("sound/deviceexception")) : QString());
        return true;
    };
}

}  // namespace AlarmDeviceHooks
