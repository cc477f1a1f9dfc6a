/*
 * Turns a search of the local logs into one SQL statement, runs it as a job of the "Alarm"
 * database and posts the found rows, texts included, to the receiver. The job works on its own
 * copies of the query and the statement. It reads result columns by position, so the SELECT lists
 * in statement and the numbers in readRow must change together. The sub-type numbers tie the
 * catalogue, the channel conditions and the text tables to each other in the same way.
 */
#include "log/BvLogSearch.h"

#include "database/bvDirectStatement.h"

#include "base/BvDelivery.h"
#include "base/XmlLanguage.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"

#include <QDebug>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace BvLogSearch {
namespace {

// 0 stands for no text, both in the tables below and as the answer of alarmTypeId for an unknown
// sub type.
QString text(int id) { return id > 0 ? LoadStringFromID(id) : QString(); }

// The channel and group IDs of a search. They are integers taken from the tree, written as
// numbers: no text of outside origin enters the statement, and no parameter limit applies.
QString idList(const QVector<qint64> &ids)
{
    QStringList out;
    out.reserve(ids.size());
    for (qint64 id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(','));
}

QVector<qint64> channelIds(const Query &q)
{
    QVector<qint64> out;
    for (const Channel &c : q.channels)
        out << c.id;
    return out;
}

// Channels of one group repeat its ID, and std::unique drops only neighbours, so the sort must
// come first: 5, 2, 5 becomes 2, 5, 5 and then 2, 5.
QVector<qint64> groupIds(const Query &q)
{
    QVector<qint64> out;
    for (const Channel &c : q.channels)
        out << c.groupId;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The part of the WHERE clause that narrows a search to the checked channels; empty text means no
// such part. The tested column depends on the sub type: operations 1 and 2 are not narrowed,
// operation 4 and alarms 21 to 25 go by group, the other single types by channel.
QString channelCondition(const Query &q)
{
    if (q.channels.isEmpty())
        return {};
    const QString chs = QStringLiteral("GroupChannelID IN (%1)").arg(idList(channelIds(q)));
    const QString grps = QStringLiteral("GroupID IN (%1)").arg(idList(groupIds(q)));
    if (q.kind == 1) {
        if (q.subType == 1 || q.subType == 2)
            return {};
        if (q.subType == 4)
            return grps;
        // Channels 7 and 9 of group 2 give (GroupChannelID IN (7,9) OR GroupID IN (2)). The
        // brackets are needed because statement joins its parts with AND, which binds tighter than
        // OR.
        if (q.subType == kAllOperation)
            return QStringLiteral("(%1 OR %2)").arg(chs, grps);
        return chs;
    }
    if (q.kind == 0) {
        if (q.subType >= 21 && q.subType <= 25)
            return grps;
        if (q.subType == kAllAlarm)
            return QStringLiteral("(%1 AND %2)").arg(chs, grps);
        return chs;
    }
    return {};
}

// When true, statement leaves out the LogType condition. The kind must be compared too: 8 is the
// all value of system logs but a plain sub type of alarms and operations.
bool isAll(const Query &q)
{
    return (q.kind == 0 && q.subType == kAllAlarm) || (q.kind == 1 && q.subType == kAllOperation) ||
           (q.kind == 2 && q.subType == kAllSystem);
}

// A found row's columns, from Qt SQL or straight from SQLite.
struct QtColumns
{
    const QSqlQuery &q;
    qint64 i(int c) const { return q.value(c).toLongLong(); }
    QString s(int c) const { return q.value(c).toString(); }
};
struct DirectColumns
{
    const bvDirectStatement &q;
    qint64 i(int c) const { return q.int64At(c); }
    QString s(int c) const { return q.textAt(c); }
};

// The checked channels by (group, channel), looked up once per alarm row; the last of a pair
// counts, as a walk through the list would give.
using ChannelIndex = QHash<QPair<qint64, qint64>, int>;
ChannelIndex channelIndex(const Query &q)
{
    ChannelIndex index;
    if (q.kind != 0)
        return index;
    index.reserve(q.channels.size());
    for (int i = 0; i < q.channels.size(); ++i)
        index.insert(qMakePair(q.channels.at(i).groupId, q.channels.at(i).id), i);
    return index;
}

// Makes one list row from the current result row. System rows have no group or channel column, so
// their time is column 2, while alarms and operations have it at column 4.
template <typename Columns>
BvLogRow readRow(const Query &q, const ChannelIndex &channels, const Columns &r)
{
    BvLogRow row;
    row.kind = q.kind;
    row.UserID = r.i(1);
    if (q.kind == 2) {
        row.HappenTime = r.s(2);
        row.SubType = int(r.i(3)) & 0xff;
        row.Comment = r.s(5);
        row.Type = systemType(row.SubType);
        row.UserName = q.userNames.value(row.UserID);
        row.Content =
            !row.Comment.isEmpty() ? row.Comment : row.UserName + QStringLiteral(": ") + systemString(row.SubType);
        return row;
    }
    row.GroupID = r.i(2);
    row.GroupChannelID = r.i(3);
    row.HappenTime = r.s(4);
    row.SubType = int(r.i(5)) & 0xff;
    row.Comment = r.s(7);
    if (q.kind == 1) {
        // For operations the Content column holds the manner as a number in text form; text that
        // is no number reads as 0.
        const int manner = int(r.s(6).toUInt());
        row.UserName = r.s(8);
        row.GroupName = r.s(9);
        row.ChannelName = r.s(10);
        row.DeviceName = r.s(11);
        row.Type = operationType(row.SubType);
        row.Content = row.UserName + QStringLiteral(": ") + operationString(row.SubType, manner, row.DeviceName);
        return row;
    }
    row.Type = alarmType(row.SubType);
    row.Content = !row.Comment.isEmpty() ? row.Comment : alarmString(row.SubType);
    // Looked up by group and channel together. A row whose pair is not among the searched channels
    // keeps its names empty, the user name included.
    const auto at = channels.constFind(qMakePair(row.GroupID, row.GroupChannelID));
    if (at != channels.cend()) {
        const Channel &c = q.channels.at(at.value());
        row.ChannelName = c.name;
        if (!c.groupName.isEmpty())
            row.GroupName = c.groupName;
        const auto user = q.userNames.constFind(row.UserID);
        if (user != q.userNames.cend())
            row.UserName = user.value();
    }
    return row;
}

}  // namespace

// A choice on the page comes back as a position in this list, so moving or inserting an entry
// changes what a position means. The first entry must stay the all value that isAll compares with.
QVector<QPair<int, int>> catalogue(int kind, bool edition65)
{
    switch (kind) {
    case 0: {
        QVector<QPair<int, int>> l = {{26, 729},  {3, 731},   {4, 732},   {5, 733},   {6, 257},  {8, 186},   {9, 120},
                                      {10, 250},  {11, 734},  {12, 179},  {13, 83},   {14, 688}, {21, 1243}, {15, 1964},
                                      {16, 1965}, {17, 1966}, {18, 1967}, {19, 1968}, {20, 1969}};
        // Appended at the end, so positions 0 to 18 mean the same with and without these four.
        if (edition65)
            l << qMakePair(22, 1251) << qMakePair(23, 1252) << qMakePair(24, 1254) << qMakePair(25, 1253);
        return l;
    }
    case 1:
        return {{13, 729}, {1, 919}, {2, 738}, {3, 739}, {4, 740}, {5, 741}, {6, 689}, {7, 742}, {8, 216}, {9, 743}};
    case 2:
        return {{8, 729}, {1, 713}, {2, 714}, {3, 715}, {4, 935}, {5, 744}, {6, 745}, {7, 654}};
    default:
        return {};
    }
}

QStringList subTypeTexts(int kind, bool edition65)
{
    QStringList out;
    for (const auto &e : catalogue(kind, edition65))
        out << text(e.second);
    return out;
}

QString systemType(int s)
{
    static const int ids[] = {0, 713, 714, 715, 935, 744, 745, 654};
    return s >= 1 && s <= 7 ? text(ids[s]) : QString();
}

QString systemString(int s)
{
    static const int ids[] = {0, 973, 716, 715, 935, 708, 709, 0};
    return s >= 1 && s <= 7 ? text(ids[s]) : QString();
}

QString operationType(int s)
{
    // Reaches 12 although the catalogue offers only 1 to 9: an all search puts no condition on
    // LogType, so rows of 10 to 12 can come up. The range check keeps any other stored value from
    // reading past the array.
    static const int ids[] = {0, 919, 738, 739, 740, 741, 689, 742, 216, 743, 744, 745, 654};
    return s >= 1 && s <= 12 ? text(ids[s]) : QString();
}

// Sub types 4, 7, 10 and 11 ignore the manner. For the others a manner they do not know gives an
// empty text, and the row then shows just the user name and the colon.
QString operationString(int s, int m, const QString &device)
{
    switch (s) {
    case 1:
        return m >= 0 && m <= 2 ? text(690 + m) + device : QString();
    case 2:
        if (m == 0)
            return QStringLiteral("Add group");
        if (m == 1)
            return QStringLiteral("Delete group");
        return m == 2 ? QStringLiteral("Modify group") : QString();
    case 3:
        return m >= 0 && m <= 2 ? text(699 + m) : QString();
    case 4:
        return text(707) + device;
    case 5:
        return m == 3 ? text(696) : m == 4 ? text(697) : QString();
    case 6:
        return m == 5 ? text(698) : QString();
    case 7:
        return text(702);
    case 8:
        return m == 3 ? text(703) : m == 4 ? text(704) : QString();
    case 9:
        return m == 3 ? text(705) : m == 4 ? text(706) : QString();
    case 10:
        return text(708);
    case 11:
        return text(709);
    case 12:
        return m == 0 ? text(710) : m == 1 ? text(711) : m == 2 ? text(712) : QString();
    default:
        return {};
    }
}

namespace {
int alarmTypeId(int s)
{
    static const QHash<int, int> ids = {{3, 731},   {4, 732},   {5, 733},   {6, 257},   {8, 186},   {9, 120},
                                        {10, 250},  {11, 734},  {12, 179},  {13, 83},   {14, 688},  {15, 1968},
                                        {16, 1964}, {17, 1965}, {18, 1966}, {19, 1967}, {20, 1969}, {21, 1243},
                                        {22, 1251}, {23, 1252}, {24, 1254}, {25, 1253}};
    return ids.value(s);
}
}  // namespace

QString alarmType(int s) { return text(alarmTypeId(s)); }

QString alarmString(int s)
{
    // These three have a content text apart from their type text, 21 has none, and the rest repeat
    // the type text. readRow asks for it only when the row has no comment.
    if (s == 3 || s == 4 || s == 5)
        return text(682 + s);  // 685, 686, 687
    return s == 21 ? QString() : text(alarmTypeId(s));
}

bvSqlStatement statement(const Query &q)
{
    static const char *const selects[] = {
        "SELECT ID,UserID,GroupID,GroupChannelID,HappenTime,LogType,Content,Comment FROM TAlarmLog",
        "SELECT ID,UserID,GroupID,GroupChannelID,HappenTime,LogType,Content,Comment,UserName,GroupName,ChannelName,"
        "DeviceName FROM TOperationLog",
        "SELECT ID,UserID,HappenTime,LogType,Content,Comment FROM TSystemLog"};
    // The kind indexes selects further down, so it must be checked first. The empty statement
    // tells start that there is nothing to run, and the receiver then gets no answer.
    if (q.kind < 0 || q.kind > 2)
        return {};
    QStringList where;
    bvSqlStatement s;
    if (q.userId >= 0) {
        where << QStringLiteral("UserID = :user");
        s.bind(QStringLiteral(":user"), q.userId);
    }
    const QString ch = channelCondition(q);
    if (!ch.isEmpty())
        where << ch;
    if (!isAll(q)) {
        where << QStringLiteral("LogType = :type");
        s.bind(QStringLiteral(":type"), q.subType);
    }
    where << QStringLiteral("HappenTime >= :from AND HappenTime <= :to");
    s.bind(QStringLiteral(":from"), q.from).bind(QStringLiteral(":to"), q.to);
    s.sql = QLatin1String(selects[q.kind]) + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) +
            QStringLiteral(" ORDER BY HappenTime DESC");
    // The limit acts after the descending sort, so of 5000 matches the newest 4000 remain. The
    // other kinds are not capped.
    if (q.kind == 0)
        s.sql += QStringLiteral(" LIMIT %1").arg(kAlarmRowCap);
    return s;
}

