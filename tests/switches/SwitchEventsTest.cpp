// The switches' alarm events: rows and port states from the reports, the shown switch's rows
// newest first, check states and clearing, and the rows kept in TSwitchAlarmEvent.
#include "database/DatabaseFixture.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "devices/DeviceIteminfo.h"
#include "switches/bvEventHandlingModel.h"
#include "switches/bvSwitchAlarmEventTable.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Builds one element of a report's port_alarm list. The port name is the same "x" for each port,
// so the "Port:Eth3" and "Port:G1" texts expected below cannot come from it. A null poe or link
// value stands for a state the element does not report.
QJsonObject port(int p, const char *category, QJsonValue poe, QJsonValue link)
{
    return QJsonObject{{"port", p}, {"port_name", "x"}, {"port_category", category}, {"poe_state", poe}, {"link_state", link}};
}

// Wraps the alarms as one entry of alarm_list with a single time, so the system and port rows of
// one call share that time. Leaving out the last argument gives an empty system_alarm list.
QJsonObject report(bool first, const QString &time, QJsonArray ports, QJsonArray system = {})
{
    return QJsonObject{{"data", QJsonObject{{"first_flag", first},
                                            {"alarm_list", QJsonArray{QJsonObject{{"time", time}, {"system_alarm", system},
                                                                                  {"port_alarm", ports}}}}}}};
}

// A model with its own stand-ins for the devices, the toast and the table.
struct Harness
{
    // The service lambdas capture this and read the members when they are called, so a test can
    // change edition, saveOk or stored after construction. For the same reason a Harness must stay
    // where it was built: in a copy the lambdas would still point at the first object.
    Harness()
    {
        dev.ID = 11;
        dev.Name = "Core";
        other.ID = 12;
        bvEventHandlingModel::Services s;
        // Any id other than 11 and 12 gives null, as for a switch that is not configured.
        s.deviceById = [this](quint64 id) { return id == 11 ? &dev : id == 12 ? &other : nullptr; };
        s.toastEdition = [this] { return edition; };
        s.toast = [this](const QString &) { ++toasts; };
        s.load = [this] { return stored; };
        // The rows are recorded even when saveOk makes the call report failure, so a filled saved
        // map alone does not show that the save succeeded.
        s.save = [this](const QMap<quint64, QList<EventHandling>> &e) {
            saved = e;
            return saveOk;
        };
        model.setServices(s);
    }
    // Declared before the model, so both devices are destroyed after it and the pointers handed
    // out by deviceById outlive it.
    DeviceIteminfo dev, other;
    bvEventHandlingModel model;
    bool edition = false;
    bool saveOk = true;
    int toasts = 0;
    QMap<quint64, QList<EventHandling>> stored, saved;
};

}  // namespace

TEST(SwitchEvents, RowsAndPortStatesOfAReport)
{
    struct Case
    {
        const char *name;
        QJsonObject element;
        QString portInfo;
        QString content;
        QString state;  // the port's state after it; empty: none
    } cases[] = {
        {"poe off", port(3, "poe", "poe close", QJsonValue::Null), "Port:Eth3", "Port POE power-off alarm", "alarm"},
        {"poe on", port(3, "poe", "poe open", QJsonValue::Null), "Port:Eth3", "Port POE power-on alarm", "alarm"},
        {"link down wins over poe", port(4, "poe", "poe open", "offline"), "Port:Eth4", "Network port disconnection alarm", "offline"},
        {"link up on the uplink", port(9, "uplink", QJsonValue::Null, "online"), "Port:G1", "Network port connection event", "online"},
        {"neither", port(5, "", QJsonValue::Null, QJsonValue::Null), "Port:G1", "", ""},
    };
    for (const Case &c : cases) {
        // A fresh model for each case keeps rows, port states and signals of the previous case out
        // of the counts.
        Harness h;
        QSignalSpy status(&h.dev, &DeviceIteminfo::sendSwitchStatus);
        EXPECT_EQ(h.model.analyse(11, "Core", report(false, "01/02/2024 08:00:00", {c.element})), 1) << c.name;
        const QList<EventHandling> rows = h.model.getDeviceAlarm(11);
        ASSERT_EQ(rows.size(), 1) << c.name;
        EXPECT_EQ(rows[0].portInfo, c.portInfo) << c.name;
        EXPECT_EQ(rows[0].eventContent, c.content) << c.name;
        EXPECT_EQ(rows[0].source, "Switch Device:Core");
        const int p = c.element.value("port").toInt();
        // value() returns a default SwitchPortState for a port without an entry, which is what the
        // "neither" case compares with. That case still adds a row, with empty content.
        EXPECT_EQ(h.model.getDevPortStatus(11).value(p).state, c.state) << c.name;
        ASSERT_EQ(status.count(), 1) << c.name;
        EXPECT_EQ(status.at(0).at(0).toInt(), 1);
    }
}

