/*
 * Keeps the tree's parent and child links and the per-page check states. Adding a child goes
 * through adopt, which makes the parent its QObject owner and chains infoUpdated, so one
 * updateInfo call runs down the subtree. Check roles are resolved to a member by ushortCheck or
 * intCheck, for reading and writing alike. List changes and check writes send no refresh by
 * themselves.
 */
#include "model/bvItemData.h"

#include "model/bvNodeEnv.h"

bvItemData::bvItemData(QObject *parent) : QObject(parent) {}

bvItemData::~bvItemData() = default;

// The QObject parent decides deletion and m_parentItem answers row(), so both must name the same
// node. The unique connection keeps a node adopted twice from being updated twice per signal.
void bvItemData::adopt(bvItemData *child)
{
    child->setParent(this);
    child->m_parentItem = this;
    connect(this, &bvItemData::infoUpdated, child, &bvItemData::updateInfo, Qt::UniqueConnection);
}

void bvItemData::appendChild(bvItemData *child)
{
    if (!child)
        return;
    m_children.append(child);
    adopt(child);
}

void bvItemData::insertChild(bvItemData *child, int row)
{
    if (!child)
        return;
    // Out-of-range rows are clamped: with 4 children, -3 becomes 0 and 99 becomes 4, an append.
    m_children.insert(qBound(0, row, m_children.size()), child);
    adopt(child);
}

// Replaces the list instead of adding to it; nodes of the former list are not deleted here.
void bvItemData::insertChild(QList<bvItemData *> children)
{
    m_children = children;
    for (bvItemData *c : children)
        if (c)
            adopt(c);
}

// Only the list entry goes. The node keeps its QObject parent and m_parentItem, so ownership does
// not pass to the caller.
bool bvItemData::removeOne(bvItemData *child)
{
    return m_children.removeOne(child);
}

bool bvItemData::removeAt(int row)
{
    if (row < 0 || row >= m_children.size())
        return false;
    m_children.removeAt(row);
    return true;
}

void bvItemData::deleteAt(int row)
{
    if (row < 0 || row >= m_children.size())
        return;
    // Taken out first, so the list no longer holds the pointer while the node's destructor runs.
    delete m_children.takeAt(row);
}

// Unlike removeAt, this clears both parent links, so the node outlives this parent and the caller
// has to dispose of it.
void bvItemData::removeLastChild()
{
    if (m_children.isEmpty())
        return;
    bvItemData *last = m_children.takeLast();
    last->setParent(nullptr);
    last->m_parentItem = nullptr;
}

