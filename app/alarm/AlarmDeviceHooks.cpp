#include "alarm/AlarmDeviceHooks.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/BvAlarmLogWriter.h"
#include "alarm/DevMsgDistributor.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvNodeEnv.h"

#include <QDateTime>

namespace AlarmDeviceHooks {

namespace {

DateTime nowRecord()
{
    return toDateTime(AlarmCentreHooks::now());
}

// The tree nodes' channel alarms go to the distributor.
class AlarmNodeDistributor final : public NodeAlarms
{
public:
    void distributeAlarm(DeviceIteminfo *dev, int code, quint64 chNo, int state) override
    {
        if (DevMsgDistributor *d = DevMsgDistributor::serviceInstance())
            d->distributeAlarm(dev, code, chNo, state, nowRecord());
    }
};

}  // namespace

// The alarm centre's answers to the device objects.
class AlarmDevicePort final : public DeviceAlarmPort
{
public:
    std::function<bool(const EagerAlarm &)> urgent;

    void distributeAlarm(DeviceIteminfo *dev, int code, quint64 chNo, int state, const DateTime &t) override
    {
        if (DevMsgDistributor *d = DevMsgDistributor::serviceInstance())
            d->distributeAlarm(dev, code, chNo, state, t);
    }
    void insertJsonAlarmData(DeviceIteminfo *dev, const QByteArray &json) override
    {
        if (DevMsgDistributor *d = DevMsgDistributor::getmsgDistributor())
            d->insertJsonAlarmData(dev, json);
    }
    void updatePreviewDrawPic(DeviceIteminfo *dev, int code, quint64 chNo, int state, const DateTime &t) override
    {
        if (DevMsgDistributor *d = DevMsgDistributor::getmsgDistributor())
            d->updatePreviewDrawPic(dev, code, chNo, state, t);
    }
    void distributeHDDAlarm(DeviceIteminfo *dev, int code, int state, const DateTime &t) override
    {
        if (DevMsgDistributor *d = DevMsgDistributor::getmsgDistributor())
            d->distributeHDDAlarm(dev, code, state, t);
    }
    void videoLossRsp(DeviceIteminfo *dev, int chNo, bool lost) override
    {
        if (DevMsgDistributor *d = DevMsgDistributor::getmsgDistributor())
            d->videoLossRsp(dev, chNo, lost);
    }
    void urgentAlarm(const QStringList &row) override
    {
        if (urgent && row.size() >= 4)
            urgent({row[0], row[1], row[2], row[3]});
    }
    // A disk status, where the urgent popup exists: its entry, its log row and, with edition
    // flag 33, the device-exception sound.
    bool addHddAlarm(DeviceIteminfo *dev, const QString &time, const QString &text) override
    {
        if (AlarmCentreHooks::singleDeviceLogin() || !urgent)
            return false;
        if (!urgent({time, dev ? dev->Name : QString(), LoadStringFromID(71), text}))
            return false;
        // The log row carries the time its popup row shows: the disk report's own time, the
        // status notice's "yyyy-MM-dd hh:mm:ss" or the disk-change notice's text date. A time in
        // none of these forms could not be found by time, so it takes the present.
        QDateTime reported = QDateTime::fromString(time, QStringLiteral("MM-dd-yyyy HH:mm:ss"));
        if (!reported.isValid())
            reported = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!reported.isValid())
            reported = QDateTime::fromString(time, Qt::TextDate);
        BvAlarmLogWriter::addAlarmLog_dev(dev, 21, reported.isValid() ? reported : AlarmCentreHooks::now(), text);
        const AlarmCentreHooks &h = AlarmCentreHooks::get();
        if (DeviceObjectServices::settings().editionFlag(33) && h.playSound)
            h.playSound(h.soundFile ? h.soundFile(QStringLiteral("sound/deviceexception")) : QString());
        return true;
    }
};

void install(std::function<bool(const EagerAlarm &)> urgent)
{
    static AlarmDevicePort port;
    port.urgent = std::move(urgent);
    DeviceObjectServices::install(&port);
    static AlarmNodeDistributor distributor;
    NodeAlarms::install(&distributor);
}

}  // namespace AlarmDeviceHooks
