/*
 * Lists channels from two sources: Initdata() reads the service's channels and plans in one go,
 * and InsertRecChnInfo() adds single ones as the recorder announces them. Both write to m_chnMap,
 * whose sorted keys give the row order, so no separate index has to be kept. Stream and strategy
 * name are not stored but looked up through strategies() whenever a cell is drawn.
 */
#include "localrecordpage/LocalRecShowModel.h"

#include "base/XmlLanguage.h"
#include "localrecord/BvLocalRecordService.h"

#include <memory>
#include <mutex>

namespace {
bool s_showModelGone = false;
struct ShowModelGoneMark
{
    ~ShowModelGoneMark() { s_showModelGone = true; }
};
}  // namespace

LocalRecShowModel *LocalRecShowModel::getRecShowModel()
{
    static std::mutex made;
    std::lock_guard<std::mutex> lock(made);
    // Declared before the model so that it is destroyed after it: statics go in reverse order, and
    // the flag is set once the model is gone.
    static ShowModelGoneMark mark;
    static std::unique_ptr<LocalRecShowModel> model(new LocalRecShowModel);
    return s_showModelGone ? nullptr : model.get();
}

// The IDs follow the order of the Column enum, one text per column. The service should exist by
// the first getRecShowModel() call, since the connection is attempted only here.
LocalRecShowModel::LocalRecShowModel()
{
    for (int id : {107, 491, 490, 1082, 1085})
        m_headers << LoadStringFromID(id);
    // The recorder's channels handed over by InsertNewRow come in as rows. Connected by the
    // model itself when it is made, not by the main window: the rows then never depend on which
    // window was built first.
    if (BvLocalRecordService *service = BvLocalRecordService::instance())
        connect(service->recorder(), &BvLocalRecordOperator::InsertChannelInfo, this, &LocalRecShowModel::InsertRecChnInfo);
}

localrecordscheduleModelMng *LocalRecShowModel::strategies() const
{
    return m_strategies ? m_strategies : BvLocalRecordService::getLocalRecSchMng();
}

void LocalRecShowModel::Initdata()
{
    BvLocalRecordService *service = BvLocalRecordService::instance();
    if (!service)
        return;
    const QList<BvLocalRecordPlan> plans = service->plans();
    beginResetModel();
    // Taken by value, because strategy and switch are filled in from the plan before the copy is
    // stored.
    for (LocalRecChannel c : service->channels()) {
        const BvLocalRecordPlan *p = planOf(plans, c.id);
        if (!p || p->StrategyID == quint64(-1))
            continue;
        c.strategyId = p->StrategyID;
        c.isStart = p->IsStart;
        // Replaces the entry of an ID already present. Nothing is removed in this loop, so a
        // channel that has lost its strategy stays until removeitem() is called for it.
        m_chnMap.insert(c.id, c);
    }
    endResetModel();
}

// Sends no model signals; InsertRecChnInfo() wraps it in a reset for attached views.
void LocalRecShowModel::insertNewRow(const LocalRecChannel &ch) { m_chnMap.insert(ch.id, ch); }

void LocalRecShowModel::InsertRecChnInfo(const LocalRecChannel &ch)
{
    beginResetModel();
    insertNewRow(ch);
    endResetModel();
}

void LocalRecShowModel::removeitem(quint64 channelId)
{
    // An unknown ID returns before the reset, which would otherwise cost the views their selection
    // for nothing.
    if (!m_chnMap.contains(channelId))
        return;
    beginResetModel();
    m_chnMap.remove(channelId);
    endResetModel();
}

int LocalRecShowModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_chnMap.size(); }

int LocalRecShowModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColCount; }

QVariant LocalRecShowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_chnMap.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // The row number is the position among the ascending IDs: with 3, 7 and 12, row 1 is channel
    // 7. The iterator steps there one entry at a time, so the cost grows with the row. The bounds
    // test above keeps it off the end.
    const LocalRecChannel &c = *std::next(m_chnMap.cbegin(), index.row());
    switch (index.column()) {
    case ColNumber:
        return index.row() + 1;
    case ColDevice:
        return c.devName.isEmpty() ? QString::number(c.devId) : c.devName;
    case ColChannel:
        return c.name;
    case ColStream:
    case ColStrategy: {
        BvLocalRecordStrategy s;
        localrecordscheduleModelMng *mng = strategies();
        // Both columns share this lookup and stay empty when the channel has no strategy, there is
        // no manager, or the ID is not found.
        if (c.strategyId == quint64(-1) || !mng || !mng->SearchLocalRecordStrategyById(c.strategyId, s))
            return {};
        if (index.column() == ColStrategy)
            return s.Name;
        return LoadStringFromID(s.LocalRecordStreamType != 0 ? 1063 : 1062);
    }
    default:
        return {};
    }
}

QVariant LocalRecShowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return {};
    return m_headers.at(section);
}

Qt::ItemFlags LocalRecShowModel::flags(const QModelIndex &index) const
{
    // No editable or checkable flag is given, which keeps the table read-only for its views.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