void start(const Query &q, QObject *receiver)
{
    // Only this ID goes into the job, not the pointer, because the receiver may be deleted while
    // the search runs.
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    if (!to)
        return;
    const bvSqlStatement s = statement(q);
    if (s.sql.isEmpty())
        return;
    DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->postSqlexec([q, s, to](bvDataBase *db) {
        QVector<BvLogRow> rows;
        const ChannelIndex channels = channelIndex(q);
        if (q.kind == 0)
            rows.reserve(kAlarmRowCap);
        // Straight from SQLite where the connection allows it: Qt SQL's per-value copies cost
        // more than the search itself.
        if (sqlite3 *handle = db && db->isOpen() ? bvDirectStatement::handleOf(*db->getDB()) : nullptr) {
            bvDirectStatement direct;
            QString error;
            bool bound = false;
            const DirectColumns columns{direct};
            if (direct.prepare(handle, s.sql, &error) &&
                direct.query(s, [&] { rows << readRow(q, channels, columns); }, &bound, &error)) {
                direct.finish();
                BvDelivery::post(to, new QlogEvent(std::move(rows)));
                return;
            }
            direct.finish();
            // The direct search may have failed after some rows. They must go, because the Qt SQL
            // run below starts again from the first row and would list them twice.
            rows.clear();
        }
        if (db && db->isOpen()) {
            QSqlQuery r(*db->getDB());
            r.setForwardOnly(true);
            r.prepare(s.sql);
            for (const auto &v : s.values)
                r.bindValue(v.first, v.second);
            if (r.exec()) {
                while (r.next())
                    rows << readRow(q, channels, QtColumns{r});
            } else {
                qDebug() << "sql errno:" << r.lastError().text() << "sql :" << s.sql;
            }
        }
        // A failed search still answers, with no rows.
        BvDelivery::post(to, new QlogEvent(std::move(rows)));
    });
}

}  // namespace BvLogSearch
