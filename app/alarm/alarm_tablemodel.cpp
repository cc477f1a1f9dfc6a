/*
 * Keeps the alarm list twice: the entries themselves, oldest first, and a Qt item model for the
 * table, newest first, tied together by entry ID. addAlarm matches starts and ends through
 * m_active, appends an entry, then runs the channel's linkage, whose results come back later by ID
 * and redraw the row. A timer runs sweep, which sends an end for alarms not heard of lately.
 * Between beginBatch and endBatch, entries join the list at once while their rows wait. Sounds
 * form a queue of their own, moved on by another timer.
 */
#include "alarm/alarm_tablemodel.h"

#include "alarm/AlarmCentreHooks.h"
#include "alarm/alarm_modelitem.h"
#include "base/bvDiskWorkThreadWrap.h"
#include "base/XmlLanguage.h"
#include "database/BvAlarmLogTable.h"
#include "database/bvChannelAlarm.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"

#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>

alarm_tablemodel *alarm_tablemodel::s_instance = nullptr;

namespace {

// The sub-kind bit of an intelligent kind in the linkage row's IntelligentBit; -1 for none.
int intelligentBit(int kind)
{
    // The numbering follows no formula: kinds 4 and 5 share bit 0, and 18 takes bit 11, after bit
    // 10 of kind 22.
    switch (kind) {
    case 4: case 5: return 0;
    case 6: return 1;
    case 7: return 2;
    case 10: return 3;
    case 11: return 4;
    case 12: return 5;
    case 14: return 6;
    case 19: return 7;
    case 20: return 8;
    case 21: return 9;
    case 22: return 10;
    case 18: return 11;
    default: return -1;
    }
}

// Kinds that no filter box stands for: shown whatever the boxes say.
const ALARM_TYPE kAlwaysShown[] = {ALARM_DISK, ALARM_CH_MODE, ALARM_JSON_REPORT, ALARM_AD};

}  // namespace

alarm_tablemodel *alarm_tablemodel::getATModel()
{
    if (!s_instance)
        new alarm_tablemodel(nullptr);  // becomes s_instance; lives to the end of the process
    return s_instance;
}

bool alarm_tablemodel::exists() { return s_instance != nullptr; }

alarm_tablemodel::alarm_tablemodel(QObject *parent) : QObject(parent), m_model(new QStandardItemModel(this))
{
    if (!s_instance)
        s_instance = this;
    // The filter must be set before refresh, which reads it to choose the rows. Entries of kinds
    // missing here are still kept, linked and counted; setShowAlarmType can bring their rows back.
    m_filter = {ALARM_MOTION, ALARM_IO,      ALARM_VIDEO_LOSS, ALARM_INTELLIGENT, ALARM_VT,
                ALARM_DISK,   ALARM_PID,     ALARM_CH_MODE,    ALARM_SD,          ALARM_PIR,
                ALARM_JSON_REPORT, ALARM_PERSON, ALARM_AD};
    m_sweepTimer.setInterval(kSweepMs);
    connect(&m_sweepTimer, &QTimer::timeout, this, &alarm_tablemodel::sweep);
    m_sweepTimer.start();
    m_soundTimer.setInterval(1000);
    connect(&m_soundTimer, &QTimer::timeout, this, &alarm_tablemodel::pollSound);
    m_rowsTimer.setSingleShot(true);
    m_rowsTimer.setInterval(kRowsShownMs);
    connect(&m_rowsTimer, &QTimer::timeout, this, &alarm_tablemodel::tellChangedRows);
    refresh();
}

alarm_tablemodel::~alarm_tablemodel()
{
    StopAlarmPic();  // no snapshot job runs once the list is gone
    if (s_instance == this)
        s_instance = nullptr;
}

quint64 alarm_tablemodel::channelKey(const bvChannelData *ch) const
{
    return AlarmCentreHooks::singleDeviceLogin() ? ch->m_chNo : ch->m_id;
}

// The coarse kind is compared, so ALARM_INTELLIGENT in the filter stands for the whole group of
// intelligent kinds.
bool alarm_tablemodel::shown(const alarm_modelitem &e) const
{
    return m_filter.contains(ALARM_TYPE(e.alarmType()));
}

// A plain scan of the time cells, begun at the end where the row is likelier: the top for a recent
// entry, the bottom for the oldest.
int alarm_tablemodel::rowOf(quint64 entryId, bool newestFirst) const
{
    const int rows = m_model->rowCount();
    for (int i = 0; i < rows; ++i) {
        const int r = newestFirst ? i : rows - 1 - i;
        const QStandardItem *item = m_model->item(r, 0);
        if (item && item->data(alarm_modelitem::kIdRole).toULongLong() == entryId)
            return r;
    }
    return -1;
}

