// The switch topology without a picture: answers read, the tree built from them, its level
// layout, folding, port list, root change, search and path.
#include "TopologyFixture.h"

#include <gtest/gtest.h>

using namespace topo;

namespace {

// The answers carry MACs with colons, while nodes are looked up with dashes, so the lookups by MAC
// below pass the constant through dash() first.
constexpr const char *A = "00:11:22:33:44:01";
constexpr const char *B = "00:11:22:33:44:02";
constexpr const char *C = "00:11:22:33:44:03";
constexpr const char *CAM1 = "aa:00:00:00:00:01";
constexpr const char *CAM2 = "aa:00:00:00:00:02";
constexpr const char *CAM3 = "aa:00:00:00:00:03";

// Level of the node placed under this MAC, or -1 when the tree holds none. The top has level 1, so
// -1 cannot be mistaken for a real level.
int levelOf(const BvSwitchTopology &t, const char *mac)
{
    const int n = t.placedNode(dash(mac));
    return n < 0 ? -1 : t.levelOf(n);
}

// placedNode() gives one index and would hide a second copy of a device, so this goes through all
// nodes. Node 0 is skipped because it is there even in an empty tree, and a node with a negative
// parent does not count as hung.
int countPlaced(const BvSwitchTopology &t, const char *mac)
{
    int n = 0;
    for (int i = 1; i < t.nodeCount(); ++i)
        if (t.node(i).mac == dash(mac) && t.node(i).parent >= 0)
            ++n;
    return n;
}

}  // namespace

TEST(TopologyRead, EntriesAsTheSwitchWritesThem)
{
    // The same entry goes through both readers, which differ in the port: portEntry prefers
    // web_port and falls back to media_port, otherEntry takes media_port. With 9000 and 80 they
    // give 80 and 9000; without web_port both give 9000. A null is_activated reads as 2, a string
    // as 0, and a MAC that is no string as empty. The device type may come as a hex string or as a
    // number; the values used here are below 2^53, so a double holds them exactly.
    struct Case
    {
        QJsonObject entry;
        QString mac;
        unsigned portPort;
        unsigned otherPort;
        int activated;
        int type;
    } cases[] = {
        {{{"dev_mac", "aa:bb:cc:dd:ee:ff"}, {"media_port", 9000}, {"web_port", 80}, {"is_activated", true}},
         "aa-bb-cc-dd-ee-ff", 80, 9000, 1, kTopoOther},
        {{{"dev_mac", "AA:BB"}, {"media_port", 9000}, {"is_activated", false}, {"dev_type", "0x70000000000"}},
         "AA-BB", 9000, 9000, 0, kTopoSwitch},
        {{{"web_port", QJsonValue::Null}, {"is_activated", QJsonValue::Null}, {"dev_type", double(quint64(1) << 40 | 5)}},
         "", 0, 0, 2, kTopoDvr},
        {{{"dev_mac", 17}, {"is_activated", "yes"}, {"dev_type", double(quint64(4) << 40)}}, "", 0, 0, 0, kTopoIpc},
    };
    for (const Case &c : cases) {
        const _PortdevInfo p = BvTopologyRead::portEntry(c.entry);
        const _otherdevInfo o = BvTopologyRead::otherEntry(c.entry);
        EXPECT_EQ(p.dev_mac, c.mac);
        EXPECT_EQ(p.port, c.portPort);
        EXPECT_EQ(o.port, c.otherPort);
        EXPECT_EQ(p.is_activated, c.activated);
        EXPECT_EQ(p.dev_type, c.type);
    }
    // Names are Base64 of UTF-8 and stay plain text, markup included.
    const QString name = QStringLiteral("<b>Caf\u00e9</b>");
    EXPECT_EQ(BvTopologyRead::portEntry({{"dev_name", QString::fromLatin1(name.toUtf8().toBase64())}}).dev_name, name);
}

