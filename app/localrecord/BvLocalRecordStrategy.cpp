/*
 * Turns weekly recording strategies and channel schedules into rows of the "Local" database and
 * back, and keeps the strategies in memory for lookups that never touch the database. Each table
 * call hands a lambda to a blocking job, which fills locals captured by reference and read once
 * the job has ended. The manager's init() must run before its lookups can find stored strategies.
 * After that, edits go through the manager, which changes both the rows and its list. It takes its
 * mutex only around list access, never across a blocking database call, so a lookup does not wait
 * for a query.
 */
#include "localrecord/BvLocalRecordStrategy.h"

#include "localrecord/LocalRecordSql.h"

#include "base/XmlLanguage.h"
#include "database/bvDbJobs.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>

namespace {

using localrec::execLogged;
using localrec::runBlocking;

// The position is the day number used by cellIndex, Sunday 0 to Saturday 6. Reordering the names
// would shift every stored week.
const char *const kDayColumns[BvLocalRecordStrategy::kDays] = {
    "SundayPlan", "MondayPlan", "TuesdayPlan", "WednesdayPlan", "ThursdayPlan", "FridayPlan", "SaturdayPlan"};

// Shared by the insert and the update, so both statements must carry exactly these placeholder
// names. The update binds its :id separately.
void bindStrategy(QSqlQuery &q, const BvLocalRecordStrategy &s)
{
    q.bindValue(QStringLiteral(":name"), s.Name);
    q.bindValue(QStringLiteral(":stream"), s.LocalRecordStreamType);
    q.bindValue(QStringLiteral(":rtype"), s.RecordType);
    q.bindValue(QStringLiteral(":ttype"), s.TemplateType);
    // Day d goes to :d0 to :d6, the names that dayColumns(true) and the update's SET list produce.
    for (int d = 0; d < BvLocalRecordStrategy::kDays; ++d)
        q.bindValue(QStringLiteral(":d%1").arg(d), BvLocalRecordStrategy::QBitArray2String64(s.cells, d));
    q.bindValue(QStringLiteral(":switch"), s.switchFileTime);
}

// Gives "SundayPlan, MondayPlan, ..." for false and ":d0, :d1, ..." for true. Both run in the same
// day order, so in an INSERT each value stands under its own column.
QString dayColumns(bool asMarks)
{
    QStringList cols;
    for (int d = 0; d < BvLocalRecordStrategy::kDays; ++d)
        cols << (asMarks ? QStringLiteral(":d%1").arg(d) : QString::fromLatin1(kDayColumns[d]));
    return cols.join(QStringLiteral(", "));
}

}  // namespace

// Qt counts Monday as 1 and Sunday as 7, and the modulo turns Sunday into 0. Wednesday 14:45 gives
// 3 x 48 + 28 + 1 = 173, and Saturday 23:30 gives 335, the last cell.
int BvLocalRecordStrategy::cellIndex(const QDateTime &t)
{
    const QTime tm = t.time();
    return (t.date().dayOfWeek() % 7) * kCells + tm.hour() * 2 + (tm.minute() > 29 ? 1 : 0);
}

bool BvLocalRecordStrategy::wantsRecording(const QDateTime &t) const
{
    // A strategy of the alarm layer never records by schedule, whatever its cells hold. The
    // validity check must come before the lookup: an invalid time has hour -1, which would give a
    // negative index.
    if (RecordType != 0 || !t.isValid())
        return false;
    // Only bit 0, the normal layer, counts here: a cell of 1 or 3 records, a cell of 2 (alarm
    // alone) does not.
    return (cells[size_t(cellIndex(t))] & 1) != 0;
}

// Writes one day as its table text. An empty day becomes "0," 48 times, and a day outside 0 to 6
// gives an empty text.
QString BvLocalRecordStrategy::QBitArray2String64(const Cells &cells, int day)
{
    QString text;
    if (day < 0 || day >= kDays)
        return text;
    for (int c = 0; c < kCells; ++c)
        text += QString::number(cells[size_t(day * kCells + c)]) + QLatin1Char(',');
    return text;
}

