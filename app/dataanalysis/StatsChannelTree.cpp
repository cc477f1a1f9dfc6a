#include "dataanalysis/StatsChannelTree.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "dataanalysis/StatsCheckDelegates.h"
#include "model/bvTreeKinds.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QAction>
#include <QLabel>

namespace dataanalysis {

QLabel *namedLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

bvTreeModelProxy *showChannelTree(BvTreeView *view, bvTreeModel *tree, int checkRole, QObject *owner)
{
    view->setFocusPolicy(Qt::NoFocus);
    view->setHeaderHidden(true);
    // Both analysis tabs let a channel be dragged out of their tree (onto a playback window).
    view->setChannelDragEnabled(true);
    if (checkRole == CrossCheckRole)
        view->setItemDelegate(new bvCrossDelegate(view));
    else if (checkRole == HeatMapCheckRole)
        view->setItemDelegate(new BvHeatMapDelegate(view));
    else
        view->setItemDelegate(new BvFaceStatisticsDelegate(view));
    if (!tree)
        return nullptr;
    auto *proxy = new bvTreeModelProxy(true, owner);
    proxy->setRexType(bvTreeKind::REXTYPE_HEATMAP);
    proxy->setSourceModel(tree);
    proxy->setDynamicSortFilter(true);
    view->setModel(proxy);
    view->setProxyModel(proxy);
    proxy->update();
    return proxy;
}

QAction *addTreeFilter(bvBaseLineEdit *edit, BvTreeView *view, bvTreeModelProxy *proxy, QObject *owner)
{
    edit->setPlaceholderText(LoadStringFromID(764));
    edit->setClearButtonEnabled(true);
    auto *action = new QAction(owner);
    action->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true)));
    edit->addAction(action, QLineEdit::TrailingPosition);
    QObject::connect(action, &QAction::triggered, owner, [edit, view, proxy] {
        if (!proxy)
            return;
        proxy->setRegExp(QRegExp(edit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
        proxy->update();
        view->expandAll();
    });
    return action;
}

void toggleGroupRow(BvTreeView *view, bvTreeModelProxy *proxy, const QModelIndex &index)
{
    if (!index.isValid() || !proxy)
        return;
    if (bvTreeModel::objectTypeFromIndex(proxy->mapToSource(index)) == bvTreeKind::Channel)
        return;
    // The view's own double-click expansion is off; the page toggles once.
    view->setExpanded(index, !view->isExpanded(index));
}

}  // namespace dataanalysis
