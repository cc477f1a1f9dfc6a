/*
 * Keeps three things in step for the saved-view tree: the nodes in bvTreeViewModel, that model's
 * list of used names, and the stored rows behind m_table. A right click fixes m_contextIndex and
 * the enabled actions; the chosen action then turns that index into m_current and works on it.
 * Groups are named in runNameDialog, while views go out to the installed editor in m_view and come
 * back through addoralter. Since addoralter finds its target in m_current, that pointer links the
 * two halves and has to be right when the save arrives.
 */
#include "tree/previewtreelist.h"

#include "base/XmlLanguage.h"
#include "tree/bvTreeViewModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/menus/BvWidgetAction.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>

namespace {

// The static lives inside the function so that it is constructed at first use, and every panel
// shares the one runner.
std::function<int(Dialog_Base *)> &ptlModalRunner()
{
    static std::function<int(Dialog_Base *)> runner;
    return runner;
}

previewtreelist::ViewEditor &ptlViewEditor()
{
    static previewtreelist::ViewEditor editor;
    return editor;
}

}  // namespace

void previewtreelist::setModalRunner(std::function<int(Dialog_Base *)> runner)
{
    ptlModalRunner() = std::move(runner);
}

void previewtreelist::setViewEditor(ViewEditor editor)
{
    ptlViewEditor() = std::move(editor);
}

previewtreelist::previewtreelist(QWidget *parent) : QTreeView(parent), m_view(this)
{
    m_model = new bvTreeViewModel(this);
    setModel(m_model);
    setFocusPolicy(Qt::NoFocus);
    setHeaderHidden(true);
    m_table = new BvTreeViewTable(this);
    m_menu = new bvPopMenuWidget(this);
    m_actions = new QActionGroup(this);
    // Plain entries, not a radio set.
    m_actions->setExclusive(false);
    // Each entry joins both the action group and the menu, so the order of the calls below is the
    // order shown.
    const auto entry = [this](int textId) {
        auto *a = new BvWidgetAction(m_actions);
        a->setText(LoadStringFromID(textId));
        a->setActionSize(QSize(240, 35));
        m_menu->addAction(a);
        return a;
    };
    m_newView = entry(1369);
    m_newGroup = entry(1370);
    m_alter = entry(1371);
    m_delete = entry(54);
    expandAll();
    connect(m_newGroup, &QAction::triggered, this, &previewtreelist::OnTriggeredNewGroup);
    connect(m_newView, &QAction::triggered, this, &previewtreelist::OnTriggeredNew);
    connect(m_alter, &QAction::triggered, this, &previewtreelist::OnTriggeredAlter);
    connect(m_delete, &QAction::triggered, this, &previewtreelist::OnTriggeredDelete);
    connect(this, &QTreeView::clicked, this, &previewtreelist::onTreeClicked);
    connect(this, &QTreeView::doubleClicked, this, &previewtreelist::onTreeDoubleClicked);
}

// Empty space allows just a new group. The top group (ParentID 0) also allows just that, a lower
// group allows all four actions, and a view can be altered or deleted.
void previewtreelist::prepareMenu(const QModelIndex &index)
{
    m_contextIndex = index;
    bvTreeItem *n = index.isValid() ? m_model->nodeOf(index) : nullptr;
    const bool group = n && n->type == bvTreeItem::Group;
    const bool top = group && n->ParentID == 0;
    m_newView->setEnabled(group && !top);
    m_newGroup->setEnabled(!n || group);
    m_alter->setEnabled(n && !top);
    m_delete->setEnabled(n && !top);
}

void previewtreelist::contextMenuEvent(QContextMenuEvent *event)
{
    prepareMenu(indexAt(event->pos()));
    // popup returns at once and the action fires later, which is why prepareMenu stores the index
    // instead of passing it on.
    m_menu->popup(event->globalPos());
}

// With no row under the click the current node stays as it was.
void previewtreelist::takeContextNode()
{
    if (m_contextIndex.isValid())
        m_current = m_model->nodeOf(m_contextIndex);
}

// The dialog works on a copy of the model's name list. On any result but 1 neither name nor names
// is written, so callers can drop out without undoing anything.
bool previewtreelist::runNameDialog(const QString &start, qint64 parentId, int titleId, QString *name,
                                    TreeNameList *names)
{
    auto *content = new BvChangeGroupName(start);
    content->nameList() = m_model->nameList();
    content->setparentid(parentId);
    Dialog_Base dlg(content, LoadStringFromID(titleId), nullptr, true, 0);
    // An installed runner takes the place of exec and its return value is judged the same way.
    const int r = ptlModalRunner() ? ptlModalRunner()(&dlg) : dlg.exec();
    if (r != 1)
        return false;
    *name = content->getname();
    if (names)
        *names = content->nameList();
    return true;
}

void previewtreelist::OnTriggeredNewGroup()
{
    takeContextNode();
    bvTreeItem *under = m_contextIndex.isValid() ? m_model->nodeOf(m_contextIndex) : nullptr;
    auto *node = new bvTreeItem;
    node->type = bvTreeItem::Group;
    node->ScreenIndex = 0;
    // A group made from empty space goes under ID 1; one made on the group with ID 7 gets ParentID
    // 7.
    node->ParentID = under ? under->ID : 1;
    QString name;
    TreeNameList names;
    // The model has not taken the node yet, so a cancelled dialog must free it here.
    if (!runNameDialog(QString(), node->ParentID, 1370, &name, &names)) {
        delete node;
        return;
    }
    node->Name = name;
    m_model->nameList() = names;
    // The second argument tells the model what happened to the node: 0 added, 1 changed, 2
    // removed, as the calls in this class use it.
    m_model->updateTree(node, 0);
    m_table->addTreeGroup(*node);
    expandAll();
}

