/*
 * Edits weekly recording strategies and gives the shown one to the channels checked in a tree. A
 * list row stands for the strategy at the same position in the service's manager, while
 * m_shownStrategyId names the one whose values fill the controls. Choosing a strategy loads grid,
 * stream, minutes and checks; edits stay in the controls until a save stores the strategy and then
 * moves the channels whose check differs from their plan. Saving and deleting share one path that
 * stops released channels, tells the recorder, stores the plans and reloads the table.
 */
#include "localrecordpage/localrecordscheduleWidget.h"

#include "localrecordpage/LocalRecShowModel.h"
#include "videowindow/bvScheduleFrame.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "localrecord/BvLocalRecordService.h"
#include "users/BvUserDialogs.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTableView>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Both roles sit on column 0 of a channel's item: the first holds its ID, the second is true.
// Device items carry neither, so the second reads false for them and clickTreeItemRes can tell the
// two levels apart.
constexpr int kChannelIdRole = Qt::UserRole;
constexpr int kIsChannelRole = Qt::UserRole + 1;

// The object name set here lasts only until InitWidget, which gives all four of these buttons one
// common name. Reach them through the members, not by name.
QPushButton *tableButton(int text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(LoadStringFromID(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(35);
    return b;
}

}  // namespace

// Hands out a reference to one static function, so an assignment through it replaces the question
// for every editor in the process. An empty function counts as a refusal: delStraTegy then deletes
// nothing.
std::function<bool(QWidget *)> &localrecordscheduleWidget::deleteConfirm()
{
    static std::function<bool(QWidget *)> ask = [](QWidget *parent) {
        return BvUserDialogs::confirm(LoadStringFromID(1071), LoadStringFromID(45), parent);
    };
    return ask;
}

// Lays out three columns: the filter over the channel tree, the strategy list over its two
// buttons, and the controls with grid and table, which alone take extra width. The service is not
// owned and may be null; the page then shows no strategies and its actions do nothing.
localrecordscheduleWidget::localrecordscheduleWidget(BvLocalRecordService *service, LocalRecChannelSource channels,
                                                     QWidget *parent)
    : QWidget(parent), m_service(service), m_source(std::move(channels))
{
    setObjectName(QStringLiteral("localrecordscheduleWidget"));
    resize(1000, 628);
    auto *grid = new QGridLayout(this);

    m_FilterEdit = new bvBaseLineEdit(this);
    m_FilterEdit->setObjectName(QStringLiteral("m_FilterEdit"));
    m_FilterEdit->setMinimumHeight(35);
    m_plocalrecordTreeView = new QTreeWidget(this);
    m_plocalrecordTreeView->setObjectName(QStringLiteral("m_plocalrecordTreeView"));
    m_plocalrecordTreeView->setFixedWidth(210);
    grid->addWidget(m_FilterEdit, 0, 0);
    grid->addWidget(m_plocalrecordTreeView, 1, 0);

    listWidget = new QListWidget(this);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setFixedWidth(170);
    m_pNewStartrgy = tableButton(767, "m_pNewStartrgy", this);
    m_pDelStrategy = tableButton(54, "m_pDelStrategy", this);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(m_pNewStartrgy);
    listButtons->addWidget(m_pDelStrategy);
    auto *middle = new QVBoxLayout;
    middle->addWidget(listWidget, 1);
    middle->addLayout(listButtons);
    grid->addLayout(middle, 0, 1, 2, 1);

    auto *right = new QVBoxLayout;
    right->setSpacing(10);
    right->setContentsMargins(0, 10, 0, 0);
    auto *options = new QHBoxLayout;
    m_pSwitchVideoNotify = new QLabel(this);
    m_pSwitchVideoNotify->setObjectName(QStringLiteral("m_pSwitchVideoNotify"));
    m_pSwitchVideoTime = new QSpinBox(this);
    m_pSwitchVideoTime->setObjectName(QStringLiteral("m_pSwitchVideoTime"));
    m_pSwitchVideoTime->setMinimumWidth(40);
    m_pMinute = new QLabel(this);
    m_pMinute->setObjectName(QStringLiteral("m_pMinute"));
    label_2 = new QLabel(this);
    label_2->setObjectName(QStringLiteral("label_2"));
    m_ComStream = new BvXPComboBox(this);
    m_ComStream->setObjectName(QStringLiteral("m_ComStream"));
    m_ComStream->setMinimumSize(150, 35);
    options->addWidget(m_pSwitchVideoNotify);
    options->addWidget(m_pSwitchVideoTime);
    options->addWidget(m_pMinute);
    options->addSpacerItem(new QSpacerItem(40, 20));
    options->addWidget(label_2);
    options->addWidget(m_ComStream);
    options->addStretch();
    right->addLayout(options);
    auto *layers = new QHBoxLayout;
    radioNormal = new QRadioButton(this);
    radioNormal->setObjectName(QStringLiteral("radioNormal"));
    radioAlarm = new QRadioButton(this);
    radioAlarm->setObjectName(QStringLiteral("radioAlarm"));
    layers->addStretch();
    layers->addWidget(radioNormal);
    layers->addWidget(radioAlarm);
    right->addLayout(layers);
    Schedulesframe = new bvScheduleFrame(this);
    Schedulesframe->setMinimumHeight(220);
    Schedulesframe->setFrameShape(QFrame::StyledPanel);
    Schedulesframe->setFrameShadow(QFrame::Raised);
    right->addWidget(Schedulesframe, 1);
    auto *buttons = new QHBoxLayout;
    m_strategyClear = tableButton(1068, "m_strategyClear", this);
    m_strategySave = tableButton(224, "m_strategySave", this);
    m_strategyClear->setMinimumSize(80, 35);
    m_strategySave->setMinimumSize(80, 35);
    buttons->addStretch();
    buttons->addWidget(m_strategyClear);
    buttons->addWidget(m_strategySave);
    right->addLayout(buttons);
    auto *separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("frame"));
    separator->setFrameShape(QFrame::StyledPanel);
    separator->setFrameShadow(QFrame::Raised);
    right->addWidget(separator);
    m_pTableInfoShow = new QTableView(this);
    m_pTableInfoShow->setObjectName(QStringLiteral("m_pTableInfoShow"));
    right->addWidget(m_pTableInfoShow, 1);
    grid->addLayout(right, 0, 2, 2, 1);
    grid->setColumnStretch(2, 1);

    // InitWidget has to run first: it creates the search action that CreateConnect looks up by
    // name, and it fills the controls while no slot of the page is connected yet.
    InitWidget();
    CreateConnect();
}

