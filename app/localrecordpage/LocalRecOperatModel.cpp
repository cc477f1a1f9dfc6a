/*
 * Holds the rows in chnMap, their last status in statusMap and the row order in m_order, three
 * containers that must change together inside one model reset. Start and stop commands first
 * change the rows, then store the plans through the service and last call the recorder, whose
 * answers come back through queued slots. Changes of rows or of single check boxes end in
 * analyseDataChange(), which keeps the header's box in step.
 */
#include "localrecordpage/LocalRecOperatModel.h"

#include "base/XmlLanguage.h"
#include "localrecord/BvLocalRecordService.h"

#include <QMutex>

#include <memory>
#include <set>

namespace {
// A plain bool outlives the function's static objects, so getLocalReModel() can still read it once
// the mark's destructor has run.
bool s_modelGone = false;
struct ModelGoneMark
{
    ~ModelGoneMark() { s_modelGone = true; }
};

// The order must match the header texts filled in by the constructor, which headerData() reads by
// the same section number.
enum Column { ColCheck, ColNumber, ColDevice, ColChannel, ColStream, ColStatus, ColStrategy, ColumnCount };
}  // namespace

LocalRecOperatModel *LocalRecOperatModel::getLocalReModel()
{
    static QMutex mutex;
    static ModelGoneMark mark;
    static std::unique_ptr<LocalRecOperatModel> model;
    QMutexLocker lock(&mutex);
    if (s_modelGone)
        return nullptr;
    // A missing service is not remembered: the next call tries again, and the model is made once
    // there is one.
    if (!model) {
        BvLocalRecordService *service = BvLocalRecordService::instance();
        if (!service)
            return nullptr;
        model.reset(new LocalRecOperatModel(service));
    }
    return model.get();
}

LocalRecOperatModel::LocalRecOperatModel(BvLocalRecordService *service, QObject *parent)
    : QAbstractTableModel(parent), m_service(service)
{
    headers << QStringLiteral(" ") << LoadStringFromID(107) << LoadStringFromID(491) << LoadStringFromID(490)
            << LoadStringFromID(1082) << LoadStringFromID(1084) << LoadStringFromID(1085);
    BvLocalRecordOperator *rec = m_service->recorder();
    // Both come from the recorder's worker.
    connect(rec, &BvLocalRecordOperator::localRecordStatusChanegeReq, this, &LocalRecOperatModel::localRecordStatusChanegeRes,
            Qt::QueuedConnection);
    // Queued delivery runs both slots in the model's own thread, which is why the maps are used
    // without a lock.
    connect(rec, &BvLocalRecordOperator::channelsStopped, this, &LocalRecOperatModel::onChannelsStopped, Qt::QueuedConnection);
}

QString LocalRecOperatModel::statusText(int code)
{
    switch (code) {
    case LocalRecStatus::Recording: return LoadStringFromID(1110);
    case LocalRecStatus::Stopped: return LoadStringFromID(1091);
    case LocalRecStatus::Offline: return LoadStringFromID(1111);
    case LocalRecStatus::NoStream: return LoadStringFromID(1093);
    case LocalRecStatus::NoSaveDir: return LoadStringFromID(1094);
    case LocalRecStatus::NoFileName: return LoadStringFromID(1095);
    case LocalRecStatus::OutOfSchedule: return LoadStringFromID(1112);
    case LocalRecStatus::Relay: return LoadStringFromID(1113);
    case LocalRecStatus::Added: return LoadStringFromID(1109);
    case LocalRecStatus::Wireless: return LoadStringFromID(1114);
    case LocalRecStatus::Waiting: return LoadStringFromID(1167);
    default: return LoadStringFromID(1096);
    }
}

