/*
 * Keeps a flat list of channel pointers and serves it to table views through a sort proxy, with
 * one shared instance for the process. The check state is read from the channel objects, while
 * m_checkedItems is a second record of it. Setting a check mark and replacing or deleting rows end
 * in analyseDataChange, which works out the state of the header check box. setData and
 * objectPointFromIndex take proxy indexes, whereas index, data and flags work on the model's own
 * rows. Because the channels belong elsewhere, watch ties each one to channelGone, which drops the
 * pointers when the object is destroyed.
 */
#include "tree/bvDevTableModel.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "tree/widget_channel_modify.h"
#include "widgets/tables/TableViewSortProxy.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstdlib>

namespace {

// Guards the pointer and the flag below, which have to change together.
QMutex s_devTableMutex;
bvDevTableModel *s_devTable = nullptr;
// Once set it stays set, so a call during exit gets null and does not create a second model.
bool s_devTableEnded = false;

}  // namespace

bvDevTableModel *bvDevTableModel::getDevTableModel()
{
    QMutexLocker lock(&s_devTableMutex);
    if (!s_devTable && !s_devTableEnded) {
        s_devTable = new bvDevTableModel;
        // Registered at most once: the pointer is cleared only together with setting the end flag,
        // so this branch cannot run again.
        std::atexit(&bvDevTableModel::destroyAtExit);
    }
    return s_devTable;
}

void bvDevTableModel::destroyAtExit()
{
    bvDevTableModel *model = nullptr;
    {
        QMutexLocker lock(&s_devTableMutex);
        model = s_devTable;
        s_devTable = nullptr;
        s_devTableEnded = true;
    }
    // Deleted after the lock is released, since the mutex is not recursive and a destructor asking
    // for the singleton would block on it.
    delete model;
}

bvDevTableModel::bvDevTableModel(QObject *parent) : CheckTableModel(parent)
{
    // Text ids in column order. Their number is also the column count, so the column cases in
    // data() must follow any change here.
    for (int id : {157, 722, 746, 723, 724, 725, 817})
        m_headers << LoadStringFromID(id);
}

QAbstractItemModel *bvDevTableModel::getTableModel()
{
    if (!m_pProxy) {
        // Parented to this model, so the proxy is destroyed with it.
        m_pProxy = new TableViewSortProxy(this);
        m_pProxy->setSourceModel(this);
        m_pProxy->setDynamicSortFilter(true);
    }
    return m_pProxy;
}

bvDevTableModel *bvDevTableModel::getProxySourceModel(const QAbstractItemModel *proxy)
{
    const auto *p = qobject_cast<const QAbstractProxyModel *>(proxy);
    return p ? qobject_cast<bvDevTableModel *>(p->sourceModel()) : nullptr;
}

QModelIndex bvDevTableModel::mapToSourceIndex(const QModelIndex &proxyIndex) const
{
    // Until getTableModel has made the proxy there is nothing to map, and the result is an invalid
    // index.
    return m_pProxy ? m_pProxy->mapToSource(proxyIndex) : QModelIndex();
}

QModelIndex bvDevTableModel::mapFromSourceIndex(const QModelIndex &sourceIndex) const
{
    return m_pProxy ? m_pProxy->mapFromSource(sourceIndex) : QModelIndex();
}

QModelIndex bvDevTableModel::getSourceIndex(const QModelIndex &proxyIndex)
{
    // Works from the proxy the index itself carries, so it needs neither the singleton nor
    // m_pProxy.
    const auto *p = qobject_cast<const QAbstractProxyModel *>(proxyIndex.model());
    return p ? p->mapToSource(proxyIndex) : QModelIndex();
}

bvItemData *bvDevTableModel::objectPointFromIndex(const QModelIndex &proxyIndex) const
{
    const QModelIndex source = mapToSourceIndex(proxyIndex);
    if (!source.isValid() || source.model() != this)
        return nullptr;
    return m_channels.value(source.row(), nullptr);
}

QModelIndex bvDevTableModel::index(int row, int column, const QModelIndex &parent) const
{
    // The table is flat: an index below a valid parent does not exist.
    if (parent.isValid() || row < 0 || row >= m_channels.size() || column < 0 || column >= m_headers.size())
        return QModelIndex();
    bvChannelData *c = m_channels.at(row);
    const QModelIndex i = createIndex(row, column, c);
    // Runs on every call, so the channel is handed the column asked for last, not a fixed one.
    c->setTableModelIndex(i);
    return i;
}

int bvDevTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_channels.size(); }

int bvDevTableModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_headers.size(); }

QVariant bvDevTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_channels.size())
        return QVariant();
    const bvChannelData *c = m_channels.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // Columns 4 and 5 have no display text; a delegate gets their state through these two roles,
    // and other columns answer nothing for them.
    if (role == OnlineRole)
        return index.column() == 4 ? QVariant(c->m_bOnline) : QVariant();
    if (role == RecordRole)
        return index.column() == 5 ? QVariant(c->m_recordState) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 0:
        // Counts from the place in m_channels, so row 0 shows 1 however the proxy has sorted the
        // rows.
        return index.row() + 1;
    case 1:
        return c->m_groupName;
    case 2:
        return c->m_deviceName;
    case 3:
        return c->itemName();
    default:
        return QVariant();
    }
}

bool bvDevTableModel::setData(const QModelIndex &proxyIndex, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !value.isValid() || !proxyIndex.isValid())
        return false;
    // The cast holds because m_channels contains nothing but channels. Other values than checked
    // and unchecked change no channel, yet the call still answers true.
    auto *c = static_cast<bvChannelData *>(objectPointFromIndex(proxyIndex));
    if (!c)
        return false;
    const int state = value.toInt();
    if (state == Qt::Unchecked) {
        c->setTableCheckState(Qt::Unchecked);
        m_checkedItems.removeOne(c);
    } else if (state == Qt::Checked) {
        c->setTableCheckState(Qt::Checked);
        m_checkedItems.append(c);
    }
    analyseDataChange();
    return true;
}

QVariant bvDevTableModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (section < 0)
        return QString();
    return section < m_headers.size() ? QVariant(m_headers.at(section)) : QVariant();
}

Qt::ItemFlags bvDevTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

bvItemData *bvDevTableModel::itemAtRow(int row) const { return m_channels.value(row, nullptr); }

bool bvDevTableModel::channelHasDevice(bvChannelData *channel) const
{
    return channel && channel->getDevice();
}

QWidget *bvDevTableModel::createChannelEditor(bvChannelData *channel)
{
    return channel ? new widget_channel_modify(channel) : nullptr;
}

void bvDevTableModel::checkStateChange(Qt::CheckState state)
{
    beginResetModel();
    for (bvChannelData *c : qAsConst(m_channels))
        c->setTableCheckState(state);
    endResetModel();
    // The list is rebuilt from empty, so channels that were already checked do not enter it twice.
    m_checkedItems.clear();
    if (state == Qt::Checked)
        for (bvChannelData *c : qAsConst(m_channels))
            m_checkedItems.append(c);
}

void bvDevTableModel::removeCheckedItem(bvChannelData *channel) { m_checkedItems.removeOne(channel); }

void bvDevTableModel::insertChild(bvChannelData *channel)
{
    if (!channel)
        return;
    watch(channel);
    // First and last are both the old size, which announces exactly one new row at the end; the
    // append has to come after this call.
    beginInsertRows(QModelIndex(), m_channels.size(), m_channels.size());
    m_channels.append(channel);
    endInsertRows();
}

void bvDevTableModel::updataChannelInfo(QList<bvChannelData *> channels)
{
    // The list must hold no null, since every entry is used here and in analyseDataChange.
    // Channels of the old list stay connected, which does no harm because channelGone ignores what
    // it does not find.
    for (bvChannelData *c : qAsConst(channels))
        watch(c);
    beginResetModel();
    m_channels = channels;
    endResetModel();
    analyseDataChange();
}

void bvDevTableModel::deleteChannelInfo(int row)
{
    // The row counts in this model, not in the sorted view.
    beginResetModel();
    if (row >= 0 && row < m_channels.size()) {
        bvChannelData *c = m_channels.takeAt(row);
        // The channel leaves both lists before the tree deletes it. If it is destroyed at once,
        // channelGone finds no row and does not start a second reset inside this one.
        m_checkedItems.removeAll(c);
        if (bvTreeModel *tree = bvTreeServices::treeModel())
            tree->delChannel(c->m_id);
    }
    endResetModel();
    analyseDataChange();
}

