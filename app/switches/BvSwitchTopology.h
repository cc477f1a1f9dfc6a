#pragma once
// The switch topology without a picture: the answers of one refresh, the tree built from them
// (which device hangs on which switch port, on which level), its level layout, the display
// level's folding, the port list of a switch, the root change, the search and the path between
// a camera and a recorder. Nodes are values in one table and are named by their index; a clear
// or a rebuild renews the table, so nothing outside keeps a node across them. GUI thread only;
// no widgets.
#include "switches/TopologyRecords.h"

#include <QHash>
#include <QMap>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QVector>

#include <vector>

// What the page knows of an answering device.
struct BvSwitchSource
{
    quint64 deviceId = 0;
    QString name;
    QString address;
    QString mac;         // "-" form
    unsigned ports = 0;  // the device's channel count: ports 1 to ports
};

struct BvTopologyNode
{
    int type = kTopoNetNode;
    QString name;
    QString address;
    QString mac;
    // The place it hangs on: upstream MAC, whether it was placed on a port, the port (-1 none).
    QString upMac;
    bool upKnown = false;
    int upPort = 0;
    QMap<int, QList<_PortdevInfo>> portMap;
    QList<_otherdevInfo> otherDevList;
    quint64 deviceId = 0;  // the bound device, 0 for none
    unsigned ports = 0;
    int level = -1;
    // Layout: the parent node, the children in the order they were hung, the sibling ordinal
    // and the x of the link end (and of the node) relative to the parent.
    int parent = -1;
    QVector<int> children;
    int order = 0;
    int relX = 0;
    int assigned = 0;  // children the level placement gives it
    bool childrenShown = true;
};

class BvSwitchTopology
{
public:
    // Geometry of the layout, in scene units.
    static constexpr int kNodeWidth = 240;
    // The least space between the boxes of one row.
    static constexpr int kSiblingGap = 20;
    static constexpr int kNodeHeight = 120;
    static constexpr int kLineTop = 70;
    static constexpr int kLineBottom = 170;
    static constexpr int kChildY = 230;
    static constexpr int kMaxUnknownChildren = 4;
    static constexpr int kDefaultLevel = 7;

    BvSwitchTopology();

    // Forgets the tree and every answer (the start of a refresh).
    void clear();
    // One device's answer; true when its node became the top: the first answer of the refresh
    // that succeeded (a refusal or a time-out is the top only until one succeeds).
    bool addAnswer(const BvSwitchSource &device, const QJsonObject &reply, bool succeeded = true);
    // Builds and lays out the tree from the top node (the first answer, or the root chosen);
    // false when there is no top.
    bool build();
    // Makes the answering switch with that MAC the top and rebuilds; false when it is the top
    // already or did not answer.
    bool setRoot(const QString &mac);
    // Before a build: the switch of that MAC becomes the top when it answered (and answered
    // successfully, or nothing did), so the top does not follow the order of the answers.
    void preferRoot(const QString &mac);
    // Folds the tree to the display level n (rows shown, the placeholder included).
    void setLevelNum(int n);
    // The expand/collapse picture of one node: its children shown or hidden.
    void toggleChildren(int i) { m_nodes[size_t(i)].childrenShown = !m_nodes[size_t(i)].childrenShown; }
    // The operator's name for a node (kept for a root change of the same refresh).
    void rename(int i, const QString &name);

    // The device found on each port 1..count of that switch in the last build.
    QMap<int, _PortdevInfo> getPortList(const QString &swMac, int count) const;
    // A node whose address (octets without leading zeros) or else name equals the text: the
    // nodes that are not cameras first, then the cameras; -1 when none.
    int find(const QString &text) const;
    // The column from the recorder (top) to the camera (bottom), as node indexes.
    QVector<int> path(int nvr, int ipc) const;

    // Queries of the tree builder.
    int findDstSWport(const QString &src, const QString &dst) const;
    QList<_PortdevInfo> getApproachingSw(const QList<_PortdevInfo> &devices, const QString &root) const;

    // The node table: index 0 is the placeholder; nodes() are valid until the next clear,
    // build or root change.
    const std::vector<BvTopologyNode> &nodes() const { return m_nodes; }
    const BvTopologyNode &node(int i) const { return m_nodes[size_t(i)]; }
    int nodeCount() const { return int(m_nodes.size()); }
    int top() const { return m_top; }
    bool placeholderShown() const { return m_placeholderShown; }
    // Placed nodes in placing order: every node but the cameras (the top first), and the cameras.
    const QVector<int> &nodeList() const { return m_nodeList; }
    const QVector<int> &ipcList() const { return m_ipcList; }
    // The node's position in the scene (the placeholder at (0, 0)), and whether it is shown.
    QPoint scenePos(int i) const;
    bool isShown(int i) const;
    int levelOf(int i) const { return m_nodes[size_t(i)].level; }
    // Placed nodes of a MAC (the key of an unmanaged switch node is its made-up name).
    int placedNode(const QString &mac) const { return m_addedNodeMap.value(mac, -1); }
    int answerCount() const { return m_switchMap.size(); }
    static QString unknownName(const QString &swMac, int port);

private:
    struct SwitchRecord
    {
        BvSwitchSource source;
        int node = -1;
        bool succeeded = false;
        BvSwitchAnswer answer;
    };

    int newNode(int type, const QString &name, const QString &address, const QString &mac);
    void resetBuild();
    bool singlesReportedTwice() const;
    void levelRelation(int item, int level, int shieldPort, const QString &parentMac);
    void walk(int item, int level, int shieldPort, const QString &parentMac);
    bool addsubNode(const _PortdevInfo &device, int level, const BvRoute_index &route);
    bool mayPlace(const _PortdevInfo &device, int level) const;
    void fileNode(int node, int level, const QString &key);
    int unknownNode(const QString &swMac, int port, int level);
    void removenodirectconnSw(const QString &sw, const QString &root, QStringList &candidates) const;
    bool isHaveAddNode(const QString &mac) const { return m_addedNodeMap.contains(mac); }

    void layout();
    void addRectItem(int item, int parent, bool wide);
    void updataparentPosi(int item, int kind);
    // Pushes the children first..last-1 of a node by dx.
    void pushRange(int node, int first, int last, int dx);
    void push(int node, int dx) { m_nodes[size_t(node)].relX += dx; }
    // Moves apart the sibling subtrees that the fixed pushes left overlapping.
    void separateSubtrees();

    std::vector<BvTopologyNode> m_nodes;
    int m_top = -1;
    bool m_topSucceeded = false;
    bool m_placeholderShown = false;
    QMap<QString, SwitchRecord> m_switchMap;
    // Build products.
    QHash<QString, int> m_addedNodeMap;
    QMap<int, QVector<int>> m_levelItemMap;
    QHash<BvRoute_index, _PortdevInfo> m_routeMap;
    QVector<int> m_nodeList;
    QVector<int> m_ipcList;
    // The first pass of a build: the shallowest level at which each end device is the one
    // device of a port; the second pass places it there only.
    QHash<QString, int> m_claimLevel;
    bool m_claiming = false;
    // The level placement's pushes and spacing of each family, applied once it is done: a
    // family's spacing unit (that of its last hung child), the count of its children that carry
    // a subtree before each of them, and the pushes as differences between neighbours.
    struct Family
    {
        int unit = 340;
        std::vector<int> carrying;
        std::vector<int> pushes;
    };
    std::vector<Family> m_families;
};
