// Alarms of a device logged in to the simulator reach the hot spots of an open map: a motion
// report blinks its spot's motion label (and no other spot) soon after the alarm list took it,
// the end report blanks it, and clearing the alarm list or the map's Clear alarms stops it.
#include "DeviceObjectFixture.h"
#include "AlarmTreeHooks.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/AlarmDeviceHooks.h"
#include "alarm/DevMsgDistributor.h"
#include "alarm/alarm_tablemodel.h"
#include "base/XmlLanguage.h"
#include "database/bvChannelAlarm.h"
#include "database/bvDatabaseSetup.h"
#include "emap/BvEditEmapWidget.h"
#include "emap/BvEmap.h"
#include "emap/BvEmapTables.h"
#include "emap/Widget_emap_Object.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>

#include <memory>

namespace emap_alarm_sim_test {

class EmapAlarmSimTest : public device_object_test::DeviceObjectTest
{
protected:
    void SetUp() override
    {
        DeviceObjectTest::SetUp();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        bvChannelAlarm::clear();
        alarm_tree_hooks::install(tree);
        list = std::make_unique<alarm_tablemodel>();
        service = std::make_unique<DevMsgDistributor>();
        DevMsgDistributor::setServiceInstance(service.get());
        AlarmDeviceHooks::install([](const EagerAlarm &) { return true; });
    }
    void TearDown() override
    {
        editor.reset();
        DeviceObjectTest::TearDown();
        DevMsgDistributor::setServiceInstance(nullptr);
        service.reset();
        list.reset();
        AlarmCentreHooks::get() = AlarmCentreHooks();
        bvChannelAlarm::clear();
    }
    // A map with a hot spot for each of the device's channels, open in an editor.
    void openMapOfChannels()
    {
        const QString picture = m_dir.filePath(QStringLiteral("plan.png"));
        QImage(400, 300, QImage::Format_RGB32).save(picture, "PNG");
        map = std::make_unique<BvEmap>(QStringLiteral("plan"), picture);
        ASSERT_TRUE(BvEmapTable().addEmapForPath(map.get()));
        for (bvChannelData *c : qAsConst(tree.owned)) {
            BvEmapObject o;
            o.Type = BvEmapObject::HotSpot;
            o.EmapID = map->ID;
            o.ChannelID = c->m_id;
            o.CoordinateX = 20 + 40 * double(c->m_chNo);
            o.CoordinateY = 50;
            ASSERT_TRUE(BvEmapObjectTable().addEmapObject(&o));
        }
        editor = std::make_unique<BvEditEmapWidget>();
        editor->resize(800, 600);
        editor->init(map.get(), 800, 600);
        ASSERT_EQ(editor->objectWidgets().size(), tree.owned.size());
    }
    Widget_emap_Object *spotOf(int chNo) const
    {
        for (Widget_emap_Object *w : editor->objectWidgets())
            for (bvChannelData *c : tree.owned)
                if (c->m_chNo == quint64(chNo) && w->getEmapObject()->ChannelID == c->m_id)
                    return w;
        return nullptr;
    }

    std::unique_ptr<alarm_tablemodel> list;
    std::unique_ptr<DevMsgDistributor> service;
    std::unique_ptr<BvEmap> map;
    std::unique_ptr<BvEditEmapWidget> editor;
};

}  // namespace emap_alarm_sim_test

using emap_alarm_sim_test::EmapAlarmSimTest;

TEST_F(EmapAlarmSimTest, AMotionReportBlinksItsSpotUntilItEndsOrIsCleared)
{
    ASSERT_TRUE(openMain());
    bvDatabaseSetup::repairBase(&BvEmapObjectTable::repairEmapObjTable);
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--control", "--alarm-chns", "--channels", "3"}));
    DeviceIteminfo *d = device(sim.port(), QStringLiteral("123456"));
    d->login(false, true);
    ASSERT_TRUE(waitFor([&] { return d->m_nLoginStatus == 1 && tree.byDevice.value(7).size() == 3; }));
    quint64 next = 500;
    for (bvChannelData *c : qAsConst(tree.owned))
        c->m_id = next++;
    openMapOfChannels();
    ASSERT_FALSE(HasFatalFailure());
    QSignalSpy listed(list.get(), &alarm_tablemodel::sendAlarmInfoForEmap);

    // Motion on channel 1: its spot's motion label shows and blinks, the others stay dark.
    ASSERT_TRUE(sim.control("report 191 mask=0x2 state=0x2"));
    ASSERT_TRUE(listed.wait(10000));
    QElapsedTimer sinceListed;
    sinceListed.start();
    BvLabelForAlarm *motion = spotOf(1)->labelForType(0);
    ASSERT_TRUE(waitFor([&] { return motion->isBlinking(); }, 1000)) << "within a second of the alarm list";
    EXPECT_LE(sinceListed.elapsed(), 1000);
    EXPECT_FALSE(motion->isHidden());
    for (int other : {0, 2})
        EXPECT_TRUE(spotOf(other)->labelForType(0)->isHidden()) << other;
    // The blink turns the icon on and off.
    const bool shown = motion->iconShown();
    ASSERT_TRUE(waitFor([&] { return motion->iconShown() != shown; }, 2000));

    // The end report blanks it.
    ASSERT_TRUE(sim.control("report 191 mask=0x2 state=0x0"));
    ASSERT_TRUE(waitFor([&] { return !motion->isBlinking(); }, 10000));
    EXPECT_FALSE(motion->iconShown());

    // A new alarm, then the map's Clear alarms: hidden and still.
    ASSERT_TRUE(sim.control("report 191 mask=0x4 state=0x4"));
    BvLabelForAlarm *second = spotOf(2)->labelForType(0);
    ASSERT_TRUE(waitFor([&] { return second->isBlinking(); }, 10000));
    editor->clearAllAlarm();
    EXPECT_TRUE(second->isHidden());
    EXPECT_FALSE(second->isBlinking());

    // And once more through the alarm list's own clear.
    ASSERT_TRUE(sim.control("report 191 mask=0x1 state=0x1"));
    BvLabelForAlarm *first = spotOf(0)->labelForType(0);
    ASSERT_TRUE(waitFor([&] { return first->isBlinking(); }, 10000));
    list->clearList();
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(first->isBlinking());
}