void bvDevTableModel::deleteChannelsInfo(QObject *target)
{
    m_delChIds.clear();
    for (auto it = m_channels.begin(); it != m_channels.end();) {
        if ((*it)->getTableCheckState() == Qt::Checked) {
            // The ids outlive the rows: deletedChannelIds answers them until the next call clears
            // the list.
            m_delChIds.append((*it)->m_id);
            m_checkedItems.removeAll(*it);
            // erase answers the next element, so only the other branch steps forward; stepping
            // here too would skip a row.
            it = m_channels.erase(it);
        } else {
            ++it;
        }
    }
    if (m_delChIds.isEmpty())
        return;
    if (bvTreeModel *tree = bvTreeServices::treeModel())
        tree->delChannels(m_delChIds, target);
    beginResetModel();
    endResetModel();
    analyseDataChange();
}

void bvDevTableModel::delChnbydev(bvChannelData *channel)
{
    // Takes the channel out of the table only; unlike deleteChannelInfo it asks the tree model to
    // delete nothing.
    const int row = m_channels.indexOf(channel);
    if (row < 0)
        return;
    beginResetModel();
    m_channels.removeAt(row);
    m_checkedItems.removeAll(channel);
    endResetModel();
}

QList<QPair<bvChannelData *, DeviceIteminfo *>> bvDevTableModel::checkedWithDevice() const
{
    QList<QPair<bvChannelData *, DeviceIteminfo *>> out;
    for (bvChannelData *c : m_channels)
        if (c->getTableCheckState() == Qt::Checked)
            if (DeviceIteminfo *d = c->getDevice())
                out.append(qMakePair(c, d));
    return out;
}

bool bvDevTableModel::hasChInUse()
{
    m_inUseChs.clear();
    // This is more than a query, as it calls delChannel on the device of each checked channel. It
    // goes on after the first busy one so that inUseChannels gives the full list.
    for (const auto &cd : checkedWithDevice()) {
        bool busy = false;
        cd.second->delChannel(cd.first->m_chNo, busy);
        if (busy)
            m_inUseChs.append(cd.first);
    }
    return !m_inUseChs.isEmpty();
}

bool bvDevTableModel::hasChNeedSynchronous()
{
    m_syncChs.clear();
    m_syncDevs.clear();
    for (const auto &cd : checkedWithDevice()) {
        m_syncChs.append(cd.first);
        // Each device is listed once: three checked channels on two devices give three channels
        // and two devices.
        if (!m_syncDevs.contains(cd.second))
            m_syncDevs.append(cd.second);
    }
    return !m_syncChs.isEmpty();
}

void bvDevTableModel::analyseDataChange()
{
    int checked = 0;
    for (const bvChannelData *c : qAsConst(m_channels))
        checked += c->getTableCheckState() == Qt::Checked ? 1 : 0;
    Qt::CheckState state = Qt::PartiallyChecked;
    // Tested first, so an empty table gives unchecked, although 0 also equals its size. With 5
    // rows, 2 checked give partial and 5 give checked.
    if (checked == 0)
        state = Qt::Unchecked;
    else if (checked == m_channels.size())
        state = Qt::Checked;
    emit dataChangeToheader(state);
}

void bvDevTableModel::watch(bvChannelData *channel)
{
    // The unique connection lets a channel be watched again, for instance when the same list is
    // set twice, without a second call of channelGone.
    connect(channel, &QObject::destroyed, this, &bvDevTableModel::channelGone, Qt::UniqueConnection);
}

void bvDevTableModel::channelGone(QObject *channel)
{
    // Compared by address only: the object is half destroyed.
    const auto same = [channel](const bvItemData *c) { return static_cast<const QObject *>(c) == channel; };
    const bool shown = std::any_of(m_channels.cbegin(), m_channels.cend(), same);
    if (shown)
        beginResetModel();
    m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(), same), m_channels.end());
    if (shown)
        endResetModel();
    // These lists may still hold channels that are no longer rows, so they are searched even when
    // the table did not show the channel.
    m_checkedItems.erase(std::remove_if(m_checkedItems.begin(), m_checkedItems.end(), same), m_checkedItems.end());
    m_inUseChs.erase(std::remove_if(m_inUseChs.begin(), m_inUseChs.end(), same), m_inUseChs.end());
    m_syncChs.erase(std::remove_if(m_syncChs.begin(), m_syncChs.end(), same), m_syncChs.end());
}
