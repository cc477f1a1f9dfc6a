// The LAN-search result list: one row per MAC (rows without one are never merged), the rows the
// registry already holds, the check box summary for the header, and the sorting switch.
#include "base/XmlLanguage.h"
#include "bvAdapter/DevinceInfo.h"
#include "tree/BvEquipment.h"
#include "tree/BvOnlineDevicesModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace onlinedevices {

// Describes a plain broadcast answer: devId stays unset, and a test that needs a multicast answer
// fills it in. An empty name falls back to the address.
DevinceInfo found(const QString &ip, const QString &mac, const QString &name = QString())
{
    DevinceInfo d;
    d.ip = ip;
    d.mac = mac;
    d.deviceName = name.isEmpty() ? ip : name;
    d.mediaPort = 9000;
    d.webPort = 80;
    return d;
}

class OnlineDevicesModelTest : public ::testing::Test
{
protected:
    // Takes the answer by value because addDevice() wants a pointer, so a caller can change its
    // own object and send it again. updateModel() follows each answer, so the rows are current
    // when a check reads them.
    void add(DevinceInfo d)
    {
        model.addDevice(&d);
        model.updateModel();
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.index(r, c).data().toString();
        return out;
    }
    BvOnlineDevicesModel model;
};

TEST_F(OnlineDevicesModelTest, OneRowPerMacAndMulticastDetailsJoinIt)
{
    add(found("192.168.1.5", "AA:01"));
    add(found("192.168.1.5", "AA:02"));  // same address, another device
    add(found("192.168.1.6", ""));
    add(found("192.168.1.7", ""));  // no MAC: never taken for another row
    ASSERT_EQ(model.rowCount(), 4);
    // Rows are sorted, so the device is looked up by its MAC in column 6 instead of by the order
    // of adding.
    const int row = column(6).indexOf("AA:01");
    EXPECT_EQ(model.index(row, 8).data().toString(), LoadStringFromID(1784));

    DevinceInfo plain = found("10.0.0.1", "AA:01");  // a second broadcast answer changes nothing
    // Without a devId the second answer for a known MAC is dropped whole: neither the new address
    // nor the P2P ID reaches the row.
    plain.p2pId = "P2P";
    add(plain);
    EXPECT_EQ(model.index(row, 2).data().toString(), "192.168.1.5");
    EXPECT_FALSE(model.index(row, 0).data(BvOnlineDevicesModel::HasP2PRole).toBool());

    DevinceInfo multicast = found("10.0.0.1", "AA:01");
    // The devId makes this a multicast answer, and its details are merged into the existing row.
    // The row count and the address first found stay as they are.
    multicast.devId = "dev-1";
    multicast.devKey = "key";
    multicast.activated = false;
    multicast.wiredConnected = true;
    add(multicast);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.index(row, 2).data().toString(), "192.168.1.5");
    EXPECT_EQ(model.index(row, 8).data().toString(), LoadStringFromID(1962));
    EXPECT_FALSE(model.index(row, 0).data(BvOnlineDevicesModel::ActivatedRole).toBool());
    // Nothing but this flag differs from the answer before, so it alone turns text 1962 into 1961.
    multicast.activated = true;
    add(multicast);
    EXPECT_EQ(model.index(row, 8).data().toString(), LoadStringFromID(1961));
}

TEST_F(OnlineDevicesModelTest, DeviceTypeText)
{
    // The code is read from bit 40 upwards. 5 has no name of its own and falls back to "DVR",
    // while 0 gives "Unknown".
    const struct
    {
        quint64 word;
        const char *text;
    } cases[] = {{0, "Unknown"}, {3ull << 40, "NVR"}, {4ull << 40, "IPC"}, {7ull << 40, "SWITCH"}, {5ull << 40, "DVR"}};
    for (const auto &c : cases) {
        // All cases use the same MAC, so without clearing, the next answer would meet the old row
        // instead of making a new one.
        model.clearModel();
        DevinceInfo d = found("1.1.1.1", "M");
        d.deviceTypeUll = c.word;
        add(d);
        EXPECT_EQ(model.index(0, 1).data().toString(), c.text) << c.word;
    }
}

