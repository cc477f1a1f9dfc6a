#include "switches/BvSwitchTopology.h"

#include <QDebug>
#include <QStringList>

#include <algorithm>
#include <climits>


BvSwitchTopology::BvSwitchTopology() { clear(); }

QString BvSwitchTopology::unknownName(const QString &swMac, int port)
{
    return QStringLiteral("%1_%2_UNKNOWN").arg(swMac).arg(port);
}

int BvSwitchTopology::newNode(int type, const QString &name, const QString &address, const QString &mac)
{
    BvTopologyNode n;
    n.type = type;
    n.name = name;
    n.address = address;
    n.mac = mac;
    m_nodes.push_back(std::move(n));
    return int(m_nodes.size()) - 1;
}

void BvSwitchTopology::clear()
{
    m_nodes.clear();
    newNode(kTopoNetNode, QString(), QString(), QString());
    m_top = -1;
    m_topSucceeded = false;
    m_placeholderShown = false;
    m_switchMap.clear();
    m_addedNodeMap.clear();
    m_levelItemMap.clear();
    m_routeMap.clear();
    m_nodeList.clear();
    m_ipcList.clear();
    m_claimLevel.clear();
}

bool BvSwitchTopology::addAnswer(const BvSwitchSource &device, const QJsonObject &reply, bool succeeded)
{
    SwitchRecord rec;
    rec.source = device;
    rec.answer = BvTopologyRead::answer(reply);
    // A device that answers twice in one refresh: its later answer replaces the earlier one,
    // port entries included (kept twice they would turn every port into an unmanaged switch).
    const auto old = m_switchMap.constFind(device.mac);
    const int replaced = old != m_switchMap.constEnd() ? old->node : -1;
    const int node = newNode(kTopoSwitch, device.name, device.address, device.mac);
    if (replaced >= 0 && m_top == replaced)
        m_top = node;
    BvTopologyNode &n = m_nodes[size_t(node)];
    n.deviceId = device.deviceId;
    n.ports = device.ports;
    // The entries are the record's own: the node shares them (each entry keeps its firmware
    // version; nothing looks versions up by MAC).
    n.otherDevList = rec.answer.others;
    n.portMap = rec.answer.ports;
    rec.node = node;
    rec.succeeded = succeeded;
    bool first = false;
    // A recorder that refuses the request, or a device that timed out, is no top of a tree of
    // switches while a switch answers.
    if (m_top < 0 || (succeeded && !m_topSucceeded)) {
        m_top = node;
        m_topSucceeded = succeeded;
        m_placeholderShown = true;
        first = true;
    }
    m_switchMap.insert(device.mac, rec);
    return first;
}

int BvSwitchTopology::findDstSWport(const QString &src, const QString &dst) const
{
    const auto rec = m_switchMap.constFind(src);
    if (rec == m_switchMap.constEnd())
        return -1;
    for (auto it = rec->answer.ports.constBegin(); it != rec->answer.ports.constEnd(); ++it)
        for (const _PortdevInfo &e : it.value())
            if (e.dev_mac == dst)
                return it.key();
    return -1;
}

void BvSwitchTopology::removenodirectconnSw(const QString &sw, const QString &root, QStringList &candidates) const
{
    const auto rec = m_switchMap.constFind(sw);
    if (rec == m_switchMap.constEnd())
        return;
    for (const QList<_PortdevInfo> &list : rec->answer.ports) {
        const bool towardRoot = std::any_of(list.begin(), list.end(), [&](const _PortdevInfo &e) { return e.dev_mac == root; });
        if (towardRoot)
            continue;
        for (const _PortdevInfo &e : list)
            candidates.removeOne(e.dev_mac);
    }
}

QList<_PortdevInfo> BvSwitchTopology::getApproachingSw(const QList<_PortdevInfo> &devices, const QString &root) const
{
    QStringList candidates;
    for (const _PortdevInfo &e : devices)
        if (e.dev_type == kTopoSwitch && m_switchMap.contains(e.dev_mac))
            candidates << e.dev_mac;
    const QStringList copy = candidates;
    for (const QString &mac : copy)
        if (candidates.contains(mac))
            removenodirectconnSw(mac, root, candidates);
    QList<_PortdevInfo> out;
    for (const _PortdevInfo &e : devices)
        if (candidates.contains(e.dev_mac) && !isHaveAddNode(e.dev_mac))
            out << e;
    return out;
}