void localrecordscheduleWidget::InitWidget()
{
    // The form's buttons share the style sheet's hook.
    for (QPushButton *b : {m_strategyClear, m_strategySave, m_pNewStartrgy, m_pDelStrategy})
        b->setObjectName(QStringLiteral("tablebtn"));
    m_FilterEdit->setPlaceholderText(LoadStringFromID(764));
    m_FilterEdit->setClearButtonEnabled(true);
    // The picture comes from the theme's resources: no desktop icon theme is set, so a themed
    // lookup would leave the only button that runs the filter invisible.
    QAction *search = m_FilterEdit->addAction(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true)),
                                              QLineEdit::TrailingPosition);
    search->setObjectName(QStringLiteral("filterAction"));
    m_pSwitchVideoNotify->setText(LoadStringFromID(1077));
    m_pMinute->setText(LoadStringFromID(1078));
    label_2->setText(LoadStringFromID(1065));
    // The same limits as the clamp in itemClickRes, so a loaded value and a typed one obey one
    // range. The 30 stands only until a strategy is loaded.
    m_pSwitchVideoTime->setRange(5, 60);
    m_pSwitchVideoTime->setValue(30);
    // The order of the two entries matters: saving stores the index as the strategy's stream type,
    // 0 for the first and 1 for the second.
    m_ComStream->addItem(LoadStringFromID(1062));
    m_ComStream->addItem(LoadStringFromID(1063));
    radioNormal->setText(LoadStringFromID(1066));
    radioAlarm->setText(LoadStringFromID(1067));
    // The checked state counts although the buttons are hidden: saving reads it to set RecordType,
    // and itemClickRes reads it to pick the grid's layer.
    radioNormal->setChecked(true);
    // Only the normal layer decides scheduled recording: the page edits that one alone.
    radioNormal->hide();
    radioAlarm->hide();

    m_plocalrecordTreeView->setFocusPolicy(Qt::NoFocus);
    m_plocalrecordTreeView->setIconSize(QSize(25, 25));
    m_plocalrecordTreeView->setDragEnabled(false);
    m_plocalrecordTreeView->setHeaderHidden(true);
    m_plocalrecordTreeView->header()->setStretchLastSection(true);
    Schedulesframe->SetRecordType(LocalScheduleNormal);

    m_pTableInfoShow->verticalHeader()->hide();
    m_pTableInfoShow->setMouseTracking(true);
    m_pTableInfoShow->horizontalHeader()->setMouseTracking(true);
    m_pTableInfoShow->setFocusPolicy(Qt::NoFocus);
    m_pTableInfoShow->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTableInfoShow->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableInfoShow->setAlternatingRowColors(true);
    m_pTableInfoShow->setShowGrid(false);
    m_pTableInfoShow->horizontalHeader()->setStretchLastSection(true);
    // applyChannels reloads this same model after a change, so the table follows without a signal
    // from here. If there is no model, the table stays empty and resizeEvent leaves its columns
    // alone.
    if (LocalRecShowModel *model = LocalRecShowModel::getRecShowModel()) {
        model->Initdata();
        m_pTableInfoShow->setModel(model);
    }

    if (m_service)
        m_service->strategies()->changescheduleStrategysToListWidget(listWidget);
    // setCurrentRow does not emit itemClicked, so the first strategy is loaded by a direct call.
    // With an empty list the tree is filled for strategy 0, which leaves every channel unchecked.
    if (listWidget->count() > 0) {
        listWidget->setCurrentRow(0);
        itemClickRes(listWidget->item(0));
    } else {
        fillChannelTree(0);
    }
}

