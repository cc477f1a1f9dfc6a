/*
 * Keeps the local users in memory beside the user table, checks logins against it, writes changes
 * back and shows the rows as a sortable table. Records entering the list pass through adopt, so
 * m_store owns them while m_users and m_checked hold plain pointers. A login is read from the
 * table, recorded by finishLogin and made current in BvSession, after which Init rebuilds the rows
 * to suit the new user's type. Ticks live both in RowCheckState and in m_checked, and
 * analyseDataChange sums them up for the header.
 */
#include "users/bvAccountTableModel.h"

#include "base/XmlLanguage.h"
#include "database/BvChannelRightTable.h"
#include "database/BvUser.h"
#include "database/BvUserTable.h"
#include "users/BvChannelRightStore.h"
#include "users/BvCurUserRight.h"
#include "users/BvRememberToken.h"
#include "users/BvSession.h"
#include "users/BvUserDialogs.h"
#include "users/BvUserLog.h"
#include "widgets/tables/TableViewSortProxy.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QDebug>

#include <algorithm>

namespace {

// One set of hooks serves every model, so the live view can install them before a model exists.
bvAccountTableModel::LiveViewHooks &liveHooks()
{
    static bvAccountTableModel::LiveViewHooks h;
    return h;
}

const QString kAdminName = QStringLiteral("admin");

}  // namespace

void bvAccountTableModel::setLiveViewHooks(LiveViewHooks hooks) { liveHooks() = std::move(hooks); }

bvAccountTableModel::bvAccountTableModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Rights rows for new channels go to the users this list shows (asked on the GUI thread).
    BvChannelRightTable::setUsersProvider([this] {
        QList<qint64> ids;
        for (const BvUser *u : m_users)
            ids.append(u->ID);
        return ids;
    });
    // The current user may use new channels at once: the database thread only posts what it
    // granted; the GUI thread gives it to the rights object of whoever is current then.
    QPointer<bvAccountTableModel> self(this);
    BvChannelRightTable::setGrantSink([self](qint64 userId, const QList<quint64> &channelIds) {
        QMetaObject::invokeMethod(
            qApp,
            [self, userId, channelIds] {
                // Tested inside the queued call, because the model may have been destroyed between
                // posting and running.
                if (!self)
                    return;
                BvCurUserRight *rights = BvSession::curUserRight();
                // A grant meant for another user than the present one is dropped here.
                if (!rights || !rights->user() || rights->user()->ID != userId)
                    return;
                for (quint64 id : channelIds) {
                    BvChannelRight right;
                    right.initDefaultRight(userId, qint64(id));
                    rights->addRightsforChannel(id, right);
                }
            },
            Qt::QueuedConnection);
    });
}

bvAccountTableModel::~bvAccountTableModel()
{
    // Both callbacks refer to this model, so they are taken back before its members go.
    BvChannelRightTable::setUsersProvider(nullptr);
    BvChannelRightTable::setGrantSink(nullptr);
}

BvUser *bvAccountTableModel::adopt(BvUser *user)
{
    if (!user)
        return nullptr;
    // A record may come here twice: finishLogin makes it current and Init then adds it as a row. A
    // second unique_ptr to it would delete it twice.
    for (const auto &owned : m_store) {
        if (owned.get() == user)
            return user;
    }
    // With a QObject parent left in place, both the parent and m_store would delete the record.
    user->setParent(nullptr);
    m_store.emplace_back(user);
    return user;
}

// Without a current user this is false, so the table keeps its full set of columns.
bool bvAccountTableModel::currentIsOrdinary() const
{
    const BvUser *cur = BvSession::curUser();
    return cur && cur->Type == 1;
}

// Goes by name or ID and not by Type, so a super user with another name and ID is not covered;
// deleteUsersInfo handles that case itself.
bool bvAccountTableModel::isProtectedRow(const BvUser *u)
{
    return u->Name == kAdminName || u->ID == 1;
}

void bvAccountTableModel::loadRows()
{
    // Only the pointers are dropped, as the old records stay in m_store. Reloading makes new
    // objects, so the current user and his row can be two separate records; that is why users are
    // compared by ID and not by pointer.
    m_users.clear();
    m_checked.clear();
    BvUserTable table;
    if (BvUser *super = table.getSuperUser()) {
        super->RowCheckState = 0;
        m_users.append(adopt(super));
    }
    for (BvUser *u : table.getSubUsers()) {
        u->RowCheckState = 0;
        m_users.append(adopt(u));
    }
}

