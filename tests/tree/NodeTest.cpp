// Tree nodes: insert positions, child list bounds, icon states.
#include "TreeFixture.h"

namespace {

// Description of a node from which makeNode() builds the real one; sortNo orders channels, the
// name orders groups.
struct Kid
{
    int type;  // 3 group, 4 channel
    QString name;
    quint64 sortNo;
};

struct InsertCase
{
    const char *name;
    QVector<Kid> children;
    Kid node;
    int expected;
};

class InsertPosTest : public ::testing::TestWithParam<InsertCase>
{
};

// Type 4 makes a channel, any other value a group. The parent is just passed to the constructor;
// entering its child list takes a separate appendChild(), so a node made with nullptr stays the
// caller's.
bvItemData *makeNode(bvItemData *parent, const Kid &k)
{
    bvItemData *n = k.type == 4 ? static_cast<bvItemData *>(new bvChannelData(parent))
                                : static_cast<bvItemData *>(new bvGroupData(parent));
    n->setTreeItemName(k.name);
    n->m_sortNo = k.sortNo;
    return n;
}

TEST_P(InsertPosTest, AnswersTheSortedRowInItsBlock)
{
    const InsertCase &c = GetParam();
    bvGroupData parent;
    for (const Kid &k : c.children)
        parent.appendChild(makeNode(&parent, k));
    // The node is asked about but never inserted, so it is freed here and not by the parent.
    std::unique_ptr<bvItemData> node(makeNode(nullptr, c.node));
    EXPECT_EQ(parent.searchInsertPos(node.get()), c.expected);
}

// Groups form a block before the channels. Channels go by sortNo: key 3 passes keys 1 and 2 and
// gets row 2, while with equal keys the name is ignored and "a" goes last. Groups go by name: "d"
// ends its block at row 2 instead of following the channels, "B" sorts before "a" because upper
// case has the lower code, and an equal name goes behind the existing one.
INSTANTIATE_TEST_SUITE_P(
    Cases, InsertPosTest,
    ::testing::Values(
        InsertCase{"empty", {}, {4, "x", 5}, 0},
        InsertCase{"channelBetweenKeys", {{4, "c1", 1}, {4, "c2", 2}, {4, "c4", 4}}, {4, "c3", 3}, 2},
        InsertCase{"channelAmongZeroKeysGoesLast", {{4, "c", 0}, {4, "d", 0}}, {4, "a", 0}, 2},
        InsertCase{"groupInGroupBlock", {{3, "a", 0}, {3, "c", 0}, {4, "x", 0}, {4, "y", 0}}, {3, "b", 0}, 1},
        InsertCase{"groupAtEndOfGroupBlock", {{3, "a", 0}, {3, "c", 0}, {4, "x", 0}, {4, "y", 0}}, {3, "d", 0}, 2},
        InsertCase{"caseSensitive", {{3, "a", 0}}, {3, "B", 0}, 0},
        InsertCase{"equalNameGoesAfter", {{3, "a", 0}, {3, "b", 0}}, {3, "a", 0}, 1},
        InsertCase{"firstChannelAmongGroupsOnly", {{3, "a", 0}, {3, "b", 0}}, {4, "x", 0}, 0}),
    [](const ::testing::TestParamInfo<InsertCase> &i) { return i.param.name; });

TEST(TreeNode, ChildListBoundsChangeNothing)
{
    bvGroupData parent;
    // The child is made without a parent; appendChild() has to set the link, which the last check
    // reads back.
    parent.appendChild(new bvChannelData);
    // With one child, -1 and 1 are the nearest rows outside the list on either side.
    EXPECT_FALSE(parent.removeAt(-1));
    EXPECT_FALSE(parent.removeAt(1));
    parent.deleteAt(5);
    EXPECT_EQ(parent.childCount(), 1);
    EXPECT_EQ(parent.childAt(1), nullptr);
    EXPECT_EQ(parent.getChilByID(77), nullptr);
    EXPECT_EQ(parent.childAt(0)->row(), 0);
    EXPECT_EQ(parent.childAt(0)->parent(), &parent);
}

// Every page's check role keeps a tick of its own: ticking a channel for one page leaves it
// unticked on every other (the quiet playback role is the playback tick without a repaint).
TEST(TreeNode, EveryCheckRoleKeepsItsOwnTick)
{
    const int roles[] = {PlaybackCheckRole,     LocalPlaybackCheckRole, PicturePlaybackCheckRole,
                         TagPlaybackCheckRole,  AttendanceCheckRole,    RepeatVisitorsCheckRole,
                         HeatMapCheckRole,      CrossCheckRole,         FaceStatisticsCheckRole,
                         FaceCheckRole,         HumanVehicleCheckRole,  LogSearchCheckRole,
                         AccountCheckRole,      AlarmCfgCheckRole,      LocalRecordCheckRole,
                         CustomGroupCheckRole};
    // Each role ticks a fresh channel and is then compared with all 16. If two roles shared a
    // field, the tick of one would be read as 2 under the other.
    for (const int role : roles) {
        bvChannelData c;
        ASSERT_TRUE(c.setCheckState(role, 2)) << role;
        for (const int other : roles)
            EXPECT_EQ(c.checkState(other), other == role ? 2 : 0) << role << " ticked, " << other << " read";
        EXPECT_EQ(c.checkState(PlaybackCheckQuietRole), role == PlaybackCheckRole ? 2 : 0) << role;
    }

    // A channel of the add-channel dialog's device list has its own tick under the playback
    // role: the playback tree's tick of the same node is neither shown nor changed by it.
    bvChannelData c;
    c.setCheckState(PlaybackCheckRole, 2);
    // The order matters: the tick above was stored while the node was a plain channel. From here
    // on the same role reaches a different field, which starts at 0.
    c.m_treeItemType = bvTreeKind::DevListChannel;
    EXPECT_EQ(c.checkState(PlaybackCheckRole), 0);
    c.setCheckState(PlaybackCheckRole, 2);
    // Ticking and clearing under the new type must leave the earlier tick alone, so m_pbCheck
    // still holds 2.
    c.setCheckState(PlaybackCheckRole, 0);
    EXPECT_EQ(c.m_pbCheck, 2);
    EXPECT_EQ(c.checkState(PlaybackCheckRole), 0);

    EXPECT_FALSE(c.setCheckState(HoverRole, 2)) << "not a check role";
    // -1 tells "not a check role" apart from 0, which means unticked.
    EXPECT_EQ(c.checkState(HoverRole), -1);
}

TEST_F(TreeTest, IconStatesFollowRoleAndMembers)
{
    struct Row
    {
        const char *what;
        std::function<void(bvChannelData &)> set;
        int role;
        int status;
    };
    // On the map the online state picks 9 or 10; off the map the icon falls back to the preview
    // status. A record plan is recognised by either m_bHasRecord or a strategy ID, and gives 7
    // online and 8 offline; without one the preview status is used again.
    const Row rows[] = {
        {"plain decoration offline", [](bvChannelData &) {}, Qt::DecorationRole, 0},
        {"plain decoration online", [](bvChannelData &c) { c.m_bOnline = true; }, Qt::DecorationRole, 1},
        {"preview icon takes status", [](bvChannelData &c) { c.m_nPreviewStatus = 5; }, PreviewIconRole, 5},
        {"on map online", [](bvChannelData &c) { c.m_bOnEmap = c.m_bOnline = true; }, EmapIconRole, 9},
        {"on map offline", [](bvChannelData &c) { c.m_bOnEmap = true; }, EmapIconRole, 10},
        {"off map", [](bvChannelData &c) { c.m_nPreviewStatus = 2; }, EmapIconRole, 2},
        {"planned online", [](bvChannelData &c) { c.m_bHasRecord = c.m_bOnline = true; }, LocalRecordIconRole, 7},
        {"planned offline", [](bvChannelData &c) { c.m_localRecordStrategyID = 3; }, LocalRecordIconRole, 8},
        {"not planned", [](bvChannelData &c) { c.m_nPreviewStatus = 6; }, LocalRecordIconRole, 6},
    };
    for (const Row &r : rows) {
        bvChannelData c;
        r.set(c);
        // Cleared for each row, so the single entry expected below comes from this one icon()
        // call.
        iconStatusAsked.clear();
        c.icon(r.role);
        ASSERT_EQ(iconStatusAsked.size(), 1) << r.what;
        EXPECT_EQ(iconStatusAsked.first(), r.status) << r.what;
    }
    bvChannelData face;
    // A face entry has no preview icon: the result is null and no status is asked for at all.
    face.m_treeItemType = bvTreeKind::FaceEntry;
    iconStatusAsked.clear();
    EXPECT_TRUE(face.icon(PreviewIconRole).isNull());
    EXPECT_TRUE(iconStatusAsked.isEmpty());

    bvGroupData g;
    // The online role asks for 0 although the group is marked offline. The plain decoration
    // follows the mark and asks for 1.
    g.m_offline = 1;
    iconStatusAsked.clear();
    g.icon(GroupOnlineIconRole);
    g.icon(GroupOfflineIconRole);
    g.icon(Qt::DecorationRole);
    EXPECT_EQ(iconStatusAsked, (QList<int>{0, 1, 1}));
}

}  // namespace