// Joins a channel with its stored plan. A strategy ID of quint64(-1) means none and counts like a
// missing plan. out is written only on success, so a caller must not use it after false.
bool LocalRecOperatModel::qualifies(const LocalRecChannel &c, LocalRecChannel &out) const
{
    const QList<BvLocalRecordPlan> plans = m_service->plans();
    const BvLocalRecordPlan *p = planOf(plans, c.id);
    if (!p || p->StrategyID == quint64(-1))
        return false;
    if (m_right && !m_right(c))
        return false;
    out = c;
    out.strategyId = p->StrategyID;
    out.isStart = p->IsStart;
    return true;
}

// Needed after each insertion into or removal from chnMap: rowCount() counts the map while index()
// and data() go by m_order, so the two must have the same size.
void LocalRecOperatModel::rebuildOrder()
{
    m_order.clear();
    m_order.reserve(int(chnMap.size()));
    for (const auto &kv : chnMap)
        m_order << kv.first;
}

// Merges the source into the rows instead of starting afresh, which is how check boxes survive.
// With rows 1 and 2 and a source that now qualifies 2 and 3, row 2 is refreshed, 3 is inserted and
// 1 is dropped by the second loop. Without a channel source the list is empty and every row goes.
void LocalRecOperatModel::Initdata()
{
    std::set<quint64> kept;
    beginResetModel();
    for (const LocalRecChannel &c : m_source ? m_source() : QList<LocalRecChannel>()) {
        LocalRecChannel r;
        if (!qualifies(c, r))
            continue;
        kept.insert(r.id);
        auto it = chnMap.find(r.id);
        if (it == chnMap.end()) {
            // The recorder may have had the channel since start-up: its status holds.
            const int st = m_service->recorder()->status(r.id);
            insertNewRow(r, st >= 0 ? st : int(LocalRecStatus::Added));
        } else {
            // Only the channel data and the switch are renewed; IsChecked and the stored status
            // stay untouched.
            it->second.ch = r;
            it->second.IsStart = r.isStart;
        }
        // The recorder gets each qualifying channel, new or known, with the strategy and switch
        // just read from the plans.
        m_service->recorder()->setChannel(r);
    }
    for (auto it = chnMap.begin(); it != chnMap.end();) {
        if (kept.count(it->first)) {
            ++it;
            continue;
        }
        // The status goes first because the ID is read through the iterator, which the erase on
        // chnMap invalidates; that erase returns the next one to go on with.
        statusMap.erase(it->first);
        it = chnMap.erase(it);
    }
    rebuildOrder();
    endResetModel();
    analyseDataChange();
}

// Sends no model signals itself, so callers must put it between beginResetModel() and
// endResetModel(). For a channel that already has a row only the status changes; ch is then
// ignored.
void LocalRecOperatModel::insertNewRow(const LocalRecChannel &ch, int status)
{
    if (!chnMap.count(ch.id)) {
        const QList<BvLocalRecordPlan> plans = m_service->plans();
        const BvLocalRecordPlan *p = planOf(plans, ch.id);
        Row row;
        row.ch = ch;
        // The plan keeps a bool, the row a Qt::CheckState number: 0 unchecked, 2 checked.
        row.IsChecked = p && p->IsChecked ? 2 : 0;
        row.IsStart = ch.isStart;
        chnMap[ch.id] = row;
        rebuildOrder();
    }
    statusMap[ch.id] = status;
}

void LocalRecOperatModel::localRecordStatusChanegeRes(quint64 channelId, int result)
{
    LocalRecChannel added;
    const bool known = chnMap.count(channelId) != 0;
    if (!known) {
        bool found = false;
        for (const LocalRecChannel &c : m_source ? m_source() : QList<LocalRecChannel>())
            if (c.id == channelId) {
                found = qualifies(c, added);
                break;
            }
        if (!found)
            return;
    }
    // Opened only after the early return above, so that each begin has its matching end.
    beginResetModel();
    if (known)
        statusMap[channelId] = result;
    else
        insertNewRow(added, result);
    endResetModel();
    analyseDataChange();
}

