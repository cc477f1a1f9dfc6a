// Online-device rows: the type text and the strict sort orders.
#include "tree/BvEquipment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(EquipmentSort, IpSortIsNumericAndStrict)
{
    const struct
    {
        const char *a, *b;
        bool asc, desc;
    } rows[] = {
        {"192.168.1.9", "192.168.1.10", true, false},
        {"192.168.1.10", "192.168.1.9", false, true},
        {"9.255.255.255", "10.0.0.1", true, false},
        {"10.0.0.1", "10.0.0.1", false, false},
        {"192.168.1", "192.168.1.0", false, false},
        {"192.168.x.1", "192.168.0.2", true, false},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(BvEquipment::IpSort(r.a, r.b, true, 0), r.asc) << r.a << " " << r.b;
        EXPECT_EQ(BvEquipment::IpSort(r.a, r.b, false, 0), r.desc) << r.a << " " << r.b;
    }
}

TEST(EquipmentSort, TypeTextAndColumnsSortWithStdSort)
{
    const struct
    {
        quint64 word;
        const char *text;
    } types[] = {{0, "Unknown"}, {1ull << 40, "DVR"}, {3ull << 40, "NVR"}, {4ull << 40, "IPC"}, {7ull << 40, "SWITCH"}};
    // The type code sits from bit 40 upwards; a word of 0 has no type.
    for (const auto &t : types) {
        BvEquipment e;
        e.m_devTypeWord = t.word;
        EXPECT_EQ(e.getDeviceType(), QString(t.text));
    }
    std::vector<std::unique_ptr<BvEquipment>> owned;
    std::vector<BvEquipment *> rows;
    for (const char *ip : {"10.0.0.2", "10.0.0.10", "10.0.0.2", "9.1.1.1"}) {
        owned.push_back(std::make_unique<BvEquipment>());
        owned.back()->m_ip = ip;
        owned.back()->m_devName = QString(ip).right(2);
        rows.push_back(owned.back().get());
    }
    // The comparators read their column from this static member, so it must be set before sorting
    // and put back to 0 at the end for later tests.
    BvEquipment::Sortline = 2;
    std::sort(rows.begin(), rows.end(), BvEquipment::AscendingtoData);
    EXPECT_EQ(rows.front()->m_ip, QString("9.1.1.1"));
    EXPECT_EQ(rows.back()->m_ip, QString("10.0.0.10"));
    std::sort(rows.begin(), rows.end(), BvEquipment::DescendingtoData);
    EXPECT_EQ(rows.front()->m_ip, QString("10.0.0.10"));
    BvEquipment::Sortline = 10;
    // Two rows may not each come before the other, or std::sort has undefined behaviour.
    EXPECT_FALSE(BvEquipment::AscendingtoData(rows[1], rows[2]) && BvEquipment::AscendingtoData(rows[2], rows[1]));
    BvEquipment::Sortline = 0;
}

}  // namespace