TEST_F(OnlineDevicesModelTest, AddedRowsHaveNoBoxAndNeverCount)
{
    add(found("1.1.1.1", "A"));
    add(found("1.1.1.2", "B"));
    // Marks the row as already held by the registry. It is set directly on the row object, so no
    // registry entry is needed.
    model.toList().first()->m_addState = 1;
    const int added = 0;
    // An invalid value means that no box is drawn, which differs from an empty box. Column 11 is
    // the one with boxes.
    EXPECT_FALSE(model.index(added, 11).data(Qt::CheckStateRole).isValid());
    EXPECT_EQ(model.index(1, 11).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model.index(1, 10).data(Qt::CheckStateRole).isValid());

    QSignalSpy counts(&model, &BvOnlineDevicesModel::selectedCount);
    QSignalSpy header(&model, &BvOnlineDevicesModel::checkStateToHeaderView);
    // Checking all reaches just the free row: the count sent is 1 of 2, and "B" is the one device
    // picked.
    model.onCheckStateChange(Qt::Checked);
    EXPECT_EQ(counts.takeLast().at(0).toInt(), 1);
    QList<BvEquipment *> picked;
    model.getCheckDevices(picked);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first()->m_mac, "B");
    // This is not the number of checked rows: one is checked and the answer is 2, the same value
    // the header gets for a full box.
    EXPECT_EQ(model.getSelectCount(), 2);

    // Value 1 unchecks; with the free row unchecked the header box is empty.
    EXPECT_TRUE(model.setData(model.index(1, 11), 1, Qt::CheckStateRole));
    EXPECT_EQ(header.takeLast().at(0).toInt(), 0);
    EXPECT_TRUE(model.setData(model.index(1, 11), 2, Qt::CheckStateRole));
    EXPECT_EQ(header.takeLast().at(0).toInt(), 2);
    // The value would be valid, but under any role other than the check role it is refused.
    EXPECT_FALSE(model.setData(model.index(1, 11), 2, Qt::EditRole));

    // Every row added: a sort sends 2 to the header.
    model.toList().at(1)->m_addState = 1;
    model.updateModel();
    EXPECT_EQ(header.takeLast().at(0).toInt(), 2);
    // "B" was checked before it became an added row, and it no longer counts.
    EXPECT_EQ(counts.takeLast().at(0).toInt(), 0);
}

TEST_F(OnlineDevicesModelTest, SortsOnlyItsColumnsAndWhileEnabled)
{
    add(found("192.168.1.10", "A", "b"));
    add(found("192.168.1.9", "B", "a"));
    model.sort(2, Qt::AscendingOrder);
    EXPECT_EQ(column(2), (QStringList{"192.168.1.9", "192.168.1.10"}));
    // Column 3 is not sortable: the call changes neither the rows nor the current column.
    model.sort(3, Qt::DescendingOrder);
    EXPECT_EQ(column(2), (QStringList{"192.168.1.9", "192.168.1.10"}));
    EXPECT_EQ(model.getCurrentSortColumn(), 2);
    // While the switch is off, a sort request is ignored and not remembered, so the current column
    // stays 2.
    model.m_bSortEnabled = false;
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(model.getCurrentSortColumn(), 2);
    model.m_bSortEnabled = true;
    model.sort(10, Qt::AscendingOrder);
    EXPECT_EQ(column(2), (QStringList{"192.168.1.9", "192.168.1.10"}));
    model.sort(10, Qt::DescendingOrder);
    EXPECT_EQ(column(2), (QStringList{"192.168.1.10", "192.168.1.9"}));
}

TEST_F(OnlineDevicesModelTest, EdgesOfTheListApi)
{
    QSignalSpy header(&model, &BvOnlineDevicesModel::checkStateToHeaderView);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Clearing an empty list still resets the model once and sends the header an empty box.
    model.clearModel();
    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(header.count(), 1);
    EXPECT_EQ(header.first().at(0).toInt(), 0);
    // There is no row 3, and the answer is an empty string.
    EXPECT_EQ(model.getDeviceP2PID(3), QString());
    EXPECT_FALSE(model.index(0, 0).isValid());
    add(found("1.1.1.1", "A"));
    EXPECT_EQ(model.columnCount(), 12);
    // Column 0 numbers the rows from 1.
    EXPECT_EQ(model.index(0, 0).data().toInt(), 1);
    // 132 is 128 + 4, vertically and horizontally centred in Qt's alignment flags.
    EXPECT_EQ(model.index(0, 3).data(Qt::TextAlignmentRole).toInt(), 132);
    EXPECT_FALSE(model.index(0, 9).data().isValid());
    // The index leads to the row's own object, so a change made through it shows in the list.
    EXPECT_EQ(model.devFromIndex(model.index(0, 2)), model.toList().first());
    EXPECT_TRUE(model.flags(model.index(0, 11)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 10)) & Qt::ItemIsUserCheckable);
    // Both calls return the same shared instance, separate from the model of this fixture.
    EXPECT_EQ(BvOnlineDevicesModel::getOnlineDeviceModel(), BvOnlineDevicesModel::getOnlineDeviceModel());
}

}  // namespace onlinedevices
