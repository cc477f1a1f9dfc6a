#include "preview/BvCruisePlanWidget.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/BvViewTable.h"
#include "model/BvCruisePlan.h"
#include "model/BvView.h"
#include "preview/AddCruiseTaskDialog.h"
#include "preview/BvCruisePlans.h"
#include "videowindow/BvCruiseTaskWidget.h"
#include "preview/CruiseSetting.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/layouts/BvFlowlayout.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QMouseEvent>

BvCruisePlanWidget::BvCruisePlanWidget(QWidget *parent) : QFrame(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout = new BvFlowlayout(this, 22, 18, 18);
    m_addTile = new BvCruiseTaskWidget(ResFun::GetPngResUrlByName(QStringLiteral("cruise/AddPlan"), true), false, this);
    m_addTile->setWidgetSize(QSize(165, 127), false);
    m_addTile->installEventFilter(this);
    m_layout->addWidget(m_addTile);
    // A tile that asked for its own deletion goes only after its click has been handled.
    connect(this, &BvCruisePlanWidget::removeTaskWidget, this, [](QWidget *tile) {
        tile->setParent(nullptr);
        delete tile;
    }, Qt::QueuedConnection);
}

std::function<QString(int)> &BvCruisePlanWidget::viewPicturePath()
{
    static std::function<QString(int)> path;
    return path;
}

static QString cruisePlanWidgetPicture(int layoutIndex)
{
    return BvCruisePlanWidget::viewPicturePath() ? BvCruisePlanWidget::viewPicturePath()(layoutIndex) : QString();
}

int BvCruisePlanWidget::viewLimit()
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->isEdition(EditionFlag::kSorvik) ? 64 : 16;
}

QList<BvCruiseTaskWidget *> BvCruisePlanWidget::viewTiles() const
{
    QList<BvCruiseTaskWidget *> tiles;
    for (int i = 1; i < m_layout->count(); ++i) {
        if (auto *t = qobject_cast<BvCruiseTaskWidget *>(m_layout->itemAt(i)->widget()))
            tiles << t;
    }
    return tiles;
}

void BvCruisePlanWidget::setAddBtnVisble(bool bShow)
{
    m_addTile->setVisible(bShow);
}

BvCruiseTaskWidget *BvCruisePlanWidget::makeTile(BvView *view)
{
    auto *tile = new BvCruiseTaskWidget(cruisePlanWidgetPicture(view->ScreenIndex), true, this);
    connect(tile, &BvCruiseTaskWidget::ModifyOrDelReq, this, &BvCruisePlanWidget::ModifyOrDelRsp);
    tile->setNameText(view->Name);
    tile->installEventFilter(this);
    m_layout->addWidget(tile);
    m_tiles.insert(tile, view);
    return tile;
}

void BvCruisePlanWidget::OnSelPlanChanged(BvCruisePlan *plan)
{
    for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it) {
        m_layout->removeWidget(it.key());
        it.key()->setParent(nullptr);
        delete it.key();
    }
    m_tiles.clear();
    m_plan = plan;
    if (!plan) {
        m_addTile->hide();
        return;
    }
    m_addTile->show();
    for (BvView *view : plan->m_views)
        makeTile(view);
}

bool BvCruisePlanWidget::refusePlaying() const
{
    if (m_plan && BvCruisePlans::isPlaying(m_plan->ID)) {
        Msg() << LoadStringFromID(1305);
        return true;
    }
    return false;
}

void BvCruisePlanWidget::addView()
{
    if (!m_plan)
        return;
    if (m_layout->count() > viewLimit()) {
        Msg() << LoadStringFromID(554);
        return;
    }
    if (refusePlaying())
        return;
    auto *view = new BvView(nullptr);
    view->Time = 10;
    view->ScreenIndex = 1;
    QStringList names;
    for (BvView *v : m_tiles)
        names << v->Name;
    auto *editor = new AddCruiseTaskDialog(view, nullptr);
    editor->setTaskNames(names);
    Dialog_Base dlg(editor, LoadStringFromID(555), nullptr, true, 0);
    dlg.activateWindow();
    dlg.raise();
    if (CruiseSetting::runModal(dlg) != 1) {
        delete view;
        return;
    }
    view->CruisePlanID = m_plan->ID;
    BvViewTable table;
    if (!table.addView(*view)) {
        delete view;
        return;
    }
    if (!table.addViewChs(*view)) {
        table.delView(view->ID);
        delete view;
        return;
    }
    makeTile(view);
    m_plan->m_views.append(view);
}

void BvCruisePlanWidget::editView(QWidget *tile)
{
    BvView *view = m_tiles.value(tile, nullptr);
    if (!view || !m_plan || refusePlaying())
        return;
    QStringList names;
    for (BvView *v : m_tiles) {
        if (v != view)
            names << v->Name;
    }
    // The editor works on a copy, so a failed store leaves the tour as stored.
    BvView edited(*view);
    auto *editor = new AddCruiseTaskDialog(&edited, nullptr);
    editor->setTaskNames(names);
    Dialog_Base dlg(editor, LoadStringFromID(556), nullptr, true, 0);
    dlg.activateWindow();
    dlg.raise();
    if (CruiseSetting::runModal(dlg) != 1)
        return;
    BvViewTable table;
    if (!table.modView(edited) || !table.modViewChs(edited))
        return;
    view->Name = edited.Name;
    view->Time = edited.Time;
    view->ScreenIndex = edited.ScreenIndex;
    view->m_chs = edited.m_chs;
    auto *t = static_cast<BvCruiseTaskWidget *>(tile);
    t->setLabDrawPic(cruisePlanWidgetPicture(view->ScreenIndex));
    t->setNameText(view->Name);
}

void BvCruisePlanWidget::deleteView(QWidget *tile)
{
    BvView *view = m_tiles.value(tile, nullptr);
    if (!view || !m_plan || refusePlaying())
        return;
    Dialog_Base dlg(new Widget_ConfirmBox(LoadStringFromID(557)), LoadStringFromID(312), nullptr, true, 0);
    dlg.activateWindow();
    if (CruiseSetting::runModal(dlg) != Widget_ConfirmBox::Yes)
        return;
    const qint64 id = view->ID;
    m_plan->m_views.removeAll(view);
    BvViewTable().delView(id);
    m_tiles.remove(tile);
    m_layout->removeWidget(tile);
    tile->hide();
    emit removeTaskWidget(tile);
    delete view;
}

void BvCruisePlanWidget::ModifyOrDelRsp(bool bMod)
{
    auto *tile = qobject_cast<QWidget *>(sender());
    if (!m_tiles.contains(tile))
        return;
    if (bMod)
        editView(tile);
    else
        deleteView(tile);
}

bool BvCruisePlanWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (!isEnabled())
        return false;
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    if ((press || dbl) && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (press && watched == m_addTile)
            addView();
        else if (dbl && watched != m_addTile && m_tiles.contains(static_cast<QWidget *>(watched)))
            editView(static_cast<QWidget *>(watched));
    }
    return false;
}
