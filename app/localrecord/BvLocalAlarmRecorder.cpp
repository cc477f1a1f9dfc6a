/*
 * Records a channel to a file for a limited time when an alarm starts it, and keeps one database
 * row per file in a table of the file's day. A start opens a preview stream, queues the row,
 * begins the file and arms a timer; the timer and the stop calls all end in finish(), which closes
 * the stream and queues the row's final times. Rows are addressed by file path, so no ID has to
 * come back from the database thread. Answers from a device's clock arrive on their own and
 * overwrite the times already stored.
 */
#include "localrecord/BvLocalAlarmRecorder.h"

#include "database/BvLocalManualRecordFileInfoTable.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/LocalRecordSql.h"
#include "database/DataBaseWrap.h"
#include "model/bvChannelData.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/devBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTimer>

#include <mutex>

namespace AlarmRecordRows {
namespace {
// Guards s_tableName; insertRow holds it through its create and insert, so the name cannot be
// reset halfway.
std::mutex s_nameMutex;
QString s_tableName;  // the day table last made
}  // namespace

QString baseName() { return QStringLiteral("TLocalAlarmRecordFileInfo"); }

QString getTableName(const QString &filePath)
{
    // For "D:\rec\20240305\a.mp4" on Windows the folder is "20240305" and the table
    // TLocalAlarmRecordFileInfo_20240305. A table name cannot be bound and is pasted into the SQL,
    // so this check decides what may stand there. It tests for eight digits, not for a real
    // calendar day.
    const QString day = QFileInfo(QDir::fromNativeSeparators(filePath)).dir().dirName();
    static const QRegularExpression digits(QStringLiteral("^\\d{8}$"));
    return digits.match(day).hasMatch() ? QStringLiteral("%1_%2").arg(baseName(), day) : QString();
}

namespace {

// Runs on the "Local" thread: makes sure of the day table and inserts the row.
bool insertRow(bvDataBase *db, const BvLocalRecordFileInfo &row, const QString &table)
{
    if (!db || !db->isOpen())
        return false;
    const auto create = [&] {
        QSqlQuery c(*db->getDB());
        // IF NOT EXISTS lets the retry below run this again on a table that is there. The columns
        // differ from the ordinary day table: AlarmType is added, SaveTime and SaveStartTime are
        // absent, so that table's SELECT does not fit here.
        c.prepare(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, GroupDevId INTEGER, "
                                 "ChannelId INTEGER, filePath TEXT, StartTime TEXT, EndTime TEXT, Factory INTEGER, "
                                 "AlarmType INTEGER)")
                      .arg(table));
        return localrec::execLogged(c);
    };
    const auto insert = [&] {
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("INSERT INTO %1 (GroupDevId, ChannelId, filePath, StartTime, EndTime, Factory, AlarmType) "
                                 "VALUES (:dev, :ch, :path, :start, :end, :factory, :kind)")
                      .arg(table));
        q.bindValue(QStringLiteral(":dev"), row.GroupDevId);
        q.bindValue(QStringLiteral(":ch"), row.ChannelId);
        q.bindValue(QStringLiteral(":path"), row.filePath);
        q.bindValue(QStringLiteral(":start"), BvLocalRecordFileInfoTable::timeText(row.StartTime));
        // A row queued by record() has no end yet; postCompleteRecordFile fills it in later.
        q.bindValue(QStringLiteral(":end"), BvLocalRecordFileInfoTable::timeText(row.EndTime));
        q.bindValue(QStringLiteral(":factory"), row.Factory);
        q.bindValue(QStringLiteral(":kind"), row.AlarmType);
        return localrec::execLogged(q);
    };
    std::lock_guard<std::mutex> lock(s_nameMutex);
    // The first row of a day creates and remembers the table; the next row of that day goes
    // straight to the insert. After a failed create the name is not remembered, but the insert is
    // still tried.
    if (table != s_tableName && create())
        s_tableName = table;
    // A remembered table may have gone (a recycled day, another database): made again once.
    if (insert())
        return true;
    if (create() && insert()) {
        s_tableName = table;
        return true;
    }
    // With nothing remembered, the next insert begins with the create again.
    s_tableName.clear();
    return false;
}

void post(std::function<void(bvDataBase *)> job)
{
    // Without a "Local" database the job is dropped and the caller is not told.
    if (DataBaseWrap *w = DataBaseWrap::getSqlDB(QStringLiteral("Local")))
        w->postSqlexec(std::move(job));
}

}  // namespace

