/*
 * Fetches the log a device keeps, over one of three roads, and hands the rows to a single
 * receiver. OnSearchLog stops the running search, then picks the HTTP API, an asynchronous JSON
 * query on the session, or a parameter-page request through the worker. The road's parser turns
 * the answer into BvLogRow entries, at most kMaxRecords, and the search ends in finish, which
 * sends one event with the rows, or in fail, which drops them and emits a text id. A new serial
 * for each search, checked together with m_running, keeps late answers out. LogDataCallBack runs
 * on a session thread and touches none of the object's state.
 */
#include "logpage/BvRemoteLogObj.h"

#include "base/BvDelivery.h"
#include "base/DeviceJson.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDevWrap.h"
#include "devices/httpObj.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"
#include "sdkwrapper/devBase.h"

#include <QCoreApplication>
#include <QHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <cstring>

namespace {

constexpr int kLogPage = 160608;
constexpr int kHttpIndex = 132;
// Our requests' params on the device's HTTP client, apart from other requesters' params.
constexpr qint64 kHttpParamBase = qint64(1) << 41;

// Operation texts in the order of the device's operation numbers; the position in the list is the
// number, so entries may only be added where the numbering has them.
QStringList &operations()
{
    static QStringList list;
    return list;
}

// The running searches by serial (GUI thread only): what a session answer finds its search by.
QHash<quint64, QPointer<BvRemoteLogObj>> &searches()
{
    static QHash<quint64, QPointer<BvRemoteLogObj>> map;
    return map;
}

// Starts at 1, which leaves 0 free to mean "no search" in LogDataCallBack.
quint64 nextSerial()
{
    static quint64 serial = 0;
    return ++serial;
}

QJsonObject dateTimeObject(const QDateTime &t)
{
    const QDate d = t.date();
    const QTime c = t.time();
    return {{QStringLiteral("year"), d.year()},   {QStringLiteral("month"), d.month()},
            {QStringLiteral("day"), d.day()},     {QStringLiteral("hour"), c.hour()},
            {QStringLiteral("minute"), c.minute()}, {QStringLiteral("second"), c.second()}};
}

// A missing key or a value that is no number reads as 0, so callers can't tell an absent field
// from a real 0.
int member(const QJsonObject &o, const char *key) { return o.value(QLatin1String(key)).toInt(); }

QString clockText(int y, int mo, int d, int h, int mi, int s)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
}

// Channels count from 0 in the answer and from 1 on screen: ChnID 0 gives "CH1". The sum is done
// in 64 bits so that the largest int can't overflow.
QString channelOf(const QJsonObject &holder)
{
    return QStringLiteral("CH%1").arg(qint64(member(holder, "ChnID")) + 1);
}

}  // namespace

// The requester of one parameter-page search: its answer reaches the search only while this
// ticket lives, so the answer of a stopped or replaced search finds nobody.
class BvRemoteLogTicket : public QObject
{
public:
    // The search object is the parent, so a ticket can't outlive it and the callback may use the
    // owner's members.
    BvRemoteLogTicket(BvRemoteLogObj *owner, std::function<void(QEvent *)> take)
        : QObject(owner), m_take(std::move(take))
    {
    }
    ~BvRemoteLogTicket() override
    {
        // The worker finds requesters by address; the entry has to go before the address becomes
        // invalid.
        if (bvDevWrap *worker = bvDevWrap::getDevWrap())
            worker->RemoveWebRemoteMap(this);
    }

protected:
    void customEvent(QEvent *event) override { m_take(event); }

private:
    std::function<void(QEvent *)> m_take;
};

BvRemoteLogObj::BvRemoteLogObj(QObject *receiver, DeviceLookup lookup)
    : QObject(receiver), m_receiver(receiver), m_lookup(std::move(lookup)), m_httpTimer(new QTimer(this))
{
    m_httpTimer->setSingleShot(true);
    connect(m_httpTimer, &QTimer::timeout, this, [this] {
        // Only the HTTP road is timed; the check on m_http keeps the timer from failing a search
        // on another road.
        if (m_running && m_http)
            fail(171);
    });
}

BvRemoteLogObj::~BvRemoteLogObj() { stop(); }

// Returned by reference so that it can be changed; it is read anew at each HTTP search and serves
// both the request and our own timer.
int &BvRemoteLogObj::httpTimeoutSec()
{
    static int seconds = 20;
    return seconds;
}

