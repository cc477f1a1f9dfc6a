/*
 * Turns user, device, group, channel and playback events into rows of a system log and an
 * operation log, and runs the search and daily clean-up of both. The public calls are thin: they
 * pick a subtype and manner for a row builder, which adds the session's user, the time and the
 * names and hands the row to BvLogTables. A replaceable clock feeds the row times and the
 * clean-up, which sets its own timer for the next midnight.
 */
#include "log/BvLog.h"

#include "base/XmlLanguage.h"
#include "database/BvLogTables.h"
#include "database/BvUser.h"
#include "devices/DeviceIteminfo.h"
#include "log/BvLogSearch.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "settings/BvAppSettings.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "users/BvSession.h"
#include "users/BvUserLog.h"
#include "users/bvAccountTableModel.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Empty until setClock fills it, and then the system time is used. Being local to the function, it
// is constructed on first use and does not depend on the order in which files initialise their
// statics.
std::function<QDateTime()> &clockSlot()
{
    static std::function<QDateTime()> c;
    return c;
}

// Asked by every row builder before it writes. Searching and deleting logs do not ask it.
bool mayWrite() { return BvSession::loginType == 0; }

// The time text of a row. The local time and its text cost a look at the zone file each time:
// they are made once a second on each writing thread.
QString nowText()
{
    // A replaced clock bypasses the cache below, so a time it changes within one second still
    // shows up in the next row.
    if (clockSlot())
        return BvLogTables::timeText(BvLog::now());
    thread_local qint64 second = -1;
    thread_local QString text;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 s = ms / 1000;
    // Compared for inequality, so a clock set back also renews the text. Calls at 5000 and 5999 ms
    // share second 5 and one text; 6000 ms makes a new one. The start value of -1 forces the
    // first.
    if (s != second) {
        text = BvLogTables::timeText(QDateTime::fromMSecsSinceEpoch(s * 1000));
        second = s;
    }
    return text;
}

qint64 curUserId()
{
    const BvUser *u = BvSession::curUser();
    return u ? u->ID : 0;
}

QString curUserName()
{
    const BvUser *u = BvSession::curUser();
    return u ? u->Name : QString();
}

// The user is read from the session at the moment of the call, so a row written while no user is
// current carries ID 0. The subtype also serves as the content code.
void systemRow(int subType, const QString &comment = QString())
{
    if (!mayWrite())
        return;
    BvSystemLog r;
    r.UserID = curUserId();
    r.HappenTime = nowText();
    r.SubType = subType;
    r.ContentCode = quint32(subType);
    r.Comment = comment;
    BvLogTables::addSystemLog(r);
}

// The finished text goes into the comment, not its number, so the row keeps the wording loaded
// when it was written.
void accountRow(int textId, const QString &name)
{
    systemRow(BvSystemLog::UserAccount, LoadStringFromID(textId) + QStringLiteral(": ") + name);
}

// Fills what all operation rows share. It does not ask mayWrite; its callers have done so.
BvOperationLog operationRow(int subType, int manner)
{
    BvOperationLog r;
    r.UserID = curUserId();
    r.UserName = curUserName();
    r.HappenTime = nowText();
    r.SubType = subType;
    r.Manner = manner;
    return r;
}

// Looks the group up in the live tree, so a group that is no longer there gives an empty name. Log
// the removal of a device or channel while its group is still in the tree.
QString groupName(quint64 groupId)
{
    const bvTreeModel *tree = bvTreeServices::treeModel();
    const bvGroupData *g = tree ? tree->getGroupByGrpID(groupId) : nullptr;
    return g ? g->itemName() : QString();
}

// The object is read during the call, so a deletion has to be logged before the object is
// destroyed. A null device writes nothing.
void deviceRow(const DeviceIteminfo *d, int subType, int manner)
{
    if (!mayWrite() || !d)
        return;
    BvOperationLog r = operationRow(subType, manner);
    r.DeviceName = d->Name;
    r.GroupID = qint64(d->GroupID);
    r.GroupName = groupName(d->GroupID);
    BvLogTables::addOperationLog(r);
}

// Takes the name from the group itself, so unlike the device and channel rows it does not need the
// group to be in the tree.
void groupRow(const bvGroupData *g, int manner)
{
    if (!mayWrite() || !g)
        return;
    BvOperationLog r = operationRow(BvOperationLog::Group, manner);
    r.GroupID = qint64(g->m_id);
    r.GroupName = g->itemName();
    BvLogTables::addOperationLog(r);
}

void channelRow(const bvChannelData *c, int subType, int manner)
{
    if (!mayWrite() || !c)
        return;
    BvOperationLog r = operationRow(subType, manner);
    r.GroupID = qint64(c->m_groupID);
    r.GroupName = groupName(c->m_groupID);
    r.DeviceID = qint64(c->m_deviceID);
    r.GroupChannelID = qint64(c->m_id);
    r.ChannelName = c->itemName();
    BvLogTables::addOperationLog(r);
}

}  // namespace