int alarm_tablemodel::indexOfEntry(quint64 id) const
{
    // The binary search holds only while IDs rise along the list; with IDs 5, 6 and 9, a search
    // for 7 stops at 9 and gives -1. appendEntry clears the flag when an entry with a lower ID
    // comes in, and the plain scan takes over.
    if (m_idsAscending) {
        const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                         [](const std::unique_ptr<alarm_modelitem> &e, quint64 v) { return e->id < v; });
        return it != m_entries.end() && (*it)->id == id ? int(it - m_entries.begin()) : -1;
    }
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->id == id)
            return int(i);
    return -1;
}

const alarm_modelitem *alarm_tablemodel::entry(quint64 id) const
{
    const int i = indexOfEntry(id);
    return i < 0 ? nullptr : m_entries[size_t(i)].get();
}

int alarm_tablemodel::countOfKind(int kind) const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [kind](const auto &e) { return e->type == kind; }));
}

const alarm_modelitem *alarm_tablemodel::entryAtRow(int row) const
{
    const QStandardItem *item = m_model->item(row, 0);
    return item ? entry(item->data(alarm_modelitem::kIdRole).toULongLong()) : nullptr;
}

void alarm_tablemodel::dropOldest()
{
    if (m_entries.empty())
        return;
    const alarm_modelitem &oldest = *m_entries.front();
    // A dropped entry that is still pending has no row and just leaves the set. Otherwise a shown
    // entry's row is owed: with five rows and two such drops, endBatch removes rows 3 and 4.
    if (m_batch) {
        // Rows are newest first, so the oldest entries with a row own the bottom rows.
        if (!m_pending.remove(oldest.id) && shown(oldest) && m_dropRows < m_model->rowCount())
            ++m_dropRows;
    } else {
        const int row = rowOf(oldest.id);
        if (row >= 0)
            m_model->removeRow(row);
    }
    m_entries.pop_front();
}

void alarm_tablemodel::appendEntry(std::unique_ptr<alarm_modelitem> e)
{
    ++m_added;
    while (int(m_entries.size()) >= kMaxEntries)
        dropOldest();
    if (m_entries.empty())
        m_idsAscending = true;
    else if (e->id < m_entries.back()->id)
        m_idsAscending = false;
    const bool show = shown(*e);
    if (m_batch) {
        if (show)
            m_pending.insert(e->id);
        m_entries.push_back(std::move(e));
        return;
    }
    // The cells are made while e still owns the entry, and the entry joins the list before its row
    // appears, so a view that answers the insertion can find it by ID.
    const QList<QStandardItem *> cells = show ? e->toRowItems() : QList<QStandardItem *>();
    m_entries.push_back(std::move(e));
    if (show)
        m_model->insertRow(0, cells);
}

// Batches do not nest: an inner endBatch would close the outer one, so a caller that may run
// inside a batch has to look at m_batch first, as sweep does.
void alarm_tablemodel::beginBatch()
{
    m_batch = true;
}

void alarm_tablemodel::endBatch()
{
    if (!m_batch)
        return;
    m_batch = false;
    // This comes before the early return, because a batch can drop rows without adding one, as
    // when the filter hides its entries.
    if (m_dropRows > 0)
        m_model->removeRows(m_model->rowCount() - m_dropRows, m_dropRows);
    m_dropRows = 0;
    if (m_pending.isEmpty())
        return;
    // The batch's entries are the newest, in arrival order at the end of the list.
    QList<const alarm_modelitem *> rows;
    // The walk runs from the newest entry back and stops once as many are found as were pending,
    // so rows[0] is the newest and goes to row 0.
    for (auto it = m_entries.rbegin(); it != m_entries.rend() && rows.size() < m_pending.size(); ++it)
        if (m_pending.contains((*it)->id))
            rows.append(it->get());
    m_pending.clear();
    QVector<QList<QStandardItem *>> cells;
    cells.reserve(rows.size());
    int columns = m_model->columnCount();
    for (const alarm_modelitem *e : qAsConst(rows)) {
        cells.append(e->toRowItems());
        columns = qMax(columns, cells.last().size());
    }
    // Columns are widened while signals still flow; setItem would otherwise grow the model inside
    // the blocked part, unseen by the views.
    if (columns > m_model->columnCount())
        m_model->setColumnCount(columns);
    m_model->insertRows(0, rows.size());
    // The new rows are filled quietly and told as one change: a shown table heard every cell
    // as a change of its own and laid itself out again for each.
    {
        const QSignalBlocker quiet(m_model);
        for (int r = 0; r < cells.size(); ++r)
            for (int c = 0; c < cells[r].size(); ++c)
                m_model->setItem(r, c, cells[r][c]);
    }
    emit m_model->dataChanged(m_model->index(0, 0), m_model->index(rows.size() - 1, columns - 1));
}

