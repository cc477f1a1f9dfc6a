#pragma once
// The name dialog of the saved-view tree: letters and digits only, not empty (text 1372), and
// not a name already used anywhere in the tree (text 1373) unless it is the starting name.
#include "tree/bvTreeViewModel.h"
#include "widgets/dialogs/Widget_DialogBase.h"

class QPushButton;
class bvBaseLineEdit;

class BvChangeGroupName : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit BvChangeGroupName(const QString &name, QWidget *parent = nullptr);

    void setparentid(qint64 id) { m_parentId = id; }
    QString getname() const { return m_result; }
    // True when the name was free (or the starting one) and was entered into the list.
    bool addName(const QString &name, qint64 parentId);
    TreeNameList &nameList() { return m_names; }
    bvBaseLineEdit *edit() const { return m_edit; }
    // The text of the last refusal (0 when none).
    int lastRefusal() const { return m_refusal; }

public slots:
    void on_m_btnOk_clicked();
    void on_m_btnCancel_clicked();

private:
    TreeNameList m_names;
    qint64 m_parentId = 0;
    QString m_result;
    QString m_start;
    bvBaseLineEdit *m_edit = nullptr;
    int m_refusal = 0;
};