TEST(SwitchEvents, FirstReportSetsStatesOnly)
{
    Harness h;
    h.edition = true;
    // An ordinary report first, leaving one row, one toast and a state for port 7 that the
    // first_flag report then has to deal with.
    h.model.analyse(11, "Core", report(false, "01/02/2024 08:00:00", {port(7, "poe", "poe close", QJsonValue::Null)}));
    // Attached only now, so the signal of the report above is not counted.
    QSignalSpy status(&h.dev, &DeviceIteminfo::sendSwitchStatus);
    EXPECT_EQ(h.model.analyse(11, "Core", report(true, "01/02/2024 09:00:00",
                                                 {port(1, "poe", QJsonValue::Null, "offline"), port(2, "poe", "poe open", QJsonValue::Null)},
                                                 {QJsonObject{{"poe_power", "high"}}})),
              0);
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(h.toasts, 1);  // only the earlier report's
    const QMap<int, SwitchPortState> states = h.model.getDevPortStatus(11);
    // Port 7 is gone: a first report replaces the switch's port states instead of merging into
    // them.
    EXPECT_EQ(states.keys(), (QList<int>{1, 2}));
    EXPECT_EQ(states.value(1).state, "offline");
    EXPECT_TRUE(states.value(2).fromFirstReport);
    // A system alarm comes first, as a row of port -1.
    EXPECT_EQ(h.model.analyse(11, "Core", report(false, "t", {port(3, "poe", "poe close", QJsonValue::Null)},
                                                 {QJsonObject{{"poe_power", "overload"}}})),
              2);
    // Row 0 is still the port 7 row from the start of the test, so the two new rows are at 1 and
    // 2.
    const QList<EventHandling> rows = h.model.getDeviceAlarm(11);
    EXPECT_EQ(rows[1].port, -1);
    EXPECT_EQ(rows[1].eventContent, "overload");
    EXPECT_EQ(rows[2].port, 3);
    // One more toast for two new rows: it is shown per report, not per row.
    EXPECT_EQ(h.toasts, 2);
    // Reports without the members add nothing.
    EXPECT_EQ(h.model.analyse(11, "Core", QJsonObject{{"data", 5}}), 0);
}

TEST(SwitchEvents, ShownRowsNewestFirstAcrossReports)
{
    Harness h;
    // The switch is chosen before any report arrives, so each row has to be put in its place as it
    // comes. The 09:30 row arrives last and lands between the two others with a valid time, and
    // the unreadable time sorts to the end.
    h.model.setCurShowDevice({}, 11);
    const char *times[] = {"01/02/2024 08:00:00", "not a time", "01/03/2024 08:00:00", "01/02/2024 09:30:00"};
    for (const char *t : times)
        h.model.analyse(11, "Core", report(false, t, {port(1, "poe", "poe close", QJsonValue::Null)}));
    // The newest time of all, but from another switch, so it must not show up in the list of
    // switch 11.
    h.model.analyse(12, "Edge", report(false, "01/05/2024 08:00:00", {port(1, "poe", "poe close", QJsonValue::Null)}));
    QStringList shown;
    for (const EventHandling &r : h.model.shownRows())
        shown << r.time;
    EXPECT_EQ(shown, (QStringList{"01/03/2024 08:00:00", "01/02/2024 09:30:00", "01/02/2024 08:00:00", "not a time"}));
    EXPECT_EQ(h.model.data(h.model.index(0, 1), Qt::DisplayRole).toInt(), 1);
    EXPECT_EQ(h.model.data(h.model.index(3, 2), Qt::DisplayRole).toString(), "not a time");
    // Another switch shows its own rows only; one that never reported shows none.
    h.model.setCurShowDevice({}, 12);
    EXPECT_EQ(h.model.rowCount(), 1);
    h.model.setCurShowDevice({}, 99);
    EXPECT_EQ(h.model.rowCount(), 0);
}

TEST(SwitchEvents, CheckedRowsCleared)
{
    Harness h;
    // Three reports for the same port with different times make three rows; repeats are not
    // merged.
    for (int i = 0; i < 3; ++i)
        h.model.analyse(11, "Core", report(false, QStringLiteral("01/0%1/2024 08:00:00").arg(i + 1),
                                           {port(1, "poe", "poe close", QJsonValue::Null)}));
    h.model.setCurShowDevice({}, 11);
    QSignalSpy header(&h.model, &bvEventHandlingModel::checkstatetoheadview);
    QSignalSpy status(&h.dev, &DeviceIteminfo::sendSwitchStatus);
    h.model.clearSelectData();
    EXPECT_EQ(status.count(), 0);  // nothing checked, nothing cleared
    // 2 is Qt::Checked. Rows 0 and 2 are checked and the middle one is left, so the header is told
    // 1, Qt::PartiallyChecked.
    EXPECT_TRUE(h.model.setData(h.model.index(0, 0), 2, Qt::CheckStateRole));
    EXPECT_TRUE(h.model.setData(h.model.index(2, 0), 2, Qt::CheckStateRole));
    EXPECT_EQ(header.last().at(0).toInt(), 1);
    h.model.clearSelectData();
    EXPECT_EQ(h.model.rowCount(), 1);
    EXPECT_EQ(header.last().at(0).toInt(), 0);
    ASSERT_EQ(status.count(), 1);
    // Clearing sends 0 once for both rows, even though one row remains.
    EXPECT_EQ(status.at(0).at(0).toInt(), 0);
    // The switch's kept rows shrink too, not just the shown ones.
    EXPECT_EQ(h.model.getDeviceAlarm(11).size(), 1);
    h.model.oncheckstatechange(2);
    EXPECT_EQ(h.model.data(h.model.index(0, 0), Qt::CheckStateRole).toInt(), 2);
}