TEST(TopologyRead, DeviceTypeClasses)
{
    // The class sits in the four bits from 40 up: 7 is a switch, 3 a recorder of type kTopoNvr, 4
    // a camera, and the other non-zero values listed here fall to kTopoDvr. 0x47 is 0100 0111 in
    // binary; its low four bits are 7, hence a switch.
    const std::pair<quint64, int> cases[] = {
        {0, kTopoOther},
        {quint64(7) << 40, kTopoSwitch},
        {quint64(3) << 40, kTopoNvr},
        {quint64(4) << 40 | 0x1234, kTopoIpc},
        {quint64(5) << 40, kTopoDvr},
        {quint64(6) << 40, kTopoDvr},
        {quint64(1) << 40 | 1, kTopoDvr},
        {quint64(15) << 40, kTopoDvr},
        {quint64(0x47) << 40, kTopoSwitch},  // only bits 40 to 43 count
    };
    for (const auto &c : cases)
        EXPECT_EQ(BvTopologyRead::nodeType(c.first), c.second) << std::hex << c.first;
}

TEST(TopologyRead, AnswerWithoutDataOrArrays)
{
    // An answer with no data, with data that is no object, or with a port_dev that is no array
    // still counts as an answer: the switch itself becomes the top and the only node.
    for (const QJsonObject &reply : {QJsonObject(), QJsonObject{{"data", 3}}, QJsonObject{{"data", QJsonObject{{"port_dev", "x"}}}}}) {
        BvSwitchTopology t;
        EXPECT_TRUE(t.addAnswer(source(A, 8), reply));
        EXPECT_TRUE(t.build());
        EXPECT_EQ(t.nodeList().size(), 1);
    }
}

// The tree as levels: which MAC ends up on which level, and what the unknown nodes hold.
TEST(TopologyBuild, Levels)
{
    struct Placed
    {
        const char *mac;
        int level;  // -1: not placed
        // Port of the parent on which the node hangs. It is -1 under an unknown node, whose ports
        // nobody reports. Rows with level 1 or -1 hold a filler, since the port is compared only
        // above level 1.
        int upPort;
    };
    // What decides a row is how many devices a port lists and which of them answered. In the
    // neighbour case A's port 5 lists B and CAM1, but B answered and has CAM1 on its own port 1,
    // so the camera hangs below B at level 3. With two answering switches on A's port 3 neither
    // can be put above the other, so an unknown node takes level 2 and B, C and CAM3 share level
    // 3.
    struct Case
    {
        const char *name;
        std::vector<std::pair<const char *, std::vector<Seen>>> answers;  // the first is the top
        std::vector<Placed> placed;
        int unknownNodes;
    } cases[] = {
        {"two cameras on two ports",
         {{A, {{1, CAM1, kTopoIpc}, {2, CAM2, kTopoIpc}}}},
         {{A, 1, -1}, {CAM1, 2, 1}, {CAM2, 2, 2}}, 0},
        {"ports above the port count are not read",
         {{A, {{9, CAM1, kTopoIpc}}}},
         {{A, 1, -1}, {CAM1, -1, 0}}, 0},
        {"one camera listed twice on a port: an unmanaged switch",
         {{A, {{3, CAM1, kTopoIpc}, {3, CAM1, kTopoIpc}}}},
         {{A, 1, -1}, {CAM1, 3, -1}}, 1},
        {"a neighbour switch: B on A's port 5 sees A on its port 2",
         {{A, {{5, B, kTopoSwitch}, {5, CAM1, kTopoIpc}}}, {B, {{2, A, kTopoSwitch}, {1, CAM1, kTopoIpc}}}},
         {{A, 1, -1}, {B, 2, 5}, {CAM1, 3, 1}}, 0},
        {"two answering switches behind one port",
         {{A, {{3, B, kTopoSwitch}, {3, C, kTopoSwitch}, {3, CAM3, kTopoIpc}}},
          {B, {{8, A, kTopoSwitch}, {8, C, kTopoSwitch}, {1, CAM1, kTopoIpc}}},
          {C, {{8, A, kTopoSwitch}, {8, B, kTopoSwitch}, {2, CAM2, kTopoIpc}}}},
         {{A, 1, -1}, {B, 3, -1}, {C, 3, -1}, {CAM1, 4, 1}, {CAM2, 4, 2}, {CAM3, 3, -1}}, 1},
        {"a switch that did not answer draws nothing",
         {{A, {{4, C, kTopoSwitch}}}},
         {{A, 1, -1}, {C, -1, 0}}, 0},
        {"a loop in the answers: every switch once",
         {{A, {{1, B, kTopoSwitch}}}, {B, {{1, C, kTopoSwitch}}}, {C, {{1, A, kTopoSwitch}}}},
         {{A, 1, -1}, {B, 2, 1}, {C, 3, 1}}, 0},
        {"a camera two switches report: once, nearest the top",
         {{A, {{1, B, kTopoSwitch}, {4, CAM1, kTopoIpc}}}, {B, {{8, A, kTopoSwitch}, {3, CAM1, kTopoIpc}}}},
         {{A, 1, -1}, {B, 2, 1}, {CAM1, 2, 4}}, 0},
    };
    for (const Case &c : cases) {
        BvSwitchTopology t;
        quint64 id = 1;
        // Each switch gets its own id. The port count of 8 is what makes port 9 in the second case
        // fall outside the range.
        for (const auto &a : c.answers)
            t.addAnswer(source(a.first, 8, id++), answer(a.second));
        ASSERT_TRUE(t.build()) << c.name;
        for (const Placed &p : c.placed) {
            EXPECT_EQ(levelOf(t, p.mac), p.level) << c.name << " " << p.mac;
            // A device that should not be placed gives 0 here, so the bound is one at most and not
            // exactly one.
            EXPECT_LE(countPlaced(t, p.mac), 1) << c.name << " " << p.mac;
            if (p.level > 1) {
                EXPECT_EQ(t.node(t.placedNode(dash(p.mac))).upPort, p.upPort) << c.name << " " << p.mac;
            }
        }
        int unknown = 0;
        // Unknown nodes count only when hung in the tree, the same condition as in countPlaced().
        for (int i = 1; i < t.nodeCount(); ++i)
            unknown += t.node(i).type == kTopoUnknown && t.node(i).parent >= 0;
        EXPECT_EQ(unknown, c.unknownNodes) << c.name;
    }
}