// True means that the path yields a day table, not that the row is stored: the insert runs later
// and its result is not passed back.
bool postRecordFile(const BvLocalRecordFileInfo &row)
{
    const QString table = getTableName(row.filePath);
    if (table.isEmpty())
        return false;
    // The job carries the row's values; it runs before any later job on the row's file.
    post([row, table](bvDataBase *db) { insertRow(db, row, table); });
    return true;
}

void postCompleteRecordFile(const QString &filePath, const QDateTime &start, const QDateTime &end)
{
    const QString table = getTableName(filePath);
    if (table.isEmpty())
        return;
    // Captured by value, because the job runs on another thread after this call has returned.
    post([table, filePath, start, end](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(start.isValid()
                      ? QStringLiteral("UPDATE %1 SET StartTime = :start, EndTime = :end WHERE filePath = :path").arg(table)
                      : QStringLiteral("UPDATE %1 SET EndTime = :end WHERE filePath = :path").arg(table));
        // Bound only when the statement chosen above contains :start; the two conditions must stay
        // the same.
        if (start.isValid())
            q.bindValue(QStringLiteral(":start"), BvLocalRecordFileInfoTable::timeText(start));
        q.bindValue(QStringLiteral(":end"), BvLocalRecordFileInfoTable::timeText(end));
        q.bindValue(QStringLiteral(":path"), filePath);
        localrec::execLogged(q);
    });
}

void postRowTime(const QString &filePath, bool start, const QDateTime &time)
{
    const QString table = getTableName(filePath);
    if (table.isEmpty())
        return;
    post([table, filePath, start, time](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        // The column name is one of two literals, so no outside text reaches the statement through
        // it.
        q.prepare(QStringLiteral("UPDATE %1 SET %2 = :t WHERE filePath = :path")
                      .arg(table, start ? QStringLiteral("StartTime") : QStringLiteral("EndTime")));
        q.bindValue(QStringLiteral(":t"), BvLocalRecordFileInfoTable::timeText(time));
        q.bindValue(QStringLiteral(":path"), filePath);
        localrec::execLogged(q);
    });
}

// Takes back a row whose recording did not begin. Posted after the insert, it also runs after it.
void postDeleteRecordFile(const QString &filePath)
{
    const QString table = getTableName(filePath);
    if (table.isEmpty())
        return;
    post([table, filePath](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE filePath = :path").arg(table));
        q.bindValue(QStringLiteral(":path"), filePath);
        localrec::execLogged(q);
    });
}

}  // namespace AlarmRecordRows

// "05/03/2024" is 5 March with "DD/MM/YYYY" but 3 May with a missing or unknown format. The result
// is in the client's local time, with no zone conversion; text that does not parse gives a null
// time.
QDateTime BvLocalAlarmRecorder::parseDeviceTime(const QJsonObject &data)
{
    const QString format = data.value(QLatin1String("date_format")).toString();
    QString pattern = QStringLiteral("MM/dd/yyyy");
    if (format == QLatin1String("YYYY-MM-DD"))
        pattern = QStringLiteral("yyyy-MM-dd");
    else if (format == QLatin1String("DD/MM/YYYY"))
        pattern = QStringLiteral("dd/MM/yyyy");
    const QDate date = QDate::fromString(data.value(QLatin1String("date")).toString(), pattern);
    const QTime time = QTime::fromString(data.value(QLatin1String("time")).toString(), QStringLiteral("hh:mm:ss"));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

void BvLocalAlarmRecorder::askHttpDeviceTime(DeviceIteminfo *dev, TimeAnswer answer)
{
    // Returning without calling the answer is allowed: the row then keeps the times it has.
    if (!dev || dev->m_IsHttps == 2 || !dev->http())
        return;
    // Shared by the requests to all devices and not locked, so this belongs on one thread. The
    // first request is 2^40 + 1 = 1099511627777.
    static qint64 s_requests = 0;
    const qint64 request = (qint64(1) << 40) + ++s_requests;  // names this requester's answer, apart from others' params
    // Carries the connection and the timeout below. It goes with the device, after 25 s or once
    // the answer is in, and its end disconnects the lambda, so a late reply reaches nobody.
    auto *waiting = new QObject(dev);
    QTimer::singleShot(25000, waiting, [waiting] { waiting->deleteLater(); });
    // Connected before the request is posted, so that no reply can be missed. Several waiters may
    // listen to the same signal; each takes only its own number.
    QObject::connect(dev->http(), &httpObj::httpRespWithParam, waiting,
                     [waiting, request, answer](int, QJsonObject reply, int result, qint64 param) {
                         if (param != request)
                             return;
                         waiting->deleteLater();
                         // A failed reply ends the wait without an answer. A successful one with
                         // an unreadable time does call it, with a null time that askDeviceTime
                         // ignores.
                         if (result == 0 && reply.value(QLatin1String("result")).toString() == QLatin1String("success"))
                             answer(parseDeviceTime(reply.value(QLatin1String("data")).toObject()));
                     });
    dev->http()->postAPIwithParam(QStringLiteral("/API/SystemConfig/DateTime/Get"),
                                  QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}}, 0, request, 20,
                                  dev->m_IsHttps);
}