// sql is written only when an entry is listed, so a caller can pass an empty one and test it
// afterwards. One message can concern several channels of the device with the same number, and
// each is matched by itself.
void alarm_tablemodel::addAlarm(DeviceIteminfo *realDev, const AlarmCache &cache, bvSqlStatement &sql)
{
    const QList<bvChannelData *> channels = alarm_modelitem::getChannel(realDev, cache.channel);
    for (bvChannelData *ch : channels) {
        auto e = std::make_unique<alarm_modelitem>(realDev, cache, channelKey(ch));
        if (!e->valid)
            continue;
        // The key holds the exact kind, so two intelligent kinds on one channel start and end
        // apart from each other.
        const Key key{channelKey(ch), int(e->type)};
        const auto it = m_active.find(key);
        QDateTime startTime;
        if (e->isStart == 1) {
            // A repeated start is the same alarm, still going: it lists nothing and keeps the
            // sweep from ending it. It skips only this channel; the alarm's other channels go on.
            if (it != m_active.end()) {
                // Only the time of receipt moves; alarmTime stays that of the first start, from
                // which the download at the end is reckoned.
                it->second.received = AlarmCentreHooks::now();
                continue;
            }
            m_active[key] = {AlarmCentreHooks::now(), e->alarmTime, quint64(realDev ? realDev->ID : 0)};
        } else {
            if (it == m_active.end())
                continue;  // an end without a known start is not listed
            startTime = it->second.alarmTime;
            m_active.erase(it);
        }
        sql = e->logSql;
        // After the move e is empty, while the entry stays at its address in the list, so raw
        // serves the linkage and the signal.
        alarm_modelitem *raw = e.get();
        appendEntry(std::move(e));
        // Listed first: an action that answers at once finds its entry.
        runLinkage(*raw, ch, startTime);
        emit sendAlarmInfoForEmap(raw);
    }
}

const BvChannelAlarmConfig *alarm_tablemodel::linkageOf(const alarm_modelitem &e, const bvChannelData *ch) const
{
    const int coarse = e.alarmType();
    switch (coarse) {
    case ALARM_MOTION: case ALARM_IO: case ALARM_VIDEO_LOSS: case ALARM_PIR: case ALARM_OFFLINE:
        return bvChannelAlarm::find(ch->m_id, coarse);
    case ALARM_INTELLIGENT: {
        const BvChannelAlarmConfig *row = bvChannelAlarm::find(ch->m_id, ALARM_INTELLIGENT);
        // The intelligent kinds share one linkage row. Kind 10 has bit 3, so the row counts for it
        // only if m_intelligentBit contains 8.
        const int bit = intelligentBit(e.type);
        return row && bit >= 0 && (row->m_intelligentBit & (1 << bit)) ? row : nullptr;
    }
    default: return nullptr;
    }
}

void alarm_tablemodel::runLinkage(alarm_modelitem &e, bvChannelData *ch, const QDateTime &startTime)
{
    if (AlarmCentreHooks::singleDeviceLogin()) {
        emitAlarmSound(&e, e.isStart == 1);
        return;
    }
    const BvChannelAlarmConfig *cfg = linkageOf(e, ch);
    if (!cfg)
        return;
    const AlarmCentreHooks &h = AlarmCentreHooks::get();
    // When the device records by itself, no local recording is asked for at the start; its
    // recording is fetched once the alarm ends.
    const bool deviceRecords = cfg->m_triggerRecord && h.deviceRecordsChannel && h.deviceRecordsChannel(ch);
    if (e.isStart == 1) {
        if (cfg->m_triggerRecord && !deviceRecords && h.alarmRecord)
            h.alarmRecord(ch, e.type, e.id);
        if (cfg->m_triggerCapture)
            processAlarmCapture(ch, e);
        // Before the splash screen has gone no popup opens; the alarm is listed all the same.
        if (cfg->m_triggerPopup && h.alarmPopup && h.popupSwitch && h.popupSwitch() && h.splashHidden &&
            h.splashHidden())
            h.alarmPopup(ch, e.id, e.type, e.alarmTime);
        if (cfg->m_triggerSound)
            emitAlarmSound(&e, true);
        return;
    }
    // Ten seconds of lead are added: a start at 12:00:30 and an end at 12:01:00 fetch 12:00:20 to
    // 12:01:00.
    if (deviceRecords && h.alarmDownload && startTime.isValid())
        h.alarmDownload(ch, startTime.addSecs(-10), e.alarmTime, e.id);
    if (cfg->m_triggerSound)
        emitAlarmSound(&e, false);
}

