#pragma once
// The account editor: adds a local user or changes one - name, password (with the strength
// meter), function rights, and the eight channel right kinds shown one at a time on the
// channel tree. Ends with 0 after a successful save, -1 when closed.
//
// A modified user's password is never shown: the new-password fields start empty, and left
// empty they mean "unchanged".
#include "users/BvChannelRight.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QHash>
#include <QList>

#include <memory>

class BvUser;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Widget_CipherStrength;
class bvBaseLineEdit;
class bvLineEdit;

class Widget_Account_Add : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kRightBoxes = 11;

    Widget_Account_Add(bool isAdd, BvUser *user, int row, QWidget *parent = nullptr);
    ~Widget_Account_Add() override;

    void Init();
    void CreatConnection();
    void SetAllChkEnabled(bool enabled);
    void SetChannelRights();
    void CheckChannelRights();
    bool checkInput();
    void copyUserInfo(BvUser *user);
    void CopyChannelRights(BvUser *user, BvChannelRightMap &rights);

    // For the page and the tests.
    BvUser *record() const { return m_user; }
    const BvChannelRightMap &workingRights() const { return m_rights; }
    int currentKind() const { return m_kind; }
    QLabel *tipLabel() const { return m_pLabTips; }
    bvBaseLineEdit *nameEdit() const { return m_pEdtUserName; }
    bvLineEdit *currentPwdEdit() const { return m_pEdtCurPwd; }
    bvLineEdit *newPwdEdit() const { return m_pEdtNewPwd; }
    bvLineEdit *confirmEdit() const { return m_pEdtConfirm; }
    QCheckBox *selectAllBox() const { return m_pChkAll; }
    QCheckBox *rightBox(int i) const { return i >= 0 && i < kRightBoxes ? m_boxes[i] : nullptr; }
    QListWidget *kindList() const { return m_pListRights; }
    QTreeWidget *channelTree() const { return m_pTreeGroup; }
    QTreeWidgetItem *channelItem(quint64 channelId) const;
    QPushButton *copyButton() const { return m_pBtnCopy; }
    QPushButton *defaultButton() const { return m_pBtnDefault; }
    bool currentPasswordAsked() const { return m_askCurrentPwd; }

public slots:
    void OnBtnOk();
    void OnBtnCopy();
    void OnBtnDefault();
    void OnListItemChanged(QListWidgetItem *cur, QListWidgetItem *pre);
    void OnChkAllClicked(bool checked);
    void OnChkRight(bool checked);

private:
    void buildForm();
    void buildTree();
    QList<quint64> keptChannels() const;
    void setTreeEnabled(bool enabled);

    bool m_isAdd = true;
    BvUser *m_user = nullptr;
    std::unique_ptr<BvUser> m_newUser;  // add mode, until the list takes it
    int m_row = -1;
    int m_kind = 0;
    int m_checkedCount = 0;
    bool m_askCurrentPwd = true;
    BvChannelRightMap m_rights;

    QLabel *m_pLabRole = nullptr, *m_pLabRoleRight = nullptr, *m_pLabUserName = nullptr, *m_pLabCurPwd = nullptr;
    QLabel *m_pLabNewPwd = nullptr, *m_pLabConfirm = nullptr, *m_pLabTips = nullptr, *m_pLabBase = nullptr;
    QLabel *m_pLabChRights = nullptr, *m_pLabChannels = nullptr;
    bvBaseLineEdit *m_pEdtUserName = nullptr;
    bvLineEdit *m_pEdtCurPwd = nullptr, *m_pEdtNewPwd = nullptr, *m_pEdtConfirm = nullptr;
    Widget_CipherStrength *m_pWidgetCipherStrength = nullptr;
    QCheckBox *m_pChkAll = nullptr;
    QCheckBox *m_boxes[kRightBoxes] = {};
    QListWidget *m_pListRights = nullptr;
    QTreeWidget *m_pTreeGroup = nullptr;
    QTreeWidgetItem *m_root = nullptr;
    QList<quint64> m_channelIds;                       // the kept channels, in tree order
    QHash<quint64, QTreeWidgetItem *> m_channelItems;  // channel id -> its item under its device
    QPushButton *m_pBtnCopy = nullptr, *m_pBtnDefault = nullptr, *m_pBtnOk = nullptr;
};