// The reverse of QBitArray2String64, tolerant of short or damaged texts: whatever is missing or
// not a number ends up as 0, so nothing is recorded in that half hour.
BvLocalRecordStrategy::Cells BvLocalRecordStrategy::quint642QbitArray(const QStringList &dayTexts)
{
    // Zeroed first, because the loops below stop early when days or cells are missing.
    Cells cells{};
    for (int d = 0; d < kDays && d < dayTexts.size(); ++d) {
        const QStringList parts = dayTexts.at(d).split(QLatin1Char(','));
        // The comma after the last cell makes split return 49 parts. The bound of 48 drops the
        // empty last one.
        for (int c = 0; c < kCells && c < parts.size(); ++c) {
            bool ok = false;
            const ushort v = parts.at(c).toUShort(&ok);
            // The value is cut to one byte, so "257" becomes 1, while "70000" does not fit a
            // ushort and becomes 0.
            cells[size_t(d * kCells + c)] = ok ? uchar(v & 0xff) : 0;
        }
    }
    return cells;
}

// Returns an empty list when the database is not open or the query fails, so a caller cannot tell
// that from an empty table.
QList<BvLocalRecordStrategy> BvLocalRecordStrategyTable::getAllStrategys()
{
    QList<BvLocalRecordStrategy> out;
    // The query is built inside the job because a Qt database connection may only be used on the
    // thread that opened it.
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("SELECT ID, Name, LocalRecordStreamType, RecordType, TemplateType, %1, switchFileTime "
                                 "FROM TLocalRecordStrategy")
                      .arg(dayColumns(false)));
        if (!execLogged(q))
            return;
        while (q.next()) {
            BvLocalRecordStrategy s;
            s.ID = q.value(0).toULongLong();
            // The word follows the language in use (the name's own text), the number is kept.
            s.Name = q.value(1).toString();
            // Only the part between the first and second dash survives: a stored "Plan-3" puts
            // "-3" in place of %1 in the current language's text.
            if (!s.Name.isEmpty())
                s.Name = LoadStringFromID(502).replace(QStringLiteral("%1"),
                                                       QLatin1Char('-') + s.Name.split(QLatin1Char('-')).value(1));
            s.LocalRecordStreamType = q.value(2).toInt();
            s.RecordType = q.value(3).toInt();
            s.TemplateType = q.value(4).toInt();
            QStringList days;
            // Columns 5 to 11 are the seven days in the order of dayColumns, which leaves 12 for
            // switchFileTime. A column added before them in the SELECT moves all these numbers.
            for (int d = 0; d < BvLocalRecordStrategy::kDays; ++d)
                days << q.value(5 + d).toString();
            s.cells = BvLocalRecordStrategy::quint642QbitArray(days);
            s.switchFileTime = q.value(12).toInt();
            out.append(s);
        }
    });
    return out;
}

// An ID the caller passes in is discarded, since the database assigns it. After a failure s.ID is
// 0, which also serves as "no strategy" in delRecordStratrgy.
bool BvLocalRecordStrategyTable::addRecordStrategy(BvLocalRecordStrategy &s)
{
    s.ID = 0;
    quint64 id = 0;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral(
                      "INSERT INTO TLocalRecordStrategy (Name, LocalRecordStreamType, RecordType, TemplateType, %1, "
                      "switchFileTime) VALUES (:name, :stream, :rtype, :ttype, %2, :switch)")
                      .arg(dayColumns(false), dayColumns(true)));
        bindStrategy(q, s);
        if (execLogged(q))
            id = q.lastInsertId().toULongLong();
    });
    s.ID = id;
    return id != 0;
}