// Entries from here go straight to the list, past m_active and the linkage, so they are not swept,
// paired with an end or sounded.
void alarm_tablemodel::addCurDevJsonAlarm(DeviceIteminfo *dev, const AlarmCache &cache)
{
    for (bvChannelData *ch : alarm_modelitem::getChannel(dev, cache.channel)) {
        auto e = std::make_unique<alarm_modelitem>(dev, cache, channelKey(ch));
        if (e->valid)
            appendEntry(std::move(e));
    }
}

void alarm_tablemodel::setShowAlarmType(const QVector<ALARM_TYPE> &types)
{
    m_filter = types;
    for (ALARM_TYPE t : kAlwaysShown)
        if (!m_filter.contains(t))
            m_filter.append(t);
    refresh();
}

void alarm_tablemodel::setHeaders()
{
    const int ids[] = {11, 10, 12, 108, 2, 6};
    const int columns = AlarmCentreHooks::singleDeviceLogin() ? 4 : 6;
    m_model->setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        auto *h = new QStandardItem(LoadStringFromID(ids[c]));
        h->setTextAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        m_model->setHorizontalHeaderItem(c, h);
    }
}

void alarm_tablemodel::refresh()
{
    m_pending.clear();  // the rebuild below shows every entry of the filter
    m_rowsChanged = false;
    m_dropRows = 0;
    // clear takes the headers with it, so they are set again. Adding each entry at row 0, oldest
    // first, leaves the newest on top.
    m_model->clear();
    setHeaders();
    for (const auto &e : m_entries)
        if (shown(*e))
            m_model->insertRow(0, e->toRowItems());
}

void alarm_tablemodel::RefreshTable()
{
    refresh();
    emit SetTableColumnWidth();
}

void alarm_tablemodel::clearList()
{
    // m_active is left alone: an alarm still going stays known, so its repeated start lists
    // nothing and its end is still listed.
    dropCaptures([](quint64, quint64) { return true; });
    m_model->removeRows(0, m_model->rowCount());
    m_entries.clear();
    refresh();
    emit clearAllAlarmForEmap();
}

// Must run while the device's channels still exist, since it reads them through the entries before
// setting those pointers to null. The old entries stay listed. With modify the alarms stay active
// too, but their sounds are dropped either way.
void alarm_tablemodel::processDelRealDev(DeviceIteminfo *dev, bool modify)
{
    if (!dev)
        return;
    const quint64 devId = quint64(dev->ID);
    dropCaptures([devId](quint64, quint64 deviceId) { return deviceId == devId; });
    for (const auto &e : m_entries)
        if (e->pChannel && e->pChannel->m_deviceID == devId)
            e->pChannel = nullptr;
    // A sound's alarms carry no device ID, so the device's channel keys are gathered from m_active
    // first.
    QSet<quint64> keys;
    for (auto it = m_active.begin(); it != m_active.end();) {
        if (it->second.deviceId == devId) {
            keys.insert(it->first.first);
            it = modify ? std::next(it) : m_active.erase(it);
        } else {
            ++it;
        }
    }
    const auto ofDevice = [&keys](const Key &k) { return keys.contains(k.first); };
    if (m_current) {
        m_current->alarms.erase(std::remove_if(m_current->alarms.begin(), m_current->alarms.end(), ofDevice),
                                m_current->alarms.end());
        if (m_current->alarms.isEmpty())
            m_current.reset();
    }
    for (int i = m_sounds.size() - 1; i >= 0; --i) {
        QList<Key> &a = m_sounds[i].alarms;
        a.erase(std::remove_if(a.begin(), a.end(), ofDevice), a.end());
        if (a.isEmpty())
            m_sounds.removeAt(i);
    }
    if (!m_current)
        setnextSound();
}