TEST(TopologyBuild, UnmanagedSwitchHoldsFourAndListsAll)
{
    // Six cameras on port 2 of a single switch: more than one device on a port calls for an
    // unknown node between them and the switch.
    std::vector<Seen> six;
    static const char *macs[] = {"aa:01", "aa:02", "aa:03", "aa:04", "aa:05", "aa:06"};
    for (const char *m : macs)
        six.push_back({2, m, kTopoIpc});
    BvSwitchTopology t;
    t.addAnswer(source(A, 8), answer(six));
    t.build();
    // An unknown node has no MAC of its own. It is found by a name made of the switch's dashed
    // MAC, the port and a suffix, so the same port leads to the same name.
    const int u = t.placedNode(BvSwitchTopology::unknownName(dash(A), 2));
    ASSERT_GT(u, 0);
    EXPECT_EQ(t.node(u).mac, "00-11-22-33-44-01_2_UNKNOWN");
    EXPECT_EQ(t.node(u).level, 2);
    // Only four devices become child nodes, while the list behind the node keeps all six. The
    // fifth and sixth therefore have no level and come out as -1 in the loop below.
    EXPECT_EQ(t.node(u).children.size(), 4);
    EXPECT_EQ(t.node(u).otherDevList.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(levelOf(t, macs[i]), i < 4 ? 3 : -1) << macs[i];
    // No port list entry for a port of several devices.
    EXPECT_TRUE(t.getPortList(dash(A), 8).isEmpty());
}

TEST(TopologyBuild, PortListAndRootChange)
{
    BvSwitchTopology t;
    // Ports 4 and 5 hold one device each and get an entry in the port list. Port 7 holds two
    // cameras and gets none, which leaves the keys 4 and 5.
    t.addAnswer(source(A, 8, 1), answer({{5, B, kTopoSwitch}, {4, CAM1, kTopoIpc}, {7, CAM2, kTopoIpc}, {7, CAM3, kTopoIpc}}));
    t.addAnswer(source(B, 8, 2), answer({{2, A, kTopoSwitch}}));
    ASSERT_TRUE(t.build());
    QMap<int, _PortdevInfo> a = t.getPortList(dash(A), 8);
    EXPECT_EQ(a.keys(), (QList<int>{4, 5}));
    EXPECT_EQ(a.value(5).dev_mac, dash(B));
    const QMap<int, _PortdevInfo> b = t.getPortList(dash(B), 8);
    // QMap::value() returns a default entry for a missing key, so the key is checked before its
    // fields are compared.
    ASSERT_TRUE(b.contains(2));
    EXPECT_EQ(b.value(2).index, -1);  // the upper switch as the build writes it
    EXPECT_EQ(b.value(2).dev_mac, dash(A));
    EXPECT_EQ(b.value(2).is_activated, 2);
    // The second argument is the highest port wanted: zero or a negative count gives an empty
    // list, and 4 cuts off the entry of port 5.
    EXPECT_TRUE(t.getPortList(dash(A), 0).isEmpty());
    EXPECT_TRUE(t.getPortList(dash(A), -3).isEmpty());
    EXPECT_EQ(t.getPortList(dash(A), 4).keys(), QList<int>{4});

    EXPECT_FALSE(t.setRoot(dash(A)));  // the top already
    // The change turns the link between the two switches round. A now hangs on B's port 2, where B
    // had seen it, and CAM1 sinks from level 2 to 3.
    ASSERT_TRUE(t.setRoot(dash(B)));
    EXPECT_EQ(levelOf(t, B), 1);
    EXPECT_EQ(levelOf(t, A), 2);
    EXPECT_EQ(t.node(t.placedNode(dash(A))).upPort, 2);
    EXPECT_EQ(levelOf(t, CAM1), 3);
    // The mark for the upper switch moves with the root: B's port 2 now holds an ordinary entry
    // for A, and A's port 5 carries the index -1 that B's port 2 had before.
    EXPECT_EQ(t.getPortList(dash(B), 8).value(2).dev_mac, dash(A));
    EXPECT_EQ(t.getPortList(dash(A), 8).value(5).index, -1);

    // Clearing drops the answers as well as the tree: one node, number 0, is left, and a further
    // build has nothing to work on and returns false.
    t.clear();
    EXPECT_TRUE(t.getPortList(dash(A), 8).isEmpty());
    EXPECT_FALSE(t.placeholderShown());
    EXPECT_EQ(t.nodeCount(), 1);
    EXPECT_FALSE(t.build());
}

// The top kept from an earlier build stays the top whatever order the answers come in; the
// first answer decides only when the kept switch did not answer (or failed while another did not).
TEST(TopologyBuild, KeptRootHoldsWhateverTheOrderOfAnswers)
{
    // The rows give the two answering switches in order, whether the second answer succeeded, the
    // kept top and the expected top. In the fourth row C is kept but never answers, so B wins as
    // the first answer. In the fifth B is kept but its answer failed, so A wins.
    const struct
    {
        const char *first, *second;
        bool secondOk;
        const char *kept, *top;
    } cases[] = {{A, B, true, B, B}, {B, A, true, B, B}, {A, B, true, "", A},
                 {B, A, true, C, B}, {A, B, false, B, A}, {B, A, true, A, A}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second + ", kept " + c.kept);
        BvSwitchTopology t;
        // This compares pointers, not text. It holds because the table is filled from the
        // constants A and B themselves; an equal string written out in a row could have another
        // address.
        const auto peer = [](const char *mac) { return mac == A ? B : A; };
        // Both switches see each other on port 2, so the tree can be built from either end and
        // only the choice of root differs.
        t.addAnswer(source(c.first, 8, 1), answer({{2, peer(c.first), kTopoSwitch}, {4, CAM1, kTopoIpc}}));
        t.addAnswer(source(c.second, 8, 2), answer({{2, peer(c.second), kTopoSwitch}}), c.secondOk);
        // An empty kept entry is passed on as a null string, meaning no preference.
        t.preferRoot(*c.kept ? dash(c.kept) : QString());
        ASSERT_TRUE(t.build());
        EXPECT_EQ(t.node(t.top()).mac, dash(c.top));
        EXPECT_EQ(levelOf(t, c.top), 1);
    }
}

