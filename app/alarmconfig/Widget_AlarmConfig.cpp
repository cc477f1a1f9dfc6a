/*
 * Lets the operator set what each alarm kind of a channel triggers and saves it. A click in the
 * tree loads the channel's rows into the switches; a save writes the switches back to the rows,
 * copies these to the device's other channels when a device node was chosen, has the store save
 * and sends changed push subscriptions to the devices. The copy button does the same for ticked
 * channels, starting from the rows. Both then wait for the store's answer or the time-out, and
 * neither starts while a wait runs. m_current is the channel these steps work on.
 */
#include "alarmconfig/Widget_AlarmConfig.h"

#include "alarmconfig/AlarmPushSubscribe.h"
#include "alarmconfig/BvCopyAlarmConfig.h"
#include "alarmconfig/bvFaceAlarmConfigmodel.h"
#include "alarmconfig/bvFaceAlarmDelegate.h"
#include "base/BvDelivery.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "database/BvChannelAlarmConfig.h"
#include "database/bvChannelAlarm.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "model/bvTreeKinds.h"
#include "sdkwrapper/devBase.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "tree/BvEquipmentModel.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeModelProxy.h"
#include "tree/bvTreeServices.h"
#include "widgets/dialogs/WaitingDialog.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/switches/BvSwitchControl.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Coarse kind of each tab's row.
const int kTabKind[Widget_AlarmConfig::TabCount] = {0, 1, 2, 8, 4, 17, 23};

struct SubKind
{
    const char *name;
    int text;  // 0: the literal "RSD"
};
// The place in this table is the bit in m_intelligentBit: the box at index 3 stands for bit 3,
// value 8. Reordering the entries would change the meaning of stored masks.
const SubKind kSubKinds[12] = {{"checkBox_PID", 186}, {"checkBox_LCD", 120},  {"checkBox_SOD", 250},
                               {"checkBox_PD", 179},  {"checkBox_FD", 83},    {"checkBox_CC", 688},
                               {"checkBox_Sound", 257}, {"checkBox_CD", 1964}, {"checkBox_QD", 1965},
                               {"checkBox_LPD", 1966}, {"checkBox_RSD", 0},   {"checkBox_PVD", 1968}};

void replySetJson(const char *, int, void *) {}  // the device's answer to a set is not read

// A device counts as logged in when its connect flag is 0 and it has a connection object; a null
// device is accepted and counts as not logged in.
bool loggedIn(const DeviceIteminfo *dev) { return dev && dev->m_nConnectFlag == 0 && dev->conn(); }

}  // namespace

// While this function is set, toast hands it the text instead of showing a message.
std::function<void(const QString &)> &Widget_AlarmConfig::toastSeam()
{
    static std::function<void(const QString &)> seam;
    return seam;
}

// While this function is set, it stands in for the copy dialog, and its return value counts as OK
// or Cancel.
std::function<bool(QWidget *)> &Widget_AlarmConfig::copyDialogSeam()
{
    static std::function<bool(QWidget *)> seam;
    return seam;
}

// A success shows the success tick; refusals and failures keep the plain look.
static void toast(const QString &text, bool success = false)
{
    if (Widget_AlarmConfig::toastSeam())
        Widget_AlarmConfig::toastSeam()(text);
    else if (success)
        Msg().setMsg(text, 1, false);
    else
        Msg() << text;
}

// Init must come first: it makes the switches, check boxes and buttons that InitText and
// CreateConnect use without a null test.
Widget_AlarmConfig::Widget_AlarmConfig(BvEquipmentModel *registry, QWidget *parent)
    : QFrame(parent), m_registry(registry), m_store(std::make_unique<bvChannelAlarm>())
{
    Init();
    InitText();
    CreateConnect();
}

Widget_AlarmConfig::~Widget_AlarmConfig()
{
    // The store's late answer has nobody to tell: the page goes first.
    m_store->disconnect(this);
    stopWaitForDialg();
}

