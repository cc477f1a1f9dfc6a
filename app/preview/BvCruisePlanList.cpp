#include "preview/BvCruisePlanList.h"

#include "base/XmlLanguage.h"
#include "model/BvCruisePlan.h"
#include "preview/BvCruisePlanListItem.h"
#include "preview/BvCruisePlans.h"
#include "preview/BvModifyNameDialog.h"
#include "preview/CruiseSetting.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QMouseEvent>

BvCruisePlanList::BvCruisePlanList(QWidget *parent) : QListWidget(parent)
{
    setViewMode(QListView::ListMode);
    if (BvCruisePlans *registry = BvCruisePlans::registry()) {
        for (BvCruisePlan *plan : registry->plans())
            m_plans.insert(addCruisePlanItemSub(plan->Name, plan->bDefault), plan);
    }
}

BvCruisePlanListItem *BvCruisePlanList::addCruisePlanItemSub(const QString &name, bool bDefault)
{
    auto *item = new QListWidgetItem(this);
    item->setData(Qt::SizeHintRole, QSize(0, 30));
    auto *row = new BvCruisePlanListItem(name, item, this, bDefault);
    connect(row, &BvCruisePlanListItem::modifyItemReq, this, &BvCruisePlanList::ModifyItemRsp);
    connect(row, &BvCruisePlanListItem::stateChangeReq, this, &BvCruisePlanList::StateChangeReq);
    row->installEventFilter(this);
    setItemWidget(item, row);
    return row;
}

BvCruisePlanListItem *BvCruisePlanList::rowWidget(int row) const
{
    return qobject_cast<BvCruisePlanListItem *>(itemWidget(item(row)));
}

QStringList BvCruisePlanList::namesExcept(const BvCruisePlan *plan) const
{
    QStringList names;
    for (BvCruisePlan *p : m_plans) {
        if (p != plan)
            names << p->Name;
    }
    return names;
}

void BvCruisePlanList::addCruisePlanItem()
{
    BvCruisePlans *registry = BvCruisePlans::registry();
    if (!registry)
        return;
    auto *content = new BvModifyNameDialog();
    content->setNameList(namesExcept(nullptr), QString());
    Dialog_Base dlg(content, LoadStringFromID(553), nullptr, true, 0);
    dlg.activateWindow();
    dlg.raise();
    if (CruiseSetting::runModal(dlg) != 1)
        return;
    auto *plan = new BvCruisePlan(nullptr);
    plan->Name = content->getName();
    if (!registry->addPlan(plan)) {
        delete plan;
        return;
    }
    m_plans.insert(addCruisePlanItemSub(plan->Name, false), plan);
}

void BvCruisePlanList::ModifyItemRsp(BvCruisePlanListItem *itemWidget)
{
    BvCruisePlanListItem *row = itemWidget ? itemWidget : qobject_cast<BvCruisePlanListItem *>(sender());
    BvCruisePlan *plan = m_plans.value(row, nullptr);
    BvCruisePlans *registry = BvCruisePlans::registry();
    if (!plan || !registry)
        return;
    if (BvCruisePlans::isPlaying(plan->ID)) {
        Msg() << LoadStringFromID(1305);
        return;
    }
    auto *content = new BvModifyNameDialog();
    content->setNameList(namesExcept(plan), plan->Name);
    Dialog_Base dlg(content, LoadStringFromID(144), nullptr, true, 0);
    dlg.activateWindow();
    dlg.raise();
    if (CruiseSetting::runModal(dlg) != 1)
        return;
    const QString name = content->getName();
    if (name == plan->Name)
        return;
    const QString old = plan->Name;
    plan->Name = name;
    // A name the table did not take is not shown: the tour keeps the stored one.
    if (!registry->modPlan(plan)) {
        plan->Name = old;
        return;
    }
    row->setPlanName(name);
}

void BvCruisePlanList::selAllPlan(bool checked)
{
    for (int i = 0; i < count(); ++i) {
        if (BvCruisePlanListItem *row = rowWidget(i))
            row->setCheckBoxState(checked);
    }
}

bool BvCruisePlanList::isCruisePreview()
{
    for (auto it = m_plans.constBegin(); it != m_plans.constEnd(); ++it) {
        if (it.key()->getCheckBoxState() && BvCruisePlans::isPlaying(it.value()->ID)) {
            Msg() << LoadStringFromID(1305);
            return false;
        }
    }
    return true;
}

void BvCruisePlanList::delSelItem()
{
    BvCruisePlans *registry = BvCruisePlans::registry();
    const QList<BvCruisePlanListItem *> rows = m_plans.keys();
    for (BvCruisePlanListItem *row : rows) {
        if (!row->getCheckBoxState())
            continue;
        const qint64 id = m_plans.take(row)->ID;
        // The row goes before the tour object: the page's current-row handler reads the map.
        delete takeItem(indexFromItem(row->listItem()).row());
        row->deleteLater();
        if (registry)
            registry->delPlan(id);
    }
}

BvCruisePlan *BvCruisePlanList::getPlanForItem() const
{
    QListWidgetItem *cur = currentItem();
    if (!cur)
        return nullptr;
    return m_plans.value(qobject_cast<BvCruisePlanListItem *>(itemWidget(cur)), nullptr);
}

bool BvCruisePlanList::eventFilter(QObject *watched, QEvent *event)
{
    auto *row = qobject_cast<BvCruisePlanListItem *>(watched);
    if (!row || !isEnabled())
        return QListWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            break;
        // Into the viewport, whose coordinates itemAt takes: the list's own would be off by its frame.
        const QPoint at = viewport()->mapFromGlobal(me->globalPos());
        if (QListWidgetItem *under = itemAt(at))
            setCurrentItem(under);
        emit switchCruisePlan(m_plans.value(row, nullptr));
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            ModifyItemRsp(row);
        break;
    case QEvent::Enter:
        row->ShowOrHideOpBtn(true);
        break;
    case QEvent::Leave:
        row->ShowOrHideOpBtn(false);
        break;
    default:
        break;
    }
    return QListWidget::eventFilter(watched, event);
}
