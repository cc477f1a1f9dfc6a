/*
 * Fakes the surroundings of the alarm list so a test can drive it without real devices or a real
 * clock. SetUp points the process-wide hooks at the fixture's own fields, then builds the list;
 * code under test that calls a hook therefore reads whatever the test last put in those fields.
 * Tests add devices, feed alarms made by cache() or the distributor, move the clock, and read
 * results back through cell() and alarmDb().
 */
#pragma once
// What the alarm centre's tests share: a few devices and channels the hooks answer from, a clock
// the test moves, the one alarm list made fresh per test, and the "Alarm" database opened from
// the run folder's template.
#include "common/TestSupport.h"
#include "database/DatabaseFixture.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/DevMsgDistributor.h"
#include "alarm/alarm_modelitem.h"
#include "alarm/alarm_tablemodel.h"
#include "base/XmlLanguage.h"
#include "database/DataBaseWrap.h"
#include "database/bvChannelAlarm.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "common/NodeTestServices.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Failures show texts as text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace alarm_test {

// Milliseconds are dropped, so times that differ only within one second give equal records.
inline DateTime record(const QDateTime &t)
{
    DateTime d;
    d.year = uint16_t(t.date().year());
    d.month = uint8_t(t.date().month());
    d.day = uint8_t(t.date().day());
    d.hour = uint8_t(t.time().hour());
    d.minute = uint8_t(t.time().minute());
    d.second = uint8_t(t.time().second());
    return d;
}

class AlarmTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        // The linkage rows are static and would otherwise carry over from one test to the next.
        bvChannelAlarm::clear();
        // Twenty seconds before midnight: a test that adds 20 s lands on 2026-03-09 00:00:00.
        clock = QDateTime(QDate(2026, 3, 8), QTime(23, 59, 40));
        AlarmCentreHooks &h = AlarmCentreHooks::get();
        // Start from default hooks, so that a hook set by an earlier test cannot remain; this must
        // come before the assignments below.
        h = AlarmCentreHooks();
        h.loginType = [this] { return loginType; };
        h.clock = [this] { return clock; };
        h.currentUserId = [] { return qint64(3); };
        h.channelsOf = [this](DeviceIteminfo *dev, quint64 chNo) {
            QList<bvChannelData *> out;
            for (const auto &c : channels)
                if (c->m_deviceID == quint64(dev->ID) && c->m_chNo == chNo)
                    out.append(c.get());
            return out;
        };
        // With loginType 0 the key is the channel ID, otherwise the channel number. Numbers repeat
        // between devices, so the first channel added wins: key 0 finds device 1's channel even if
        // device 2 has one too.
        h.channelByKey = [this](quint64 key) -> bvChannelData * {
            for (const auto &c : channels)
                if ((loginType ? c->m_chNo : c->m_id) == key)
                    return c.get();
            return nullptr;
        };
        bvtest::nodeServices().deviceByIdFn = [this](quint64 id) -> DeviceIteminfo * {
            for (const auto &d : devices)
                if (quint64(d->ID) == id)
                    return d.get();
            return nullptr;
        };
        list = std::make_unique<alarm_tablemodel>();
        ASSERT_EQ(alarm_tablemodel::getATModel(), list.get());
    }
    void TearDown() override
    {
        list.reset();
        // The hooks capture this fixture, which gtest destroys after each test, so they must not
        // outlive it.
        AlarmCentreHooks::get() = AlarmCentreHooks();
        bvtest::nodeServices().deviceByIdFn = nullptr;
        channels.clear();
        devices.clear();
        bvChannelAlarm::clear();
        DatabaseTest::TearDown();
    }

    // A device with `count` channels numbered from 0; channel IDs are device ID * 100 + number.
    DeviceIteminfo *addDevice(qint64 id, int count, const QString &name, int devType = 3)
    {
        auto d = std::make_unique<DeviceIteminfo>(false, nullptr);
        d->ID = id;
        d->GroupID = quint64(id * 10);
        d->Name = name;
        d->DevType = devType;
        for (int i = 0; i < count; ++i) {
            auto c = std::make_unique<bvChannelData>();
            // For device 2 and i = 1 this gives ID 201, number 1, group 20 and name "CH2". More
            // than 100 channels would run into the next device's IDs.
            c->m_id = quint64(id * 100 + i);
            c->m_chNo = quint64(i);
            c->m_deviceID = quint64(id);
            c->m_groupID = quint64(id * 10);
            c->setTreeItemName(QStringLiteral("CH%1").arg(i + 1));
            channels.push_back(std::move(c));
        }
        devices.push_back(std::move(d));
        // The pointer stays valid as more devices are added, since the vector moves only the
        // owning pointers.
        return devices.back().get();
    }
    AlarmCache cache(int code, quint64 ch, int status) const
    {
        AlarmCache c;
        ALARM_TYPE k = ALARM_MOTION;
        // The result is ignored: a code that maps to no kind leaves k as motion.
        AlarmCodes::setAlarmType(code, k);
        c.alarmType = k;
        c.channel = ch;
        c.status = status;
        c.time = record(clock);
        return c;
    }
    QString cell(int row, int column) const
    {
        const QStandardItem *i = list->model()->item(row, column);
        return i ? i->text() : QStringLiteral("<none>");
    }
    static QString alarmDb(const QString &sql)
    {
        DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec({});
        return dbScalar(QStringLiteral("Alarm"), sql);
    }

    int loginType = 0;
    QDateTime clock;
    std::vector<std::unique_ptr<DeviceIteminfo>> devices;
    std::vector<std::unique_ptr<bvChannelData>> channels;
    std::unique_ptr<alarm_tablemodel> list;
};

}  // namespace alarm_test