// Builds one tab's page and records its switches in m_switches. With four false only the sound
// switch is made, and the tab's capture, record and popup pointers stay null; code that goes
// through the switches must test for that or treat the tab as sound only.
QWidget *Widget_AlarmConfig::buildTab(int tab, const QString &suffix, bool four)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    const char *kinds[] = {"CaptureSwitch_", "RecordSwitch_", "PopupSwitch_", "SoundSwitch_"};
    const int texts[] = {505, 506, 507, 508};
    Switches &s = m_switches[tab];
    // Pointers to the members, in the order of the names and texts above, let one loop fill the
    // struct.
    BvSwitchControl **places[] = {&s.capture, &s.record, &s.popup, &s.sound};
    int row = 0;
    // Without four the loop starts at index 3, the sound switch, while row still starts at 0, so
    // the single switch sits at the top.
    for (int i = four ? 0 : 3; i < 4; ++i, ++row) {
        auto *label = new QLabel(LoadStringFromID(texts[i]), page);
        if (tab != TabOffline)
            label->setObjectName(QStringLiteral("LabAlarm"));
        auto *sw = new BvSwitchControl(page);
        sw->setObjectName(QLatin1String(kinds[i]) + suffix);
        sw->setFixedSize(46, 22);
        grid->addWidget(label, row, 0);
        grid->addWidget(sw, row, 1, Qt::AlignLeft);
        *places[i] = sw;
    }
    if (tab == TabIntelligent) {
        checkBox_ALL = new QCheckBox(page);
        checkBox_ALL->setObjectName(QStringLiteral("HeadercheckBox"));
        checkBox_ALL->setTristate(true);
        auto *allLabel = new QLabel(LoadStringFromID(14), page);
        allLabel->setObjectName(QStringLiteral("LabAlarm"));
        auto *line = new QHBoxLayout;
        line->addWidget(checkBox_ALL);
        line->addWidget(allLabel);
        line->addStretch();
        grid->addLayout(line, row++, 0, 1, 4);
        auto *boxes = new QGridLayout;
        for (int bit = 0; bit < 12; ++bit) {
            auto *box = new QCheckBox(page);
            box->setObjectName(QStringLiteral("HeadercheckBox"));
            box->setProperty("subKind", QLatin1String(kSubKinds[bit].name));
            auto *label = new QLabel(kSubKinds[bit].text ? LoadStringFromID(kSubKinds[bit].text) : QStringLiteral("RSD"), page);
            if (bit <= 5)
                label->setObjectName(QStringLiteral("LabAlarm"));
            auto *cell = new QHBoxLayout;
            cell->addWidget(box);
            cell->addWidget(label);
            cell->addStretch();
            boxes->addLayout(cell, bit / 4, bit % 4);
            m_subKinds.append(box);
        }
        grid->addLayout(boxes, row++, 0, 1, 4);
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

void Widget_AlarmConfig::Init()
{
    setAutoFillBackground(true);
    QColor back(245, 247, 248);
    if (const BvAppSettings *s = BvAppSettings::instance()) {
        if (s->isEdition(81))
            back = QColor(119, 119, 119);
        else if (s->isEdition(65))
            back = QColor(185, 185, 185);
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Window, back);
    setPalette(pal);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("m_FilterEdit"));
    m_filter->setMinimumHeight(35);
    m_filter->setClearButtonEnabled(true);
    m_search = new QAction(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("preview/Zoom"), true)), QString(), this);
    m_filter->addAction(m_search, QLineEdit::TrailingPosition);

    m_proxy = new bvTreeModelProxy(true, this);
    // The proxy filters again by itself when the source model changes.
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setRexType(bvTreeKind::REXTYPE_NORMAL);
    if (bvTreeModel *model = bvTreeServices::treeModel())
        m_proxy->setSourceModel(model);
    auto *tree = new BvTreeView(this);
    tree->setModel(m_proxy);
    tree->setProxyModel(m_proxy);
    tree->setChannelDragEnabled(false);
    tree->setDeviceDragEnabled(false);
    m_pConfigTreeView = tree;
    m_pConfigTreeView->setObjectName(QStringLiteral("m_pTreeView"));
    m_pConfigTreeView->setFixedWidth(210);
    m_pConfigTreeView->setFocusPolicy(Qt::NoFocus);
    m_pConfigTreeView->setIconSize(QSize(25, 25));
    m_pConfigTreeView->setHeaderHidden(true);
    m_pConfigTreeView->header()->setStretchLastSection(true);
    m_pConfigTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pConfigTreeView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabAlarmWidget"));
    // The order is that of kTabKind: the loop below uses one index for the page's position and its
    // m_switches slot, and the same index picks the row's kind when a channel is loaded. A new tab
    // needs its entry at the same place in both tables.
    const struct
    {
        int text;
        const char *title;
        const char *suffix;
        bool four;
    } tabs[TabCount] = {{758, nullptr, "Motion", true}, {759, nullptr, "IO", true},          {803, nullptr, "VideoLoss", false},
                        {760, nullptr, "PIR", true},    {110, nullptr, "INTMANAGE", true},   {0, "OffLine", "DeviceOffline", false},
                        {0, "AD", "AD", true}};
    for (int t = 0; t < TabCount; ++t)
        m_tabs->addTab(buildTab(t, QLatin1String(tabs[t].suffix), tabs[t].four),
                       tabs[t].title ? QLatin1String(tabs[t].title) : LoadStringFromID(tabs[t].text));

    // The face tab is not offered: its table is filled but never shown.
    m_faceModel = new bvFaceAlarmConfigmodel(this);
    m_faceTable = new QTableView(this);
    m_faceTable->setModel(m_faceModel);
    m_faceTable->setItemDelegate(new bvFaceAlarmDelegate(m_faceTable));
    m_faceTable->setColumnWidth(0, 350);
    m_faceTable->setColumnWidth(1, 350);
    m_faceTable->hide();

    m_refresh = new QPushButton(this);
    m_copy = new QPushButton(this);
    m_save = new QPushButton(this);
    m_refresh->setObjectName(QStringLiteral("m_Refresh"));
    m_copy->setObjectName(QStringLiteral("m_CopyConfig"));
    m_save->setObjectName(QStringLiteral("m_SaveConfig"));

    auto *left = new QVBoxLayout;
    left->addWidget(m_filter);
    left->addWidget(m_pConfigTreeView, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_save);
    auto *right = new QVBoxLayout;
    right->addWidget(m_tabs, 1);
    right->addLayout(buttons);
    auto *main = new QHBoxLayout(this);
    main->addLayout(left);
    main->addLayout(right, 1);

    // The check boxes exist only since buildTab made the intelligent tab, so this has to follow
    // the loop over the tabs.
    checkBox_ALL->setCheckState(Qt::Unchecked);
    for (QCheckBox *b : qAsConst(m_subKinds))
        b->setChecked(false);
    m_waitTimer.setSingleShot(true);
    // Asks the devices for their subscriptions early, since setQjpush sends nothing to a device
    // whose subscription is still empty.
    getAllQjpush();
}

