#pragma once
// The live page's panel of saved views: the tree of groups and views with its context menu
// (new view, new group, alter, delete), the name dialog, and the store of the live windows as
// a new view. Every change is made to the nodes first, then written.
#include "model/BvView.h"
#include "tree/BvChangeGroupName.h"

#include <QTreeView>

#include <functional>

class Dialog_Base;
class QAction;
class QActionGroup;
class bvPopMenuWidget;
class bvTreeItem;
class bvTreeViewModel;

class previewtreelist : public QTreeView
{
    Q_OBJECT
public:
    explicit previewtreelist(QWidget *parent = nullptr);

    // Copies a view node into the view record the editor works on.
    void Change(bvTreeItem *view);
    bvTreeViewModel *treeModel() const { return m_model; }
    BvView &viewRecord() { return m_view; }
    bvTreeItem *currentNode() const { return m_current; }
    QAction *actionNewGroup() const { return m_newGroup; }
    QAction *actionNewView() const { return m_newView; }
    QAction *actionAlter() const { return m_alter; }
    QAction *actionDelete() const { return m_delete; }
    // Sets the actions for the node under this index, as the right click does (without the menu).
    void prepareMenu(const QModelIndex &index);

    // Runs a modal dialog frame and answers its result (tests take it over).
    static void setModalRunner(std::function<int(Dialog_Base *)> runner);
    // Opens the view editor in its tree mode on the record; its save reaches addoralter
    // (1 a new view, 3 a changed one). Installed by the preview tools.
    using ViewEditor = std::function<void(BvView &record, const QString &title, previewtreelist *panel)>;
    static void setViewEditor(ViewEditor editor);

signals:
    void openview(bvTreeItem *item);

public slots:
    void OnTriggeredNewGroup();
    void OnTriggeredNew();
    void OnTriggeredAlter();
    void OnTriggeredDelete();
    void addoralter(bvTreeItem *item, int type);
    void onTreeDoubleClicked(QModelIndex index);
    void onTreeClicked(QModelIndex index);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Runs the name dialog; true with the accepted name and the dialog's name list.
    bool runNameDialog(const QString &start, qint64 parentId, int titleId, QString *name, TreeNameList *names);
    void takeContextNode();

    BvView m_view;
    QActionGroup *m_actions = nullptr;
    bvPopMenuWidget *m_menu = nullptr;
    QAction *m_newGroup = nullptr;
    QAction *m_newView = nullptr;
    QAction *m_alter = nullptr;
    QAction *m_delete = nullptr;
    bvTreeViewModel *m_model = nullptr;
    bvTreeItem *m_current = nullptr;
    BvTreeViewTable *m_table = nullptr;
    QPersistentModelIndex m_contextIndex;
};