void bvAccountTableModel::InitData()
{
    beginResetModel();
    loadRows();
    endResetModel();
    BvUserTable table;
    const QStringList recent = table.getRecentUserNames();
    if (!recent.isEmpty()) {
        // This is a separate copy from the row loaded above, and setCurrentUser gives it to
        // m_store.
        if (BvUser *last = table.getUser(recent.first()))
            setCurrentUser(last);
    }
    // Applies the remembered column and order to the fresh rows and also sends the header its
    // check state.
    sort(m_sortColumn, m_sortOrder);
}

void bvAccountTableModel::Init()
{
    BvUser *cur = BvSession::curUser();
    if (!cur)
        return;
    // The reset also covers the columns, since their number depends on the current user's type.
    beginResetModel();
    // An ordinary user sees only himself; anyone else gets the list from the table.
    if (cur->Type == 1) {
        m_users.clear();
        m_checked.clear();
        cur->RowCheckState = 0;
        m_users.append(adopt(cur));
    } else {
        loadRows();
    }
    endResetModel();
}

void bvAccountTableModel::setCurrentUser(BvUser *user)
{
    if (!user)
        return;
    BvSession::setCurUser(adopt(user));
}

bool bvAccountTableModel::userlogin(const QString &name, const QString &password, bool autoLogin, bool rememberPwd,
                                    bool switchMode)
{
    BvUserTable table;
    bool rehash = false;
    BvUser *read = table.getUser(name, password, &rehash);
    if (!read)
        return false;
    // The typed password is handed on only when the stored form has to be renewed; an empty string
    // leaves the stored one alone.
    return finishLogin(read, rehash ? password : QString(), autoLogin, rememberPwd, switchMode);
}

bool bvAccountTableModel::userloginRemembered(const QString &name, bool autoLogin, bool rememberPwd, bool switchMode)
{
    BvUserTable table;
    BvUser *read = table.getUser(name);
    if (!read)
        return false;
    // Until finishLogin takes it, read belongs to this function, so each refusal has to delete it.
    if (!read->RememberPwd || !BvRememberToken::isValid(read)) {
        delete read;
        return false;
    }
    const QString token = BvRememberToken::tokenOf(*read);
    if (!token.isEmpty()) {
        if (!BvRememberToken::matches(*read, token)) {
            delete read;
            return false;
        }
        return finishLogin(read, QString(), autoLogin, rememberPwd, switchMode);
    }
    // An older database remembered the reversible password: log in with it once, which
    // rewrites the stored password as a hash.
    const QString legacy = BvRememberToken::legacyPassword(*read);
    // The copy can go now, because userlogin reads its own record and checks the legacy password
    // like a typed one.
    delete read;
    return userlogin(name, legacy, autoLogin, rememberPwd, switchMode);
}

// Takes ownership of read. The order is fixed: ask, record the login in the table, log off the old
// user, switch, then rebuild the rows and tell the listeners.
bool bvAccountTableModel::finishLogin(BvUser *read, const QString &newPassword, bool autoLogin, bool rememberPwd,
                                      bool switchMode)
{
    std::unique_ptr<BvUser> user(read);
    const BvUser *cur = BvSession::curUser();
    // Logging in again under the same name is not a takeover: no question, no log-off row and no
    // change signal.
    const bool takingOver = switchMode && cur && !cur->Name.isEmpty() && cur->Name != user->Name;
    bool stopLive = false;
    if (takingOver) {
        const LiveViewHooks &hooks = liveHooks();
        if (hooks.shownChannelCount && hooks.shownChannelCount() > 0) {
            // Asked before anything is written, so a declined switch leaves no trace.
            if (!BvUserDialogs::confirm(LoadStringFromID(1133), LoadStringFromID(277)))
                return false;
            stopLive = true;
        }
    }

    // Must come before the token is made, since make puts the Password in front of it; a later
    // rehash would void the token at once.
    if (!newPassword.isEmpty())
        user->setPlainPassword(newPassword);  // an older reversible password becomes a hash
    user->LastLoginTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    user->LoginTimes += 1;
    user->AutoLogin = autoLogin;
    user->RememberPwd = rememberPwd;
    // With remembering off the bare Password is stored, from which tokenOf gets nothing.
    user->LastLoginPwd = rememberPwd ? BvRememberToken::make(*user) : user->Password;
    BvUserTable table;
    // A failed write does not refuse the login; it goes on in memory and only a debug line tells
    // of it.
    if (!table.modifyUser(*user))
        qDebug() << "login: the login could not be recorded for" << user->Name;

    if (takingOver) {
        if (stopLive && liveHooks().stopShownChannels)
            liveHooks().stopShownChannels();
        // Written while the old user is still the current one.
        BvUserLog::UserLogoff();
    }
    // Ownership passes straight from the unique_ptr to m_store through adopt.
    setCurrentUser(user.release());
    Init();
    BvUserLog::UserLogin();
    // Sent last, so listeners already find the new user, his rights and his rows.
    if (takingOver)
        emit curUserChangeSingal();
    return true;
}