void Widget_AlarmConfig::InitText()
{
    const QString on = ResFun::GetPngResUrlByName(QStringLiteral("common/switch_on"), true);
    const QString off = ResFun::GetPngResUrlByName(QStringLiteral("common/switch_off"), true);
    // The sound-only tabs have null entries here, hence the test.
    for (const Switches &s : m_switches)
        for (BvSwitchControl *sw : {s.capture, s.record, s.popup, s.sound})
            if (sw)
                sw->setImage(off, on);
    m_filter->setPlaceholderText(LoadStringFromID(764));
    m_refresh->setText(LoadStringFromID(1342));
    m_copy->setText(LoadStringFromID(756));
    m_save->setText(LoadStringFromID(757));
    for (QPushButton *b : {m_refresh, m_copy, m_save}) {
        b->setObjectName(QStringLiteral("tablebtn"));  // the style sheet's rule for dialog and table buttons
        b->setMinimumWidth(75);
    }
    // Nothing is chosen yet, so the tabs, copy and save stay off until clickTreeItemRes has a
    // channel with rows to show.
    m_tabs->setEnabled(false);
    m_copy->setEnabled(false);
    m_save->setEnabled(false);
    m_tabs->setCurrentIndex(0);
    InitSwitchStatus();
}

void Widget_AlarmConfig::CreateConnect()
{
    connect(m_pConfigTreeView, &QTreeView::clicked, this, &Widget_AlarmConfig::clickTreeItemRes);
    connect(m_save, &QPushButton::clicked, this, &Widget_AlarmConfig::SaveAlarmConfig);
    connect(m_store.get(), &bvChannelAlarm::saved, this, &Widget_AlarmConfig::onSaved);
    connect(m_copy, &QPushButton::clicked, this, &Widget_AlarmConfig::CopyChannelConfig);
    if (bvTreeModel *model = bvTreeServices::treeModel())
        connect(model, &bvTreeModel::UpdataConfig, this, &Widget_AlarmConfig::treeUpdated);
    // The boxes are connected by clicked, which setChecked does not emit. Loading a channel or
    // ticking all boxes from code therefore does not call these slots back.
    connect(checkBox_ALL, &QCheckBox::clicked, this, &Widget_AlarmConfig::SelectAll);
    for (QCheckBox *b : qAsConst(m_subKinds))
        connect(b, &QCheckBox::clicked, this, &Widget_AlarmConfig::checkedSingle);
    connect(m_search, &QAction::triggered, this, &Widget_AlarmConfig::SearchFilter);
    connect(m_refresh, &QPushButton::clicked, this, &Widget_AlarmConfig::getAllQjpush);
    connect(&m_waitTimer, &QTimer::timeout, this, [this] {
        // No answer: the wait ends as a failed save would.
        stopWaitForDialg();
        // The answer to this save may still come. Counting it lets onSaved drop it, so that it is
        // not taken for the answer to the next save.
        ++m_lateAnswers;
        toast(LoadStringFromID(721));
    });
}