BvLocalAlarmRecorder::BvLocalAlarmRecorder(std::function<devBase *(quint64)> devices, QObject *parent)
    : QObject(parent), m_devices(std::move(devices)), m_clock([] { return QDateTime::currentDateTime(); })
{
}

// Files are finished while the members still exist. A device clock's answer that comes after this
// finds its QPointer null and writes nothing.
BvLocalAlarmRecorder::~BvLocalAlarmRecorder() { stopAll(); }

void BvLocalAlarmRecorder::setClock(std::function<QDateTime()> clock)
{
    // An empty function restores the system clock, so m_clock can be called without a check.
    m_clock = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
}

void BvLocalAlarmRecorder::setFileName(std::function<QString(const bvChannelData *, const QDateTime &)> name)
{
    m_fileName = std::move(name);
}

QString BvLocalAlarmRecorder::currentFile(quint64 channelId) const
{
    const auto it = m_recs.find(channelId);
    return it == m_recs.end() ? QString() : it->second.file;
}

// Works in steps, and a failure at one undoes those before it: the stream is closed, then the
// queued row deleted. Every path past the null check emits recordResult exactly once.
void BvLocalAlarmRecorder::record(const bvChannelData *ch, int kind, quint64 entryId)
{
    if (!ch)
        return;
    // One recording per channel. A start that joins does not change the row, which keeps the alarm
    // kind of the first.
    const auto it = m_recs.find(ch->m_id);
    if (it != m_recs.end()) {
        // A later start joins the running file; the file still ends 30005 ms after the first.
        emit recordResult(entryId, it->second.file, true);
        return;
    }
    devBase *dev = m_devices ? m_devices(ch->m_deviceID) : nullptr;
    if (!dev || !m_fileName) {
        emit recordResult(entryId, QString(), false);
        return;
    }
    // Read once for both the path and StartTime; two readings around midnight could put them on
    // different days.
    const QDateTime now = m_clock();
    const QString name = m_fileName(ch, now);
    if (name.isEmpty()) {
        emit recordResult(entryId, QString(), false);
        return;
    }
    const char *streamTypes[] = {"main stream", "sub stream", "mobile stream"};
    // A stream type of 3 or more gives an empty string instead of an index past the array's end.
    const QString streamType = ch->m_streamType < 3 ? QLatin1String(streamTypes[ch->m_streamType]) : QString();
    const QByteArray open = QJsonDocument(QJsonObject{{QStringLiteral("channel"), int(ch->m_chNo)},
                                                      {QStringLiteral("stream type"), streamType},
                                                      {QStringLiteral("auto connect"), true}})
                                .toJson(QJsonDocument::Compact);
    _Stream_Params_ p;
    p.owner = this;
    // The channel ID itself travels in the pointer; it is not an address and must not be
    // dereferenced.
    p.user = reinterpret_cast<void *>(quintptr(ch->m_id));
    // Points into `open`, which therefore has to live until startPreview returns.
    p.json = open.constData();
    void *stream = dev->startPreview(p);
    if (!stream) {
        emit recordResult(entryId, QString(), false);
        return;
    }
    // The row first: a file without a row would never be found or recycled.
    BvLocalRecordFileInfo row;
    row.GroupDevId = ch->m_deviceID;
    row.ChannelId = ch->m_id;
    row.filePath = name;
    row.StartTime = now;
    row.Factory = ch->getDevice() ? ch->getDevice()->FactoryType : 0;
    row.AlarmType = kind;
    // Fails when the path lies in no day folder; only the stream has to be undone then.
    if (!AlarmRecordRows::postRecordFile(row)) {
        dev->stopPreview(stream);
        emit recordResult(entryId, QString(), false);
        return;
    }
    // "x.mp4" becomes "x" here and "x.png" below, so the picture lies beside the recording.
    QString picture = name;
    picture.truncate(name.lastIndexOf(QLatin1Char('.')));
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("file name"), name},
                                                      {QStringLiteral("picture name"), picture + QStringLiteral(".png")},
                                                      {QStringLiteral("max single file size"), 0}})
                                .toJson(QJsonDocument::Compact);
    if (dev->startRecord(stream, json.constData()) < 0) {
        dev->stopPreview(stream);
        AlarmRecordRows::postDeleteRecordFile(name);
        // Only an empty leftover is removed; a file that already holds data stays.
        QFileInfo fi(name);
        if (fi.exists() && fi.size() == 0)
            QFile::remove(name);
        emit recordResult(entryId, QString(), false);
        return;
    }
    // Entered only after the recording has begun, so an entry in m_recs means a running file.
    Rec &r = m_recs[ch->m_id];
    r.channelId = ch->m_id;
    r.deviceId = ch->m_deviceID;
    r.dev = dev;
    r.stream = stream;
    r.vendor = row.Factory;
    r.file = name;
    r.start = now;
    r.timer = std::make_unique<QTimer>();
    r.timer->setSingleShot(true);
    const quint64 channelId = ch->m_id;
    // Captures the ID, not the entry: stopChannel looks it up again and does nothing when it is
    // gone.
    connect(r.timer.get(), &QTimer::timeout, this, [this, channelId] { stopChannel(channelId); });
    r.timer->start(m_recordMs);
    askDeviceTime(r, true);
    // Emitted last, when the entry is complete and `r` is no longer used, so a slot may stop this
    // channel at once.
    emit recordResult(entryId, name, true);
}