bool bvAccountTableModel::checkPwd(BvUser *user) const
{
    return BvRememberToken::isValid(user);
}

BvUser *bvAccountTableModel::getSuperUser() const
{
    BvUserTable table;
    return table.getSuperUser();
}

QList<BvUser *> bvAccountTableModel::getUserList() const
{
    BvUserTable table;
    return table.getSubUsers();
}

// Looks only at the rows held now; for an ordinary user that is just his own name.
bool bvAccountTableModel::checkuser(const QString &name) const
{
    for (const BvUser *u : m_users) {
        if (u->Name == name)
            return true;
    }
    return false;
}

void bvAccountTableModel::getAllUserName(QStringList &names) const
{
    for (const BvUser *u : m_users)
        names.append(u->Name);
}

BvUser *bvAccountTableModel::GetUserByRow(int row) const
{
    return row >= 0 && row < m_users.size() ? m_users.at(row) : nullptr;
}

BvUser *bvAccountTableModel::getUserByID(qint64 id) const
{
    for (BvUser *u : m_users) {
        if (u->ID == id)
            return u;
    }
    return nullptr;
}

void bvAccountTableModel::setUserAutoLogin(BvUser *user)
{
    if (!user)
        return;
    // Matched by ID because the caller's record may be another copy. Only memory changes; nothing
    // is written to the table.
    for (BvUser *u : m_users) {
        if (u->ID == user->ID)
            u->AutoLogin = user->AutoLogin;
    }
}

bool bvAccountTableModel::rememberForAutoLogin(BvUser *user)
{
    if (!user)
        return false;
    // Read afresh: the token is bound to the password stored now, not to an older copy.
    BvUserTable table;
    std::unique_ptr<BvUser> fresh(table.getUser(user->Name));
    // The name is the search key, so the ID must confirm that it is still the same user.
    if (!fresh || fresh->ID != user->ID)
        return false;
    if (!fresh->RememberPwd || BvRememberToken::tokenOf(*fresh).isEmpty()) {
        fresh->RememberPwd = true;
        fresh->LastLoginPwd = BvRememberToken::make(*fresh);
        // The token is still empty when make got no random bytes or the user has no Password; such
        // a value is not written.
        if (BvRememberToken::tokenOf(*fresh).isEmpty() || !table.modifyUser(*fresh))
            return false;
    }
    auto take = [&fresh](BvUser *u) {
        // The Password goes along with the token, because tokenOf finds the token only behind the
        // very Password it was made for.
        u->Password = fresh->Password;
        u->RememberPwd = fresh->RememberPwd;
        u->LastLoginPwd = fresh->LastLoginPwd;
    };
    take(user);
    if (BvUser *row = getUserByID(user->ID); row && row != user)
        take(row);
    return true;
}

bool bvAccountTableModel::addUser(BvUser *user)
{
    if (!user)
        return false;
    BvUserTable table;
    // A row without a positive ID could not be found by getUserByID. Leaving before adopt keeps
    // the record with the caller.
    if (!table.addUser(user) || user->ID <= 0)
        return false;
    // The new row goes to the end and takes its sorted place at the next sort.
    const int row = m_users.size();
    beginInsertRows(QModelIndex(), row, row);
    m_users.append(adopt(user));
    endInsertRows();
    return true;
}

// The caller keeps user: only its name is copied to the row. The table is written before the row
// number is looked at.
bool bvAccountTableModel::ModifyUserInfo(int row, BvUser *user)
{
    if (!user)
        return false;
    BvUserTable table;
    const bool ok = table.modifyUser(*user);
    if (BvUser *rowUser = GetUserByRow(row))
        rowUser->Name = user->Name;
    sort(m_sortColumn, m_sortOrder);
    return ok;
}

bool bvAccountTableModel::ModifyCopyUserInfo(BvUser *user)
{
    if (!user)
        return false;
    BvUserTable table;
    const bool ok = table.modifyUser(*user);
    adopt(user);
    for (int i = 0; i < m_users.size(); ++i) {
        if (m_users.at(i)->Name == user->Name) {
            // The replaced record stays alive in m_store, but it must leave the checked list,
            // which would otherwise name a record that is no longer a row.
            m_checked.removeAll(m_users.at(i));
            m_users[i] = user;
        }
    }
    sort(m_sortColumn, m_sortOrder);
    return ok;
}