// Meant to run once, from the constructor: a second run would connect every slot again and make it
// answer twice.
void localrecordscheduleWidget::CreateConnect()
{
    if (m_service)
        connect(m_service->scheduleTable(), &BvLocalRecordScheduleTable::dbSaveNotify, this,
                &localrecordscheduleWidget::StopWaiting);
    // No refresh on a change of user: every page tab but the home tab closes then, and the page
    // is built anew with the new user's channels.
    connect(m_plocalrecordTreeView, &QTreeWidget::doubleClicked, this, &localrecordscheduleWidget::clickTreeItemRes);
    connect(listWidget, &QListWidget::itemClicked, this, &localrecordscheduleWidget::itemClickRes);
    connect(m_pNewStartrgy, &QPushButton::clicked, this, &localrecordscheduleWidget::addStrategy);
    connect(m_pDelStrategy, &QPushButton::clicked, this, &localrecordscheduleWidget::delStraTegy);
    connect(m_strategySave, &QPushButton::clicked, this, &localrecordscheduleWidget::SaveConcreteStrategy);
    connect(radioNormal, &QRadioButton::clicked, this, &localrecordscheduleWidget::RecordNormal);
    connect(radioAlarm, &QRadioButton::clicked, this, &localrecordscheduleWidget::RecordAlarm);
    connect(m_strategyClear, &QPushButton::clicked, this, &localrecordscheduleWidget::ClearSchedule);
    // The line edit created the action and is its parent, so it is found here by the name
    // InitWidget gave it. Typing alone filters nothing; this action and a rebuild of the tree do.
    if (QAction *search = m_FilterEdit->findChild<QAction *>(QStringLiteral("filterAction")))
        connect(search, &QAction::triggered, this, &localrecordscheduleWidget::SearchFilter);
}