bvItemData *bvItemData::childAt(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int bvItemData::indexOf(const bvItemData *child) const
{
    return m_children.indexOf(const_cast<bvItemData *>(child));
}

int bvItemData::row() const
{
    return m_parentItem ? m_parentItem->indexOf(this) : -1;
}

bvItemData *bvItemData::getChilByID(quint64 id) const
{
    for (bvItemData *c : m_children)
        if (c->m_id == id)
            return c;
    return nullptr;
}

void bvItemData::setChildModelIndex(int row, const QModelIndex &index)
{
    if (bvItemData *c = childAt(row))
        c->m_modelIndex = index;
}

// Children stay in blocks by item type: channels by sort number, everything else by name;
// equal keys go after their equals.
int bvItemData::searchInsertPos(const bvItemData *node) const
{
    if (!node || m_children.isEmpty())
        return 0;
    const int type = node->m_treeItemType;
    int other = 0;
    for (int i = 0; i < m_children.size(); ++i) {
        const bvItemData *c = m_children.at(i);
        if (c->m_treeItemType != type) {
            ++other;
            continue;
        }
        // Sort numbers compare as numbers, names by character code, so "CH10" comes before "CH2"
        // among non-channels.
        if (type == bvTreeKind::Channel) {
            if (node->m_sortNo < c->m_sortNo)
                return i;
        } else if (node->itemName() < c->itemName()) {
            return i;
        }
    }
    // No larger key was found, so the node goes to the end of its block. For groups A and C
    // followed by two channels, group D gives other = 2 and position 4 - 2 = 2, right after C. A
    // type with no child yet gets 0.
    if (m_children.last()->m_treeItemType == type)
        return m_children.size();
    return m_children.size() - other;
}

QIcon bvItemData::icon(int) { return QIcon(); }
QIcon bvItemData::ficon() { return QIcon(); }

QColor bvItemData::textColor(const char *dark)
{
    if (NodeTheme::get().lightItemText())
        return QColor(QStringLiteral("#FFFFFF"));
    return QColor(QLatin1String(dark));
}

QColor bvItemData::color() { return textColor("#2d3e50"); }

bool bvItemData::compare(const QRegExp &, int) { return true; }

void bvItemData::updateInfo()
{
    // The signal goes first: with direct connections, the descendants refresh before this node
    // does.
    emit infoUpdated();
    updateMode();
}

void bvItemData::updateMode(QVector<int>)
{
    bvNodeEnv::refresh(this);
}

// Both playback roles share one member. A DevListChannel answers them from intCheck instead, so no
// role resolves in both helpers.
ushort *bvItemData::ushortCheck(int role)
{
    switch (role) {
    case PlaybackCheckRole:
    case PlaybackCheckQuietRole:
        return m_treeItemType == bvTreeKind::DevListChannel ? nullptr : &m_pbCheck;
    case LocalPlaybackCheckRole: return &m_localPbCheck;
    case PicturePlaybackCheckRole: return &m_picPbCheck;
    case TagPlaybackCheckRole: return &m_tagPbCheck;
    case AttendanceCheckRole: return &m_attendanceCheck;
    case RepeatVisitorsCheckRole: return &m_repeatVisitorsCheck;
    case HeatMapCheckRole: return &m_heatMapCheck;
    case CrossCheckRole: return &m_crossCheck;
    case FaceStatisticsCheckRole: return &m_faceStatisticsCheck;
    default: return nullptr;
    }
}

int *bvItemData::intCheck(int role)
{
    switch (role) {
    case PlaybackCheckRole:
    case PlaybackCheckQuietRole:
        return m_treeItemType == bvTreeKind::DevListChannel ? &m_devListCheck : nullptr;
    case FaceCheckRole: return &m_faceCheck;
    case HumanVehicleCheckRole: return &m_hvCheck;
    case LogSearchCheckRole: return &m_logSearchCheck;
    case AccountCheckRole: return &m_accountCheck;
    case AlarmCfgCheckRole: return &m_alarmCfgCheck;
    case LocalRecordCheckRole: return &m_localRecordCheck;
    case CustomGroupCheckRole: return &m_customGroupCheck;
    default: return nullptr;
    }
}

// Names the same roles as the two helpers together, whatever the item type; a role added there
// must be added here too.
bool bvItemData::isCheckRole(int role)
{
    switch (role) {
    case PlaybackCheckRole: case PlaybackCheckQuietRole: case LocalPlaybackCheckRole:
    case PicturePlaybackCheckRole: case TagPlaybackCheckRole: case AttendanceCheckRole:
    case RepeatVisitorsCheckRole: case HeatMapCheckRole: case CrossCheckRole:
    case FaceStatisticsCheckRole: case FaceCheckRole: case HumanVehicleCheckRole:
    case LogSearchCheckRole: case AccountCheckRole: case AlarmCfgCheckRole:
    case LocalRecordCheckRole: case CustomGroupCheckRole:
        return true;
    default:
        return false;
    }
}

int bvItemData::checkState(int role) const
{
    auto *self = const_cast<bvItemData *>(this);
    if (ushort *u = self->ushortCheck(role))
        return *u;
    if (int *i = self->intCheck(role))
        return *i;
    return -1;
}

bool bvItemData::setCheckState(int role, int value)
{
    // The cast keeps 16 bits, so a stored -1 reads back as 65535.
    if (ushort *u = ushortCheck(role)) {
        *u = ushort(value);
        return true;
    }
    if (int *i = intCheck(role)) {
        *i = value;
        return true;
    }
    return false;
}
