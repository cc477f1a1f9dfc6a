#pragma once
// Picks the users to whom the account editor copies the rights of the user being edited.
// Ends with 0 after Save (the choice is in getChosenUsers), -1 on Cancel.
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QList>

class BvUser;
class QPushButton;
class QTableWidget;

class Widget_Account_Copy : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Account_Copy(QWidget *parent = nullptr);

    void setSourceUser(BvUser *user) { m_source = user; }
    // Stores the candidates (not owned) and fills the table.
    void getUserlist(const QList<BvUser *> &users);
    QList<BvUser *> getChosenUsers() const { return m_chosen; }
    QTableWidget *table() const { return m_table; }

public slots:
    void OnBtnSave();
    void OnBtnCancel();

private:
    void init();

    BvUser *m_source = nullptr;
    QList<BvUser *> m_candidates;
    QList<BvUser *> m_chosen;
    QTableWidget *m_table = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    QPushButton *m_pBtnSave = nullptr;
};