void BvLocalAlarmRecorder::askDeviceTime(const Rec &r, bool atStart)
{
    if (!m_deviceTime)
        return;
    // The answer names the row by value: the recording may have ended, or the recorder gone.
    const QString file = r.file;
    QPointer<BvLocalAlarmRecorder> self(this);
    m_deviceTime(r.deviceId, [self, file, atStart](const QDateTime &t) {
        if (!self || !t.isValid())
            return;
        AlarmRecordRows::postRowTime(file, atStart, t);
        if (atStart)
            self->m_deviceStarts.insert(file);  // the file's end keeps it
    });
}

// Expects an entry already taken out of m_recs, and leaves the channel free for a new start.
void BvLocalAlarmRecorder::finish(Rec &r)
{
    if (r.timer) {
        r.timer->stop();
        r.timer.release()->deleteLater();  // this may run in the timer's own timeout
    }
    // A device that went (logout, deletion) is not called; its file ends as it is.
    const bool alive = r.dev && (devBase::isDevExist(r.dev) || (m_devices && m_devices(r.deviceId) == r.dev));
    BvRecordParam times;
    if (alive) {
        // The recording runs on the preview's stream, so it is stopped first; this call also fills
        // in the frame times.
        r.dev->stopRecordEx(r.stream, times);
        r.dev->stopPreview(r.stream);
    }
    // The file's own first and last frame; the clock when it has none.
    QDateTime start = BvLocalRecordFileInfoTable::fromFrameTime(times.startTime);
    QDateTime end = BvLocalRecordFileInfoTable::fromFrameTime(times.endTime);
    if ((!start.isValid() || !end.isValid()) && !localrec::measureFile(r.vendor, r.file, start, end)) {
        // A null start leaves the column alone, so the row keeps the StartTime that record()
        // stored.
        start = QDateTime();
        end = m_clock();
    }
    // The device's clock has already set this row's start; clearing it here makes the update write
    // EndTime only.
    if (m_deviceStarts.remove(r.file))
        start = QDateTime();
    AlarmRecordRows::postCompleteRecordFile(r.file, start, end);
    // Asked after the update above is queued, so the device's end time is written later and
    // replaces the one from the file or the local clock.
    askDeviceTime(r, false);
    emit recordEnded(r.channelId, r.file);
}

void BvLocalAlarmRecorder::stopChannel(quint64 channelId)
{
    auto it = m_recs.find(channelId);
    if (it == m_recs.end())
        return;
    // Taken out of the map before finish() emits recordEnded: a slot then sees the channel as not
    // recording and may start it again.
    Rec r = std::move(it->second);
    m_recs.erase(it);
    finish(r);
}

void BvLocalAlarmRecorder::stopDevice(quint64 deviceId)
{
    for (auto it = m_recs.begin(); it != m_recs.end();) {
        if (it->second.deviceId != deviceId) {
            ++it;
            continue;
        }
        Rec r = std::move(it->second);
        // Erasing yields the next entry, so the loop does not step over one.
        it = m_recs.erase(it);
        finish(r);
    }
}

void BvLocalAlarmRecorder::stopAll()
{
    // Starts from the beginning each time, as stopChannel removes the entry. A recording begun
    // from a recordEnded slot meanwhile is stopped too.
    while (!m_recs.empty())
        stopChannel(m_recs.begin()->first);
}
