#pragma once
// The buttons of the device list: the login state with its help text (column 6), the P2P ID
// button (column 9) and the edit, remote settings, delete, upgrade and recover-password buttons
// (column 10), the edit button with the tool tip "Modify Device" (the title of its dialog);
// the check box of column 0. Painted, not widgets; clicks become signals carrying the row.
#include <QIcon>
#include <QPoint>
#include <QStringList>
#include <QStyledItemDelegate>

class QPushButton;
class SSPushButton;

class BvEquipmentDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Role {
        LoggedInRole = 257,
        HasP2PRole = 258,
        LoginLimitRole = 259,
        UpgradeRole = 260,
        VendorRole = 261,
        FirstLoginRole = 262,
        ConnStatusRole = 263,
        RecoverPwdRole = 264,  // bool: the device supports and uses password recovery
    };

    explicit BvEquipmentDelegate(QWidget *parent = nullptr);
    ~BvEquipmentDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool restoreCursor();
    // Whether the remote-settings button is offered; when not, its place stays empty.
    void setRemoteOffered(bool offered) { m_remoteOffered = offered; }
    // The operation buttons of a row, in order: 0 edit, 1 remote, 2 delete, then 3 upgrade while
    // the device reports one and 4 recover password while it uses recovery; the edit button's
    // place stays when it is hidden.
    static QList<int> operationKinds(const QModelIndex &index);
    static int operationCount(const QModelIndex &index);
    // Whether a click on the operation button at place i of the row is taken.
    static bool operationClickable(const QModelIndex &index, int button);
    // The help text of the login state of the row.
    static QString loginStateText(const QModelIndex &index);

signals:
    void ModifyInfo(int row);
    void RemoteInfo(int row);
    void deleteInfo(int row);
    void upgradeDev(int row);
    void getP2PID(int row);
    void GetPasswordRuleSig(int row);
    void reconnectSig(int row);
    void recoverPwd(int row);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    // The view's own tool-tip event over a button: the button's text stays for its time (the
    // base would put the row's empty tool tip in its place).
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    int pointerState(const QRect &rect) const;
    // The tool tip of the button under `pos` in a cell of `rect`; empty: none.
    static QString buttonTip(const QModelIndex &index, const QRect &rect, const QPoint &pos, int *ms);

    QPushButton *m_p2p = nullptr;
    QPoint m_pointer{0, 0};
    SSPushButton *m_edit = nullptr;
    SSPushButton *m_setting = nullptr;
    SSPushButton *m_delete = nullptr;
    QPushButton *m_state = nullptr;
    SSPushButton *m_upgrade = nullptr;
    SSPushButton *m_recover = nullptr;
    bool m_remoteOffered = true;
    QIcon m_offline, m_online, m_firstLogin, m_block;
    QStringList m_operationTexts;
    int m_spacing = 5, m_width = 25, m_height = 25;
    int m_mouseState = -1;
    bool m_handled = false;
};
