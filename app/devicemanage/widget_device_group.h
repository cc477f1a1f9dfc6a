#pragma once
// The device groups tab: the group tree with a name filter on the left, the channels of the
// clicked node on the right. Group edits are the tree view's own actions.
#include <QModelIndex>
#include <QWidget>

class CheckBoxTableView;
class QAction;
class QLineEdit;
class bvDevTreeView;
class bvTreeModelProxy;

class widget_device_group : public QWidget
{
    Q_OBJECT
public:
    explicit widget_device_group(QWidget *parent = nullptr);

    bvDevTreeView *treeView() const { return m_pTreeView; }
    bvTreeModelProxy *proxy() const { return m_proxy; }
    QLineEdit *searchEdit() const { return m_SearchOrg; }
    QAction *searchAction() const { return m_searchAction; }
    CheckBoxTableView *channelTable() const { return m_chTableView; }

public slots:
    void SearchOrg();

signals:
    void updatachnTable(const QModelIndex &index);
    void StartWaitForDialgRequest(int x, int y);
    void StopWaitForDialgRequest();

protected:
    void customEvent(QEvent *event) override;

private:
    bvTreeModelProxy *m_proxy = nullptr;
    QLineEdit *m_SearchOrg = nullptr;
    QAction *m_searchAction = nullptr;
    bvDevTreeView *m_pTreeView = nullptr;
    CheckBoxTableView *m_chTableView = nullptr;
};