// Searches the channels below every device, hidden ones included, so a filter cannot keep a
// channel from being found. Null means the channel was not in the source when the tree was last
// built.
QTreeWidgetItem *localrecordscheduleWidget::channelItem(quint64 channelId) const
{
    for (int d = 0; d < m_plocalrecordTreeView->topLevelItemCount(); ++d) {
        QTreeWidgetItem *dev = m_plocalrecordTreeView->topLevelItem(d);
        for (int i = 0; i < dev->childCount(); ++i)
            if (dev->child(i)->data(0, kChannelIdRole).toULongLong() == channelId)
                return dev->child(i);
    }
    return nullptr;
}

// Rebuilds the tree from the source and the stored plans and checks the channels whose plan names
// strategyId. Checks that were not saved are lost. An ID of 0 checks nothing, whatever the plans
// hold.
void localrecordscheduleWidget::fillChannelTree(quint64 strategyId)
{
    m_plocalrecordTreeView->clear();
    const QList<BvLocalRecordPlan> plans = m_service ? m_service->plans() : QList<BvLocalRecordPlan>();
    QMap<quint64, QTreeWidgetItem *> devices;
    for (const LocalRecChannel &c : m_source ? m_source() : QList<LocalRecChannel>()) {
        // A reference into the map: the first channel of a device finds a null entry and fills it,
        // and later channels join the same item. Devices therefore appear in the order of their
        // first channel in the source, not by ID.
        QTreeWidgetItem *&dev = devices[c.devId];
        if (!dev) {
            dev = new QTreeWidgetItem(m_plocalrecordTreeView,
                                      {c.devName.isEmpty() ? QString::number(c.devId) : c.devName});
            // Neither selectable nor checkable: a device is only a heading, and strategies are
            // given channel by channel.
            dev->setFlags(Qt::ItemIsEnabled);
        }
        auto *it = new QTreeWidgetItem(dev, {c.name});
        it->setData(0, kChannelIdRole, c.id);
        it->setData(0, kIsChannelRole, true);
        it->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        const BvLocalRecordPlan *p = planOf(plans, c.id);
        it->setCheckState(0, strategyId != 0 && p && p->StrategyID == strategyId ? Qt::Checked : Qt::Unchecked);
    }
    m_plocalrecordTreeView->expandAll();
    // The hidden marks went away with the old items, so the text still in the filter has to be
    // applied to the new ones.
    SearchFilter();
}

// Loads the strategy at the item's row into the controls and replaces what they held without
// asking. The row is the only key used, so the list and the manager must keep the same order.
void localrecordscheduleWidget::itemClickRes(QListWidgetItem *item)
{
    const int row = item ? listWidget->row(item) : -1;
    if (!m_service || row < 0 || row >= listWidget->count())
        return;
    BvLocalRecordStrategy s;
    // The strategy already shown keeps its unsaved edits.
    if (!m_service->strategies()->getLocalRecordStrategy(row, s) || s.ID == m_shownStrategyId)
        return;
    Schedulesframe->setData(s.cells.data());
    // Any stream type other than 0 shows as the second entry, and the next save stores it as 1.
    m_ComStream->setCurrentIndex(s.LocalRecordStreamType != 0 ? 1 : 0);
    // A stored value outside the range is drawn to the nearest limit: 0 shows as 5 and 90 as 60,
    // and the next save stores the limit.
    m_pSwitchVideoTime->setValue(std::clamp(s.switchFileTime, 5, 60));
    Schedulesframe->SetRecordType(radioAlarm->isChecked() ? LocalScheduleAlarm : LocalScheduleNormal);
    fillChannelTree(s.ID);
    // Saving goes by this ID, so it changes only after the controls hold the new strategy's
    // values.
    m_shownStrategyId = s.ID;
    m_plocalrecordTreeView->viewport()->update();
}