void LocalRecOperatModel::removeitem(quint64 channelId)
{
    auto it = chnMap.find(channelId);
    if (it == chnMap.end())
        return;
    beginResetModel();
    it->second.IsStart = false;
    it->second.IsChecked = 0;
    statusMap.erase(channelId);
    chnMap.erase(it);
    rebuildOrder();
    endResetModel();
    analyseDataChange();
}

void LocalRecOperatModel::analyseDataChange()
{
    int checked = 0;
    for (const auto &kv : chnMap)
        checked += kv.second.IsChecked == 2 ? 1 : 0;
    // Zero is tested first, so an empty table gives 0 and not "all checked". With three rows, one
    // checked gives 1 and three give 2.
    emit checkStateToHeaderView(checked == 0 ? 0 : checked == int(chnMap.size()) ? 2 : 1);
}

// Any state but 0 checks the rows, so a partial state of 1 also ends as 2. No state is sent back
// to the header from here.
void LocalRecOperatModel::onCheckStateChange(int state)
{
    beginResetModel();
    for (auto &kv : chnMap)
        kv.second.IsChecked = state == 0 ? 0 : 2;
    endResetModel();
}

// The empty reset makes the views read everything again, including strategy names and streams,
// which data() looks up on each call and which may change without the model noticing.
void LocalRecOperatModel::updataTable()
{
    beginResetModel();
    endResetModel();
}

int LocalRecOperatModel::getRecordChs() const
{
    int n = 0;
    for (const auto &kv : chnMap)
        n += kv.second.IsStart ? 1 : 0;
    return n;
}

void LocalRecOperatModel::StartCheckedRecord(const QString &path)
{
    m_savePath = path;
    QList<quint64> ids;
    QList<LocalRecChannel> chs;
    beginResetModel();
    for (auto &kv : chnMap) {
        Row &r = kv.second;
        // Rows already on are passed over, so their real status is not overwritten with Waiting
        // and they are not started twice. Of three checked rows with one already on, two are
        // handed over.
        if (r.IsChecked == 0 || r.IsStart)
            continue;
        statusMap[kv.first] = LocalRecStatus::Waiting;
        r.IsStart = true;
        // Set before the copy into chs, because those copies are what the service receives as the
        // plans to store.
        r.ch.isStart = true;
        chs << r.ch;
        ids << kv.first;
    }
    endResetModel();
    // One stored transaction for all of them, not a wait on the database per row.
    if (!chs.isEmpty())
        m_service->setChannelPlans(chs, QVector<bool>(chs.size(), true).toList());
    // Comes after the plans are handed to the service, so the switches are passed on before the
    // recorder is told to start.
    if (!ids.isEmpty())
        m_service->recorder()->startChannels(ids);
}

void LocalRecOperatModel::StopCheckedRecord(bool shutdown)
{
    if (shutdown) {
        // The stored switches stay as they are, so that what records now resumes at the next
        // start; only check boxes changed since are stored.
        const QList<BvLocalRecordPlan> plans = m_service->plans();
        for (const auto &kv : chnMap) {
            const BvLocalRecordPlan *p = planOf(plans, kv.first);
            // The row's 0 or 2 is reduced to a bool before comparing, as 2 would never equal the
            // plan's true. Channels without a plan have nothing to update.
            if (p && p->IsChecked != (kv.second.IsChecked != 0))
                m_service->setChannelPlan(kv.second.ch, kv.second.IsChecked != 0);
        }
        // Must follow the loop above, which still needs the service, and precede recThreadStop(),
        // which tells listeners that the shutdown call has returned.
        m_service->shutdown();
        emit recThreadStop();
        return;
    }
    QList<quint64> ids;
    QList<LocalRecChannel> chs;
    beginResetModel();
    for (auto &kv : chnMap) {
        Row &r = kv.second;
        // Unlike the start, this does not look at IsStart: a checked row that is already off is
        // stored and sent as well.
        if (r.IsChecked == 0)
            continue;
        r.IsStart = false;
        r.ch.isStart = false;
        chs << r.ch;
        ids << kv.first;
    }
    endResetModel();
    if (!chs.isEmpty())
        m_service->setChannelPlans(chs, QVector<bool>(chs.size(), true).toList());
    // Noted before the recorder is asked, so that its answer finds the entry. With nothing checked
    // an empty list is noted and sent too.
    m_stopsAsked << ids;
    m_service->recorder()->stopChannels(ids);
}