bool BvLocalRecordStrategyTable::modifyRecordStrategy(const BvLocalRecordStrategy &s)
{
    bool ok = false;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QStringList sets;
        // Builds "SundayPlan = :d0, MondayPlan = :d1, ..." to match the names bindStrategy fills.
        for (int d = 0; d < BvLocalRecordStrategy::kDays; ++d)
            sets << QStringLiteral("%1 = :d%2").arg(QLatin1String(kDayColumns[d])).arg(d);
        QSqlQuery q(*db->getDB());
        q.prepare(
            QStringLiteral(
                "UPDATE TLocalRecordStrategy SET Name = :name, LocalRecordStreamType = :stream, RecordType = :rtype, "
                "TemplateType = :ttype, %1, switchFileTime = :switch WHERE ID = :id")
                .arg(sets.join(QStringLiteral(", "))));
        bindStrategy(q, s);
        q.bindValue(QStringLiteral(":id"), s.ID);
        ok = execLogged(q);
    });
    return ok;
}

bool BvLocalRecordStrategyTable::delRecordStrategy(quint64 id)
{
    bool ok = false;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("DELETE FROM TLocalRecordStrategy WHERE ID = :id"));
        q.bindValue(QStringLiteral(":id"), id);
        ok = execLogged(q);
    });
    return ok;
}

// ---- channel schedules --------------------------------------------------------------------

namespace {

// Runs the statements of a job in one transaction; false when the commit failed.
bool inTransaction(bvDataBase *db, const std::function<bool()> &body)
{
    // IMMEDIATE takes SQLite's write lock at the start, so another writer is met here and not
    // halfway through the statements.
    const bool begun = db->execSql(QStringLiteral("BEGIN IMMEDIATE"));
    bool ok = body();
    // A false from body does not prevent the commit: the statements that succeeded are kept, and
    // the result still reports the failure.
    if (begun && !db->execSql(QStringLiteral("COMMIT"))) {
        db->rollbackTransaction();
        ok = false;
    }
    return ok;
}

// One blocking job on the "Local" thread whose statements run in one transaction; false without
// an open database or when any statement or the commit failed.
bool scheduleTransaction(const std::function<bool(bvDataBase *)> &body)
{
    bool ok = false;
    runBlocking([&](bvDataBase *db) {
        if (db && db->isOpen())
            ok = inTransaction(db, [&] { return body(db); });
    });
    return ok;
}

// Works on the open database of a job already running, so that the delete belongs to the caller's
// transaction. A channel without rows is no error.
bool deleteChannelRows(bvDataBase *db, quint64 channelId)
{
    QSqlQuery d(*db->getDB());
    d.prepare(QStringLiteral("DELETE FROM TLocalRecordSchedule WHERE ChannelID = :ch"));
    d.bindValue(QStringLiteral(":ch"), channelId);
    return execLogged(d);
}

}  // namespace

QList<BvLocalRecordPlan> BvLocalRecordScheduleTable::getAllLocalRecordSchedules()
{
    QList<BvLocalRecordPlan> out;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("SELECT ChannelID, StrategyID, IsChecked, IsStart FROM TLocalRecordSchedule"));
        if (!execLogged(q))
            return;
        while (q.next()) {
            BvLocalRecordPlan p;
            p.ChannelID = q.value(0).toULongLong();
            p.StrategyID = q.value(1).toULongLong();
            p.IsChecked = q.value(2).toBool();
            p.IsStart = q.value(3).toBool();
            out.append(p);
        }
    });
    return out;
}

bool BvLocalRecordScheduleTable::delPartLocalRecodSchedules(const QList<quint64> &channelIds)
{
    return scheduleTransaction([&](bvDataBase *db) {
        bool all = true;
        // The call stands left of && on purpose: with all first, one failure would short-circuit
        // the deletes of the remaining channels.
        for (quint64 id : channelIds)
            all = deleteChannelRows(db, id) && all;
        return all;
    });
}

