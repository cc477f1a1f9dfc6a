#include "devicemanage/widget_device_group.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/QDataBaseEvent.h"
#include "tree/TreeViewLineDelegate.h"
#include "tree/bvDevTableModel.h"
#include "tree/bvDevTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/tables/CheckBoxTableView.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>

widget_device_group::widget_device_group(QWidget *parent) : QWidget(parent)
{
    resize(980, 485);
    auto *grid = new QGridLayout(this);
    m_SearchOrg = new bvBaseLineEdit(this);
    m_SearchOrg->setObjectName(QStringLiteral("m_SearchOrg"));
    m_SearchOrg->setMinimumHeight(35);
    m_SearchOrg->setFixedWidth(200);
    m_SearchOrg->setPlaceholderText(LoadStringFromID(764));
    m_SearchOrg->setClearButtonEnabled(true);
    m_searchAction = m_SearchOrg->addAction(
        QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true, QStringLiteral("svg"))),
        QLineEdit::TrailingPosition);
    m_pTreeView = new bvDevTreeView(this);
    m_pTreeView->setObjectName(QStringLiteral("m_pTreeView"));
    m_pTreeView->setMinimumHeight(391);
    m_pTreeView->setFixedWidth(200);
    m_chTableView = new CheckBoxTableView(this);
    m_chTableView->setObjectName(QStringLiteral("m_chTableView"));
    grid->addWidget(m_SearchOrg, 0, 0);
    grid->addWidget(m_pTreeView, 1, 0);
    grid->addWidget(m_chTableView, 0, 1, 2, 1);

    bvTreeModel *model = bvTreeServices::treeModel();
    m_proxy = new bvTreeModelProxy(false, this);
    m_proxy->setRexType(bvTreeKind::REXTYPE_DEVGROUP);
    m_proxy->setSourceModel(model);
    m_proxy->setDynamicSortFilter(true);
    m_pTreeView->setProxyModel(m_proxy);
    m_pTreeView->setModel(m_proxy);
    m_pTreeView->setItemDelegate(new TreeViewLineDelegate(false, m_pTreeView));
    m_pTreeView->expandAll();
    m_pTreeView->header()->hide();
    m_pTreeView->header()->setStretchLastSection(true);
    m_pTreeView->setSortingEnabled(true);
    m_pTreeView->setIndentation(20);
    m_pTreeView->setAnimated(true);
    m_pTreeView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeView->setAcceptDrops(false);
    m_pTreeView->setDragEnabled(false);
    m_pTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTreeView->setMouseTracking(true);
    // Without the tree service the proxy has no column, and Qt crashes on a missing section.
    if (m_pTreeView->header()->count() > 0)
        m_pTreeView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    if (model && !model->isBuilt())
        model->initModel();

    m_chTableView->setModelAndDelegate(bvDevTableModel::getDevTableModel()->getTableModel(), 7, true, -1);
    m_chTableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_chTableView->setColumnWidth(0, 60);
    m_chTableView->setColumnWidth(1, 120);
    m_chTableView->setColumnWidth(2, 120);
    m_chTableView->setColumnWidth(3, 180);

    connect(m_searchAction, &QAction::triggered, this, &widget_device_group::SearchOrg);
    connect(m_pTreeView, &bvDevTreeView::showAllchannel, m_chTableView, &CheckBoxTableView::ShowCurrentChannel);
    connect(this, &widget_device_group::updatachnTable, m_pTreeView, &bvDevTreeView::clickTreeitem);
}

void widget_device_group::SearchOrg()
{
    // The typed text is matched as plain text: pattern characters mean themselves.
    m_proxy->setRegExp(QRegExp(m_SearchOrg->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_proxy->update();
    m_pTreeView->expandAll();
}

void widget_device_group::customEvent(QEvent *event)
{
    if (int(event->type()) == DB_OPERT_CHANNEL)
        emit StopWaitForDialgRequest();
}