void Widget_AlarmConfig::setTabEnabled(int tab, bool on)
{
    m_tabs->setTabEnabled(tab, on);
    const Switches &s = m_switches[tab];
    for (BvSwitchControl *sw : {s.capture, s.record, s.popup, s.sound})
        if (sw)
            sw->setEnabled(on);
}

// Puts the page into its state without a channel: every switch off but the offline tab's sound,
// and no sub-kind ticked.
void Widget_AlarmConfig::InitSwitchStatus()
{
    for (int t = 0; t < TabCount; ++t) {
        const Switches &s = m_switches[t];
        for (BvSwitchControl *sw : {s.capture, s.record, s.popup, s.sound})
            if (sw)
                sw->setChecked(t == TabOffline, false);  // new channels sound their device's going offline
    }
    checkBox_ALL->setCheckState(Qt::Unchecked);
    for (QCheckBox *b : qAsConst(m_subKinds))
        b->setChecked(false);
}

// A kind without a row leaves its switches untouched. soundOnly must be true for the tabs built
// with one switch, whose other three pointers are null.
void Widget_AlarmConfig::loadSwitches(const Switches &s, const BvChannelAlarmConfig *row, bool soundOnly)
{
    if (!row)
        return;
    if (!soundOnly) {
        s.capture->setChecked(row->m_triggerCapture, false);
        s.record->setChecked(row->m_triggerRecord, false);
        s.popup->setChecked(row->m_triggerPopup, false);
    }
    s.sound->setChecked(row->m_triggerSound, false);
}

// The counterpart of loadSwitches: it writes only flags that differ and returns whether there was
// one, so that SaveCurConfig marks just the changed rows.
bool Widget_AlarmConfig::storeSwitches(const Switches &s, BvChannelAlarmConfig *row, bool soundOnly)
{
    bool changed = false;
    const auto put = [&changed](bool &flag, const BvSwitchControl *sw) {
        if (flag != sw->isChecked()) {
            flag = sw->isChecked();
            changed = true;
        }
    };
    if (!soundOnly) {
        put(row->m_triggerCapture, s.capture);
        put(row->m_triggerRecord, s.record);
        put(row->m_triggerPopup, s.popup);
    }
    put(row->m_triggerSound, s.sound);
    return changed;
}

