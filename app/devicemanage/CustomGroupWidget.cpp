#include "devicemanage/CustomGroupWidget.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/QDataBaseEvent.h"
#include "tree/BvAlarmConfigDelege.h"
#include "devicemanage/DeviceManageEnv.h"
#include "model/bvChannelData.h"
#include "tree/BvTreeView.h"
#include "tree/TreeViewLineDelegate.h"
#include "tree/bvDevTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

CustomGroupWidget::CustomGroupWidget(QWidget *parent) : QWidget(parent)
{
    resize(1133, 813);
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    chk_group = new QCheckBox(LoadStringFromID(1957), this);
    chk_group->setChecked(true);
    auto button = [this](const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("tablebtn"));
        b->setMinimumWidth(75);
        return b;
    };
    m_pBtnaddGroup = button(LoadStringFromID(1875));
    m_pBtnModify = button(LoadStringFromID(1876));
    m_pBtnDelete = button(LoadStringFromID(1877));
    top->addWidget(chk_group);
    top->addStretch();
    top->addWidget(m_pBtnaddGroup);
    top->addWidget(m_pBtnModify);
    top->addWidget(m_pBtnDelete);
    outer->addLayout(top);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    auto filterEdit = [this](QAction **action) {
        auto *e = new bvBaseLineEdit(this);
        e->setPlaceholderText(LoadStringFromID(764));
        e->setClearButtonEnabled(true);
        *action = e->addAction(
            QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true, QStringLiteral("svg"))),
            QLineEdit::TrailingPosition);
        return e;
    };
    m_FilterDev = filterEdit(&m_devSearch);
    m_FilterGroup = filterEdit(&m_groupSearch);
    SourceTree = new BvTreeView(this);
    CustomTree = new bvDevTreeView(this);
    m_pbtnExportChn = button(QStringLiteral(">>"));
    m_pbtnExportChn->setToolTip(LoadStringFromID(1874));
    m_pbtnExportChn->setMinimumSize(75, 35);
    grid->addWidget(m_FilterDev, 0, 0);
    grid->addWidget(m_FilterGroup, 0, 2);
    grid->addWidget(SourceTree, 1, 0);
    grid->addWidget(m_pbtnExportChn, 1, 1);
    grid->addWidget(CustomTree, 1, 2);

    bvTreeModel *model = bvTreeServices::treeModel();
    m_groupProxy = new bvTreeModelProxy(false, this);
    m_groupProxy->setRexType(bvTreeKind::REXTYPE_CUSTOM_GROUPTREE);
    m_devProxy = new bvTreeModelProxy(false, this);
    m_devProxy->setRexType(bvTreeKind::REXTYPE_CUSTOM_DEVTREE);
    for (bvTreeModelProxy *p : {m_groupProxy, m_devProxy}) {
        p->setSourceModel(model);
        p->setDynamicSortFilter(true);
        p->update();
    }
    SourceTree->setProxyModel(m_devProxy);
    SourceTree->setModel(m_devProxy);
    auto *checks = new BvAlarmConfigDelege(2, SourceTree);
    SourceTree->setItemDelegate(checks);
    CustomTree->setProxyModel(m_groupProxy);
    CustomTree->setModel(m_groupProxy);
    CustomTree->setItemDelegate(new TreeViewLineDelegate(false, CustomTree));
    CustomTree->m_bShowMenu = true;
    CustomTree->setAcceptDrops(true);
    CustomTree->setDragEnabled(true);
    setUpTree(SourceTree);
    setUpTree(CustomTree);
    CustomTree->expandAll();
    // No filter is offered on this page.
    m_FilterDev->hide();
    m_FilterGroup->hide();

    connect(m_pBtnaddGroup, &QPushButton::clicked, CustomTree, [this]() { CustomTree->OnTriggeredNewGroup(); });
    connect(m_pBtnModify, &QPushButton::clicked, CustomTree, [this]() { CustomTree->OnTriggeredModify(); });
    connect(m_pBtnDelete, &QPushButton::clicked, CustomTree, [this]() { CustomTree->OnTriggeredDelete(); });
    connect(m_pbtnExportChn, &QPushButton::clicked, this, &CustomGroupWidget::ExportChannels);
    connect(CustomTree, &bvDevTreeView::StartWaitForDialg, this, [this]() {
        const QPoint c = getCenterPos();
        emit StartWaitForDialgRequest(c.x(), c.y());
    });
    if (model)
        connect(CustomTree, &bvDevTreeView::dragInModReq, model, &bvTreeModel::dragInModRes);
    connect(checks, &BvAlarmConfigDelege::UpDateCustomGroupView, SourceTree->viewport(),
            QOverload<>::of(&QWidget::update));
    connect(m_devSearch, &QAction::triggered, this, &CustomGroupWidget::SearchDevFilter);
    connect(m_groupSearch, &QAction::triggered, this, &CustomGroupWidget::SearchGroupFilter);
}

void CustomGroupWidget::setUpTree(QAbstractItemView *view)
{
    auto *tree = static_cast<QTreeView *>(view);
    tree->header()->hide();
    tree->setIndentation(20);
    tree->setAnimated(true);
    tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setMouseTracking(true);
    if (tree->header()->count() > 0)  // no column without the tree service; Qt crashes on one missing
        tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(true);
}

QPoint CustomGroupWidget::getCenterPos() const
{
    return mapToGlobal(QPoint(0, 0)) + QPoint(width() / 2, height() / 2);
}

void CustomGroupWidget::ExportChannels()
{
    CustomTree->ExportChildChannels(this, chk_group->isChecked());
}

void CustomGroupWidget::filter(QLineEdit *edit, bvTreeModelProxy *proxy, QAbstractItemView *view)
{
    proxy->setRegExp(QRegExp(edit->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    proxy->update();
    static_cast<QTreeView *>(view)->expandAll();
}

void CustomGroupWidget::SearchGroupFilter()
{
    filter(m_FilterGroup, m_groupProxy, CustomTree);
}

void CustomGroupWidget::SearchDevFilter()
{
    filter(m_FilterDev, m_devProxy, SourceTree);
}

void CustomGroupWidget::customEvent(QEvent *event)
{
    if (int(event->type()) != DB_OPERT_CHANNEL)
        return;
    const int op = static_cast<QDataBaseEvent *>(event)->m_operation;
    if (op == DB_OP_DELETE) {
        emit StopWaitForDialgRequest();
        return;
    }
    if (op != DB_OP_ADD_MANY)
        return;
    bvTreeModel *model = bvTreeServices::treeModel();
    const QList<bvChannelData *> copies = CustomTree->exportList();
    QList<quint64> ids;
    for (bvChannelData *c : copies)
        ids.append(c->m_id);
    if (model)
        model->addChannel(copies);
    // The default alarm linkage of the copies, with their IDs only.
    DeviceManageEnv::postAlarmLinkage(ids);
    DeviceManageEnv::toast(LoadStringFromID(1958));
    emit channelsCopied(copies.size());
    emit StopWaitForDialgRequest();
}