void BvSwitchTopology::fileNode(int node, int level, const QString &key)
{
    m_nodes[size_t(node)].level = level;
    m_levelItemMap[level].append(node);
    m_addedNodeMap.insert(key, node);
}


bool BvSwitchTopology::mayPlace(const _PortdevInfo &device, int level) const
{
    if (m_claiming)
        return true;
    const auto it = m_claimLevel.constFind(device.dev_mac);
    return it == m_claimLevel.constEnd() || *it == level;
}

bool BvSwitchTopology::addsubNode(const _PortdevInfo &device, int level, const BvRoute_index &route)
{
    if (isHaveAddNode(device.dev_mac))
        return false;
    const int node = newNode(device.dev_type, device.dev_name, device.dev_ip, device.dev_mac);
    BvTopologyNode &n = m_nodes[size_t(node)];
    n.upMac = route.sw_mac;
    n.upKnown = true;
    n.upPort = route.port;
    fileNode(node, level, device.dev_mac);
    return true;
}

void BvSwitchTopology::resetBuild()
{
    // Only the nodes of the answers outlive a build; they start it afresh.
    std::vector<BvTopologyNode> kept;
    size_t entries = 0;
    for (const SwitchRecord &r : m_switchMap)
        for (const QList<_PortdevInfo> &list : r.answer.ports)
            entries += size_t(list.size());
    kept.reserve(size_t(m_switchMap.size()) * 2 + entries + 1);
    kept.push_back(BvTopologyNode());
    int newTop = -1;
    for (auto it = m_switchMap.begin(); it != m_switchMap.end(); ++it) {
        const BvTopologyNode &old = m_nodes[size_t(it->node)];
        BvTopologyNode n;
        n.type = kTopoSwitch;
        n.name = old.name;
        n.address = old.address;
        n.mac = old.mac;
        n.portMap = old.portMap;
        n.otherDevList = old.otherDevList;
        n.deviceId = old.deviceId;
        n.ports = old.ports;
        if (it->node == m_top)
            newTop = int(kept.size());
        it->node = int(kept.size());
        kept.push_back(std::move(n));
    }
    m_nodes.swap(kept);
    m_top = newTop;
    m_addedNodeMap.clear();
    m_levelItemMap.clear();
    m_routeMap.clear();
    m_nodeList.clear();
    m_ipcList.clear();
    // Every entry may become a node and a route: no rehash while the tree grows.
    m_addedNodeMap.reserve(int(m_nodes.capacity()));
    m_routeMap.reserve(int(entries) + m_switchMap.size());
}

bool BvSwitchTopology::build()
{
    if (m_top < 0)
        return false;
    // First pass: where each end device would be the one device of a port; a camera that two
    // switches report so is drawn once, under the one nearest the top. Only needed when some
    // such device is reported on another port as well.
    QHash<QString, int> claims;
    if (singlesReportedTwice()) {
        resetBuild();
        m_claimLevel.clear();
        m_claiming = true;
        levelRelation(m_top, 1, -1, QString());
        claims = m_claimLevel;
    }
    resetBuild();
    m_claimLevel = claims;
    m_claiming = false;
    levelRelation(m_top, 1, -1, QString());
    layout();
    separateSubtrees();
    setLevelNum(kDefaultLevel);
    return true;
}

bool BvSwitchTopology::singlesReportedTwice() const
{
    QHash<QString, int> singles;
    QSet<QString> inGroups;
    int entries = 0;
    for (const SwitchRecord &r : m_switchMap)
        entries += r.answer.ports.size();
    singles.reserve(entries);
    for (const SwitchRecord &r : m_switchMap)
        for (const QList<_PortdevInfo> &list : r.answer.ports) {
            if (list.size() == 1 && list.first().dev_type != kTopoSwitch) {
                if (++singles[list.first().dev_mac] > 1)
                    return true;
            } else {
                for (const _PortdevInfo &e : list)
                    inGroups.insert(e.dev_mac);
            }
        }
    for (auto it = singles.constBegin(); it != singles.constEnd(); ++it)
        if (inGroups.contains(it.key()))
            return true;
    return false;
}