bool BvLocalRecordScheduleTable::saveLocalRecordSchedule(const QList<BvLocalRecordPlan> &plans)
{
    const bool ok = scheduleTransaction([&](bvDataBase *db) {
        bool all = true;
        for (const BvLocalRecordPlan &p : plans) {
            // Deleting first keeps one row per channel. If the list names a channel twice, the
            // later plan replaces the earlier one.
            all = deleteChannelRows(db, p.ChannelID) && all;
            QSqlQuery q(*db->getDB());
            q.prepare(QStringLiteral("INSERT INTO TLocalRecordSchedule (ChannelID, StrategyID, IsChecked, IsStart) "
                                     "VALUES (:ch, :st, :checked, :start)"));
            q.bindValue(QStringLiteral(":ch"), p.ChannelID);
            // SQLite integers are signed, so a StrategyID of quint64(-1), which loadChannels
            // skips, is stored as -1 and reads back as the same quint64(-1).
            q.bindValue(QStringLiteral(":st"), qint64(p.StrategyID));
            q.bindValue(QStringLiteral(":checked"), p.IsChecked);
            q.bindValue(QStringLiteral(":start"), p.IsStart);
            all = execLogged(q) && all;
        }
        return all;
    });
    // Sent after the transaction has ended, on the caller's thread, for failure as well as
    // success.
    emit dbSaveNotify(0, ok);
    return ok;
}

// StrategyID is left as stored. A channel without a row gets none, and an UPDATE that matches
// nothing is not an SQL error, so true does not prove that a row existed.
bool BvLocalRecordScheduleTable::modifyLocalRecordSchedule(const QList<BvLocalRecordPlan> &plans)
{
    return scheduleTransaction([&](bvDataBase *db) {
        bool all = true;
        for (const BvLocalRecordPlan &p : plans) {
            QSqlQuery q(*db->getDB());
            q.prepare(QStringLiteral(
                "UPDATE TLocalRecordSchedule SET IsChecked = :checked, IsStart = :start WHERE ChannelID = :ch"));
            q.bindValue(QStringLiteral(":checked"), p.IsChecked);
            q.bindValue(QStringLiteral(":start"), p.IsStart);
            q.bindValue(QStringLiteral(":ch"), p.ChannelID);
            all = execLogged(q) && all;
        }
        return all;
    });
}

// ---- the strategy manager -------------------------------------------------------------------

void localrecordscheduleModelMng::init()
{
    set(BvLocalRecordStrategyTable::getAllStrategys());
    // Collected in a local list first, so the mutex is not held while the database is read.
    QList<BvLocalRecordPlan> switches;
    runBlocking([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("SELECT ChannelID, IsChecked, IsStart FROM TAlarmAndManualSchedule"));
        if (!execLogged(q))
            return;
        while (q.next()) {
            BvLocalRecordPlan p;
            p.ChannelID = q.value(0).toULongLong();
            p.IsChecked = q.value(1).toBool();
            p.IsStart = q.value(2).toBool();
            switches.append(p);
        }
    });
    std::lock_guard<std::mutex> lock(m_mutex);
    m_alarmManual = switches;
}

void localrecordscheduleModelMng::set(const QList<BvLocalRecordStrategy> &list)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_list = list;
}

// The returned list shares its data with m_list until either is changed, so the copy made under
// the lock is cheap and later edits do not reach it.
QList<BvLocalRecordStrategy> localrecordscheduleModelMng::all() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_list;
}

int localrecordscheduleModelMng::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_list.size();
}

// The range is checked under the same lock as the read, since the list may have shrunk after the
// caller's count(). On false, out is left untouched.
bool localrecordscheduleModelMng::getLocalRecordStrategy(int index, BvLocalRecordStrategy &out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index < 0 || index >= m_list.size())
        return false;
    out = m_list.at(index);
    return true;
}