TEST(TopologyBuild, SecondAnswerOfADeviceReplacesItsFirst)
{
    BvSwitchTopology t;
    EXPECT_TRUE(t.addAnswer(source(A, 8), answer({{1, CAM1, kTopoIpc}})));
    // False tells that the device had answered before. Were the two answers added together, port 1
    // would list CAM1 twice, which makes an unmanaged switch and pushes the camera to level 3.
    EXPECT_FALSE(t.addAnswer(source(A, 8), answer({{1, CAM1, kTopoIpc}})));
    ASSERT_TRUE(t.build());
    EXPECT_EQ(levelOf(t, CAM1), 2);  // still the one device of its port
    EXPECT_EQ(t.answerCount(), 1);
}

TEST(TopologyLayout, FamiliesSpreadUnderTheirParent)
{
    // Positions are centred on the parent at x = 0. Up to three children stand 340 apart, so two
    // give -170 and 170. Four start 240 apart and end 260 apart, the outer ones at 1.5 times 260,
    // which is 390.
    struct Case
    {
        std::vector<Seen> ports;
        std::vector<int> xs;  // in port order
    } cases[] = {
        {{{1, CAM1, kTopoIpc}}, {0}},
        {{{1, CAM1, kTopoIpc}, {2, CAM2, kTopoIpc}}, {-170, 170}},
        {{{3, CAM3, kTopoIpc}, {1, CAM1, kTopoIpc}, {2, CAM2, kTopoIpc}}, {-340, 0, 340}},
        // A wide family spreads by a box's width (-360, -120, 120, 360), and then its boxes are
        // moved apart by the gap between siblings, centred under the parent.
        {{{1, "aa:01", kTopoIpc}, {2, "aa:02", kTopoIpc}, {3, "aa:03", kTopoIpc}, {4, "aa:04", kTopoIpc}},
         {-390, -130, 130, 390}},
        // The last hung is not answering but reported as a switch type: it is a silent switch,
        // not drawn; a recorder keeps the narrow unit.
        {{{1, "aa:01", kTopoIpc}, {2, "aa:02", kTopoIpc}, {3, "aa:03", kTopoIpc}, {4, "aa:04", kTopoNvr}},
         {-390, -130, 130, 390}},
    };
    for (const Case &c : cases) {
        BvSwitchTopology t;
        t.addAnswer(source(A, 8), answer(c.ports));
        t.build();
        const BvTopologyNode &top = t.node(t.top());
        // The children are indexed and first() is called below, so a wrong count has to stop the
        // test here.
        ASSERT_EQ(top.children.size(), int(c.xs.size()));
        std::vector<int> xs;
        for (int ch : top.children)
            xs.push_back(t.scenePos(ch).x());
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(t.scenePos(top.children.first()).y(), 2 * BvSwitchTopology::kChildY);
    }
    // A family of four whose last is an answering switch spreads by the switch unit.
    BvSwitchTopology t;
    // B answers, so it is drawn as a switch and the family keeps the step of 340: the outer boxes
    // stand at 1.5 times 340, which is 510.
    t.addAnswer(source(A, 8), answer({{1, "aa:01", kTopoIpc}, {2, "aa:02", kTopoIpc}, {3, "aa:03", kTopoIpc}, {4, B, kTopoSwitch}}));
    t.addAnswer(source(B, 8, 2), answer({}));
    t.build();
    std::vector<int> xs;
    for (int ch : t.node(t.top()).children)
        xs.push_back(t.scenePos(ch).x());
    EXPECT_EQ(xs, (std::vector<int>{-510, -170, 170, 510}));
}