bool BvSwitchTopology::setRoot(const QString &mac)
{
    const auto it = m_switchMap.constFind(mac);
    if (it == m_switchMap.constEnd() || it->node == m_top)
        return false;
    m_top = it->node;
    return build();
}

void BvSwitchTopology::preferRoot(const QString &mac)
{
    const auto it = m_switchMap.constFind(mac);
    if (mac.isEmpty() || it == m_switchMap.constEnd() || (m_topSucceeded && !it->succeeded))
        return;
    m_top = it->node;
}

void BvSwitchTopology::levelRelation(int item, int level, int shieldPort, const QString &parentMac)
{
    const QString mac = m_nodes[size_t(item)].mac;
    // Only the nodes of answering devices are walked.
    const auto rec = m_switchMap.constFind(mac);
    if (rec == m_switchMap.constEnd() || rec->node != item)
        return;
    if (!isHaveAddNode(mac)) {
        BvTopologyNode &w = m_nodes[size_t(item)];
        w.upMac = parentMac;
        w.upKnown = true;
        w.upPort = shieldPort;
        fileNode(item, level, mac);
    }
    walk(item, level, shieldPort, parentMac);
}

int BvSwitchTopology::unknownNode(const QString &swMac, int port, int level)
{
    // The unmanaged switch assumed on a port: its made-up MAC is its key and its children's way up.
    const QString name = unknownName(swMac, port);
    const int u = newNode(kTopoUnknown, QString(), QString(), name);
    m_nodes[size_t(u)].upMac = swMac;
    m_nodes[size_t(u)].upKnown = true;
    m_nodes[size_t(u)].upPort = port;
    fileNode(u, level, name);
    return u;
}

void BvSwitchTopology::walk(int item, int level, int, const QString &)
{
    const QString mac = m_nodes[size_t(item)].mac;
    const auto rec = m_switchMap.constFind(mac);
    if (rec == m_switchMap.constEnd())
        return;
    // The answer's ports 1 to the device's port count, in order.
    const QMap<int, QList<_PortdevInfo>> &answered = rec->answer.ports;
    const int ports = int(qMin(m_nodes[size_t(item)].ports, unsigned(INT_MAX)));
    for (auto at = answered.lowerBound(1); at != answered.constEnd() && at.key() <= ports; ++at) {
        const int p = at.key();
        const QList<_PortdevInfo> &list = at.value();
        const BvRoute_index here{mac, p};
        if (list.isEmpty())
            continue;
        const bool anySwitch = std::any_of(list.begin(), list.end(), [](const _PortdevInfo &e) { return e.dev_type == kTopoSwitch; });
        if (list.size() == 1 && !anySwitch) {
            const _PortdevInfo &e = list.first();
            if (m_claiming) {
                auto c = m_claimLevel.find(e.dev_mac);
                if (c == m_claimLevel.end() || *c > level + 1)
                    m_claimLevel.insert(e.dev_mac, level + 1);
            } else if (mayPlace(e, level + 1)) {
                addsubNode(e, level + 1, here);
            }
            m_routeMap.insert(here, e);
            continue;
        }
        if (!anySwitch && m_claiming)
            continue;  // nothing of this port changes where the switches go
        const QString name = unknownName(mac, p);
        if (!anySwitch) {
            if (isHaveAddNode(name))
                continue;
            const int u = unknownNode(mac, p, level + 1);
            QList<_otherdevInfo> others;
            int placed = 0;
            for (const _PortdevInfo &e : list) {
                bool made = false;
                // A device that is the one device of some port is placed there instead.
                if (placed < kMaxUnknownChildren && (m_claiming || !m_claimLevel.contains(e.dev_mac)) &&
                    addsubNode(e, level + 2, {name, -1}))
                    ++placed, made = true;
                if (made || !isHaveAddNode(e.dev_mac))
                    others << BvTopologyRead::otherOf(e);
            }
            m_nodes[size_t(u)].otherDevList = others;
            continue;
        }
        const QList<_PortdevInfo> near = getApproachingSw(list, mac);
        if (near.isEmpty())
            continue;
        if (near.size() == 1) {
            const _PortdevInfo &s = near.first();
            const int dst = findDstSWport(s.dev_mac, mac);
            m_routeMap.insert(here, s);
            _PortdevInfo back;
            back.index = -1;
            back.dev_ip = m_nodes[size_t(item)].address;
            back.dev_mac = mac;
            back.dev_name = m_nodes[size_t(item)].name;
            back.dev_type = kTopoSwitch;
            back.port = 0;
            back.is_activated = 2;
            m_routeMap.insert({s.dev_mac, dst}, back);
            levelRelation(m_switchMap.value(s.dev_mac).node, level + 1, p, mac);
            continue;
        }
        if (isHaveAddNode(name))
            continue;
        const int u = unknownNode(mac, p, level + 1);
        QList<_otherdevInfo> others;
        QVector<int> walkList;
        for (const _PortdevInfo &s : near) {
            if (isHaveAddNode(s.dev_mac))
                continue;
            const int sn = m_switchMap.value(s.dev_mac).node;
            walkList << sn;
            others << BvTopologyRead::otherOf(s);
            m_nodes[size_t(sn)].upMac = name;
            m_nodes[size_t(sn)].upKnown = false;
            m_nodes[size_t(sn)].upPort = -1;
            fileNode(sn, level + 2, s.dev_mac);
        }
        for (int sn : walkList)
            levelRelation(sn, level + 2, p, name);
        int placed = 0;
        for (const _PortdevInfo &e : list) {
            if (e.dev_type == kTopoSwitch || m_claiming)
                continue;
            if (placed < kMaxUnknownChildren && (m_claiming || !m_claimLevel.contains(e.dev_mac)) &&
                addsubNode(e, level + 2, {name, -1})) {
                ++placed;
                others << BvTopologyRead::otherOf(e);
            } else if (!isHaveAddNode(e.dev_mac)) {
                others << BvTopologyRead::otherOf(e);
            }
        }
        m_nodes[size_t(u)].otherDevList = others;
    }
}

