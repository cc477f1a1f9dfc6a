// Import of a device list: one "base" transaction on snapshots of the import maps (rolled back
// whole when any insert fails), the default alarm linkage on "Alarm", then the new IDs are
// applied and the groups and channels placed on the GUI thread.
#include "base/BvDelivery.h"
#include "database/BvChannelAlarmConfigTable.h"
#include "database/BvChannelRightTable.h"
#include "database/BvEquipmentTable.h"
#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvgroupChTable.h"
#include "database/bvgroupTable.h"
#include "devices/DeviceIteminfo.h"
#include "tree/bvTreeModel.h"

#include <QDebug>
#include <QPointer>

#include <memory>

namespace {

// What the job takes (rows with the file's IDs) and what it answers (file ID to new ID).
struct ImportJob
{
    QMap<quint64, bvGroupRow> groups;                // by file ID; parentID is a file ID (1: root)
    QMap<quint64, bvDeviceRow> devices;              // by file ID; GroupID is a file ID
    QMap<quint64, bvChannelRow> channels;            // by file ID; GroupID is a file ID
    QList<qint64> users;
    bool haveUsers = false;
    // Answer.
    bool ok = false;
    QMap<quint64, QPair<quint64, quint64>> groupIds;  // file group ID -> (new group ID, new device ID)
    QMap<quint64, quint64> deviceIds;                  // file device ID -> new device ID
    QMap<quint64, quint64> channelIds;                 // file channel ID -> new channel ID
};

bool importGroups(ImportJob &job, quint64 oldParent, quint64 newParent, bvDataBase *db)
{
    for (auto it = job.groups.begin(); it != job.groups.end(); ++it) {
        if (it.value().parentID != oldParent || job.groupIds.contains(it.key()))
            continue;
        bvGroupRow row = it.value();
        row.parentID = newParent;
        if (!bvgroupTable::addGroupRow(row, db))
            return false;
        job.groupIds.insert(it.key(), qMakePair(row.ID, quint64(0)));
        if (!importGroups(job, it.key(), row.ID, db))
            return false;
    }
    return true;
}

bool runImport(ImportJob &job, bvDataBase *db)
{
    if (!importGroups(job, 1, 1, db))
        return false;
    for (auto it = job.devices.begin(); it != job.devices.end(); ++it) {
        auto g = job.groupIds.find(it.value().GroupID);
        if (g == job.groupIds.end())
            continue;  // its group is not in the file: neither the device nor its channels
        bvDeviceRow row = it.value();
        row.GroupID = g->first;
        if (!BvEquipmentTable::addDeviceRow(row, db))
            return false;
        g->second = quint64(row.ID);
        job.deviceIds.insert(it.key(), quint64(row.ID));
    }
    QList<bvChannelData *> stored;
    std::vector<std::unique_ptr<bvChannelData>> holders;
    for (auto it = job.channels.begin(); it != job.channels.end(); ++it) {
        auto g = job.groupIds.constFind(it.value().GroupID);
        if (g == job.groupIds.cend())
            continue;
        QVector<bvChannelRow> rows{it.value()};
        if (!bvgroupChTable::addChannelRows(g->second, g->first, db, rows))
            return false;
        job.channelIds.insert(it.key(), rows.first().ID);
        holders.push_back(std::make_unique<bvChannelData>());
        holders.back()->m_id = rows.first().ID;
        stored.append(holders.back().get());
    }
    return BvChannelRightTable::InsertForAddChannels(stored, db, job.users, job.haveUsers);
}

}  // namespace

