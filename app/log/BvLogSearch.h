#pragma once
// Searches of the client's own logs: the sub-type catalogue of each kind (0 alarm, 1 operation,
// 2 system), the search statement of one table and the job that runs it on the "Alarm" thread.
// A search carries values only (IDs, times, copies of the names it shows) and answers with a
// QlogEvent through the delivery road: a receiver gone before the answer gets nothing.
//
//   BvLogSearch::Query q = ...;           // or BvLog::getLogs(...) from the page's choices
//   BvLogSearch::start(q, page);          // QlogEvent 1040 reaches page->customEvent later
#include "database/bvSqlStatement.h"

#include <QEvent>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QObject;

// One found row, as the log list shows it.
struct BvLogRow
{
    int kind = 0;  // 0 alarm, 1 operation, 2 system
    int SubType = 0;
    qint64 UserID = 0;
    qint64 GroupID = -1;
    qint64 GroupChannelID = -1;
    QString UserName;
    QString GroupName;
    QString DeviceName;
    QString ChannelName;
    QString HappenTime;
    QString Content;
    QString Type;
    QString Comment;
};

// The answer of every log search; it owns its rows.
class QlogEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(1040);
    explicit QlogEvent(QVector<BvLogRow> rows, bool device = false)
        : QEvent(kType), list(std::move(rows)), fromDevice(device)
    {
    }
    QVector<BvLogRow> list;
    bool fromDevice = false;  // the log a device keeps (the page filters it by sub type and channel)
};

namespace BvLogSearch {

// The all value of each kind, and the most alarm rows one search answers (the newest).
constexpr int kAllAlarm = 26;
constexpr int kAllOperation = 13;
constexpr int kAllSystem = 8;
constexpr int kAlarmRowCap = 4000;

// (sub type value, text number) in the order the page offers them; the first is the all value.
QVector<QPair<int, int>> catalogue(int kind, bool edition65);
// The texts of that list; empty for a kind other than 0, 1, 2.
QStringList subTypeTexts(int kind, bool edition65);

QString systemType(int subType);
QString systemString(int subType);
QString operationType(int subType);
QString operationString(int subType, int manner, const QString &deviceName);
QString alarmType(int subType);
QString alarmString(int subType);

// A channel of the search, with the names its rows show.
struct Channel
{
    qint64 id = 0;
    qint64 groupId = 0;
    QString name;
    QString groupName;
};

struct Query
{
    int kind = 0;
    int subType = 0;     // a value of the catalogue (the all value: every sub type)
    qint64 userId = -1;  // -1: no user condition
    QVector<Channel> channels;
    QString from;  // "yyyy-MM-dd hh:mm:ss", both ends included
    QString to;
    QHash<qint64, QString> userNames;  // a copy taken when the search starts
};

// The statement of a query (exposed for tests).
bvSqlStatement statement(const Query &q);
// Starts the search; the answer is posted to the receiver (nothing when it is null or gone).
void start(const Query &q, QObject *receiver);

}  // namespace BvLogSearch