// Shows the channel clicked, or for a device node its first channel in place of the whole device.
// treeUpdated calls it too, with the item already shown. The steps are: find the channel, check
// the login, switch the tabs by what the device supports, then load the rows.
void Widget_AlarmConfig::clickTreeItemRes(const QModelIndex &index)
{
    const auto clear = [this] {
        m_current = nullptr;
        InitSwitchStatus();
        m_copy->setEnabled(false);
        m_save->setEnabled(false);
    };
    if (!index.isValid()) {
        clear();
        return;
    }
    // The index belongs to the filter proxy, while the nodes hang on the source model's indexes,
    // so it has to be mapped first.
    const QModelIndex source = m_proxy->mapToSource(index);
    bvItemData *node = bvTreeModel::objectPointFromIndex(source);
    const int type = node ? node->getTreeItemType() : 0;
    if (type != bvTreeKind::Channel && type != bvTreeKind::Group) {
        m_tabs->setEnabled(false);
        clear();
        return;
    }
    bvChannelData *ch = nullptr;
    bool device = false;
    if (type == bvTreeKind::Group) {
        // The cast below holds only for a channel node, so a group that is empty or starts with
        // another kind of node is left alone.
        bvItemData *first = node->childAt(0);
        if (!first || first->getTreeItemType() != bvTreeKind::Channel)
            return;
        ch = static_cast<bvChannelData *>(first);
        device = true;
    } else {
        ch = static_cast<bvChannelData *>(node);
    }
    // Going offline concerns the whole device, so its sound can be switched only with the device
    // node chosen.
    m_switches[TabOffline].sound->setEnabled(device);
    DeviceIteminfo *dev = ch->getDevice();
    if (!loggedIn(dev)) {
        m_tabs->setEnabled(false);
        m_copy->setEnabled(false);
        m_save->setEnabled(false);
        toast(QStringLiteral("Cannot set offline devices"));
        return;
    }
    m_tabs->setEnabled(true);
    m_faceModel->initData(dev->m_pushSubscribe.value(QLatin1String("FaceAlarm")).toObject(), ch);
    // Has to be worked out before the two members are overwritten below. A channel and its device
    // node count as different choices even when the channel is the same.
    const bool sameChannel = m_current == ch && m_deviceChosen == device;
    m_current = ch;
    m_deviceChosen = device;
    const BvDevParamWrap *caps = dev->paramWrap();
    const int no = int(ch->m_chNo);
    // caps can be null; the tabs that depend on a capability are then off. When capabilities come
    // in, treeUpdated runs this again.
    setTabEnabled(TabIO, caps && caps->isChSupportIOAlarm(no));
    setTabEnabled(TabPIR, caps && caps->isSupportPir());
    const bool intelligent = caps && caps->isSupportIntelligent(no);
    setTabEnabled(TabIntelligent, intelligent);
    checkBox_ALL->setEnabled(intelligent);
    for (QCheckBox *b : qAsConst(m_subKinds))
        b->setEnabled(intelligent);
    {
        // Here only the switches are turned off, so the tab itself can still be opened.
        const Switches &ad = m_switches[TabAD];
        for (BvSwitchControl *sw : {ad.capture, ad.record, ad.popup, ad.sound})
            sw->setEnabled(caps && caps->isSupportFaceAlarm());
    }
    m_switches[TabOffline].sound->setEnabled(device);
    // A refresh of the same channel (capabilities came in) keeps what was switched and not saved.
    if (sameChannel && sender() != m_pConfigTreeView)
        return;
    // The kind 0 row stands for the channel's linkage being there at all; SaveCurConfig makes the
    // same test and refuses without it.
    if (!bvChannelAlarm::find(ch->m_id, 0))
        return;
    // Video loss and offline are the two tabs built with only a sound switch, hence the last
    // argument.
    for (int t = 0; t < TabCount; ++t)
        loadSwitches(m_switches[t], bvChannelAlarm::find(ch->m_id, kTabKind[t]), t == TabVideoLoss || t == TabOffline);
    if (const BvChannelAlarmConfig *intel = bvChannelAlarm::find(ch->m_id, 4)) {
        for (int bit = 0; bit < m_subKinds.size(); ++bit)
            m_subKinds[bit]->setChecked(intel->m_intelligentBit & (1 << bit));
        // The setChecked calls above emit no clicked, so the header box has to be brought into
        // line by hand.
        checkedSingle();
    }
    m_copy->setEnabled(true);
    m_save->setEnabled(true);
    m_tabs->setEnabled(true);
}