// A double click on a channel brings up the strategy it has. Nothing happens for a device, for a
// channel with no plan or with quint64(-1), the mark for no strategy, or when that strategy is
// already shown.
void localrecordscheduleWidget::clickTreeItemRes(const QModelIndex &index)
{
    if (!m_service || !index.isValid() || !index.data(kIsChannelRole).toBool())
        return;
    const quint64 id = index.data(kChannelIdRole).toULongLong();
    const BvLocalRecordPlan *p = planOf(m_service->plans(), id);
    BvLocalRecordStrategy s;
    if (!p || p->StrategyID == quint64(-1) || p->StrategyID == m_shownStrategyId ||
        !m_service->strategies()->SearchLocalRecordStrategyById(p->StrategyID, s) || listWidget->count() == 0)
        return;
    // The list holds names rather than IDs, so the row is found by name and the first match wins.
    // Without a match the last row is taken: in a list of four, a name at index 1 gives 1 and an
    // absent one gives 3.
    int row = listWidget->count() - 1;
    for (int i = 0; i < listWidget->count(); ++i)
        if (listWidget->item(i)->text() == s.Name) {
            row = i;
            break;
        }
    listWidget->setCurrentRow(row);
    // Moving the current row only changes the highlight; this call loads the controls.
    itemClickRes(listWidget->item(row));
}

// Adds a strategy and shows it at once. Returns false, with the list unchanged, when
// kMaxStrategies is reached or the manager does not accept the new name.
bool localrecordscheduleWidget::addStrategy()
{
    if (!m_service)
        return false;
    if (listWidget->count() >= kMaxStrategies) {
        Msg() << LoadStringFromID(554);
        return false;
    }
    // The new number is one above the highest in use, so gaps left by deleted strategies are not
    // filled. Names ending in -2 and -5 give 6. A name without a dash, or with no number after the
    // first one, counts as 0.
    int number = 0;
    for (int i = 0; i < listWidget->count(); ++i) {
        const QStringList parts = listWidget->item(i)->text().split(QLatin1Char('-'));
        number = std::max(number, parts.size() > 1 ? parts.at(1).toInt() : 0);
    }
    const QString name = LoadStringFromID(502).replace(QStringLiteral("%1"), QStringLiteral("-%1").arg(number + 1));
    if (!m_service->strategies()->addRecordStratrgy(name))
        return false;
    // The item is made only after the manager has accepted the strategy: itemClickRes asks the
    // manager by row, and a refusal must not leave a row with nothing behind it.
    auto *it = new QListWidgetItem(name, listWidget);
    it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    it->setSizeHint(QSize(0, 25));
    listWidget->setCurrentItem(it);
    itemClickRes(it);
    emit strategiesChanged();
    return true;
}

// The lists changed and checked run in parallel, index by index; released holds the IDs of the
// changed channels that lose their strategy. Those are stopped before their plans are rewritten.
// Both callers have tested m_service, so it is used here without a check.
void localrecordscheduleWidget::applyChannels(const QList<LocalRecChannel> &changed, const QList<bool> &checked,
                                              const QList<quint64> &released)
{
    BvLocalRecordOperator *recorder = m_service->recorder();
    if (!released.isEmpty())
        recorder->stopChannels(released, true);
    // The channels given a strategy are handed to the recorder before their values are set
    // there: a channel new to it is announced (status 10, the record manager's row) and every
    // one reaches this editor's table (InsertChannelInfo). The source holds only the channels
    // the user may schedule.
    for (const LocalRecChannel &c : changed)
        if (c.strategyId != quint64(-1))
            recorder->InsertNewRow(c, LocalRecStatus::Added);
    m_service->setChannelPlans(changed, checked);
    LocalRecShowModel *shown = LocalRecShowModel::getRecShowModel();
    if (!shown)
        return;
    for (quint64 id : released)
        shown->removeitem(id);
    shown->Initdata();  // the strategies' names and streams as now stored
}