TEST(TopologyLayout, SubtreesPushSiblingsApart)
{
    // Top: A on port 1 (one camera), B on port 2 (two cameras), a camera on port 3.
    BvSwitchTopology t;
    t.addAnswer(source(C, 8, 3), answer({{1, A, kTopoSwitch}, {2, B, kTopoSwitch}, {3, CAM3, kTopoIpc}}));
    t.addAnswer(source(A, 8, 1), answer({{8, C, kTopoSwitch}, {1, CAM1, kTopoIpc}}));
    t.addAnswer(source(B, 8, 2), answer({{8, C, kTopoSwitch}, {1, CAM2, kTopoIpc}, {2, "aa:09", kTopoIpc}}));
    ASSERT_TRUE(t.build());
    const auto x = [&](const char *mac) { return t.scenePos(t.placedNode(dash(mac))).x(); };
    // Three children would stand at -340, 0 and 340. CAM1, straight under A at -340, would then be
    // only 170 from CAM2 at -170. Moving A and its camera to -510 leaves 340 between the two
    // cameras.
    EXPECT_EQ(x(A), -510);  // pushed left by B's second child
    EXPECT_EQ(x(B), 0);
    EXPECT_EQ(x(CAM3), 340);
    EXPECT_EQ(x(CAM1), -510);
    EXPECT_EQ(x(CAM2), -170);
    EXPECT_EQ(x("aa:09"), 170);
    // Cameras are listed apart from the other nodes; the top comes first.
    EXPECT_EQ(t.nodeList().first(), t.top());
    // The four cameras are CAM1, CAM2, CAM3 and aa:09; the three other nodes are the switches C, A
    // and B.
    EXPECT_EQ(t.ipcList().size(), 4);
    EXPECT_EQ(t.nodeList().size(), 3);
}