void alarm_tablemodel::processDelGroupChannel(bvChannelData *ch)
{
    if (!ch)
        return;
    const quint64 chId = ch->m_id;
    dropCaptures([chId](quint64 channelId, quint64) { return channelId == chId; });
    for (const auto &e : m_entries)
        if (e->pChannel == ch)
            e->pChannel = nullptr;
    const quint64 key = channelKey(ch);
    for (auto it = m_active.begin(); it != m_active.end();)
        it = it->first.first == key ? m_active.erase(it) : std::next(it);
}

void alarm_tablemodel::sweep()
{
    const QDateTime now = AlarmCentreHooks::now();
    QVector<bvSqlStatement> batch;
    // addAlarm erases from m_active, so the loop walks a copy. An alarm already ended in this pass
    // finds no start left and yields no statement.
    const std::map<Key, Active> copy = m_active;
    const bool outer = m_batch;
    beginBatch();
    for (const auto &kv : copy) {
        if (kv.second.received.secsTo(now) < kStaleSeconds)
            continue;
        bvChannelData *ch = alarm_modelitem::getChannel(kv.first.first);
        DeviceIteminfo *dev = ch ? ch->getDevice() : nullptr;
        if (!ch || !dev)
            continue;  // stays active until its channel is found or deleted
        // The message made up here goes the normal way through addAlarm, as one sent by the device
        // would, with the time of the sweep.
        AlarmCache end;
        end.alarmType = ALARM_TYPE(kv.first.second);
        end.channel = ch->m_chNo;
        end.status = 0;
        end.time = toDateTime(now);
        bvSqlStatement sql;
        addAlarm(dev, end, sql);
        if (!sql.sql.isEmpty())
            batch.append(sql);
    }
    if (!outer)
        endBatch();
    if (!batch.isEmpty() && !AlarmCentreHooks::singleDeviceLogin())
        BvAlarmLogTable::addAlarmLog(batch);
}

void alarm_tablemodel::updateRow(quint64 entryId)
{
    // An entry of the running batch has no row yet: the batch's end makes it from the entry.
    if (m_pending.contains(entryId))
        return;
    const int index = indexOfEntry(entryId);
    const alarm_modelitem *e = index < 0 ? nullptr : m_entries[size_t(index)].get();
    if (!e || !shown(*e))
        return;
    // While every entry is shown, the rows are the entries newest first without the batch's
    // pending ones (the newest): the place in the list names the row. Reading each row's ID
    // instead cost most of a result when hundreds of rows were listed.
    int row = int(m_entries.size()) - 1 - index - m_pending.size();
    // With ten entries, two of them pending, the entry at index 5 gives 10 - 1 - 5 - 2 = 2. A
    // filter that hides entries can make the figure wrong, hence the check of the ID and the scan
    // as a fallback.
    const QStandardItem *guess = row >= 0 && row < m_model->rowCount() ? m_model->item(row, 0) : nullptr;
    if (!guess || guess->data(alarm_modelitem::kIdRole).toULongLong() != entryId)
        row = rowOf(entryId, true);
    if (row < 0)
        return;
    // The model holds the new cells at once; the views hear of them together, at most once in
    // kRowsShownMs.
    const QList<QStandardItem *> cells = e->toRowItems();
    {
        const QSignalBlocker quiet(m_model);
        for (int c = 0; c < cells.size(); ++c)
            m_model->setItem(row, c, cells[c]);
    }
    m_changedFirst = m_rowsChanged ? qMin(m_changedFirst, row) : row;
    m_rowsChanged = true;
    // A running timer is not restarted, or a steady flow of results would keep putting the views
    // off.
    if (!m_rowsTimer.isActive())
        m_rowsTimer.start();
}

void alarm_tablemodel::tellChangedRows()
{
    if (!m_rowsChanged)
        return;
    m_rowsChanged = false;
    // Newer rows inserted at the top since move the changed ones down: the views hear of every
    // row from the first changed one to the bottom.
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    emit m_model->dataChanged(m_model->index(qMin(m_changedFirst, rows - 1), 0),
                              m_model->index(rows - 1, m_model->columnCount() - 1));
    emit SetTableColumnWidth();
}

void alarm_tablemodel::setCaptureResult(quint64 entryId, const QString &path)
{
    // The answer may come after the entry was dropped or the list cleared; it is then ignored.
    const int i = indexOfEntry(entryId);
    if (i < 0)
        return;
    m_entries[size_t(i)]->setCaptureResult(path);
    updateRow(entryId);
}