// Deletes the strategy of the current row after the user agrees. Its channels are released through
// applyChannels, which stops them and clears their plans.
bool localrecordscheduleWidget::delStraTegy()
{
    if (!m_service)
        return false;
    const int row = listWidget->currentRow();
    if (!deleteConfirm() || !deleteConfirm()(this))
        return false;
    // The channels let go of the strategy first (the recorder's lock is taken there), and only
    // then is it removed under the manager's lock: never the reverse order.
    BvLocalRecordStrategy s;
    if (m_service->strategies()->getLocalRecordStrategy(row, s)) {
        QList<LocalRecChannel> changed;
        QList<quint64> released;
        const QList<BvLocalRecordPlan> plans = m_service->plans();
        // The loop works on a copy of each channel, so the new values take effect only through
        // applyChannels.
        for (LocalRecChannel c : m_source ? m_source() : QList<LocalRecChannel>()) {
            const BvLocalRecordPlan *p = planOf(plans, c.id);
            if (!p || p->StrategyID != s.ID)
                continue;
            c.strategyId = quint64(-1);
            c.isStart = false;
            changed << c;
            released << c.id;
        }
        if (!changed.isEmpty())
            applyChannels(changed, {}, released);  // missing flags read as unchecked
    }
    // The list item goes only after the manager has dropped the strategy. If that fails, both
    // still hold the same rows, which every look-up by position relies on.
    if (!m_service->strategies()->delRecordStratrgy(row))
        return false;
    delete listWidget->takeItem(row);
    // Qt has made a neighbour current without emitting itemClicked, so its strategy is loaded by
    // hand. After the last strategy there is no neighbour, and the tree is refilled with nothing
    // checked.
    if (QListWidgetItem *next = listWidget->currentItem())
        itemClickRes(next);
    else
        fillChannelTree(0);
    emit strategiesChanged();
    return true;
}

// True means that the strategy itself was stored. Whether the channels' schedule rows were stored
// is reported to the user by StopWaiting, not by the return value.
bool localrecordscheduleWidget::SaveConcreteStrategy()
{
    if (!m_service)
        return false;
    if (listWidget->count() == 0) {
        Msg() << LoadStringFromID(1072);
        return false;
    }
    const int minutes = m_pSwitchVideoTime->value();
    if (minutes < 5) {
        m_pSwitchVideoTime->setFocus();
        QToolTip::showText(m_pSwitchVideoTime->mapToGlobal(QPoint(0, 0)), LoadStringFromID(minutes == 0 ? 1079 : 1080),
                           m_pSwitchVideoTime);
        return false;
    }
    BvLocalRecordStrategy s;
    // Looked up by the shown ID and not by the current row, because the controls hold that
    // strategy's values. Starting from the stored copy keeps the fields that have no control here,
    // such as the name.
    if (!m_service->strategies()->SearchLocalRecordStrategyById(m_shownStrategyId, s))
        return false;
    // The count comes from the strategy's array, so the grid's buffer must hold at least that many
    // cells.
    std::copy_n(Schedulesframe->getData(), s.cells.size(), s.cells.begin());
    s.LocalRecordStreamType = m_ComStream->currentIndex();
    s.RecordType = radioNormal->isChecked() ? LocalScheduleNormal : LocalScheduleAlarm;
    s.switchFileTime = minutes;
    // The strategy is stored before any channel takes it: a save that failed changes nothing
    // the recorder runs, and the tree's checks stay for the next try.
    if (!m_service->strategies()->SaveLocalRecordConfig(s)) {
        Msg() << LoadStringFromID(1074);
        return false;
    }

    // Checked channels take the strategy (keeping whether they were switched on); unchecked
    // ones that had it lose it and stop recording.
    QList<LocalRecChannel> changed;
    QList<bool> checked;
    QList<quint64> released;
    const QList<BvLocalRecordPlan> plans = m_service->plans();
    for (LocalRecChannel c : m_source ? m_source() : QList<LocalRecChannel>()) {
        const QTreeWidgetItem *it = channelItem(c.id);
        // A channel that joined the source after the tree was built has no check to read, so its
        // plan is left alone.
        if (!it)
            continue;
        const BvLocalRecordPlan *p = planOf(plans, c.id);
        // Only a difference between plan and check counts. With strategy 3 shown, plan 3 checked
        // and plan 5 unchecked are both skipped; plan 5 checked moves to 3, and plan 3 unchecked
        // is released.
        const bool mine = p && p->StrategyID == s.ID;
        const bool want = it->checkState(0) == Qt::Checked;
        if (mine == want)
            continue;
        c.strategyId = want ? s.ID : quint64(-1);
        // The switch is carried over from the old plan: a channel that comes from another strategy
        // stays switched on if it was, and one without a plan begins switched off.
        c.isStart = want && p && p->IsStart;
        changed << c;
        checked << want;
        if (!want)
            released << c.id;
    }
    // The schedule rows are one blocking transaction on the database thread, answered before
    // this returns: a waiting dialog would close before it was drawn, so none opens.
    m_waitingSave = true;
    // Called even when no channel changed, because the table still has to be reloaded to show the
    // strategy as just stored.
    applyChannels(changed, checked, released);
    m_waitingSave = false;
    emit strategiesChanged();
    return true;
}

