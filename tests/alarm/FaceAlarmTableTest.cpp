// The face group table of the linkage page: a channel's bit in each group's "ChnFlags", the
// roles it answers and the switch a left release inside turns over.
#include "alarmconfig/bvFaceAlarmConfigmodel.h"
#include "alarmconfig/bvFaceAlarmDelegate.h"
#include "model/bvChannelData.h"

#include <QJsonArray>
#include <QMouseEvent>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

// Drives the face group table model directly, then through its delegate, with no view or window.
// This builder makes the configuration object used both as input to initData and as the expected
// result of getObject, so a comparison covers the whole object: "Name" and the extra "Keep" must
// come through an edit unchanged along with "ChnFlags". Each element of "ChnFlags" carries eight
// channels, so channel 9 is element 9 / 8 = 1, bit 9 % 8 = 1, value 2.
QJsonObject groups(const QJsonArray &flags)
{
    return QJsonObject{{"Group", QJsonArray{QJsonObject{{"Name", "staff"}, {"ChnFlags", flags}, {"Keep", 7}}}}};
}

TEST(FaceAlarmTableTest, AChannelsBitInEachGroup)
{
    bvChannelData nine;
    nine.m_chNo = 9;
    bvFaceAlarmConfigmodel m;
    m.initData(QJsonObject(), &nine);
    EXPECT_EQ(m.rowCount(), 0) << "no groups";
    m.initData(QJsonObject{{"Group", QJsonArray()}}, nullptr);
    EXPECT_EQ(m.rowCount(), 0);
    m.initData(groups(QJsonArray{0, 2}), nullptr);  // a null channel keeps channel 9
    ASSERT_EQ(m.rowCount(), 1);
    const QModelIndex name = m.index(0, 0), sw = m.index(0, 1);
    EXPECT_EQ(m.data(name, Qt::DisplayRole).toString(), "staff");
    EXPECT_EQ(m.data(sw, bvFaceAlarmConfigmodel::kSwitchRole).toInt(), 1) << "channel 9: bit 1 of element 1";
    EXPECT_FALSE(m.data(sw, Qt::DisplayRole).isValid());
    EXPECT_FALSE(m.setData(sw, 0, Qt::EditRole)) << "only the switch role";
    ASSERT_TRUE(m.setData(sw, 0, bvFaceAlarmConfigmodel::kSwitchRole));
    EXPECT_EQ(m.getObject(), groups(QJsonArray{0, 0}));
    // A map too short for the channel is made long enough with zeros.
    m.initData(groups(QJsonArray{5}), nullptr);
    EXPECT_EQ(m.data(sw, bvFaceAlarmConfigmodel::kSwitchRole).toInt(), 0);
    ASSERT_TRUE(m.setData(sw, 1, bvFaceAlarmConfigmodel::kSwitchRole));
    // The missing element 1 read as off above; switching it on appends 2 and leaves the 5 of
    // channels 0 to 7 alone.
    EXPECT_EQ(m.getObject(), groups(QJsonArray{5, 2}));
}

TEST(FaceAlarmTableTest, ALeftReleaseInsideTheSwitchTurnsItOver)
{
    bvChannelData zero;
    bvFaceAlarmConfigmodel m;
    m.initData(groups(QJsonArray{0}), &zero);
    bvFaceAlarmDelegate d;
    QStyleOptionViewItem option;
    // Both corners belong to the switch, making it 47 by 16 pixels and centred: (350 - 47) / 2 =
    // 151, (30 - 16) / 2 = 7.
    option.rect = QRect(0, 0, 350, 30);  // the switch: (151, 7) to (197, 22)
    const QModelIndex sw = m.index(0, 1);
    // Returns the switch state after the event. The model is shared by the calls, so each expected
    // value builds on the one before.
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, QPoint at) {
        QMouseEvent e(type, at, button, button, Qt::NoModifier);
        EXPECT_FALSE(d.editorEvent(&e, &m, option, sw)) << "the view goes on with the event";
        return m.data(sw, bvFaceAlarmConfigmodel::kSwitchRole).toInt();
    };
    EXPECT_EQ(send(QEvent::MouseButtonPress, Qt::LeftButton, {160, 15}), 0);
    EXPECT_EQ(send(QEvent::MouseButtonRelease, Qt::RightButton, {160, 15}), 0);
    EXPECT_EQ(send(QEvent::MouseButtonRelease, Qt::LeftButton, {150, 15}), 0) << "outside";
    EXPECT_EQ(send(QEvent::MouseButtonRelease, Qt::LeftButton, {151, 7}), 1) << "the edge is inside";
    // Going from 1 back to 0 shows that the far corner is inside too; a miss would have left 1.
    EXPECT_EQ(send(QEvent::MouseButtonRelease, Qt::LeftButton, {197, 22}), 0);
}

}  // namespace