// The clicked group becomes the current node, and addoralter later reads its ID as the parent of
// the saved view.
void previewtreelist::OnTriggeredNew()
{
    if (!m_contextIndex.isValid())
        return;
    takeContextNode();
    // m_view is also filled by Change, so whatever an earlier alteration left in these fields has
    // to go before a new view is edited.
    m_view.Name.clear();
    m_view.ID = 0;
    m_view.m_chs.clear();
    m_view.m_namesInUse = m_model->nameList().names();
    if (ptlViewEditor())
        ptlViewEditor()(m_view, LoadStringFromID(553), this);
}

void previewtreelist::Change(bvTreeItem *view)
{
    if (!view)
        return;
    m_view.Name = view->Name;
    m_view.ID = view->ID;
    m_view.ScreenIndex = view->ScreenIndex;
    m_view.m_chs = view->m_chs;
    // Names are unique over the whole tree: the editor refuses one that is taken.
    m_view.m_namesInUse = m_model->nameList().names();
}

void previewtreelist::OnTriggeredAlter()
{
    if (!m_contextIndex.isValid())
        return;
    takeContextNode();
    bvTreeItem *n = m_current;
    if (!n)
        return;
    if (n->type == bvTreeItem::Group) {
        QString name;
        // No name list is asked back here; the model's own list is corrected by hand below
        // instead.
        if (!runNameDialog(n->Name, n->ParentID, 144, &name, nullptr))
            return;
        // The old name is the key for the removal, so this must come before n->Name is
        // overwritten.
        m_model->delname(n->ParentID, n->Name);
        m_model->nameList().append(name, n->ParentID);
        n->Name = name;
        m_model->updateTree(n, 1);
        m_table->modTreeGroup(*n);
        expandAll();
        return;
    }
    // A view is not changed here: the editor gets a filled record, and its save comes back as type
    // 3 for the node just made current.
    Change(n);
    if (ptlViewEditor())
        ptlViewEditor()(m_view, LoadStringFromID(553), this);
}

void previewtreelist::OnTriggeredDelete()
{
    if (!m_contextIndex.isValid())
        return;
    takeContextNode();
    bvTreeItem *n = m_current;
    if (!n)
        return;
    // A group's names are handled by its ID first, while the node is still in the tree.
    if (n->type == bvTreeItem::Group)
        m_model->delgrouplist(n->ID);
    m_model->delname(n->ParentID, n->Name);
    m_model->updateTree(n, 2);
    m_table->delTreeGroup(n->ID);
    // The deleted node is no longer a place to save into: left current, the next add-view
    // would ask for a name and store the live windows under a group that is gone: a row whose
    // parent is no longer there, which no load of the tree ever shows. With no current node
    // the add-view says what it says without a group chosen (text 196).
    m_current = nullptr;
    m_contextIndex = QPersistentModelIndex();
    expandAll();
}

// Type 3 overwrites the current view with the item, type 1 adds the item under the current node,
// and type 2 does the same after asking for a name. A null item is ignored.
void previewtreelist::addoralter(bvTreeItem *item, int type)
{
    if (!item)
        return;
    if (type == 3) {
        bvTreeItem *cur = m_current;
        if (cur) {
            m_model->delname(cur->ParentID, cur->Name);
            m_model->nameList().append(item->Name, cur->ParentID);
            cur->Name = item->Name;
            cur->ScreenIndex = item->ScreenIndex;
            cur->m_chs = item->m_chs;
            m_model->updateTree(cur, 1);
            m_table->modTreeGroup(*cur);
            m_table->modTreeViewChs(*cur);
        }
        expandAll();
        return;
    }
    if (type == 2) {
        // Type 2 needs a chosen group to save into, so a current view or no current node ends in
        // the message before a name is asked for.
        if (!m_current || m_current->ID == 0 || m_current->type != bvTreeItem::Group) {
            Msg() << LoadStringFromID(196);
            return;
        }
        QString name;
        if (!runNameDialog(QString(), m_current->ParentID, 1370, &name, nullptr)) {
            expandAll();
            return;
        }
        // The name is written into the sender's item too, and the node below copies it from there.
        item->Name = name;
    }
    if (type == 1 || type == 2) {
        if (!m_current)
            return;
        // The tree owns the node it shows; the item stays its sender's (the view editor deletes
        // its own when it closes).
        auto *node = new bvTreeItem;
        node->Name = item->Name;
        node->ScreenIndex = item->ScreenIndex;
        node->m_chs = item->m_chs;
        node->type = bvTreeItem::View;
        node->ParentID = m_current->ID;
        m_model->nameList().append(node->Name, node->ParentID);
        m_model->updateTree(node, 0);
        // The channels are written only when the row of their view was stored.
        if (m_table->addTreeGroup(*node))
            m_table->addTreeViewChs(*node);
    }
    expandAll();
}

void previewtreelist::onTreeDoubleClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    m_current = m_model->nodeOf(index);
    // A double click on a group just makes it current; only views are sent out to be opened.
    if (m_current->type != bvTreeItem::Group)
        emit openview(m_current);
}

void previewtreelist::onTreeClicked(QModelIndex index)
{
    // A plain click also moves the current node, and with it the place the next save goes to.
    if (index.isValid())
        m_current = m_model->nodeOf(index);
}