TEST(SwitchEvents, StoredRowsComeFirstAndAFailedSaveKeepsThem)
{
    Harness h;
    EventHandling old;
    old.port = 2;
    old.time = "01/01/2024 08:00:00";
    // Set after the constructor has already called setServices, so the stored row can be found
    // only because the model loads later than that.
    h.stored[11] = {old};
    h.model.analyse(11, "Core", report(false, "01/02/2024 08:00:00", {port(1, "poe", "poe close", QJsonValue::Null)}));
    EXPECT_EQ(h.model.getDeviceAlarm(11).size(), 2);
    EXPECT_EQ(h.model.getDeviceAlarm(11).first().port, 2);
    h.saveOk = false;
    EXPECT_FALSE(h.model.saveDataBase());
    h.saveOk = true;
    // The failed save must not drop anything: the retry writes the stored row and the new one.
    EXPECT_TRUE(h.model.saveDataBase());
    EXPECT_EQ(h.saved.value(11).size(), 2);
    EXPECT_FALSE(h.model.getDevPortStatus(11).isEmpty());
    h.model.ClearDevice(11);
    EXPECT_TRUE(h.model.getDeviceAlarm(11).isEmpty());
    EXPECT_TRUE(h.model.getDevPortStatus(11).isEmpty());
    // saved still holds switch 11 from the save above, so the next check passes only if the model
    // saves again without it.
    h.model.saveDataBase();
    EXPECT_FALSE(h.saved.contains(11));
}

class SwitchEventTable : public DatabaseTest
{
};

TEST_F(SwitchEventTable, SavedAndReadBackPerSwitch)
{
    ASSERT_TRUE(openMain());
    bvSwitchAlarmEventTable table;
    const QSet<quint64> known{1, 2};
    EXPECT_TRUE(table.getAlarmEvent(&known).isEmpty());  // made on first use
    EXPECT_EQ(dbScalar("Alarm", "SELECT count(*) FROM TSwitchAlarmEvent"), "0");
    // Rows are made with checkState 2 and read back with 0 below, as the check mark is not kept in
    // the table.
    auto row = [](int port, const char *content) {
        EventHandling r;
        r.port = port;
        r.time = "01/02/2024 08:00:00";
        r.source = "Switch Device:x";
        r.portInfo = "Port:Eth1";
        r.eventContent = content;
        r.checkState = 2;
        return r;
    };
    QMap<quint64, QList<EventHandling>> events;
    events[1] = {row(1, "a1"), row(2, "a2")};
    events[2] = {row(3, "b1")};
    events[3] = {row(4, "gone")};
    ASSERT_TRUE(table.addAlarmEvent(events));
    const QMap<quint64, QList<EventHandling>> back = table.getAlarmEvent(&known);
    EXPECT_EQ(back.keys(), (QList<quint64>{1, 2}));  // device 3 is no longer configured
    ASSERT_EQ(back.value(1).size(), 2);
    EXPECT_EQ(back.value(1)[1].eventContent, "a2");
    EXPECT_EQ(back.value(1)[0].checkState, 0);
    EXPECT_EQ(back.value(2)[0].port, 3);
    // addAlarmEvent replaces the whole table instead of appending, so an empty map removes the
    // rows of every switch.
    EXPECT_TRUE(table.addAlarmEvent({}));
    EXPECT_EQ(dbScalar("Alarm", "SELECT count(*) FROM TSwitchAlarmEvent"), "0");
}

TEST_F(SwitchEventTable, AFailedSaveLeavesTheOldRows)
{
    ASSERT_TRUE(openMain());
    bvSwitchAlarmEventTable table;
    EventHandling r;
    r.time = "t";
    ASSERT_TRUE(table.addAlarmEvent({{1, {r}}}));
    // A table another program changed so that inserts fail: the old row must survive.
    DataBaseWrap::getSqlDB("Alarm")->sendSqlexec([](bvDataBase *db) {
        // The trigger aborts each insert but not a delete. A save that removed the old rows and
        // then failed would leave 0 rows unless the removal is undone with it; the count of 1
        // shows that it is.
        db->execSql("CREATE TRIGGER refuse BEFORE INSERT ON TSwitchAlarmEvent BEGIN SELECT RAISE(ABORT, 'no'); END");
    });
    EXPECT_FALSE(table.addAlarmEvent({{1, {r, r}}}));
    EXPECT_EQ(dbScalar("Alarm", "SELECT count(*) FROM TSwitchAlarmEvent"), "1");
}
