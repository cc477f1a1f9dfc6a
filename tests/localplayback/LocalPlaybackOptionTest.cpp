// Local playback's search options panel and its own channel tree, without a page: the codes of
// the record-type boxes, the All box's state, the times, and the tree's copies and check limit.
#include "TreeFixture.h"

#include "localplayback/Widget_LocalPlayback_Option.h"
#include "localplayback/bvLocalTreeModel.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "settings/GlobalArg.h"
#include "widgets/filters/Widget_Playback_CheckBox.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QList<quint64> codes(std::initializer_list<quint64> l) { return QList<quint64>(l); }

TEST(LocalPlaybackOption, CodesAllBoxAndTimes)
{
    Widget_LocalPlayback_Option panel;
    using O = Widget_LocalPlayback_Option;
    EXPECT_EQ(panel.getRecordType(), codes({400, 100, 200, 1, 0, 2, 8, 5, 6, 7, 10, 11, 12}));
    EXPECT_EQ(panel.getStreamType(true), QString("main stream"));
    EXPECT_EQ(panel.getStartTime(), QString("00:00:00"));
    EXPECT_EQ(panel.getEndTime(), QString("23:59:59"));
    EXPECT_TRUE(panel.box(O::Alarm)->isHidden());
    panel.show();

    const struct { O::Box box; Qt::CheckState all; bool has400; quint64 gone; } clicks[] = {
        {O::Normal, Qt::PartiallyChecked, false, 100},  // one of the deciding boxes
        {O::PID, Qt::Checked, true, 5},                 // not among them: All stays checked
    };
    for (const auto &c : clicks) {
        QTest::mouseClick(panel.box(c.box), Qt::LeftButton);
        const QList<quint64> got = panel.getRecordType();
        EXPECT_EQ(panel.box(O::All)->checkState(), c.all) << c.box;
        EXPECT_EQ(got.contains(400), c.has400) << c.box;
        EXPECT_FALSE(got.contains(c.gone)) << c.box;
        QTest::mouseClick(panel.box(c.box), Qt::LeftButton);
        EXPECT_EQ(panel.box(O::All)->checkState(), Qt::Checked) << c.box;
    }
    // All off: every visible box off, no code left.
    QTest::mouseClick(panel.box(O::All), Qt::LeftButton);
    EXPECT_TRUE(panel.getRecordType().isEmpty());
    // Closing hides it with the choices kept.
    panel.close();
    EXPECT_TRUE(panel.isHidden());
    panel.show();
    EXPECT_TRUE(panel.getRecordType().isEmpty());
}

class LocalTreeModelTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        buildStandard();
        windows = *GlobalArg::supportPlayBackWnd();
    }
    void TearDown() override
    {
        *GlobalArg::supportPlayBackWnd() = windows;
        TreeTest::TearDown();
    }
    int windows = 0;
};

TEST_F(LocalTreeModelTest, CopiesGroupsWithAStrategyAndLimitsChecksToTheWindows)
{
    bvLocalTreeModel local;
    local.setupModelData(model.get());
    EXPECT_EQ(local.rowCount(), 0);  // no channel has a strategy yet
    ch(1002)->m_localRecordStrategyID = 1;
    local.setupModelData(model.get());
    ASSERT_EQ(local.rowCount(), 1);
    const QModelIndex group = local.index(0, 0);
    EXPECT_EQ(group.data().toString(), QString("dvr-a"));
    EXPECT_FALSE(group.data(Qt::CheckStateRole).isValid());
    ASSERT_EQ(local.rowCount(group), 4);
    QStringList names;
    for (int r = 0; r < 4; ++r)
        names << local.index(r, 0, group).data().toString();
    EXPECT_EQ(names, (QStringList{"a0", "a1", "a2", "a3"}));
    EXPECT_EQ(local.parent(local.index(1, 0, group)), group);
    // Copies: not the tree's own nodes, no strategy.
    auto *copy = static_cast<bvChannelData *>(local.index(2, 0, group).internalPointer());
    EXPECT_NE(copy, ch(1002));
    EXPECT_EQ(copy->m_localRecordStrategyID, -1);
    // Filled once.
    ch(2000)->m_localRecordStrategyID = 1;
    local.setupModelData(model.get());
    EXPECT_EQ(local.rowCount(), 1);

    *GlobalArg::supportPlayBackWnd() = 1;
    QSignalSpy asked(&local, &bvLocalTreeModel::localPbMonthSearchReq);
    EXPECT_FALSE(local.setData(local.index(0, 0, group), 2, Qt::CheckStateRole));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.at(0).at(1).toBool());
    // The limit: no change, nothing announced.
    EXPECT_FALSE(local.setData(local.index(1, 0, group), 2, Qt::CheckStateRole));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(local.index(1, 0, group).data(Qt::CheckStateRole).toInt(), 0);
    EXPECT_EQ(local.getChkItemLs().size(), 1);
    // An uncheck of a node never checked is still announced.
    local.setData(local.index(3, 0, group), 0, Qt::CheckStateRole);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_FALSE(asked.at(1).at(1).toBool());
    EXPECT_EQ(local.getChkItemLs().size(), 1);

    local.delGroupData(10);
    EXPECT_EQ(local.rowCount(), 0);
    EXPECT_TRUE(local.getChkItemLs().isEmpty());
}

}  // namespace