// Three ranges of text ids are joined into one list of 128: 357 to 469 fill the indexes 0 to 112,
// 1255 and 1256 are 113 and 114, and 1442 to 1454 fill 115 to 127. Operation 115 therefore reads
// text 1442.
void BvRemoteLogObj::initOpert()
{
    QStringList &list = operations();
    list.clear();
    for (int n = 357; n <= 469; ++n)
        list << LoadStringFromID(n);
    list << LoadStringFromID(1255) << LoadStringFromID(1256);
    for (int n = 1442; n <= 1454; ++n)
        list << LoadStringFromID(n);
}

// An operation number outside the list gives an empty text; the row itself is still kept by the
// parsers.
QString BvRemoteLogObj::getOpert(int index)
{
    // Filled at the first use, on the GUI thread, in the language of that moment.
    if (operations().isEmpty() || operations().first().isEmpty())
        initOpert();
    return index >= 0 && index < operations().size() ? operations().at(index) : QString();
}

// This index counts "All" as 0, so it runs one ahead of the MainType numbers in the session
// answers: Alarm is index 3 here and MainType 2 in getLogTypeStr. An index out of range asks for
// everything.
QString BvRemoteLogObj::apiKey(int mainTypeIndex)
{
    static const QStringList keys{QStringLiteral("All"),     QStringLiteral("System"), QStringLiteral("Operate"),
                                  QStringLiteral("Alarm"),   QStringLiteral("Account"), QStringLiteral("Record"),
                                  QStringLiteral("Storage"), QStringLiteral("AI")};
    return mainTypeIndex >= 0 && mainTypeIndex < keys.size() ? keys.at(mainTypeIndex) : keys.at(0);
}

