/*
 * Builds the strategy page's widgets and keeps the strategy table, the service's strategies and
 * the channel plans in step with what the user edits. m_strategies is the working copy behind the
 * list, and m_current is the row in it that the grid, minutes, stream and channel checks belong
 * to. Adding and deleting change the stored data, then go through reload(), which refills the list
 * and ends in showStrategy(). Grid, minutes, stream and channel checks stay in the widgets until
 * saveStrategy() writes them. The service must outlive the editor, while the channel source may be
 * empty and then counts as no channels.
 */
#include "localrecordpage/BvLocalStrategyEditor.h"

#include "localrecordpage/BvScheduleGrid.h"

#include "base/XmlLanguage.h"
#include "localrecord/BvLocalRecordService.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

void strategyToast(int text) { Msg() << LoadStringFromID(text); }


}  // namespace

BvLocalStrategyEditor::BvLocalStrategyEditor(BvLocalRecordService *service, LocalRecChannelSource channels, QWidget *parent)
    : QWidget(parent), m_service(service), m_source(std::move(channels))
{
    setObjectName(QStringLiteral("BvLocalStrategyEditor"));
    auto *h = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("m_pStrategyList"));
    auto *add = new QPushButton(LoadStringFromID(767), this);
    add->setObjectName(QStringLiteral("m_pNewStartrgy"));
    auto *del = new QPushButton(LoadStringFromID(54), this);
    del->setObjectName(QStringLiteral("m_pDelStrategy"));
    left->addWidget(m_list, 1);
    auto *ad = new QHBoxLayout;
    ad->addWidget(add);
    ad->addWidget(del);
    left->addLayout(ad);
    h->addLayout(left);

    auto *mid = new QVBoxLayout;
    auto *opts = new QHBoxLayout;
    m_layer = new QComboBox(this);
    m_layer->setObjectName(QStringLiteral("m_pLayer"));
    m_layer->addItem(LoadStringFromID(1066), 0);
    m_layer->addItem(LoadStringFromID(1067), 1);
    // Only the normal layer decides scheduled recording; the alarm layer is not offered.
    m_layer->hide();
    auto *clear = new QPushButton(LoadStringFromID(1068), this);
    clear->setObjectName(QStringLiteral("m_strategyClear"));
    m_stream = new QComboBox(this);
    m_stream->setObjectName(QStringLiteral("m_pStream"));
    // The entry's index must equal its data value: showStrategy() selects by index, while
    // saveStrategy() stores the data.
    m_stream->addItem(LoadStringFromID(1062), 0);
    m_stream->addItem(LoadStringFromID(1063), 1);
    m_switchMinutes = new QSpinBox(this);
    m_switchMinutes->setObjectName(QStringLiteral("m_pSwitchTime"));
    m_switchMinutes->setRange(5, 60);
    m_switchMinutes->setValue(30);
    opts->addWidget(new QLabel(LoadStringFromID(1077), this));
    opts->addWidget(m_switchMinutes);
    opts->addWidget(new QLabel(LoadStringFromID(1078), this));
    opts->addSpacing(40);
    opts->addWidget(new QLabel(LoadStringFromID(1065), this));
    opts->addWidget(m_stream);
    opts->addWidget(m_layer);
    opts->addStretch();
    mid->addLayout(opts);
    m_grid = new BvScheduleGrid(this);
    mid->addWidget(m_grid, 1);
    auto *save = new QPushButton(LoadStringFromID(224), this);
    save->setObjectName(QStringLiteral("m_strategySave"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(clear);
    buttons->addWidget(save);
    mid->addLayout(buttons);
    h->addLayout(mid, 3);

    m_channels = new QListWidget(this);
    m_channels->setObjectName(QStringLiteral("m_pStrategyChannels"));
    h->addWidget(m_channels, 1);

    connect(add, &QPushButton::clicked, this, &BvLocalStrategyEditor::addStrategy);
    connect(del, &QPushButton::clicked, this, &BvLocalStrategyEditor::deleteStrategy);
    connect(save, &QPushButton::clicked, this, &BvLocalStrategyEditor::saveStrategy);
    connect(m_layer, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) { m_grid->setLayer(i); });
    connect(clear, &QPushButton::clicked, m_grid, &BvScheduleGrid::clearLayer);
    connect(m_list, &QListWidget::currentRowChanged, this, &BvLocalStrategyEditor::showStrategy);
    // Comes last because it fills the list, grid and channel widgets created above.
    reload();
}

// Takes the strategies afresh from the service, so entries in m_strategies not yet put there are
// lost. An empty set gets one default strategy, its number "-1" put into the name text. If the
// table refuses it, the list stays empty and the current row is -1.
void BvLocalStrategyEditor::reload()
{
    m_strategies = m_service->strategies()->all();
    if (m_strategies.isEmpty()) {
        BvLocalRecordStrategy s;
        s.Name = LoadStringFromID(502).replace(QStringLiteral("%1"), QStringLiteral("-1"));
        if (BvLocalRecordStrategyTable::addRecordStrategy(s)) {
            m_service->strategies()->put(s);
            m_strategies << s;
        } else {
            strategyToast(1075);
        }
    }
    // Clearing the list would otherwise signal row -1 to showStrategy(), which would overwrite
    // m_current before it is used below to restore the selection.
    m_list->blockSignals(true);
    m_list->clear();
    for (const BvLocalRecordStrategy &s : m_strategies) {
        auto *it = new QListWidgetItem(s.Name, m_list);
        it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        it->setSizeHint(QSize(0, 25));
    }
    m_list->blockSignals(false);
    // With three rows, an m_current of -1 selects row 0 and one of 5 selects row 2.
    m_list->setCurrentRow(m_strategies.isEmpty() ? -1 : std::clamp(m_current, 0, m_strategies.size() - 1));
    // An empty list stays at row -1 and signals no change, so this direct call is what clears the
    // channel list then.
    showStrategy(m_list->currentRow());
}