// Connects the user module's log hooks to this class: one writes a row for each kind of user
// event, the other deletes a user's logs. The detail text is passed on only for the account rows,
// as the account name.
void BvLog::install()
{
    BvUserLog::setWriter([](BvUserLog::Row row, const QString &detail) {
        switch (row) {
        case BvUserLog::Row::UserLogin:
            UserLogin();
            break;
        case BvUserLog::Row::UserLogoff:
            UserLogoff();
            break;
        case BvUserLog::Row::Lock:
            Lock();
            break;
        case BvUserLog::Row::Unlock:
            Unlock();
            break;
        case BvUserLog::Row::AddUser:
            AddUserAccountOperation(detail);
            break;
        case BvUserLog::Row::ModifyUser:
            ModifyUserAccountOperation(detail);
            break;
        case BvUserLog::Row::DelUser:
            DelUserAccountOperation(detail);
            break;
        }
    });
    BvUserLog::setLogDeleter([](qint64 userId) { BvLogTables::deleteLogsByUser(userId); });
}

void BvLog::UserLogin() { systemRow(BvSystemLog::UserLogin); }
void BvLog::UserLogoff() { systemRow(BvSystemLog::UserLogoff); }
void BvLog::Lock() { systemRow(BvSystemLog::Lock); }
void BvLog::Unlock() { systemRow(BvSystemLog::Unlock); }
void BvLog::LogSearchOperation() { systemRow(BvSystemLog::LogSearch); }
void BvLog::LogBackupOperation() { systemRow(BvSystemLog::LogBackup); }
void BvLog::AddUserAccountOperation(const QString &userName) { accountRow(710, userName); }
void BvLog::ModifyUserAccountOperation(const QString &userName) { accountRow(712, userName); }
void BvLog::DelUserAccountOperation(const QString &userName) { accountRow(711, userName); }

void BvLog::AddDeviceOperation(const DeviceIteminfo *d) { deviceRow(d, BvOperationLog::Device, BvOperationLog::Add); }
void BvLog::ModifyDeviceOperation(const DeviceIteminfo *d)
{
    deviceRow(d, BvOperationLog::Device, BvOperationLog::Modify);
}
void BvLog::DelDeviceOperation(const DeviceIteminfo *d)
{
    deviceRow(d, BvOperationLog::Device, BvOperationLog::Delete);
}
void BvLog::SetDeviceParameter(const DeviceIteminfo *d)
{
    deviceRow(d, BvOperationLog::DeviceParameter, BvOperationLog::Set);
}
void BvLog::AddGroupOperation(const bvGroupData *g) { groupRow(g, BvOperationLog::Add); }
void BvLog::ModifyGroupOperation(const bvGroupData *g) { groupRow(g, BvOperationLog::Modify); }
void BvLog::DelGroupOperation(const bvGroupData *g) { groupRow(g, BvOperationLog::Delete); }
void BvLog::AddGroupChannelOperation(const bvChannelData *c)
{
    channelRow(c, BvOperationLog::GroupChannel, BvOperationLog::Add);
}
void BvLog::ModifyGroupChannelOperation(const bvChannelData *c)
{
    channelRow(c, BvOperationLog::GroupChannel, BvOperationLog::Modify);
}
void BvLog::DelGroupChannelOperation(const bvChannelData *c)
{
    channelRow(c, BvOperationLog::GroupChannel, BvOperationLog::Delete);
}
void BvLog::StartNetworkPreviewOperation(const bvChannelData *c)
{
    channelRow(c, BvOperationLog::Preview, BvOperationLog::Start);
}
void BvLog::StopNetworkPreviewOperation(const bvChannelData *c)
{
    channelRow(c, BvOperationLog::Preview, BvOperationLog::Stop);
}
void BvLog::PtzCtr(const bvChannelData *c) { channelRow(c, BvOperationLog::Ptz, BvOperationLog::Set); }
void BvLog::SetCameraParameter(const bvChannelData *c)
{
    channelRow(c, BvOperationLog::CameraParameter, BvOperationLog::Set);
}
void BvLog::StartRemotePlaybackOperation(const bvChannelData *c)
{
    channelRow(c, BvOperationLog::RemotePlayback, BvOperationLog::Start);
}
void BvLog::StopRemotePlaybackOperation(const bvChannelData *c)
{
    channelRow(c, BvOperationLog::RemotePlayback, BvOperationLog::Stop);
}
void BvLog::StartLocalPlaybackOperation(const bvChannelData *c)
{
    channelRow(c, BvOperationLog::LocalPlayback, BvOperationLog::Start);
}
void BvLog::StopLocalPlaybackOperation(const bvChannelData *c)
{
    channelRow(c, BvOperationLog::LocalPlayback, BvOperationLog::Stop);
}

void BvLog::treeOperation(int kind, int manner, bvItemData *node)
{
    // The cast has to agree with the kind: a null node or one of another class becomes null, and
    // the row builder then writes nothing. Other kinds are ignored.
    if (kind == BvOperationLog::Group)
        groupRow(qobject_cast<bvGroupData *>(node), manner);
    else if (kind == BvOperationLog::GroupChannel)
        channelRow(qobject_cast<bvChannelData *>(node), BvOperationLog::GroupChannel, manner);
}

