#include "tree/BvDelTreeView.h"

#include "tree/bvDelTreeModel.h"
#include "model/bvChannelData.h"

#include <QHeaderView>

BvDelTreeView::BvDelTreeView(QWidget *parent) : QTreeView(parent)
{
    setFocusPolicy(Qt::NoFocus);
    header()->hide();
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setIndentation(20);
    setAnimated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    for (bvDelTreeModel *m : {bvDelTreeModel::logModel(), bvDelTreeModel::localModel()}) {
        if (m)
            connect(m, &bvDelTreeModel::localPbMonthSearchReq, this, &BvDelTreeView::localPbMonthSearch);
    }
}

void BvDelTreeView::settreetype(int type)
{
    m_treeType = type;
    bvDelTreeModel *m = type == 1 ? bvDelTreeModel::logModel() : type == 2 ? bvDelTreeModel::localModel() : nullptr;
    if (!m)
        return;
    m->settype(type);
    setModel(m);
}

void BvDelTreeView::clearChk()
{
    if (bvDelTreeModel *m = m_treeType == 1 ? bvDelTreeModel::logModel() : bvDelTreeModel::localModel())
        m->clearchkList();
}

QList<bvChannelData *> BvDelTreeView::getmodelList() const
{
    bvDelTreeModel *m = m_treeType == 1 ? bvDelTreeModel::logModel() : bvDelTreeModel::localModel();
    return m ? m->getchkList() : QList<bvChannelData *>();
}

void BvDelTreeView::localPbMonthSearch(bvChannelData *ch, bool up)
{
    emit localPbMonthSearchReqsig(ch, up);
}