void BvLocalStrategyEditor::showStrategy(int row)
{
    // Set before the range check, so that with no row selected saveStrategy() sees -1 and refuses.
    // Switching rows loads the stored values over the widgets and drops unsaved edits.
    m_current = row;
    m_channels->clear();
    if (row < 0 || row >= m_strategies.size())
        return;
    const BvLocalRecordStrategy &s = m_strategies[row];
    m_grid->setCells(s.cells);
    // A stored value outside the spin box's range is shown at the nearest limit, 90 as 60, and the
    // next save stores that shown value.
    m_switchMinutes->setValue(std::clamp(s.switchFileTime, 5, 60));
    m_stream->setCurrentIndex(s.LocalRecordStreamType != 0 ? 1 : 0);
    const QList<BvLocalRecordPlan> plans = m_service->plans();
    for (const LocalRecChannel &c : m_source ? m_source() : QList<LocalRecChannel>()) {
        auto *it = new QListWidgetItem(c.name, m_channels);
        it->setData(Qt::UserRole, c.id);
        it->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        const BvLocalRecordPlan *p = planOf(plans, c.id);
        // Unchecked means only "not in this strategy": the channel may follow another one, and
        // checking it here and saving moves it over.
        it->setCheckState(p && p->StrategyID == s.ID ? Qt::Checked : Qt::Unchecked);
    }
}

bool BvLocalStrategyEditor::addStrategy()
{
    if (m_strategies.size() >= kMaxStrategies) {
        strategyToast(554);
        return false;
    }
    // One above the highest number in use, so gaps are not refilled: names ending in "-1" and "-3"
    // give "-4". A name without a number counts as 0.
    int number = 0;
    for (const BvLocalRecordStrategy &s : m_strategies)
        number = std::max(number, s.Name.section(QLatin1Char('-'), 1, 1).toInt());
    BvLocalRecordStrategy s;
    s.Name = LoadStringFromID(502).replace(QStringLiteral("%1"), QStringLiteral("-%1").arg(number + 1));
    if (!BvLocalRecordStrategyTable::addRecordStrategy(s)) {
        strategyToast(1075);
        return false;
    }
    m_service->strategies()->put(s);
    // The old count is the index of a strategy appended at the end, so reload() selects the new
    // one.
    m_current = m_strategies.size();
    reload();
    emit strategiesChanged();
    return true;
}

bool BvLocalStrategyEditor::deleteStrategy()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_strategies.size()) {
        strategyToast(113);
        return false;
    }
    const quint64 id = m_strategies[row].ID;
    // The channels let go of the strategy first; only then does it go.
    for (const LocalRecChannel &c0 : m_source ? m_source() : QList<LocalRecChannel>()) {
        const BvLocalRecordPlan *p = planOf(m_service->plans(), c0.id);
        if (!p || p->StrategyID != id)
            continue;
        LocalRecChannel c = c0;
        // The largest quint64 marks a channel without a strategy; saveStrategy() uses the same
        // value.
        c.strategyId = quint64(-1);
        c.isStart = false;
        m_service->recorder()->stopChannels({c.id}, true);
        m_service->setChannelPlan(c, false);
    }
    m_service->strategies()->remove(id);
    BvLocalRecordStrategyTable::delRecordStrategy(id);
    // Selects the row above. Deleting row 0 gives -1, which reload() turns back into 0; deleting
    // the last strategy left makes reload() create a new default.
    m_current = row - 1;
    reload();
    emit strategiesChanged();
    return true;
}

bool BvLocalStrategyEditor::saveStrategy()
{
    if (m_current < 0 || m_current >= m_strategies.size())
        return false;
    // Edited as a copy, so a failed table write leaves both m_strategies and the service's
    // strategies as they were.
    BvLocalRecordStrategy s = m_strategies[m_current];
    s.cells = m_grid->cells();
    s.switchFileTime = m_switchMinutes->value();
    s.LocalRecordStreamType = m_stream->currentData().toInt();
    // Painting the alarm layer last must not switch scheduled recording off: it follows the
    // normal layer's cells.
    s.RecordType = 0;
    if (!BvLocalRecordStrategyTable::modifyRecordStrategy(s))
        return false;
    m_service->strategies()->put(s);
    m_strategies[m_current] = s;
    const QList<LocalRecChannel> all = m_source ? m_source() : QList<LocalRecChannel>();
    for (int i = 0; i < m_channels->count(); ++i) {
        QListWidgetItem *it = m_channels->item(i);
        const quint64 id = it->data(Qt::UserRole).toULongLong();
        const BvLocalRecordPlan *p = planOf(m_service->plans(), id);
        const bool mine = p && p->StrategyID == s.ID;
        const bool want = it->checkState() == Qt::Checked;
        // Channels whose check still matches their plan are skipped, so their recording is not
        // disturbed by saving.
        if (mine == want)
            continue;
        for (LocalRecChannel c : all)
            if (c.id == id) {
                c.strategyId = want ? s.ID : quint64(-1);
                // A channel moved here from another strategy stays started if its plan was
                // started. One without a plan gets the strategy but is not started, and an
                // unchecked one is always set to not started.
                c.isStart = want && p && p->IsStart;
                if (!want)
                    m_service->recorder()->stopChannels({id}, true);
                m_service->setChannelPlan(c, want);
            }
    }
    emit strategiesChanged();
    return true;
}
