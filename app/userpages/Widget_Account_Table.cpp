/*
 * Shows the session's account model in a table and starts the add, modify and delete actions on
 * it. Init fetches the model once and must run before CreatConnection, which connects the model's
 * curUserChangeSingal if there is a model. The two buttons follow the current user's rights and
 * are updated on that signal. Adding and modifying run the editor in a modal-style frame and then
 * release the shared tree; deleting asks for confirmation first and leaves the removal to the
 * model.
 */
#include "userpages/Widget_Account_Table.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "users/BvSession.h"
#include "userpages/AccountCheckBoxHeaderView.h"
#include "userpages/AccountCheckBoxTableView.h"
#include "users/BvCurUserRight.h"
#include "users/BvUserDialogs.h"
#include "userpages/Widget_Account_Add.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "users/bvAccountTableModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The editor may have left the shared tree read-only (a user editing himself): it ends here.
void enableTreeItems()
{
    if (bvTreeModel *shared = bvTreeServices::treeModel())
        shared->SetItemDisable(false);
}

}  // namespace

Widget_Account_Table::Widget_Account_Table(QWidget *parent) : Widget_DialogBase(parent)
{
    resize(697, 444);
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addStretch();
    m_pBtnAdd = new QPushButton(this);
    m_pBtnDel = new QPushButton(this);
    m_pBtnAdd->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/AddDevice"), true,
                                                        QStringLiteral("svg"))));
    m_pBtnDel->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("Equipmentmanagement/DeleteDevice"), true,
                                                        QStringLiteral("svg"))));
    m_pBtnAdd->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnDel->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnAdd->setToolTip(LoadStringFromID(942));
    m_pBtnDel->setToolTip(LoadStringFromID(940));
    top->addWidget(m_pBtnAdd);
    top->addWidget(m_pBtnDel);
    v->addLayout(top);
    m_table = new AccountCheckBoxTableView(this);
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setDragEnabled(true);
    m_table->setShowGrid(false);
    v->addWidget(m_table);
    Init();
    CreatConnection();
}

void Widget_Account_Table::Init()
{
    m_users = BvSession::users();
    if (m_users)
        m_table->setModelAndDelegate(m_users->getTableModel(), bvAccountTableModel::ColCheck, true, -1);
    // Sets the buttons' first state by hand, as the signal that updates them is connected later
    // and reports changes only.
    CheckUserRights();
}

void Widget_Account_Table::CreatConnection()
{
    connect(m_pBtnAdd, &QPushButton::clicked, this, &Widget_Account_Table::OnAddBtnClicked);
    connect(m_pBtnDel, &QPushButton::clicked, this, &Widget_Account_Table::OnDelBtnClicked);
    connect(m_table, &AccountCheckBoxTableView::modifyRow, this, &Widget_Account_Table::modifyRow);
    connect(m_table, &AccountCheckBoxTableView::delChnRow, this, &Widget_Account_Table::deleteRow);
    if (m_users)
        connect(m_users, &bvAccountTableModel::curUserChangeSingal, this, &Widget_Account_Table::CheckUserRights);
}

// With no rights object, as when the session has no current user's rights to give, both buttons
// are disabled.
void Widget_Account_Table::CheckUserRights()
{
    const BvCurUserRight *rights = BvSession::curUserRight();
    m_pBtnAdd->setEnabled(rights && rights->isPermissionAddUser());
    m_pBtnDel->setEnabled(rights && rights->isPermissionDeleteUser());
}

void Widget_Account_Table::OnAddBtnClicked()
{
    const BvCurUserRight *rights = BvSession::curUserRight();
    // The right is read again here because this is a public slot, and a disabled button stops
    // clicks but not direct calls.
    if (!rights || !rights->isPermissionAddUser())
        return;
    // Add mode has no user and no row yet, hence nullptr and -1.
    auto *editor = new Widget_Account_Add(true, nullptr, -1, nullptr);
    Dialog_Base frame(editor, LoadStringFromID(942), this);
    frame.setWindowStaysOnTopHint(true);
    frame.raise();
    frame.activateWindow();
    // The frame lives on the stack, so run has to return only when the dialog has ended.
    BvUserDialogs::run(&frame);
    enableTreeItems();
}

void Widget_Account_Table::modifyRow(int row)
{
    // GetUserByRow also serves as the range check: a row without a user opens no editor.
    if (!m_users || !m_users->GetUserByRow(row))
        return;
    auto *editor = new Widget_Account_Add(false, m_users->GetUserByRow(row), row, nullptr);
    Dialog_Base frame(editor, LoadStringFromID(513), this);
    frame.setWindowStaysOnTopHint(true);
    frame.raise();
    frame.activateWindow();
    const int result = BvUserDialogs::run(&frame);
    // Runs whatever the result, since a closed editor can leave the tree disabled just as a saved
    // one can.
    enableTreeItems();
    // Only a save ends with 0; closing the editor gives -1 and shows no message.
    if (result == 0)
        Msg() << LoadStringFromID(514);
}

void Widget_Account_Table::deleteRow(int row)
{
    if (!m_users)
        return;
    const BvCurUserRight *rights = BvSession::curUserRight();
    if (!rights || !rights->isPermissionDeleteUser())
        return;
    if (BvUserDialogs::confirm(LoadStringFromID(512), LoadStringFromID(940), this))
        m_users->deleteUserInfo(row);
}

void Widget_Account_Table::OnDelBtnClicked()
{
    if (!m_users)
        return;
    // The empty table is tested before the ticks so that it gets its own message, 937, rather than
    // the one for nothing ticked, 938.
    if (m_users->rowCount() == 0) {
        Msg().setMsg(LoadStringFromID(937), 0, false);
        return;
    }
    // The header box stands for all the rows here: anything but Unchecked, a partial state
    // included, goes on to the confirmation.
    if (m_table->getHeaderView()->checkState() == Qt::Unchecked) {
        Msg().setMsg(LoadStringFromID(938), 0, false);
        return;
    }
    if (!BvUserDialogs::confirm(LoadStringFromID(939), LoadStringFromID(940), this))
        return;
    if (!m_users->deleteUsersInfo(this))
        Msg().setMsg(LoadStringFromID(941), 0, false);
}
