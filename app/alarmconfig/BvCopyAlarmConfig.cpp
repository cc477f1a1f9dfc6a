/*
 * Shows the shared device and channel tree with check boxes and reports OK or Cancel. The
 * constructor builds the widgets, InitWidget puts a filter proxy and the check box delegate on the
 * tree, and run shows it all in a modal frame. The ticks stay in the tree model after the dialog
 * has gone, and the caller reads them there.
 */
#include "alarmconfig/BvCopyAlarmConfig.h"

#include "base/XmlLanguage.h"
#include "model/bvTreeKinds.h"
#include "tree/BvAlarmConfigDelege.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

BvCopyAlarmConfig::BvCopyAlarmConfig(QWidget *parent) : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(220, 400);
    setMinimumSize(210, 400);
    m_tree = new BvTreeView(this);
    m_tree->setObjectName(QStringLiteral("CopytreeView"));
    m_yes = new QPushButton(this);
    m_cancel = new QPushButton(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    InitWidget();
    connect(m_yes, &QPushButton::clicked, this, &BvCopyAlarmConfig::ConfirmCopyConfig);
    connect(m_cancel, &QPushButton::clicked, this, [this] { emit doneRequest(-1, nullptr); });
}

void BvCopyAlarmConfig::InitWidget()
{
    m_yes->setText(LoadStringFromID(754));
    m_cancel->setText(LoadStringFromID(755));
    for (QPushButton *b : {m_yes, m_cancel}) {
        b->setObjectName(QStringLiteral("tablebtn"));  // the style sheet's rule for dialog and table buttons
        b->setMinimumWidth(75);
    }
    m_tree->setMinimumSize(200, 400);
    m_tree->setFocusPolicy(Qt::NoFocus);
    m_tree->setIconSize(QSize(25, 25));
    m_tree->setChannelDragEnabled(false);
    m_tree->setHeaderHidden(true);
    m_tree->header()->setStretchLastSection(true);
    m_proxy = new bvTreeModelProxy(true, this);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setRexType(bvTreeKind::REXTYPE_NORMAL);
    // Without a tree model the proxy has no source and the tree stays empty.
    if (bvTreeModel *model = bvTreeServices::treeModel())
        m_proxy->setSourceModel(model);
    m_tree->setModel(m_proxy);
    m_tree->setProxyModel(m_proxy);
    m_delegate = new BvAlarmConfigDelege(1, this);
    m_tree->setItemDelegate(m_delegate);
    // The whole viewport is repainted, since one tick can concern other rows than the one clicked.
    // QOverload picks the update without arguments.
    connect(m_delegate, &BvAlarmConfigDelege::UpDateConfigView, m_tree->viewport(), QOverload<>::of(&QWidget::update));
    m_tree->expandAll();  // every device and channel to tick at once
}

// Nothing is gathered here, as the ticks are already in the model.
void BvCopyAlarmConfig::ConfirmCopyConfig() { emit doneRequest(1, nullptr); }

// Blocks in exec until the dialog ends; a result other than 1 counts as not confirmed.
bool BvCopyAlarmConfig::run(QWidget *)
{
    auto *content = new BvCopyAlarmConfig;
    Dialog_Base frame(content, LoadStringFromID(509), nullptr, true);
    frame.activateWindow();
    frame.raise();
    return frame.exec() == 1;
}