void Widget_AlarmConfig::treeUpdated()
{
    // Capabilities came in or devices went: the item shown is looked at again, its unsaved
    // switches kept; an item that has gone leaves the page empty.
    bvTreeModel *model = bvTreeServices::treeModel();
    if (!model || !m_current)
        return;
    // With a device node chosen m_current is just its first channel; going up to the parent looks
    // the device up again, so m_deviceChosen stays true.
    bvItemData *node = m_current;
    if (m_deviceChosen && m_current->parentItem())
        node = m_current->parentItem();
    const QModelIndex source = model->getModelIndex(node);
    // An item that is gone from the model or filtered out of the tree gives an invalid index, and
    // clickTreeItemRes then empties the page.
    clickTreeItemRes(source.isValid() ? m_proxy->mapFromSource(source) : QModelIndex());
}

void Widget_AlarmConfig::checkAll(bool on)
{
    for (QCheckBox *b : qAsConst(m_subKinds))
        b->setChecked(on);
}

// Derives the header box from the sub-kind boxes: none ticked gives unchecked, all 12 checked, and
// 5 of 12 partially checked.
void Widget_AlarmConfig::checkedSingle()
{
    int checked = 0;
    for (const QCheckBox *b : qAsConst(m_subKinds))
        checked += b->isChecked() ? 1 : 0;
    const QSignalBlocker quiet(checkBox_ALL);
    checkBox_ALL->setCheckState(checked == 0 ? Qt::Unchecked : checked == m_subKinds.size() ? Qt::Checked : Qt::PartiallyChecked);
}

// A click moves a tristate box from unchecked to partial, from partial to checked and from checked
// to unchecked. The first two both mean all here, so the partial state is turned into checked at
// once; the operator never gets partial by clicking this box, only by ticking some of the
// sub-kinds.
void Widget_AlarmConfig::SelectAll()
{
    switch (checkBox_ALL->checkState()) {
    case Qt::Checked: checkAll(true); break;
    case Qt::PartiallyChecked: {
        const QSignalBlocker quiet(checkBox_ALL);
        checkBox_ALL->setCheckState(Qt::Checked);
        checkAll(true);
        break;
    }
    default: checkAll(false); break;
    }
}

// Writes the switches into the rows in memory; the callers' saveAlarmConfig comes after. Returns
// false without a channel or its kind 0 row, and kinds that have no row are skipped.
bool Widget_AlarmConfig::SaveCurConfig()
{
    if (!m_current || !bvChannelAlarm::find(m_current->m_id, 0))
        return false;
    for (int t : {TabMotion, TabIO, TabVideoLoss, TabPIR, TabIntelligent, TabOffline, TabAD}) {
        BvChannelAlarmConfig *row = bvChannelAlarm::find(m_current->m_id, kTabKind[t]);
        if (!row)
            continue;
        bool changed = storeSwitches(m_switches[t], row, t == TabVideoLoss || t == TabOffline);
        if (t == TabIntelligent) {
            qint32 mask = row->m_intelligentBit;
            if (checkBox_ALL->checkState() == Qt::Checked) {
                // 4095 is 2^12 - 1, all twelve sub-kind bits.
                mask = 4095;
            } else {
                // Each box sets or clears its own bit, and bits above 11 keep their value. From
                // mask 0, ticked boxes 0 and 3 give 1 + 8 = 9.
                for (int bit = 0; bit < m_subKinds.size(); ++bit)
                    mask = m_subKinds[bit]->isChecked() ? (mask | (1 << bit)) : (mask & ~(1 << bit));
            }
            if (mask != row->m_intelligentBit) {
                row->m_intelligentBit = mask;
                changed = true;
            }
        }
        // A row that did not change keeps its mark, as an earlier change to it may still be
        // unsaved.
        if (changed)
            row->m_modified = 1;
    }
    return true;
}