void bvTreeModel::importDev()
{
    const quint64 batchId = ++m_lastImportBatch;
    ImportBatch &batch = m_importBatches[batchId];
    batch.groups = m_impGroups;
    batch.devices = m_impDevices;
    batch.channels = m_impChannels;
    clearImportData();
    auto job = std::make_shared<ImportJob>();
    for (auto it = batch.groups.cbegin(); it != batch.groups.cend(); ++it)
        if (it.value())
            job->groups.insert(it.key(), bvGroupRow::of(*it.value()));
    for (auto it = batch.devices.cbegin(); it != batch.devices.cend(); ++it)
        if (it.value())
            job->devices.insert(it.key(), bvDeviceRow::of(*it.value()));
    for (auto it = batch.channels.cbegin(); it != batch.channels.cend(); ++it)
        if (it.value())
            job->channels.insert(it.key(), bvChannelRow::of(*it.value()));
    job->users = BvChannelRightTable::usersSnapshot(&job->haveUsers);
    const BvDelivery::ReceiverId to = BvDelivery::idOf(this);
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->postSqlexec([job, to, batchId](bvDataBase *db) {
        if (db && db->isOpen() && db->beginTransaction()) {
            job->ok = runImport(*job, db);
            if (job->ok)
                job->ok = db->commitTransaction();
            else
                db->rollbackTransaction();
        }
        if (!job->ok) {
            job->groupIds.clear();
            job->deviceIds.clear();
            job->channelIds.clear();
        }
        // Always answered, with the outcome and the batch: the page never waits for nothing.
        auto *answer = new QDataBaseEvent(DB_OPERT_GROUP_CHANNEL_IMPORT, DB_OP_LIST_DONE, job->ok, nullptr,
                                          QList<quint64>{batchId});
        bvgroupTable::notifyUI(answer, to, [job, batchId](QObject *r) {
            auto *model = qobject_cast<bvTreeModel *>(r);
            if (!model || !job->ok || !model->m_importBatches.contains(batchId))
                return;
            ImportBatch &batch = model->m_importBatches[batchId];
            // The new IDs go into the import objects; what was not imported leaves the batch.
            QMap<quint64, bvGroupData *> groups;
            for (auto it = batch.groups.cbegin(); it != batch.groups.cend(); ++it) {
                auto g = job->groupIds.constFind(it.key());
                if (g == job->groupIds.cend() || !it.value()) {
                    delete it.value();  // not stored: it leaves with the import
                    continue;
                }
                bvGroupData *node = it.value();
                node->m_id = g->first;
                const quint64 parent = node->m_parentID;
                node->m_parentID = parent == 1 ? 1 : job->groupIds.value(parent).first;
                groups.insert(it.key(), node);
            }
            batch.groups = groups;
            QMap<quint64, DeviceIteminfo *> devices;
            for (auto it = batch.devices.cbegin(); it != batch.devices.cend(); ++it) {
                auto d = job->deviceIds.constFind(it.key());
                if (d == job->deviceIds.cend() || !it.value()) {
                    delete it.value();  // its group was not stored: it goes with its channels
                    continue;
                }
                it.value()->ID = qint64(*d);
                it.value()->GroupID = job->groupIds.value(it.value()->GroupID).first;
                devices.insert(it.key(), it.value());
            }
            batch.devices = devices;
            QMap<quint64, bvChannelData *> channels;
            for (auto it = batch.channels.cbegin(); it != batch.channels.cend(); ++it) {
                auto c = job->channelIds.constFind(it.key());
                if (c == job->channelIds.cend() || !it.value()) {
                    delete it.value();
                    continue;
                }
                bvChannelData *node = it.value();
                const auto g = job->groupIds.value(node->m_groupID);
                node->m_id = *c;
                node->m_groupID = g.first;
                node->m_deviceID = g.second;
                channels.insert(it.key(), node);
            }
            batch.channels = channels;
        });
    });
}

void bvTreeModel::customEvent(QEvent *event)
{
    if (int(event->type()) != DB_OPERT_GROUP_CHANNEL_IMPORT)
        return;
    const auto *answer = static_cast<const QDataBaseEvent *>(event);
    const quint64 batchId = answer->m_ids.value(0);
    m_lastImportOk = answer->m_ok;
    if (!answer->m_ok || !m_importBatches.contains(batchId)) {
        qWarning() << "device list import failed: nothing was stored";
        m_importBatches.remove(batchId);
        emit importFinished(false);
        return;
    }
    // The default alarm linkage of every imported channel, one job and one transaction on
    // "Alarm"; the import ends on its answer whatever it was.
    QPointer<bvTreeModel> self(this);
    BvChannelAlarmConfigTable::postAddAlarmConfig(m_importBatches.value(batchId).channels.values(), [self, batchId](bool) {
        if (self)
            emit self->importDBEnd(batchId);
    });
}

void bvTreeModel::impModelData(quint64 batchId)
{
    if (!m_importBatches.contains(batchId))
        return;
    ImportBatch batch = m_importBatches.take(batchId);
    copyGroupData(batch.groups, false);
    const int n = batch.devices.size();
    for (DeviceIteminfo *d : batch.devices)
        if (m_hooks.addDevice)
            m_hooks.addDevice(d, n <= 30);
    m_placingChannels = &batch.channels;
    insertGroupAndChsData(batch.groups, true);
    m_placingChannels = nullptr;
    if (n > 30 && m_hooks.startLoginTimer)
        m_hooks.startLoginTimer();
    emit importFinished(true);
}

void bvTreeModel::clearImportData()
{
    m_impGroups.clear();
    m_impDevices.clear();
    m_impChannels.clear();
}

void bvTreeModel::updatatoGroup(bvGroupData *group)
{
    if (!group)
        return;
    m_groupMap.insert(group->m_id, group);
    if (bvGroupData *parent = m_groupMap.value(group->m_parentID, nullptr))
        addChild(parent, group);
}
