// The alarm list's reader of a device's JSON alarm report over device-chosen bytes: the entry
// it becomes (its device log event and row) and the list it joins, through one cycle. The list
// is emptied after every input: one that had grown to its 500 entries made each later input
// cost about 18 ms under ASan, and an input's path does not depend on the inputs before it.
#include "alarm/AlarmCentreHooks.h"
#include "alarm/DevMsgDistributor.h"
#include "alarm/alarm_modelitem.h"
#include "alarm/alarm_tablemodel.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"

#include <QCoreApplication>
#include <QStandardItem>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_alarm_reports";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    static DeviceIteminfo *dev = [] {
        auto *d = new DeviceIteminfo(false, nullptr);
        d->ID = 1;
        d->Name = QStringLiteral("dev");
        return d;
    }();
    static bvChannelData *ch = [] {
        auto *c = new bvChannelData;
        c->m_id = 100;
        c->m_deviceID = 1;
        return c;
    }();
    static alarm_tablemodel *list = alarm_tablemodel::getATModel();
    static DevMsgDistributor *dist = new DevMsgDistributor;
    static bool hooked = [] {
        AlarmCentreHooks &h = AlarmCentreHooks::get();
        h.loginType = [] { return 1; };  // no log rows: no database in this process
        h.channelsOf = [](DeviceIteminfo *, quint64 no) { return no == 0 ? QList<bvChannelData *>{ch} : QList<bvChannelData *>{}; };
        h.channelByKey = [](quint64) { return ch; };
        return true;
    }();
    (void)app;
    (void)hooked;
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    AlarmCache c;
    c.alarmType = ALARM_JSON_REPORT;
    c.jsonData = text;
    alarm_modelitem entry(dev, c, 0);
    qDeleteAll(entry.toRowItems());  // the cells are the caller's
    dist->insertJsonAlarmData(dev, text);
    dist->processAlarmCache();
    if (list->entryCount() > 0)
        list->clearList();
    return 0;
}