// Copies the current channel's rows, not the switches on the page, to the targets. Channels of
// devices not logged in are passed over without a word. Each target that took at least one row is
// added to m_pushChannels and its device once to m_pushDevices, so the callers clear both lists
// beforehand.
void Widget_AlarmConfig::copyRowsTo(const QList<bvChannelData *> &targets, QStringList *missing)
{
    const quint64 from = m_current->m_id;
    for (bvChannelData *target : targets) {
        if (target == m_current)
            continue;
        DeviceIteminfo *dev = target->getDevice();
        if (!loggedIn(dev))
            continue;
        const BvDevParamWrap *caps = dev->paramWrap();
        bool found = true;
        bool any = false;
        for (int kind : {4, 0, 1, 2, 8, 17}) {
            const BvChannelAlarmConfig *src = bvChannelAlarm::find(from, kind);
            if (!src)
                continue;
            // Alarm input and PIR rows go only to targets that support them. This comes before the
            // look at the target's row, so an unsupported kind is not reported as missing.
            if (kind == 1 && !(caps && caps->isChSupportIOAlarm(int(target->m_chNo))))
                continue;
            if (kind == 8 && !(caps && caps->isSupportPir()))
                continue;
            BvChannelAlarmConfig *dst = bvChannelAlarm::find(target->m_id, kind);
            if (!dst) {
                // The target's other kinds are still copied, so a channel can be named as missing
                // and be saved and pushed as well.
                found = false;
                continue;
            }
            // These two kinds have just a sound switch on the page, so the target's other flags
            // are left alone.
            if (kind == 2 || kind == 17) {
                dst->m_triggerSound = src->m_triggerSound;
            } else {
                dst->m_triggerCapture = src->m_triggerCapture;
                dst->m_triggerRecord = src->m_triggerRecord;
                dst->m_triggerPopup = src->m_triggerPopup;
                dst->m_triggerSound = src->m_triggerSound;
                if (kind == 4)
                    dst->m_intelligentBit = src->m_intelligentBit;
            }
            dst->m_modified = 1;
            any = true;
        }
        if (!found && missing)
            missing->append(target->itemName());
        if (!any)
            continue;
        m_pushChannels.append(target);
        if (!m_pushDevices.contains(dev))
            m_pushDevices.append(dev);
    }
}

void Widget_AlarmConfig::SaveAlarmConfig()
{
    m_pushChannels.clear();
    m_pushDevices.clear();
    // Pressing save during a wait does nothing; the running save goes on.
    if (isWaiting())
        return;
    // The switches must be in the rows before copyRowsTo runs, as it reads the rows.
    if (!SaveCurConfig()) {
        toast(LoadStringFromID(721));
        return;
    }
    DeviceIteminfo *dev = m_current->getDevice();
    // A device node: its first channel's linkage goes to every channel of the device, in this
    // one save.
    if (m_deviceChosen)
        if (bvTreeModel *model = bvTreeServices::treeModel())
            copyRowsTo(model->getChannelbyDevID(quint64(dev->ID)), nullptr);
    // copyRowsTo leaves out the current channel, so it and its device are added here; the device
    // may already be listed through its other channels.
    m_pushChannels.prepend(m_current);
    if (!m_pushDevices.contains(dev))
        m_pushDevices.prepend(dev);
    m_store->saveAlarmConfig();
    // Each device gets one subscription for all its channels in this save, however many there are.
    for (DeviceIteminfo *d : qAsConst(m_pushDevices))
        setQjpush(d);
    // The wait covers the store's answer only; the devices' replies are not waited for.
    startWaitForDialg();
}

void Widget_AlarmConfig::CopyChannelConfig()
{
    if (!m_current || isWaiting())
        return;
    bool ok = false;
    if (copyDialogSeam()) {
        ok = copyDialogSeam()(this);
    } else {
        ok = BvCopyAlarmConfig::run(this);
    }
    if (ok)
        setCopyData();
}

// Runs after the dialog ended with OK. The rows are copied as they stand, so switches changed on
// the page but not saved do not go along.
void Widget_AlarmConfig::setCopyData()
{
    m_pushChannels.clear();
    m_pushDevices.clear();
    bvTreeModel *model = bvTreeServices::treeModel();
    // Tested again, since the page may have lost its channel through treeUpdated while the dialog
    // was open.
    if (!model || !m_current)
        return;
    QList<bvChannelData *> targets;
    // Only a full tick counts, and the channels are gathered before ClearInitTree below.
    for (bvChannelData *c : model->getAllChannel(bvTreeModel::OwnChannels))
        if (c->m_alarmCfgCheck == Qt::Checked)
            targets.append(c);
    QStringList missing;
    copyRowsTo(targets, &missing);
    model->ClearInitTree();
    if (!missing.isEmpty())
        toast(LoadStringFromID(721) + QStringLiteral(": ") + missing.join(QStringLiteral(", ")));
    // No target took a row, so there is nothing to save and no answer to wait for.
    if (m_pushChannels.isEmpty())
        return;
    m_store->saveAlarmConfig();
    for (DeviceIteminfo *d : qAsConst(m_pushDevices))
        setQjpush(d);
    startWaitForDialg();
}