// ---- layout

void BvSwitchTopology::addRectItem(int item, int parent, bool wide)
{
    // A family is spread evenly under its parent, by the unit of the child hung last (the family
    // is re-spaced at every child); the spacing is applied when the placement is done, as
    // nothing reads it before.
    BvTopologyNode &p = m_nodes[size_t(parent)];
    BvTopologyNode &c = m_nodes[size_t(item)];
    c.parent = parent;
    p.children.append(item);
    c.order = p.children.size();
    if (parent == 0)
        return;
    m_families[size_t(parent)].unit = wide && c.type != kTopoSwitch ? 240 : 340;
    const int count = p.children.size();
    const int g = p.parent;
    if (count == 1 && g >= 0 && m_nodes[size_t(g)].children.size() >= 4)
        updataparentPosi(parent, 2);
    else if (count >= 2)
        updataparentPosi(parent, wide ? 1 : 0);
}

void BvSwitchTopology::pushRange(int node, int first, int last, int dx)
{
    std::vector<int> &pushes = m_families[size_t(node)].pushes;
    pushes[size_t(first)] += dx;
    pushes[size_t(last)] -= dx;
}

void BvSwitchTopology::updataparentPosi(int item, int kind)
{
    const int d = kind == 1 ? 120 : kind == 2 ? 100 : 170;
    // The chain ends at the placeholder, which hangs under nothing. The families it climbs
    // through are complete, and so is what their children carry.
    for (int cur = item; cur > 0;) {
        const int g = m_nodes[size_t(cur)].parent;
        if (g < 0)
            return;
        const QVector<int> &lines = m_nodes[size_t(g)].children;
        const int n = lines.size();
        const int c = m_nodes[size_t(cur)].order;
        if (n >= 2) {
            Family &f = m_families[size_t(g)];
            if (f.carrying.empty()) {
                // A sibling carries a subtree when the level placement gave it children.
                f.carrying.assign(size_t(n) + 1, 0);
                for (int i = 0; i < n; ++i)
                    f.carrying[size_t(i) + 1] = f.carrying[size_t(i)] + (m_nodes[size_t(lines[i])].assigned > 0);
                f.pushes.assign(size_t(n) + 1, 0);
            }
            const auto carries = [&f](int from, int to) { return f.carrying[size_t(to)] > f.carrying[size_t(from)]; };
            if (c == 1) {
                if (carries(1, n))
                    pushRange(g, 1, n, d);
            } else if (c == n) {
                if (carries(0, n - 1))
                    pushRange(g, 0, n - 1, -d);
            } else {
                if (carries(0, c - 1))
                    pushRange(g, 0, c - 1, -d);
                if (carries(c, n))
                    pushRange(g, c, n, d);
            }
        }
        cur = g;
    }
}