bool localrecordscheduleModelMng::SearchLocalRecordStrategyById(quint64 id, BvLocalRecordStrategy &out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const BvLocalRecordStrategy &x : m_list)
        if (x.ID == id) {
            out = x;
            return true;
        }
    return false;
}

bool localrecordscheduleModelMng::addRecordStratrgy(const QString &name, BvLocalRecordStrategy *created)
{
    BvLocalRecordStrategy s;
    s.Name = name;
    // Stored before it is listed, so that an entry visible to the recorder already has its ID.
    if (!BvLocalRecordStrategyTable::addRecordStrategy(s)) {
        Msg() << LoadStringFromID(1075);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_list.append(s);
    }
    if (created)
        *created = s;
    return true;
}

// Takes a position in the list, not an ID. The strategy leaves the list before its row is deleted,
// so lookups stop finding it at once.
bool localrecordscheduleModelMng::delRecordStratrgy(int index)
{
    quint64 id = 0;
    {
        // Check, ID and removal share one lock, so all three concern the same entry.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (index >= 0 && index < m_list.size()) {
            id = m_list.at(index).ID;
            m_list.removeAt(index);
        }
    }
    if (id == 0) {
        Msg() << LoadStringFromID(113);
        return false;
    }
    BvLocalRecordStrategyTable::delRecordStrategy(id);
    return true;
}

bool localrecordscheduleModelMng::SaveLocalRecordConfig(const BvLocalRecordStrategy &s)
{
    // The row is written first: when that fails, the list keeps the old values and still agrees
    // with the database.
    if (!BvLocalRecordStrategyTable::modifyRecordStrategy(s))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (BvLocalRecordStrategy &x : m_list)
        if (x.ID == s.ID) {
            x = s;
            return true;
        }
    // Reached when the list holds no strategy with this ID, which is then added at the end.
    m_list.append(s);
    return true;
}

void localrecordscheduleModelMng::changescheduleStrategysToListWidget(QListWidget *list)
{
    // Done before the null check, so a call without a widget still creates the first strategy. Its
    // "-1" has the dash form that getAllStrategys splits on. Both calls lock the mutex themselves,
    // so it must not be held here.
    if (count() == 0)
        addRecordStratrgy(LoadStringFromID(502).replace(QStringLiteral("%1"), QStringLiteral("-1")));
    if (!list)
        return;
    // Iterates over a copy, without the lock. The items are appended in list order and belong to
    // the widget. Rows the widget already has stay in front of them.
    for (const BvLocalRecordStrategy &s : all()) {
        auto *it = new QListWidgetItem(s.Name, list);
        it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        it->setSizeHint(QSize(0, 25));
    }
}

// The first call for a channel decides: a later one returns early, even with another value of
// checked.
void localrecordscheduleModelMng::addAlarmManualStrategy(quint64 channelId, bool checked)
{
    BvLocalRecordPlan plan;
    plan.ChannelID = channelId;
    plan.IsChecked = checked;
    {
        // Search and append happen under one lock, so two threads reporting the same channel
        // cannot both go on to insert a row.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const BvLocalRecordPlan &p : qAsConst(m_alarmManual))
            if (p.ChannelID == channelId)
                return;
        // In the list before its row is written: a second call for the channel inserts nothing.
        m_alarmManual.append(plan);
    }
    // Queued: the callers (a finished clip, an alarm recording begun) never wait for the database.
    bvDbJobs::postPrepared(
        DataBaseWrap::getSqlDB(QStringLiteral("Local")),
        QStringLiteral("INSERT INTO TAlarmAndManualSchedule (ChannelID, IsChecked, IsStart) "
                       "VALUES (:ChannelID, :IsChecked, :IsStart)"),
        {{":ChannelID", QVariant(qulonglong(channelId))}, {":IsChecked", checked}, {":IsStart", false}});
}

QList<BvLocalRecordPlan> localrecordscheduleModelMng::alarmManualPlans() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_alarmManual;
}