void Widget_AlarmConfig::getAllQjpush()
{
    if (!m_registry)
        return;
    for (DeviceIteminfo *dev : m_registry->devices())
        if (loggedIn(dev))
            dev->getQjpush();
}

// Adds the bits of this device's channels among m_pushChannels to its subscription. One set of
// rows, the current channel's, serves every target, because the targets have just been given the
// same linkage.
void Widget_AlarmConfig::setQjpush(DeviceIteminfo *dev)
{
    // An empty subscription means there is no stored state to build on, so nothing is made up for
    // the device.
    if (!dev || dev->m_pushSubscribe.isEmpty() || !m_current)
        return;
    QMap<int, const BvChannelAlarmConfig *> rows;
    for (int kind : {0, 1, 2, 8, 4})
        rows.insert(kind, bvChannelAlarm::find(m_current->m_id, kind));
    QList<int> numbers;
    for (const bvChannelData *c : qAsConst(m_pushChannels))
        if (c->m_deviceID == quint64(dev->ID))
            numbers.append(int(c->m_chNo));
    const QJsonObject next = AlarmPushSubscribe::update(dev->m_pushSubscribe, numbers, rows);
    devBase *conn = dev->conn();
    // An unchanged subscription is not sent again; that is the case when all the bits were set
    // before.
    if (dev->m_IsHttps != 2 || !conn || next == dev->m_pushSubscribe)
        return;
    // The new state is kept without waiting for the device, so the next save builds on it.
    dev->m_pushSubscribe = next;
    const QByteArray json = AlarmPushSubscribe::setMessage(next);
    async_set_json_param param{};
    param.json = json.constData();
    param.length = uint32_t(json.size());
    // The device travels as an ID and not as a pointer, so the value stays harmless if the device
    // object is deleted before the reply.
    param.user = reinterpret_cast<void *>(quintptr(BvDelivery::idOf(dev)));
    param.callback = &replySetJson;
    conn->startAsyncSetJson(&param);
}

void Widget_AlarmConfig::startWaitForDialg()
{
    if (m_wait)
        return;
    // Shown modal without a nested loop; it ends with the store's answer or the time-out.
    m_wait = new WaitingDialog(this, 1);
    m_wait->setWindowModality(Qt::WindowModal);
    const QPoint centre = mapToGlobal(QPoint(width() / 2, height() / 2));
    // Centred over the page: half the page's size gives the middle, and half the dialog's size is
    // taken off to get its top left corner.
    m_wait->move(centre - QPoint(m_wait->width() / 2, m_wait->height() / 2));
    m_wait->Start();
    m_wait->show();
    m_waitTimer.start(m_waitMs);
}

// Can be called with no wait running, as the destructor does; it then only stops the timer.
void Widget_AlarmConfig::stopWaitForDialg()
{
    m_waitTimer.stop();
    if (!m_wait)
        return;
    WaitingDialog *w = m_wait;
    // Cleared first, so that a call coming back in while the dialog is being stopped finds nothing
    // left to end.
    m_wait = nullptr;
    w->Stop();
    w->hide();
    // Deleted from the event loop, as the dialog may still be handling an event at this point.
    w->deleteLater();
}

void Widget_AlarmConfig::onSaved(bool ok)
{
    // After one time-out the count is 1: the next answer is dropped and the one after it ends its
    // own wait.
    if (m_lateAnswers > 0) {
        --m_lateAnswers;  // the time-out has already spoken for this save
        return;
    }
    // An answer that nobody waits for shows no message.
    if (!m_wait)
        return;
    stopWaitForDialg();
    toast(LoadStringFromID(ok ? 720 : 721), ok);
}

void Widget_AlarmConfig::SearchFilter()
{
    // FixedString takes the text literally, so a dot or a bracket in a device name matches itself.
    // The filter is applied when the search icon is pressed, not while typing.
    m_proxy->setRegExp(QRegExp(m_filter->text(), Qt::CaseInsensitive, QRegExp::FixedString));
    m_proxy->update();
    // Matches below collapsed nodes would otherwise stay out of sight.
    m_pConfigTreeView->expandAll();
}