TEST(TopologyLayout, WideFamiliesDoNotOverlapTheirNeighbours)
{
    // n cameras of switch k on ports 1..n, "aa:kk:nn" MACs.
    const auto cams = [](int k, int n, int firstPort = 1) {
        // The entries are given pointers into these byte arrays, so the arrays have to outlive the
        // call. Growth of the vector moves the QByteArray objects but not their heap buffers, so
        // pointers handed out earlier stay valid.
        static std::vector<QByteArray> keep;
        std::vector<Seen> out;
        for (int i = 0; i < n; ++i) {
            keep.push_back(QStringLiteral("aa:%1:%2").arg(k).arg(i).toLatin1());
            out.push_back({firstPort + i, keep.back().constData(), kTopoIpc});
        }
        return out;
    };
    // Puts a switch's uplink entry in front of its cameras.
    const auto plus = [](std::vector<Seen> a, const std::vector<Seen> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    constexpr const char *D = "00:11:22:33:44:04";
    struct Case
    {
        const char *name;
        std::vector<std::pair<const char *, std::vector<Seen>>> switches;  // the first is the top
    } cases[] = {
        {"two switches of six", {{C, {{1, A, kTopoSwitch}, {2, B, kTopoSwitch}}}, {A, plus({{20, C, kTopoSwitch}}, cams(1, 6))},
                                 {B, plus({{20, C, kTopoSwitch}}, cams(2, 6))}}},
        {"a small one between", {{C, {{1, A, kTopoSwitch}, {2, B, kTopoSwitch}, {3, D, kTopoSwitch}}},
                                 {A, plus({{20, C, kTopoSwitch}}, cams(1, 4))}, {B, plus({{20, C, kTopoSwitch}}, cams(2, 1))},
                                 {D, plus({{20, C, kTopoSwitch}}, cams(4, 8))}}},
        {"a wide row two levels down", {{C, {{1, A, kTopoSwitch}, {2, B, kTopoSwitch}}}, {A, plus({{20, C, kTopoSwitch}}, cams(1, 5))},
                                        {B, {{20, C, kTopoSwitch}, {1, D, kTopoSwitch}}},
                                        {D, plus({{20, B, kTopoSwitch}}, cams(4, 6, 2))}}},
    };
    for (const Case &c : cases) {
        BvSwitchTopology t;
        quint64 id = 1;
        // The uplinks sit on port 20, so the port count has to be 24 here; with 8 they would not
        // be read.
        for (const auto &sw : c.switches)
            t.addAnswer(source(sw.first, 24, id++), answer(sw.second));
        ASSERT_TRUE(t.build()) << c.name;
        QMap<int, QVector<int>> rows;  // level -> x of its nodes
        for (int i = 1; i < t.nodeCount(); ++i) {
            // Nodes not hung in the tree take no part in the layout and would spoil the rows.
            if (t.node(i).parent < 0)
                continue;
            // The key is the y position, so boxes at the same height are compared even when they
            // belong to different families.
            rows[t.scenePos(i).y()] << t.scenePos(i).x();
            // Families stay in port order, their parent above them.
            const QVector<int> &ch = t.node(i).children;
            for (int k = 1; k < ch.size(); ++k)
                EXPECT_LT(t.scenePos(ch[k - 1]).x(), t.scenePos(ch[k]).x()) << c.name;
            if (!ch.isEmpty()) {
                // The parent may stand off the exact middle after its children were pushed, but
                // not outside the span from the first child to the last.
                EXPECT_GE(t.scenePos(i).x(), t.scenePos(ch.first()).x()) << c.name;
                EXPECT_LE(t.scenePos(i).x(), t.scenePos(ch.last()).x()) << c.name;
            }
        }
        for (QVector<int> xs : rows) {
            // The row was filled in node order, not from left to right. Once it is sorted,
            // comparing neighbours is enough to cover all pairs.
            std::sort(xs.begin(), xs.end());
            for (int k = 1; k < xs.size(); ++k)
                EXPECT_GE(xs[k] - xs[k - 1], BvSwitchTopology::kNodeWidth + BvSwitchTopology::kSiblingGap)
                    << c.name << " at " << xs[k];
        }
    }
}

TEST(TopologyLayout, DisplayLevelFolds)
{
    BvSwitchTopology t;
    t.addAnswer(source(A, 8, 1), answer({{1, B, kTopoSwitch}}));
    t.addAnswer(source(B, 8, 2), answer({{8, A, kTopoSwitch}, {1, CAM1, kTopoIpc}}));
    t.build();
    const int top = t.top(), b = t.placedNode(dash(B)), cam = t.placedNode(dash(CAM1));
    // A node shows when the set number is greater than its level: B at level 2 is hidden at 2 and
    // shown at 3. With 0 or 1 even the top is folded away, while node 0 stays shown.
    struct Case
    {
        int level;
        bool top, b, cam;
    } cases[] = {{0, false, false, false}, {1, false, false, false}, {2, true, false, false},
                 {3, true, true, false}, {7, true, true, true}};
    for (const Case &c : cases) {
        t.setLevelNum(c.level);
        EXPECT_TRUE(t.isShown(0));
        EXPECT_EQ(t.isShown(top), c.top) << c.level;
        EXPECT_EQ(t.isShown(b), c.b) << c.level;
        EXPECT_EQ(t.isShown(cam), c.cam) << c.level;
    }
}

TEST(TopologySearch, AddressWithOrWithoutLeadingZerosThenName)
{
    BvSwitchTopology t;
    t.addAnswer(source(A, 8, 1), answer({{1, CAM1, kTopoIpc, "192.168.1.10"}, {2, CAM2, kTopoNvr, "192.168.001.011"},
                                          {3, CAM3, kTopoIpc, "10.0.0.3"}}));
    t.build();
    EXPECT_EQ(t.find("192.168.001.010"), t.placedNode(dash(CAM1)));
    EXPECT_EQ(t.find("192.168.1.10"), t.placedNode(dash(CAM1)));
    EXPECT_EQ(t.find("192.168.1.11"), t.placedNode(dash(CAM2)));
    EXPECT_EQ(t.find("192.168.0.1"), t.top());  // the switch's own address
    EXPECT_EQ(t.find(dash(CAM3)), -1);          // a MAC is no name here
    EXPECT_EQ(t.find(CAM3), t.placedNode(dash(CAM3)));  // its name, as the switch wrote it
    EXPECT_EQ(t.find("nothing"), -1);
    // An empty text finds nothing, instead of matching a node that lacks a name or an address.
    EXPECT_EQ(t.find(""), -1);
}

TEST(TopologyPath, RecorderSwitchCamera)
{
    BvSwitchTopology t;
    // The recorder hangs on A and the camera on B below it, so the two meet only at the top.
    t.addAnswer(source(A, 8, 1), answer({{1, B, kTopoSwitch}, {2, CAM2, kTopoNvr, "10.0.0.2"}}));
    t.addAnswer(source(B, 8, 2), answer({{8, A, kTopoSwitch}, {1, CAM1, kTopoIpc, "10.0.0.1"}}));
    t.build();
    const int nvr = t.placedNode(dash(CAM2)), ipc = t.placedNode(dash(CAM1));
    // The path starts at the recorder, goes up to the switch it hangs on and then down through B
    // to the camera.
    const QVector<int> p = t.path(nvr, ipc);
    // The four elements are indexed next, so a shorter path must stop the test here.
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0], nvr);
    EXPECT_EQ(p[1], t.top());
    EXPECT_EQ(p[2], t.placedNode(dash(B)));
    EXPECT_EQ(p[3], ipc);
    // A switch above the camera as the upper node: the column ends there.
    const QVector<int> q = t.path(t.placedNode(dash(B)), ipc);
    EXPECT_EQ(q, (QVector<int>{t.placedNode(dash(B)), ipc}));
}