void BvSwitchTopology::layout()
{
    m_families.assign(m_nodes.size(), Family());
    m_nodeList << m_top;
    m_nodes[size_t(m_top)].relX = 0;
    addRectItem(m_top, 0, false);
    for (int level = 1;; ++level) {
        const auto childrenAt = m_levelItemMap.constFind(level + 1);
        if (childrenAt == m_levelItemMap.constEnd() || childrenAt->isEmpty())
            break;
        QHash<QString, int> parents;
        for (int n : m_levelItemMap.value(level))
            if (!m_nodes[size_t(n)].mac.isEmpty() && !parents.contains(m_nodes[size_t(n)].mac))
                parents.insert(m_nodes[size_t(n)].mac, n);
        QVector<int> children = *childrenAt;
        std::stable_sort(children.begin(), children.end(),
                         [this](int a, int b) { return m_nodes[size_t(a)].upPort < m_nodes[size_t(b)].upPort; });
        QVector<int> parentOf(children.size(), -1);
        for (int k = 0; k < children.size(); ++k) {
            const auto p = parents.constFind(m_nodes[size_t(children[k])].upMac);
            if (p != parents.constEnd()) {
                parentOf[k] = *p;
                m_nodes[size_t(*p)].assigned += 1;
            }
        }
        for (int k = 0; k < children.size(); ++k) {
            const int ch = children[k], p = parentOf[k];
            if (p < 0)
                continue;  // its switch is not on the level above: not drawn
            (m_nodes[size_t(ch)].type == kTopoIpc ? m_ipcList : m_nodeList) << ch;
            addRectItem(ch, p, m_nodes[size_t(p)].assigned >= 4);
        }
    }
    // Each family evenly spaced by its unit, centred under its parent, plus its pushes.
    for (size_t i = 1; i < m_nodes.size(); ++i) {
        const QVector<int> &ch = m_nodes[i].children;
        if (ch.isEmpty())
            continue;
        const Family &f = m_families[i];
        const int last = ch.size() - 1;
        int pushed = 0;
        for (int k = 0; k < ch.size(); ++k) {
            if (!f.pushes.empty())
                pushed += f.pushes[size_t(k)];
            m_nodes[size_t(ch[k])].relX = f.unit * k - last * (f.unit / 2) + pushed;
        }
    }
    std::vector<Family>().swap(m_families);
}

void BvSwitchTopology::separateSubtrees()
{
    // A wide family is spread by exactly a box's width, so its boxes (and their outlines) lie on
    // one another, and the pushes' fixed steps can leave neighbouring subtrees as close. Bottom
    // up, each family's subtrees are compared row by row (the leftmost and rightmost centre of
    // each row); a subtree that comes closer than a box and the gap to those left of it moves
    // right with the siblings after it, and the family is centred again by half of what it grew.
    // Rows that keep the gap keep their positions.
    using Row = std::pair<int, int>;
    std::vector<int> order{m_top};
    for (size_t i = 0; i < order.size(); ++i)
        for (int ch : m_nodes[size_t(order[i])].children)
            order.push_back(ch);
    std::vector<std::vector<Row>> contour(m_nodes.size());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const BvTopologyNode &v = m_nodes[size_t(*it)];
        std::vector<Row> &mine = contour[size_t(*it)];
        mine.push_back({0, 0});
        int grown = 0;
        for (int i = 0; i < v.children.size(); ++i) {
            const int ch = v.children[i];
            std::vector<Row> &theirs = contour[size_t(ch)];
            const BvTopologyNode &c = m_nodes[size_t(ch)];
            int need = 0;
            for (size_t d = 0; d < theirs.size() && d + 1 < mine.size(); ++d)
                need = std::max(need, mine[d + 1].second + kNodeWidth + kSiblingGap - (c.relX + theirs[d].first));
            if (need > 0) {
                for (int k = i; k < v.children.size(); ++k)
                    push(v.children[k], need);
                grown += need;
            }
            for (size_t d = 0; d < theirs.size(); ++d) {
                const Row r{c.relX + theirs[d].first, c.relX + theirs[d].second};
                if (d + 1 < mine.size())
                    mine[d + 1] = {std::min(mine[d + 1].first, r.first), std::max(mine[d + 1].second, r.second)};
                else
                    mine.push_back(r);
            }
            std::vector<Row>().swap(theirs);
        }
        if (grown > 0) {
            for (int ch : v.children)
                push(ch, -(grown / 2));
            for (size_t d = 1; d < mine.size(); ++d)
                mine[d] = {mine[d].first - grown / 2, mine[d].second - grown / 2};
        }
    }
}