void BvLog::deviceOperation(int manner, const DeviceIteminfo *device)
{
    deviceRow(device, BvOperationLog::Device, manner);
}

namespace {
// Without settings the answer is no. The subtype list and the search both use it, so that an index
// chosen from the list means the same entry in the catalogue.
bool edition65()
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->isEdition(65);
}
}  // namespace

QStringList BvLog::getLogSubTypeList(int kind) { return BvLogSearch::subTypeTexts(kind, edition65()); }

void BvLog::getLogs(const BvUser *user, const QList<bvChannelData *> &channels, bool deletedChannels, int subTypeIndex,
                    const QDateTime &from, const QDateTime &to, int kind, QObject *receiver)
{
    const auto list = BvLogSearch::catalogue(kind, edition65());
    // The index is a position in the catalogue for this kind, so it must come from the list made
    // for the same kind. Outside it no search starts, and the receiver hears nothing from this
    // call.
    if (subTypeIndex < 0 || subTypeIndex >= list.size())
        return;
    BvLogSearch::Query q;
    q.kind = kind;
    q.subType = list.at(subTypeIndex).first;
    const BvUser *cur = BvSession::curUser();
    // A chosen user decides the filter. With none chosen, a current user whose Type is not 0 is
    // held to their own rows, while Type 0 leaves the query's user at its default.
    if (user)
        q.userId = user->ID;
    else if (cur && cur->Type != 0)
        q.userId = cur->ID;
    q.from = BvLogTables::timeText(from);
    q.to = BvLogTables::timeText(to);
    if (kind != 2) {
        for (const bvChannelData *c : channels) {
            if (!c)
                continue;
            BvLogSearch::Channel ch;
            ch.id = qint64(c->m_id);
            ch.groupId = qint64(c->m_groupID);
            ch.name = c->itemName();
            // For deleted channels the group name stored with the channel is used instead of a
            // look-up in the tree.
            ch.groupName = deletedChannels ? c->m_groupName : groupName(c->m_groupID);
            q.channels << ch;
        }
    }
    // The job reads a copy of the names: the account list belongs to the GUI thread.
    if (const bvAccountTableModel *users = BvSession::users())
        for (int row = 0; row < users->rowCount(); ++row)
            if (const BvUser *u = users->GetUserByRow(row))
                q.userNames.insert(u->ID, u->Name);
    // Added last, so the current user has a name even when the account list is missing or does not
    // hold them.
    if (cur)
        q.userNames.insert(cur->ID, cur->Name);
    BvLogSearch::start(q, receiver);
}

// Any index other than 1 and 2, negative ones included, means 7 days.
int BvLog::getDaysFromIndex(int index)
{
    if (index == 2)
        return 30;
    if (index == 1)
        return 15;
    return 7;
}

// Today counts as one of the kept days, hence the minus one. With index 0 on 10 March the cut is 4
// March at 00:00, which keeps the seven days from the 4th to the 10th.
QDateTime BvLog::retentionCut(const QDateTime &now, int index)
{
    return QDateTime(now.date().addDays(-(getDaysFromIndex(index) - 1)), QTime(0, 0, 0));
}

// Counts whole elapsed seconds and drops the rest: 23:59:30 gives 30000, and half a second before
// midnight gives 0.
qint64 BvLog::msToNextMidnight(const QDateTime &now)
{
    const QDateTime next(now.date().addDays(1), QTime(0, 0, 0));
    return now.secsTo(next) * 1000;
}

// Runs the clean-up and starts the timer again, so each run plans the next one. The keeping time
// is read afresh, and a changed setting takes effect at the next run. Even a day of 25 hours is
// 90,000,000 ms, which fits the int.
void BvLog::delLogsAndSetLogTimer()
{
    const BvAppSettings *s = BvAppSettings::instance();
    const int index = s ? s->logKeepingTime.value() : 0;
    deleteLogsByTime(retentionCut(now(), index));
    // At least a second, so that a clock standing on midnight cannot spin the timer.
    timer()->start(int(qMax<qint64>(1000, msToNextMidnight(now()))));
}

void BvLog::deleteLogsByTime(const QDateTime &t) { BvLogTables::deleteLogsByTime(t); }

// An empty function brings the system clock back.
void BvLog::setClock(std::function<QDateTime()> clock) { clockSlot() = std::move(clock); }

QDateTime BvLog::now() { return clockSlot() ? clockSlot()() : QDateTime::currentDateTime(); }

// Made on the first call and not started here. Its parent is the application object, which must
// exist by then, and that first call belongs on the application's thread.
QTimer *BvLog::timer()
{
    static QTimer *t = [] {
        auto *timer = new QTimer(QCoreApplication::instance());
        QObject::connect(timer, &QTimer::timeout, [] { BvLog::delLogsAndSetLogTimer(); });
        return timer;
    }();
    return t;
}