void bvAccountTableModel::removeUserData(const BvUser &user)
{
    BvUserTable table;
    // The user row is deleted by name, the rights and log rows by ID.
    table.deleteUser(user.Name);
    BvChannelRightStore::deleteUserRights(user.ID);
    BvUserLog::deleteLogsOfUser(user.ID);
    BvUserLog::DelUserAccountOperation(user.Name);
}

bool bvAccountTableModel::deleteUserInfo(int row)
{
    BvUser *u = GetUserByRow(row);
    const BvUser *cur = BvSession::curUser();
    if (!u || u->Type == 0 || (cur && cur->ID == u->ID))
        return false;
    beginResetModel();
    removeUserData(*u);
    m_checked.removeAll(u);
    // The record itself stays in m_store, so u does not dangle after its row is gone.
    m_users.removeAt(row);
    endResetModel();
    return true;
}

bool bvAccountTableModel::deleteUsersInfo(QObject *)
{
    m_deleteNames.clear();
    const BvUser *cur = BvSession::curUser();
    // Collected first and removed afterwards, so m_users does not change while it is being walked
    // and a refusal leaves it whole.
    QList<BvUser *> taken;
    for (BvUser *u : m_users) {
        if (u->RowCheckState != 2 || isProtectedRow(u))
            continue;
        // The logged-in user is never deleted from under himself (the single Delete refuses
        // him as well); his row simply stays.
        if (cur && cur->ID == u->ID)
            continue;
        // A super user under another name: refuse the whole operation before anything changes.
        if (u->Type == 0)
            return false;
        taken.append(u);
    }
    // Having nothing to delete counts as success.
    if (taken.isEmpty())
        return true;
    beginResetModel();
    BvUserTable table;
    for (BvUser *u : taken) {
        m_deleteNames.append(u->Name);
        m_users.removeAll(u);
        m_checked.removeAll(u);
    }
    for (const QString &name : m_deleteNames) {
        // Read again by name so that the ID used for rights and logs is the stored one. A name
        // missing from the table is skipped, though its row has already left the list.
        std::unique_ptr<BvUser> stored(table.getUser(name));
        if (!stored)
            continue;
        removeUserData(*stored);
    }
    endResetModel();
    analyseDataChange();
    return true;
}

void bvAccountTableModel::updataUserInfo()
{
    // An empty reset makes the attached views read everything again, including the number of
    // columns.
    beginResetModel();
    endResetModel();
    analyseDataChange();
}

bool bvAccountTableModel::setData(const QModelIndex &proxyIndex, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !value.isValid() || !proxyIndex.isValid())
        return false;
    // Takes an index of the proxy or of this model, since objectPointFromIndex maps either.
    BvUser *u = objectPointFromIndex(proxyIndex);
    if (!u)
        return false;
    const int state = value.toInt();
    if (state == Qt::Unchecked) {
        u->RowCheckState = 0;
        m_checked.removeOne(u);
    } else if (state == Qt::Checked) {
        // 2 is the value of Qt::Checked, which data() returns unchanged. A partial state matches
        // neither branch and leaves the record as it was.
        u->RowCheckState = 2;
        if (!m_checked.contains(u))
            m_checked.append(u);
    }
    const int row = m_users.indexOf(u);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    analyseDataChange();
    return true;
}

// Ticks every row, protected ones too, which deleteUsersInfo passes over later. No state is sent
// back to the header from here.
void bvAccountTableModel::checkStateChange(Qt::CheckState state)
{
    beginResetModel();
    for (BvUser *u : m_users)
        u->RowCheckState = int(state);
    m_checked.clear();
    if (state == Qt::Checked)
        m_checked = m_users;
    endResetModel();
}

void bvAccountTableModel::analyseDataChange()
{
    int n = 0;
    for (const BvUser *u : m_users) {
        if (u->RowCheckState == 2 && !isProtectedRow(u))
            ++n;
    }
    const int r = m_users.size();
    Qt::CheckState s = Qt::Checked;
    if (n == 0)
        s = Qt::Unchecked;
    else if (n < std::max(r - 1, 1))
        s = Qt::PartiallyChecked;
    emit dataChangeToheader(s);
}

void bvAccountTableModel::applySort()
{
    // The comparison functions are given no column, so it reaches them through this static, which
    // must be set before sorting.
    BvUser::s_Sortline = m_sortColumn;
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(m_users.begin(), m_users.end(), BvUser::AscendingtoData);
    else
        std::stable_sort(m_users.begin(), m_users.end(), BvUser::DescendingtoData);
}