// Date and time travel as separate fields, the date with the month first. The sub type is left at
// "All", so a narrower choice has to be applied to the rows afterwards.
QJsonObject BvRemoteLogObj::httpBody(const QDateTime &start, const QDateTime &end, int mainTypeIndex)
{
    const QJsonObject data{{QStringLiteral("start_date"), start.date().toString(QStringLiteral("MM/dd/yyyy"))},
                           {QStringLiteral("end_date"), end.date().toString(QStringLiteral("MM/dd/yyyy"))},
                           {QStringLiteral("start_time"), start.time().toString(QStringLiteral("hh:mm:ss"))},
                           {QStringLiteral("end_time"), end.time().toString(QStringLiteral("hh:mm:ss"))},
                           {QStringLiteral("sub_type"), QStringLiteral("All")},
                           {QStringLiteral("main_type"), apiKey(mainTypeIndex)}};
    return {{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}

QByteArray BvRemoteLogObj::asyncRequest(const QDateTime &start, const QDateTime &end, int mainType)
{
    const QJsonObject data{{QStringLiteral("StartTime"), QJsonObject{{QStringLiteral("time"), dateTimeObject(start)}}},
                           {QStringLiteral("EndTime"), QJsonObject{{QStringLiteral("time"), dateTimeObject(end)}}},
                           {QStringLiteral("MainType"), mainType},
                           {QStringLiteral("SubType"), 0}};
    return QJsonDocument(QJsonObject{{QStringLiteral("msgType"), QStringLiteral("LOG_getlogInfo")},
                                     {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Indented);
}

QByteArray BvRemoteLogObj::blockRequest(const QDateTime &start, const QDateTime &end, int mainType)
{
    // Both times go into one flat object, told apart by a digit at the end of the key: the start's
    // year becomes "year1", the end's "year2".
    QJsonObject cond{{QStringLiteral("MainType"), mainType}, {QStringLiteral("SubType"), 0}};
    const QJsonObject s = dateTimeObject(start);
    const QJsonObject e = dateTimeObject(end);
    for (auto it = s.begin(); it != s.end(); ++it)
        cond.insert(it.key() + QLatin1Char('1'), it.value());
    for (auto it = e.begin(); it != e.end(); ++it)
        cond.insert(it.key() + QLatin1Char('2'), it.value());
    // The condition is embedded as a string holding JSON text, not as a nested object, so it is
    // serialised twice.
    const QJsonObject envelope{
        {QStringLiteral("data"), QString::fromUtf8(QJsonDocument(cond).toJson(QJsonDocument::Indented))},
        {QStringLiteral("type"), 900},
        {QStringLiteral("message"), kLogPage}};
    return QJsonDocument(envelope).toJson(QJsonDocument::Indented);
}

// Maps the HTTP road's type names to the same texts that getLogTypeStr uses for numbers: "System"
// and MainType 0 both give text 474. An unknown name gives an empty text.
QString BvRemoteLogObj::getAPILogType(const QString &key)
{
    static const QHash<QString, int> texts{{QStringLiteral("System"), 474},  {QStringLiteral("Operate"), 475},
                                           {QStringLiteral("Alarm"), 472},   {QStringLiteral("Account"), 476},
                                           {QStringLiteral("Record"), 477},  {QStringLiteral("Storage"), 478},
                                           {QStringLiteral("AI"), 479}};
    const int id = texts.value(key, 0);
    return id ? LoadStringFromID(id) : QString();
}

// Sets the channel even when the type is unknown; the empty text returned then makes
// ParseLogJsonObj refuse the row.
QString BvRemoteLogObj::getLogTypeStr4Intelligent(const QJsonObject &subInfo, QString &channel)
{
    channel = channelOf(subInfo);
    switch (member(subInfo, "IntelligentType")) {
    case 0:
        return LoadStringFromID(1008);
    case 1:
        return LoadStringFromID(1005);
    default:
        return QString();
    }
}

// Only alarm (2) and intelligent (7) entries name a channel; for the others the caller's string is
// left as it was. fromSubInfo tells which member holds the alarm's channel, as the two session
// roads name it differently.
QString BvRemoteLogObj::getLogTypeStr(const QJsonObject &log, QString &channel, bool fromSubInfo)
{
    switch (member(log, "MainType")) {
    case 0:
        return LoadStringFromID(474);
    case 1:
        return LoadStringFromID(475);
    case 2:
        channel = channelOf(log.value(QLatin1String(fromSubInfo ? "SubInfo" : "LogInfo")).toObject());
        return LoadStringFromID(472);
    case 3:
        return LoadStringFromID(476);
    case 4:
        return LoadStringFromID(477);
    case 5:
        return LoadStringFromID(478);
    case 6:
        return LoadStringFromID(479);
    case 7:
        return getLogTypeStr4Intelligent(log.value(QLatin1String("SubInfo")).toObject(), channel);
    default:
        return QString();
    }
}

void BvRemoteLogObj::ParseLogJsonObj4Intelligent(const QJsonObject &subInfo, QString &time, QString &content)
{
    const QJsonObject info = subInfo.value(QLatin1String("IntelligentInfo")).toObject();
    const QJsonObject s = info.value(QLatin1String("StartTime")).toObject();
    const QJsonObject e = info.value(QLatin1String("EndTime")).toObject();
    // The year comes as an offset from 2000, so 24 is shown as 2024. The entry covers a span, and
    // the end is shown by its clock time only: "[2024-03-05] 08:00:00-08:01:30".
    time = QString::asprintf("[%04d-%02d-%02d] %02d:%02d:%02d-%02d:%02d:%02d", member(s, "year") + 2000,
                             member(s, "month"), member(s, "day"), member(s, "hour"), member(s, "minute"),
                             member(s, "second"), member(e, "hour"), member(e, "minute"), member(e, "second"));
    switch (member(subInfo, "IntelligentType")) {
    case 0: {
        const QString face = info.value(QLatin1String("FaceName")).toString();
        // The stranger mark wins over any name; after it, a group name is added in brackets when
        // the key is present, even if its text is empty.
        if (member(info, "bStranger") != 0)
            content = LoadStringFromID(1009);
        else if (info.contains(QLatin1String("GroupName")))
            content = QStringLiteral("%1 [%2]").arg(face, info.value(QLatin1String("GroupName")).toString());
        else
            content = face;
        break;
    }
    case 1:
        content = LoadStringFromID(member(info, "type") == 1 ? 1006 : 1007);
        break;
    default:
        content.clear();
        break;
    }
}

// Reads one entry of the asynchronous query. False means a kind without a text, and the caller
// then skips the row; the row is reset first, so nothing of an earlier entry remains.
bool BvRemoteLogObj::ParseLogJsonObj(const QJsonObject &log, const QString &deviceName, BvLogRow &row)
{
    row = BvLogRow();
    if (member(log, "MainType") == 7) {
        ParseLogJsonObj4Intelligent(log.value(QLatin1String("SubInfo")).toObject(), row.HappenTime, row.Content);
    } else {
        // The clock fields sit two levels deep, a "time" object inside a "time" object, the same
        // nesting that asyncRequest sends.
        const QJsonObject t =
            log.value(QLatin1String("time")).toObject().value(QLatin1String("time")).toObject();
        row.HappenTime = clockText(member(t, "year"), member(t, "month"), member(t, "day"), member(t, "hour"),
                                   member(t, "minute"), member(t, "second"));
        row.Content = getOpert(member(log, "Operation"));
    }
    row.DeviceName = deviceName;
    row.Type = getLogTypeStr(log, row.ChannelName, true);
    return !row.Type.isEmpty();
}

// The parameter-page form of an entry: its time is a finished text and is taken unchanged, and an
// alarm's channel is under "LogInfo".
bool BvRemoteLogObj::ParseLogJsonObjEx(const QJsonObject &log, const QString &deviceName, BvLogRow &row)
{
    row = BvLogRow();
    row.HappenTime = log.value(QLatin1String("time")).toString();
    row.Content = getOpert(member(log, "Operation"));
    row.DeviceName = deviceName;
    row.Type = getLogTypeStr(log, row.ChannelName, false);
    return !row.Type.isEmpty();
}

// Unlike the session roads, this one keeps a row whose type is unknown, with an empty Type.
// Entries past kMaxRecords are dropped here, and takeHttpAnswer notices that from the size of the
// array.
QVector<BvLogRow> BvRemoteLogObj::parseHttpAnswer(const QJsonObject &reply, const QString &deviceName)
{
    QVector<BvLogRow> rows;
    const QJsonArray logs = reply.value(QLatin1String("data")).toObject().value(QLatin1String("log")).toArray();
    rows.reserve(qMin(logs.size(), kMaxRecords));
    for (const QJsonValue &v : logs) {
        if (rows.size() >= kMaxRecords)
            break;
        const QJsonObject log = v.toObject();
        BvLogRow row;
        // The device writes "MM/dd/yyyy"; the rows of every road read "yyyy-MM-dd hh:mm:ss".
        const QString date = log.value(QLatin1String("start_date")).toString();
        const QDate day = QDate::fromString(date, QStringLiteral("MM/dd/yyyy"));
        // "03/05/2024" becomes "2024-03-05"; a date that doesn't parse is shown as the device
        // wrote it.
        row.HappenTime = QStringLiteral("%1 %2").arg(day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : date,
                                                     log.value(QLatin1String("start_time")).toString());
        row.Type = getAPILogType(log.value(QLatin1String("main_type")).toString());
        row.DeviceName = deviceName;
        row.Content = log.value(QLatin1String("sub_type")).toString();
        row.ChannelName = log.value(QLatin1String("channel")).toString();
        rows << row;
    }
    return rows;
}

// The device is looked up by id at each use instead of keeping a pointer, since it may be gone by
// the time a search is stopped.
DeviceIteminfo *BvRemoteLogObj::device() const { return m_lookup && m_devId ? m_lookup(m_devId) : nullptr; }

// True means the search has started and will report through finish or fail, unless it is stopped;
// false means nothing is running and no signal follows. mainType is the number for the session
// roads, mainTypeIndex the position that apiKey turns into a name.
bool BvRemoteLogObj::OnSearchLog(const QDateTime &start, const QDateTime &end, int mainType, DeviceIteminfo *dev,
                                 int mainTypeIndex)
{
    // Has to come before m_devId and m_serial change: stopQuery uses both to find the old search's
    // device and its entry in the map.
    stop();
    m_rows.clear();
    m_capped = false;
    if (!dev)
        return false;
    m_devId = quint64(dev->ID);
    m_devName = dev->Name;
    m_serial = nextSerial();
    const quint64 serial = m_serial;

    if (dev->m_IsHttps == 2) {
        devBase *conn = dev->conn();
        if (!conn)
            return false;
        if (dev->paramWrap() && dev->paramWrap()->isSupportJsonQueryRemoteLog()) {
            const QByteArray text = asyncRequest(start, end, mainType);
            async_query_json_param param;
            std::memset(&param, 0, sizeof(param));
            // Points into text, which therefore has to stay in scope until the call below has
            // returned.
            param.json = text.constData();
            param.length = uint32_t(text.size());
            param.callback = &BvRemoteLogObj::LogDataCallBack;
            param.flag = 1;  // the query stays after an answer: the device answers in several texts
            // The serial, never an address: an answer finds its search on the GUI thread.
            param.user = reinterpret_cast<void *>(quintptr(serial));
            searches().insert(serial, this);
            m_query = conn->startAsyncQueryJson(&param);
            if (!m_query) {
                // A refused start takes its map entry back, so no serial stays behind for a search
                // that never ran.
                searches().remove(serial);
                return false;
            }
        } else {
            bvDevWrap *worker = bvDevWrap::getDevWrap();
            if (!worker)
                return false;
            auto *ticket = new BvRemoteLogTicket(this, [this, serial](QEvent *e) {
                // The serial is the one captured at the start, so a ticket of an earlier search is
                // ignored even if its event is still delivered.
                if (e->type() == QEvent::Type(1027) && serial == m_serial && m_running) {
                    const auto *ev = static_cast<const QDevDataEvent *>(e);
                    if (ev->m_msgId == kLogPage)
                        takeBlockAnswer(ev->m_data && ev->m_len > 0 ? QByteArray(ev->m_data, ev->m_len)
                                                                    : ev->m_text.toUtf8(),
                                        ev->m_result);
                }
            });
            ticket->setObjectName(QStringLiteral("remoteLogTicket"));
            worker->postQueryMsgToDev(dev->FactoryType, conn->devHandle(), kLogPage,
                                      QString::fromUtf8(blockRequest(start, end, mainType)), ticket);
        }
        m_running = true;
        return true;
    }

    httpObj *http = dev->http();
    if (!http)
        return false;
    // Makes the reply's param unique to this search: serial 5 gives 2199023255557. The slot
    // compares it, since the index is the same for all our searches.
    const qint64 param = kHttpParamBase + qint64(serial);
    m_http = connect(http, &httpObj::httpRespWithParam, this,
                     [this, param](int index, QJsonObject reply, int result, qint64 p) {
                         if (index == kHttpIndex && p == param && m_running)
                             takeHttpAnswer(reply, result);
                     });
    m_running = true;
    // The client's own time-out is told only by index, which other searches share: ours is timed here.
    m_httpTimer->start(httpTimeoutSec() * 1000);
    http->postAPIwithParam(QStringLiteral("/API/Maintenance/Log/Search"), httpBody(start, end, mainTypeIndex),
                           kHttpIndex, param, httpTimeoutSec(), -1);
    return true;
}

// The callback gets no object, only the serial it was started with. Exceptions are caught here
// because they must not unwind into the calling session code.
void BvRemoteLogObj::LogDataCallBack(const char *data, int length, void *user)
{
    // A session thread: copy and hand over, nothing more. No body: the session ended.
    try {
        const quint64 serial = quint64(quintptr(user));
        if (!serial)
            return;
        QByteArray text;
        if (data && length > 0 && length <= kMaxText)
            text = QByteArray(data, length);
        else if (data && length > kMaxText)
            text = QByteArrayLiteral("{}");  // refused unread: the search goes on
        // The text is captured by value, as the session's buffer is only lent for the call. If the
        // search has ended meanwhile, the map gives a null pointer and the text is dropped.
        BvDelivery::run([serial, text] {
            if (BvRemoteLogObj *o = searches().value(serial))
                o->takeAsyncText(serial, text);
        });
    } catch (...) {
    }
}

// May run several times for one search: rows add up over the texts until "SendOver" is 1 or the
// limit is passed.
void BvRemoteLogObj::takeAsyncText(quint64 serial, const QByteArray &text)
{
    if (serial != m_serial || !m_running)
        return;
    if (text.isEmpty()) {
        // Cleared before fail, so that stopQuery doesn't try to stop a query that no longer
        // exists.
        m_query = 0;  // the session ended and took its query with it
        fail(171);
        return;
    }
    bool ok = false;
    const QJsonDocument doc = DeviceJson::parse(text, &ok);
    // A text that can't be read is passed over and the search waits for the next one.
    if (!ok || !doc.isObject())
        return;
    const QJsonObject data = doc.object().value(QLatin1String("data")).toObject();
    const QJsonArray logs = data.value(QLatin1String("logInfo")).toArray();
    for (const QJsonValue &v : logs) {
        BvLogRow row;
        if (ParseLogJsonObj(v.toObject(), m_devName, row))
            append(row);
        // Stops at once when the limit is passed, without waiting for the device's last text.
        if (m_capped) {
            finish();
            return;
        }
    }
    if (data.contains(QLatin1String("SendOver")) && data.value(QLatin1String("SendOver")).toInt() == 1)
        finish();
}

void BvRemoteLogObj::takeHttpAnswer(const QJsonObject &reply, int result)
{
    if (result != 0 || reply.value(QLatin1String("result")).toString() == QLatin1String("failed")) {
        fail(171);
        return;
    }
    m_rows = parseHttpAnswer(reply, m_devName);
    // Taken from the array in the reply, because m_rows is already cut to kMaxRecords and can't
    // show whether more came.
    m_capped = reply.value(QLatin1String("data")).toObject().value(QLatin1String("log")).toArray().size() > kMaxRecords;
    finish();
}

// This road answers in one piece, so each path ends the search. A text that isn't a JSON object
// counts as an answer without rows.
void BvRemoteLogObj::takeBlockAnswer(const QByteArray &text, int result)
{
    if (result < 0 || text.trimmed() == "err") {
        fail(171);
        return;
    }
    bool ok = false;
    const QJsonDocument doc = DeviceJson::parse(text, &ok);
    const QJsonArray logs = ok && doc.isObject() ? doc.object().value(QLatin1String("logArr")).toArray() : QJsonArray();
    for (const QJsonValue &v : logs) {
        BvLogRow row;
        if (ParseLogJsonObjEx(v.toObject(), m_devName, row))
            append(row);
        if (m_capped)
            break;
    }
    finish();
}

// The mark is set by the first row that no longer fits: exactly kMaxRecords rows are a complete
// answer, one more makes it capped.
void BvRemoteLogObj::append(const BvLogRow &row)
{
    if (m_rows.size() >= kMaxRecords) {
        m_capped = true;
        return;
    }
    m_rows << row;
}

void BvRemoteLogObj::customEvent(QEvent *event) { QObject::customEvent(event); }

// Cuts the search off from all three roads, whichever was used; the steps for unused roads do
// nothing, so it may be called repeatedly.
void BvRemoteLogObj::stopQuery()
{
    searches().remove(m_serial);
    if (m_query) {
        if (DeviceIteminfo *dev = device())
            if (devBase *conn = dev->conn())
                conn->stopAsyncJson(m_query);
        m_query = 0;
    }
    m_httpTimer->stop();
    if (m_http)
        disconnect(m_http);
    m_http = QMetaObject::Connection();
    // Later, not now: the ticket may be delivering the answer that ended the search.
    const QList<QObject *> kids = children();
    for (QObject *kid : kids)
        if (auto *t = dynamic_cast<BvRemoteLogTicket *>(kid)) {
            if (bvDevWrap *worker = bvDevWrap::getDevWrap())
                worker->RemoveWebRemoteMap(t);
            t->deleteLater();
        }
}

// Ends a search silently: the receiver gets neither an event nor a signal.
void BvRemoteLogObj::stop()
{
    stopQuery();
    m_running = false;
}

void BvRemoteLogObj::finish()
{
    // The search is closed before the receiver hears of it, so the receiver can start the next one
    // from inside its event handler.
    stopQuery();
    m_running = false;
    // Kept in locals, because a new search started by the receiver would reset m_capped and m_rows
    // before the signal below.
    const bool capped = m_capped;
    const int kept = m_rows.size();
    // sendEvent delivers before it returns, so the event can live on the stack.
    QlogEvent answer(std::move(m_rows), true);
    m_rows.clear();
    if (m_receiver)
        QCoreApplication::sendEvent(m_receiver, &answer);
    if (capped)
        emit searchCapped(kept);
}

// Rows gathered so far are thrown away, so a failed search never shows a partial answer. As in
// finish, the state is settled before the signal goes out.
void BvRemoteLogObj::fail(int textId)
{
    stopQuery();
    m_running = false;
    m_rows.clear();
    emit searchFailed(textId);
}