void LocalRecOperatModel::onChannelsStopped(const QList<quint64> &ids)
{
    // Stops of other callers (the strategy editor) are not the user's stop.
    const int i = m_stopsAsked.indexOf(ids);
    // The whole list is compared, order included, so the recorder has to report the very list it
    // was given. If the same rows were stopped twice, two equal entries wait and each report
    // removes one, giving one StopRecordComplete() per request.
    if (i < 0)
        return;
    m_stopsAsked.removeAt(i);
    emit StopRecordComplete();
}

int LocalRecOperatModel::status(quint64 channelId) const
{
    auto it = statusMap.find(channelId);
    return it == statusMap.end() ? -1 : it->second;
}

// 0 stands for "no such row", so callers have to test for it before using the ID.
quint64 LocalRecOperatModel::channelAt(int row) const
{
    return row >= 0 && row < m_order.size() ? m_order[row] : 0;
}

int LocalRecOperatModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(chnMap.size()); }

int LocalRecOperatModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QModelIndex LocalRecOperatModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_order.size() || column < 0 || column >= ColumnCount)
        return QModelIndex();
    return createIndex(row, column);
}

QVariant LocalRecOperatModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_order.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    // The way to a cell is row number, then channel ID in m_order, then the row in chnMap.
    auto it = chnMap.find(m_order[index.row()]);
    if (it == chnMap.end())
        return QVariant();
    const Row &r = it->second;
    if (role == Qt::CheckStateRole)
        return index.column() == ColCheck ? QVariant(r.IsChecked) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    BvLocalRecordStrategy s;
    switch (index.column()) {
    case ColNumber: return index.row() + 1;
    case ColDevice: return r.ch.devName.isEmpty() ? QString::number(r.ch.devId) : r.ch.devName;
    case ColChannel: return r.ch.name;
    case ColStream:
        // The search fills s and tells whether the strategy exists; a deleted one leaves the cell
        // empty instead of showing defaults.
        if (r.ch.strategyId == quint64(-1) || !m_service->strategies()->SearchLocalRecordStrategyById(r.ch.strategyId, s))
            return QVariant();
        return LoadStringFromID(s.LocalRecordStreamType != 0 ? 1063 : 1062);
    case ColStatus: {
        auto st = statusMap.find(it->first);
        // A row without a stored status is shown with the text of code 0, whereas status() returns
        // -1 for it.
        return statusText(st == statusMap.end() ? 0 : st->second);
    }
    case ColStrategy:
        if (r.ch.strategyId == quint64(-1) || !m_service->strategies()->SearchLocalRecordStrategyById(r.ch.strategyId, s))
            return QVariant();
        return s.Name;
    default: return QVariant();
    }
}

QVariant LocalRecOperatModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= headers.size())
        return QVariant();
    return headers[section];
}

Qt::ItemFlags LocalRecOperatModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The checkable and enabled flags are both required by LocalRecDelegate::editorEvent();
    // without either, a press would not toggle the box.
    if (index.column() == ColCheck)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool LocalRecOperatModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_order.size())
        return false;
    auto it = chnMap.find(m_order[index.row()]);
    if (it == chnMap.end())
        return false;
    // Any value but 0 becomes 2, so a row is never partly checked. The box changes only in memory
    // here; it reaches the stored plans with the next start, stop or shut-down.
    it->second.IsChecked = value.toInt() == 0 ? 0 : 2;
    // The box repaints at once, not only at the next reset.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    analyseDataChange();
    return true;
}