void bvAccountTableModel::sort(int column, Qt::SortOrder order)
{
    // Other columns are ignored and the last valid choice stays in force, which the reloading and
    // editing methods apply again.
    if (!m_sortEnabled || (column != ColName && column != ColRole))
        return;
    m_sortColumn = column;
    m_sortOrder = order == Qt::AscendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    beginResetModel();
    applySort();
    endResetModel();
    analyseDataChange();
}

QAbstractItemModel *bvAccountTableModel::getTableModel()
{
    if (m_proxy)
        return m_proxy;
    // Made once, on the first request; as a child of this model it is deleted with it.
    m_proxy = new TableViewSortProxy(this);
    m_proxy->setSourceModel(this);
    m_proxy->setDynamicSortFilter(true);
    // A sort asked for through the proxy reorders m_users itself, so row numbers and GetUserByRow
    // follow the new order.
    connect(m_proxy, &TableViewSortProxy::sendSortSig, this,
            [this](int column, Qt::SortOrder order) { sort(column, order); });
    return m_proxy;
}

bvAccountTableModel *bvAccountTableModel::getProxySourceModel(const QAbstractItemModel *proxy)
{
    auto *p = qobject_cast<const QSortFilterProxyModel *>(proxy);
    // Null when the model is no proxy or stands on some other kind of source.
    return p ? qobject_cast<bvAccountTableModel *>(p->sourceModel()) : nullptr;
}

QModelIndex bvAccountTableModel::mapToSourceIndex(const QModelIndex &index) const
{
    return m_proxy ? m_proxy->mapToSource(index) : index;
}

QModelIndex bvAccountTableModel::mapFromSourceIndex(const QModelIndex &index) const
{
    return m_proxy ? m_proxy->mapFromSource(index) : index;
}

QModelIndex bvAccountTableModel::getSourceIndex(const QModelIndex &index)
{
    auto *p = qobject_cast<const QSortFilterProxyModel *>(index.model());
    // An index that is not from a proxy comes back as it is; an invalid one has no model and stays
    // invalid.
    if (!p)
        return index.model() ? index : QModelIndex();
    return p->mapToSource(index);
}

BvUser *bvAccountTableModel::objectPointFromIndex(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return nullptr;
    const QModelIndex src = proxyIndex.model() == this ? proxyIndex : getSourceIndex(proxyIndex);
    // Turns away indexes of other models, whose row numbers would pick an unrelated user here.
    if (!src.isValid() || src.model() != this)
        return nullptr;
    return GetUserByRow(src.row());
}

int bvAccountTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: cells have no children.
    return parent.isValid() ? 0 : m_users.size();
}

int bvAccountTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // Of the five columns an ordinary user gets four, without the check column, which is the last.
    return currentIsOrdinary() ? ColumnCount - 1 : ColumnCount;
}

QVariant bvAccountTableModel::data(const QModelIndex &idx, int role) const
{
    if (!idx.isValid() || idx.row() >= m_users.size() || idx.column() >= columnCount())
        return QVariant();
    const BvUser *u = m_users.at(idx.row());
    const BvUser *cur = BvSession::curUser();
    switch (role) {
    case Qt::DisplayRole:
        // Counts from 1 by position in m_users, so the number belongs to the place and not to the
        // user.
        if (idx.column() == ColNumber)
            return idx.row() + 1;
        if (idx.column() == ColName)
            return u->Name;
        if (idx.column() == ColRole) {
            if (u->Type == 0)
                return LoadStringFromID(924);
            if (u->Type == 1)
                return LoadStringFromID(923);
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::CheckStateRole:
        if (idx.column() == ColCheck)
            return u->RowCheckState;
        return QVariant();
    case DeletableRole:
        // Differs from CheckableRole: the current ordinary user can have a check box and still not
        // be deletable.
        return u->Type != 0 && !(cur && cur->ID == u->ID);
    case CheckableRole:
        return !isProtectedRow(u);
    default:
        return QVariant();
    }
}

QVariant bvAccountTableModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QVariant();
    static const int ids[] = {157, 303, 908, 817};
    // Four titles for five columns; the check column gets a blank one.
    if (section < 4)
        return LoadStringFromID(ids[section]);
    return QStringLiteral(" ");
}

Qt::ItemFlags bvAccountTableModel::flags(const QModelIndex &idx) const
{
    if (!idx.isValid())
        return Qt::NoItemFlags;
    if (idx.column() == ColCheck)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QModelIndex bvAccountTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_users.size() || column < 0 || column >= columnCount())
        return QModelIndex();
    // The index carries the record's pointer, which stays good after the row is removed because
    // m_store keeps the record.
    return createIndex(row, column, m_users.at(row));
}
