// The AI hosts' device list: the rows they offer, and a row found again by the device's ID
// when two devices carry the same name.
#include "aisetup/AiPageSupport.h"
#include "devices/DeviceIteminfo.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>

namespace aipagesupport_test {

std::unique_ptr<DeviceIteminfo> device(qint64 id, const QString &name, bool faceOps, int https = 0)
{
    auto d = std::make_unique<DeviceIteminfo>(true, nullptr);
    d->ID = id;
    d->Name = name;
    d->SupportFaceOP = faceOps;
    d->m_IsHttps = https;
    return d;
}

TEST(AiPageSupport, RowsAreFoundByTheDeviceIdNotByTheName)
{
    auto a = device(9, "Gate", true), b = device(3, "Gate", true), noAi = device(5, "Door", false),
         httpsOnly = device(7, "Yard", true, 2);
    const QList<DeviceIteminfo *> byId =
        aisetup::devicesById([&] { return QList<DeviceIteminfo *>{a.get(), nullptr, noAi.get(), b.get(), httpsOnly.get()}; },
                             nullptr);
    ASSERT_EQ(byId.size(), 4);
    EXPECT_EQ(byId.first()->ID, 3);
    QListWidget list;
    aisetup::addDeviceRows(&list, byId, nullptr, false);
    ASSERT_EQ(list.count(), 2);  // no face operations, HTTPS only: not offered
    EXPECT_EQ(aisetup::rowOfDevice(&list, 9), 1);
    EXPECT_EQ(aisetup::rowOfDevice(&list, 3), 0);
    EXPECT_EQ(aisetup::rowOfDevice(&list, 5), -1);
    EXPECT_EQ(aisetup::deviceWithId(byId, 9), a.get());
    EXPECT_EQ(list.item(1)->type(), 9);  // online: the ID as the item's type
}

}  // namespace aipagesupport_test
