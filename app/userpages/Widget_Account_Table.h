#pragma once
// The account management page: the local users with their roles, Edit and Delete per row,
// check boxes for deleting several, and Add - each as the current user's rights allow.
// A widget of its own, shown by the main window's page table or alone.
#include "widgets/dialogs/Widget_DialogBase.h"

class AccountCheckBoxTableView;
class QPushButton;
class bvAccountTableModel;

class Widget_Account_Table : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Account_Table(QWidget *parent = nullptr);

    AccountCheckBoxTableView *tableView() const { return m_table; }
    QPushButton *addButton() const { return m_pBtnAdd; }
    QPushButton *deleteButton() const { return m_pBtnDel; }

public slots:
    void OnAddBtnClicked();
    void CheckUserRights();
    void OnDelBtnClicked();
    void modifyRow(int row);
    void deleteRow(int row);

private:
    void Init();
    void CreatConnection();

    bvAccountTableModel *m_users = nullptr;
    AccountCheckBoxTableView *m_table = nullptr;
    QPushButton *m_pBtnAdd = nullptr;
    QPushButton *m_pBtnDel = nullptr;
};