void alarm_tablemodel::setRecordResult(quint64 entryId, const QString &path, bool ok)
{
    const int i = indexOfEntry(entryId);
    if (i < 0)
        return;
    m_entries[size_t(i)]->SetUpdataReordStatus(path, ok);
    updateRow(entryId);
}

void alarm_tablemodel::setRecordLost(quint64 entryId, bool noRoom)
{
    const int i = indexOfEntry(entryId);
    if (i < 0)
        return;
    m_entries[size_t(i)]->setRecordLost(noRoom);
    updateRow(entryId);
}

// ---- sound ----------------------------------------------------------------------------------

QString alarm_tablemodel::soundKey(int kind)
{
    // Kinds without a case here, such as ALARM_DISK and ALARM_VT, use the motion sound.
    switch (kind) {
    case ALARM_MOTION: return QStringLiteral("sound/motiondetection");
    case ALARM_IO: return QStringLiteral("sound/alarminput");
    case ALARM_VIDEO_LOSS: return QStringLiteral("sound/videoexception");
    case ALARM_PID: return QStringLiteral("sound/pidexception");
    case ALARM_LCD: return QStringLiteral("sound/lcdexception");
    case ALARM_SOD: return QStringLiteral("sound/sodexception");
    case ALARM_PIR: return QStringLiteral("sound/pirexception");
    case ALARM_PD: return QStringLiteral("sound/pdexception");
    case ALARM_FD: return QStringLiteral("sound/fdexception");
    case ALARM_CC: return QStringLiteral("sound/ccexception");
    case ALARM_SD: return QStringLiteral("sound/sdexception");
    case ALARM_PERSON: return QStringLiteral("sound/persondetection");
    case ALARM_OFFLINE: return QStringLiteral("sound/offlineexception");
    case ALARM_PVD: return QStringLiteral("sound/pvdexception");
    case ALARM_CD: return QStringLiteral("sound/cdexception");
    case ALARM_QD: return QStringLiteral("sound/qdexception");
    case ALARM_LPD: return QStringLiteral("sound/lpdexception");
    case ALARM_RSD: return QStringLiteral("sound/rsdexception");
    case ALARM_AD: return QStringLiteral("sound/adexception");
    default: return QStringLiteral("sound/motiondetection");
    }
}

// A sound belongs to the alarms that asked for it and is dropped when the last of them ends. For
// an end, the current sound is looked at first, then the waiting ones.
void alarm_tablemodel::emitAlarmSound(const alarm_modelitem *e, bool on)
{
    if (!e || !e->pChannel)
        return;
    const Key alarm{channelKey(e->pChannel), int(e->type)};
    if (!on) {
        if (m_current && m_current->alarms.removeOne(alarm)) {
            if (m_current->alarms.isEmpty()) {
                m_current.reset();  // a sound already playing is not cut off: the player keeps it
                setnextSound();
            }
            return;
        }
        for (int i = 0; i < m_sounds.size(); ++i)
            if (m_sounds[i].alarms.removeOne(alarm)) {
                if (m_sounds[i].alarms.isEmpty())
                    m_sounds.removeAt(i);
                break;
            }
        return;
    }
    const AlarmCentreHooks &h = AlarmCentreHooks::get();
    const QString file = h.soundFile ? h.soundFile(soundKey(e->type)) : QString();
    // Waiting alarms with the same file share one place: if motion alarms of three channels arrive
    // while another sound plays, the file is queued once. The current sound is not compared, so a
    // new alarm queues that file again behind it.
    for (Sound &s : m_sounds)
        if (s.file == file) {
            if (!s.alarms.contains(alarm))
                s.alarms.append(alarm);
            return;
        }
    Sound s;
    s.file = file;
    s.alarms.append(alarm);
    m_sounds.append(s);
    if (!m_current)
        setnextSound();
}

void alarm_tablemodel::setnextSound()
{
    if (m_sounds.isEmpty())
        return;
    m_current = std::make_unique<Sound>(m_sounds.takeFirst());
    const AlarmCentreHooks &h = AlarmCentreHooks::get();
    // With sounds switched off, done stays unset and the next poll throws the sound away, so the
    // queue still empties, one sound a tick.
    if (h.playSound && h.soundSetting && h.soundSetting())
        m_current->done = h.playSound(m_current->file);
    if (!m_soundTimer.isActive())
        m_soundTimer.start();
}

void alarm_tablemodel::pollSound()
{
    // A finished sound is dropped even while its alarms go on, and it is not queued again for
    // them.
    if (m_current && (!m_current->done || m_current->done())) {
        m_current.reset();
        setnextSound();
    }
}
