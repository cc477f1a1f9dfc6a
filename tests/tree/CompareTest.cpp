// Node matching per page kind: a matrix of page kind, node kind and edition.
#include "TreeFixture.h"

using namespace bvTreeKind;

namespace {

class CompareTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        buildStandard();
        // A switch (device 300, group 40) and a device that never logged in (400, group 50).
        addDevice(300, 40, "switch", 7);
        addDevice(400, 50, "fresh", 10);
        model->addGroup(makeGroup(40, "switch"), false);
        model->addGroup(makeGroup(50, "fresh"), false);
        sw = makeChannel(4000, 40, 300);
        fresh = makeChannel(5000, 50, 400);
        model->addChannel(sw, false);
        model->addChannel(fresh, false);
    }
    bvGroupData *makeGroup(quint64 id, const QString &name)
    {
        auto *g = new bvGroupData;
        g->m_id = id;
        g->m_parentID = 1;
        g->setTreeItemName(name);
        return g;
    }
    bvChannelData *makeChannel(quint64 id, quint64 group, quint64 device)
    {
        auto *c = new bvChannelData;
        c->m_id = id;
        c->m_groupID = group;
        c->m_deviceID = device;
        c->setTreeItemName("cam");
        return c;
    }
    bvChannelData *sw = nullptr;
    bvChannelData *fresh = nullptr;
};

TEST_F(CompareTest, MatrixOfPageKindNodeKindAndEdition)
{
    struct Row
    {
        int kind;
        bool customEd;
        const char *text;
        bool deviceGroup, customGroup, ownChannel, customCopy;
    };
    const Row rows[] = {
        // live view: groups always, channels by name; custom groups only in custom editions
        {REXTYPE_PREVIEW, false, "zzz", true, false, false, false},
        {REXTYPE_PREVIEW, false, "a0", true, false, true, false},
        {REXTYPE_PREVIEW, true, "a0", true, true, true, true},
        // custom group tree: outside the editions custom nodes never match
        {REXTYPE_CUSTOM_GROUPTREE, false, "", true, false, true, false},
        {REXTYPE_CUSTOM_GROUPTREE, true, "", true, true, true, true},
        // device group page: no channel; groups by name
        {REXTYPE_DEVGROUP, false, "dvr", true, false, false, false},
        {REXTYPE_DEVGROUP, false, "zzz", false, false, false, false},
        {REXTYPE_NORMAL, false, "A0", false, false, true, false},
        {REXTYPE_ADDCH_SOURCE, false, "zzz", true, false, true, false},
        {REXTYPE_CUSTOM_DEVTREE, false, "b", false, false, false, false},
    };
    for (const Row &r : rows) {
        customEdition = r.customEd;
        const QRegExp rx(r.text, Qt::CaseInsensitive, QRegExp::FixedString);
        const std::string where = std::to_string(r.kind) + " " + r.text + (r.customEd ? " custom" : "");
        EXPECT_EQ(grp(10)->compare(rx, r.kind), r.deviceGroup) << where;
        EXPECT_EQ(grp(30)->compare(rx, r.kind), r.customGroup) << where;
        EXPECT_EQ(ch(1000)->compare(rx, r.kind), r.ownChannel) << where;
        EXPECT_EQ(ch(3000)->compare(rx, r.kind), r.customCopy) << where;
        // Switches and devices that never logged in match nowhere.
        EXPECT_FALSE(grp(40)->compare(rx, r.kind)) << where;
        EXPECT_FALSE(sw->compare(rx, r.kind)) << where;
        EXPECT_FALSE(fresh->compare(rx, r.kind)) << where;
    }
    expectConsistent();
}

TEST_F(CompareTest, FeaturePagesReadTheGroupFlags)
{
    const QRegExp any;
    bvGroupData *g = grp(10);
    EXPECT_FALSE(ch(1000)->compare(any, REXTYPE_FACE));
    g->m_bSupportFace = true;
    EXPECT_TRUE(ch(1000)->compare(any, REXTYPE_FACE));
    EXPECT_TRUE(g->compare(any, REXTYPE_FACE));
    // Face pictures: online devices only.
    EXPECT_FALSE(g->compare(any, REXTYPE_FACEPIC));
    g->m_offline = 0;
    EXPECT_TRUE(g->compare(any, REXTYPE_FACEPIC));
    // Heat maps: HTTP devices that are not IP cameras.
    EXPECT_FALSE(g->compare(any, REXTYPE_HEATMAP));
    g->m_bIsHttpDev = true;
    EXPECT_TRUE(g->compare(any, REXTYPE_HEATMAP));
    EXPECT_TRUE(ch(1000)->compare(any, REXTYPE_HEATMAP));
    g->m_bIsIPC = true;
    EXPECT_FALSE(g->compare(any, REXTYPE_HEATMAP));
    // Local record schedule: the user's right decides per channel.
    EXPECT_TRUE(ch(1000)->compare(any, REXTYPE_LOCALRECORD));
    EXPECT_FALSE(ch(1003)->compare(any, REXTYPE_LOCALRECORD));
    // A channel whose group is unknown never matches.
    bvChannelData loose;
    loose.m_groupID = 999;
    EXPECT_FALSE(loose.compare(any, REXTYPE_PREVIEW));
    expectConsistent();
}

}  // namespace