// Answers the schedule table's save notice. Deleting a strategy also goes through applyChannels,
// but with m_waitingSave false, so it brings up no message here.
void localrecordscheduleWidget::StopWaiting(int type, bool ok)
{
    // Only the answer of this page's own save is shown.
    if (type != 0 || !m_waitingSave)
        return;
    // A stored schedule is a success, with the tick every other success shows.
    if (ok)
        Msg().setMsg(LoadStringFromID(1073), 1, false);
    else
        Msg() << LoadStringFromID(1074);
}

void localrecordscheduleWidget::RecordNormal() { Schedulesframe->SetRecordType(LocalScheduleNormal); }

void localrecordscheduleWidget::RecordAlarm() { Schedulesframe->SetRecordType(LocalScheduleAlarm); }

// Only the grid is emptied; m_shownStrategyId stays. A click on the same strategy therefore does
// not bring the stored week back, since itemClickRes skips the one already shown; choosing another
// and returning does.
void localrecordscheduleWidget::ClearSchedule()
{
    const BvLocalRecordStrategy::Cells empty{};
    Schedulesframe->setData(empty.data());
}

// A match on the device name shows all of its channels; otherwise only matching channels stay, and
// a device with none left is hidden. With "gate", a device "Gate 1" stays whole, while "Yard"
// keeps only a channel such as "Gate east". Hidden channels keep their checks, and a save still
// counts them.
void localrecordscheduleWidget::SearchFilter()
{
    const QString text = m_FilterEdit->text();
    for (int d = 0; d < m_plocalrecordTreeView->topLevelItemCount(); ++d) {
        QTreeWidgetItem *dev = m_plocalrecordTreeView->topLevelItem(d);
        const bool devMatches = text.isEmpty() || dev->text(0).contains(text, Qt::CaseInsensitive);
        bool any = false;
        for (int i = 0; i < dev->childCount(); ++i) {
            QTreeWidgetItem *ch = dev->child(i);
            const bool show = devMatches || ch->text(0).contains(text, Qt::CaseInsensitive);
            ch->setHidden(!show);
            any = any || show;
        }
        dev->setHidden(!any);
    }
    m_plocalrecordTreeView->expandAll();
}

// Column 0 is fixed and the others share the width evenly. At 630 pixels and 6 columns each gets
// (630 - 30) / 6 = 100; the last one then stretches over what remains, as InitWidget asked of the
// header.
void localrecordscheduleWidget::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const QAbstractItemModel *model = m_pTableInfoShow->model();
    const int columns = model ? model->columnCount() : 0;
    if (columns <= 0)
        return;
    m_pTableInfoShow->setColumnWidth(0, 40);
    for (int c = 1; c < columns; ++c)
        m_pTableInfoShow->setColumnWidth(c, (m_pTableInfoShow->width() - 30) / columns);
}
