#pragma once
// The one list of local users: the table behind the account page, the place where a local
// login is checked and the current user switched, and the path by which users are added,
// changed and deleted together with their channel rights and log rows. GUI thread only.
//
// Records are never freed while the model lives (the current user, the checked list and an
// open editor may still point at a record that left the list); they go when the model goes.
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TableViewSortProxy;
class BvUser;

class bvAccountTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColNumber = 0, ColName, ColRole, ColOperation, ColCheck, ColumnCount };
    static constexpr int DeletableRole = 257;   // Delete usable on the row
    static constexpr int CheckableRole = 258;   // the row shows a check box and a Delete button

    // The live view's part in a user switch: how many channels are shown (or waiting to be
    // shown again), and stopping all of them. Installed by the live view; none means none shown.
    struct LiveViewHooks
    {
        std::function<int()> shownChannelCount;
        std::function<void()> stopShownChannels;
    };
    static void setLiveViewHooks(LiveViewHooks hooks);

    explicit bvAccountTableModel(QObject *parent = nullptr);
    ~bvAccountTableModel() override;

    void InitData();
    void Init();

    // Local login with the typed password. switchMode: opened to switch users while another
    // user is logged in. Nothing is written when the login is refused, including a switch the
    // operator declines.
    bool userlogin(const QString &name, const QString &password, bool autoLogin, bool rememberPwd, bool switchMode);
    // Local login with the credential remembered for that user (the remember token, or the
    // password an older database remembered).
    bool userloginRemembered(const QString &name, bool autoLogin, bool rememberPwd, bool switchMode);
    // True when the user has a remembered credential that is still valid (the password was not
    // changed since it was remembered).
    bool checkPwd(BvUser *user) const;

    // New copies read from the table; the caller owns them.
    BvUser *getSuperUser() const;
    QList<BvUser *> getUserList() const;

    bool checkuser(const QString &name) const;
    void getAllUserName(QStringList &names) const;
    BvUser *GetUserByRow(int row) const;
    // The row with that ID, or null: a log row of a user deleted since would otherwise carry
    // another user's name.
    BvUser *getUserByID(qint64 id) const;
    void setUserAutoLogin(BvUser *user);
    // Automatic login presents the user's remember token at start-up, so switching it on
    // outside the login dialog stores one for the current password (a valid one is kept).
    // The record and the model's row take the stored values. False when nothing could be stored.
    bool rememberForAutoLogin(BvUser *user);

    // The model owns the record once the insert succeeded; on failure the caller keeps it.
    bool addUser(BvUser *user);
    bool ModifyUserInfo(int row, BvUser *user);
    // Takes ownership of user.
    bool ModifyCopyUserInfo(BvUser *user);
    // False (nothing done) for the super user, the current user or a bad row.
    bool deleteUserInfo(int row);
    bool deleteUsersInfo(QObject *unused = nullptr);
    void updataUserInfo();
    // Makes a record the current user; the model owns it from then on.
    void setCurrentUser(BvUser *user);

    // Check states.
    bool setData(const QModelIndex &proxyIndex, const QVariant &value, int role = Qt::EditRole) override;
    void checkStateChange(Qt::CheckState state);
    void analyseDataChange();
    QList<BvUser *> getCheckedItems() const { return m_checked; }
    void clearCheckedItems() { m_checked.clear(); }
    void removeCheckedItem(BvUser *user) { m_checked.removeOne(user); }
    virtual bool checkDelItem(const QModelIndex &) { return true; }

    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int getCurrentSortColumn() const { return m_sortColumn; }
    int getCurrentSortOrder() const { return int(m_sortOrder); }
    bool sortEnabled() const { return m_sortEnabled; }
    void setSortEnabled(bool on) { m_sortEnabled = on; }

    QAbstractItemModel *getTableModel();
    static bvAccountTableModel *getProxySourceModel(const QAbstractItemModel *proxy);
    QModelIndex mapToSourceIndex(const QModelIndex &index) const;
    QModelIndex mapFromSourceIndex(const QModelIndex &index) const;
    static QModelIndex getSourceIndex(const QModelIndex &index);
    BvUser *objectPointFromIndex(const QModelIndex &proxyIndex) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;

signals:
    void dataChangeToheader(Qt::CheckState state);
    void curUserChangeSingal();

private:
    BvUser *adopt(BvUser *user);
    void loadRows();
    void applySort();
    bool currentIsOrdinary() const;
    static bool isProtectedRow(const BvUser *user);
    bool finishLogin(BvUser *read, const QString &newPassword, bool autoLogin, bool rememberPwd, bool switchMode);
    void removeUserData(const BvUser &user);

    QList<BvUser *> m_users;
    QList<BvUser *> m_checked;
    std::vector<std::unique_ptr<BvUser>> m_store;
    QStringList m_header;
    int m_sortColumn = 1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sortEnabled = true;
    TableViewSortProxy *m_proxy = nullptr;
    QStringList m_deleteNames;
};
