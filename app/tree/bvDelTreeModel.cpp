#include "tree/bvDelTreeModel.h"

#include "model/bvChannelData.h"
#include "model/bvItemData.h"
#include "model/bvNodeEnv.h"
#include "model/bvTreeKinds.h"

#include <QIcon>
#include <QPointer>

namespace {

bvDelTreeModel::ScheduleApplier &dtmScheduleApplier()
{
    static bvDelTreeModel::ScheduleApplier applier;
    return applier;
}

QPointer<bvDelTreeModel> &dtmLogPageModel()
{
    static QPointer<bvDelTreeModel> model;
    return model;
}

QPointer<bvDelTreeModel> &dtmLocalPageModel()
{
    static QPointer<bvDelTreeModel> model;
    return model;
}

}  // namespace

bvDelTreeModel::bvDelTreeModel(QList<bvChannelData *> channels, QObject *parent)
    : QAbstractItemModel(parent), m_source(channels), m_invisibleRoot(std::make_unique<bvItemData>())
{
    m_invisibleRoot->setTreeItemType(bvTreeKind::InvisibleRoot);
    m_top = new bvItemData;
    m_top->setTreeItemType(bvTreeKind::DeviceRoot);
    m_top->setTreeItemName(QStringLiteral("root"));
    m_invisibleRoot->appendChild(m_top);
    applySchedules();
    for (bvItemData *g : makeNodes(channels))
        m_top->appendChild(g);
}

bvDelTreeModel::~bvDelTreeModel() = default;

void bvDelTreeModel::setScheduleApplier(ScheduleApplier applier)
{
    dtmScheduleApplier() = std::move(applier);
}

void bvDelTreeModel::applySchedules()
{
    if (dtmScheduleApplier())
        dtmScheduleApplier()(m_source);
}

QList<bvItemData *> bvDelTreeModel::makeNodes(const QList<bvChannelData *> &channels)
{
    QList<bvItemData *> groups;
    QList<bvItemData *> nodes;
    for (bvChannelData *c : channels) {
        if (!c)
            continue;
        auto *n = new bvItemData;
        n->setTreeItemType(bvTreeKind::Channel);
        n->setTreeItemName(c->itemName());
        n->m_id = c->m_id;
        n->m_delGroupID = c->m_groupID;
        nodes.append(n);
        const bool known = std::any_of(groups.cbegin(), groups.cend(),
                                       [c](const bvItemData *g) { return g->m_delGroupID == c->m_groupID; });
        if (!known) {
            auto *g = new bvItemData;
            g->setTreeItemType(bvTreeKind::Group);
            g->setTreeItemName(c->m_groupName);
            g->m_id = c->m_id;
            g->m_delGroupID = c->m_groupID;
            groups.append(g);
        }
    }
    for (bvItemData *n : nodes) {
        for (bvItemData *g : groups) {
            if (g->m_delGroupID == n->m_delGroupID) {
                g->appendChild(n);
                break;
            }
        }
    }
    return groups;
}

void bvDelTreeModel::updatatree(QList<bvChannelData *> &channels)
{
    m_source.append(channels);
    applySchedules();
    const QList<bvItemData *> groups = makeNodes(channels);
    if (groups.isEmpty())
        return;
    // Row notifications keep the views and the checked list valid (a reset would empty it).
    const QModelIndex top = index(0, 0);
    const int first = m_top->childCount();
    beginInsertRows(top, first, first + groups.size() - 1);
    for (bvItemData *g : groups)
        m_top->appendChild(g);
    endInsertRows();
}

bvItemData *bvDelTreeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<bvItemData *>(index.internalPointer()) : m_invisibleRoot.get();
}

bvChannelData *bvDelTreeModel::sourceOf(const bvItemData *node) const
{
    if (!node || node == m_top || node == m_invisibleRoot.get())
        return nullptr;
    for (bvChannelData *c : m_source) {
        if (c && c->m_id == node->m_id && c->m_groupID == node->m_delGroupID && c->itemName() == node->itemName())
            return c;
    }
    return nullptr;
}