void BvSwitchTopology::setLevelNum(int n)
{
    m_nodes[0].childrenShown = n > 1;
    for (int level = 1; level <= n - 1; ++level)
        for (int node : m_levelItemMap.value(level))
            m_nodes[size_t(node)].childrenShown = level < n - 1;
}

QPoint BvSwitchTopology::scenePos(int i) const
{
    QPoint p;
    for (int cur = i; cur > 0 && m_nodes[size_t(cur)].parent >= 0; cur = m_nodes[size_t(cur)].parent)
        p += QPoint(m_nodes[size_t(cur)].relX, kChildY);
    return p;
}

bool BvSwitchTopology::isShown(int i) const
{
    if (i == 0)
        return m_placeholderShown;
    if (m_nodes[size_t(i)].parent < 0)
        return false;
    for (int cur = m_nodes[size_t(i)].parent; cur >= 0; cur = m_nodes[size_t(cur)].parent)
        if (!m_nodes[size_t(cur)].childrenShown)
            return false;
    return m_placeholderShown;
}

// ---- what the pages read

QMap<int, _PortdevInfo> BvSwitchTopology::getPortList(const QString &swMac, int count) const
{
    QMap<int, _PortdevInfo> out;
    for (int p = 1; p <= count; ++p) {
        const auto it = m_routeMap.constFind({swMac, p});
        if (it != m_routeMap.constEnd())
            out.insert(p, *it);
    }
    return out;
}

int BvSwitchTopology::find(const QString &text) const
{
    if (text.isEmpty())
        return -1;
    const QString key = BvTopologyRead::addressKey(text);
    for (const QVector<int> *list : {&m_nodeList, &m_ipcList}) {
        for (int n : *list)
            if (BvTopologyRead::addressKey(m_nodes[size_t(n)].address) == key)
                return n;
        for (int n : *list)
            if (m_nodes[size_t(n)].name == text)
                return n;
    }
    return -1;
}

QVector<int> BvSwitchTopology::path(int nvr, int ipc) const
{
    // The placeholder is the parent of the top, as the picture hangs it.
    const auto parentOf = [this](int n) { return n >= 0 ? m_nodes[size_t(n)].parent : -1; };
    // Nodes are matched as nodes: two devices may show one address (behind one router, or
    // every simulated device on the loopback address).
    const auto same = [](int a, int b) { return a == b; };
    QVector<int> up, rec, out;
    if (ipc > 0)
        up << ipc;
    if (nvr > 0)
        rec << nvr;
    bool done = false;
    for (int c = ipc; c > 0;) {
        const int g = parentOf(c);
        if (g < 0)
            break;
        if (nvr > 0 && same(g, nvr)) {
            up << nvr;
            done = true;
            break;
        }
        up << g;
        c = g;
    }
    if (!done) {
        for (int r = nvr; r > 0;) {
            const int g = parentOf(r);
            if (g < 0)
                break;
            r = g;
            int k = -1;
            for (int i = 0; i < up.size(); ++i)
                if (same(up[i], r)) {
                    k = i;
                    break;
                }
            if (k >= 0) {
                out = up.mid(0, k + 1);
                for (int i = rec.size() - 1; i >= 0; --i)
                    out << rec[i];
                break;
            }
            rec << r;
        }
    }
    if (out.isEmpty())
        out = up;
    // Top first: the column is drawn from its last element down.
    std::reverse(out.begin(), out.end());
    return out;
}

void BvSwitchTopology::rename(int i, const QString &name)
{
    if (i <= 0 || i >= nodeCount())
        return;
    m_nodes[size_t(i)].name = name;
    // An answering switch's record node carries the name into the next build.
    auto rec = m_switchMap.find(m_nodes[size_t(i)].mac);
    if (rec != m_switchMap.end() && rec->node == i)
        rec->source.name = name;
}