QList<bvChannelData *> bvDelTreeModel::getchkList() const
{
    QList<bvChannelData *> out;
    for (const QPersistentModelIndex &p : m_checked) {
        if (!p.isValid())
            continue;
        const bvItemData *node = nodeOf(p);
        if (node == m_top)
            continue;
        for (bvChannelData *c : m_source) {
            if (c && c->m_id == node->m_id && c->m_groupID == node->m_delGroupID && c->itemName() == node->itemName())
                out.append(c);
        }
    }
    return out;
}

QModelIndex bvDelTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0)
        return QModelIndex();
    bvItemData *p = nodeOf(parent);
    bvItemData *child = p ? p->childAt(row) : nullptr;
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex bvDelTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return QModelIndex();
    bvItemData *p = nodeOf(child)->parentItem();
    if (!p || p == m_invisibleRoot.get())
        return QModelIndex();
    return createIndex(p->row(), 0, p);
}

int bvDelTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const bvItemData *p = nodeOf(parent);
    return p ? p->childCount() : 0;
}

int bvDelTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant bvDelTreeModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

Qt::ItemFlags bvDelTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

QVariant bvDelTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    bvItemData *node = nodeOf(index);
    const bool channel = node->getTreeItemType() == bvTreeKind::Channel;
    switch (role) {
    case Qt::DisplayRole:
        return node->itemName();
    case Qt::DecorationRole: {
        NodeTheme &theme = NodeTheme::get();
        if (!channel)
            return QVariant(theme.grpIconForStatus(1));
        if (m_treeType == 1)
            return QVariant(theme.chIconForStatus(0, 0));
        if (m_treeType == 2) {
            bvChannelData *source = sourceOf(node);
            return source ? QVariant(source->icon(LocalRecordIconRole)) : QVariant();
        }
        return QVariant();
    }
    case Qt::CheckStateRole: {
        const bool box = (m_treeType == 1 && node != m_top) || (m_treeType == 2 && channel);
        if (!box)
            return QVariant();
        return m_checked.contains(QPersistentModelIndex(index)) ? Qt::Checked : Qt::Unchecked;
    }
    default:
        return QVariant();
    }
}

void bvDelTreeModel::setChecked(const QModelIndex &index, bool on)
{
    const QPersistentModelIndex p(index);
    if (on) {
        if (!m_checked.contains(p))
            m_checked.append(p);
    } else {
        m_checked.removeAll(p);
    }
}

bool bvDelTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid())
        return true;
    bvItemData *node = nodeOf(index);
    bvChannelData *source = sourceOf(node);
    const int state = value.toInt();
    if (state == Qt::Unchecked || state == Qt::Checked) {
        setChecked(index, state == Qt::Checked);
        if (source)
            emit localPbMonthSearchReq(source, state == Qt::Checked);
        emit dataChanged(index, index);
    }
    for (int row = 0; row < node->childCount(); ++row) {
        const QModelIndex child = this->index(row, 0, index);
        setChecked(child, state != Qt::Unchecked);
        emit dataChanged(child, child);
    }
    return true;
}

void bvDelTreeModel::createPageModels(const QList<bvChannelData *> &channels)
{
    if (!dtmLocalPageModel())
        dtmLocalPageModel() = new bvDelTreeModel(channels);
    if (!dtmLogPageModel())
        dtmLogPageModel() = new bvDelTreeModel(channels);
}

bvDelTreeModel *bvDelTreeModel::logModel()
{
    return dtmLogPageModel();
}

bvDelTreeModel *bvDelTreeModel::localModel()
{
    return dtmLocalPageModel();
}

void bvDelTreeModel::addDeletedChannels(QList<bvChannelData *> &channels)
{
    if (dtmLocalPageModel())
        dtmLocalPageModel()->updatatree(channels);
    if (dtmLogPageModel())
        dtmLogPageModel()->updatatree(channels);
}

void bvDelTreeModel::destroyPageModels()
{
    delete dtmLocalPageModel().data();
    delete dtmLogPageModel().data();
}
