#include "aiscenepage/bvSceneSetup.h"

#include "aiscene/bvSceneImageWidget.h"
#include "aiscene/bvScenePopupWidget.h"
#include "aiscenepage/bvSceneAlarmWidget.h"
#include "aiscenepage/bvSceneSetupDelegates.h"
#include "aiscenepage/bvSceneSetupReplies.h"
#include "aiscenepage/bvSceneSetupModels.h"
#include "aisetup/bvSceneCCountWidget.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

namespace {
QLabel *title(QWidget *parent, int text)
{
    auto *l = new QLabel(LoadStringFromID(text), parent);
    QFont f = l->font();
    f.setPointSize(20);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("font-size: 20px;"));
    return l;
}

}  // namespace

bvSceneSetup::bvSceneSetup(QWidget *parent) : QWidget(parent)
{
    buildForm();
}

bvSceneSetup::~bvSceneSetup() { delete m_pPopupWidget; }

void bvSceneSetup::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    resize(693, 667);
    auto *grid = new QGridLayout(this);
    auto *v = new QVBoxLayout;
    grid->addLayout(v, 0, 0);
    auto *r0 = new QHBoxLayout;
    r0->addWidget(title(this, 1662));
    r0->addStretch();
    v->addLayout(r0);
    auto *r1 = new QHBoxLayout;
    auto *rows = new QVBoxLayout;
    auto *a = new QHBoxLayout;
    a->addWidget(new QLabel(LoadStringFromID(1663), this));
    m_chkADvertiseMode = new QCheckBox(this);
    a->addWidget(m_chkADvertiseMode);
    a->addWidget(new QLabel(LoadStringFromID(1664), this));
    m_chkKeepAspectRatic = new QCheckBox(this);
    a->addWidget(m_chkKeepAspectRatic);
    a->addStretch();
    rows->addLayout(a);
    auto *b = new QHBoxLayout;
    b->addWidget(new QLabel(LoadStringFromID(1665), this));
    m_sboxTime = new QSpinBox(this);
    m_sboxTime->setRange(3, 65535);
    m_sboxTime->setToolTip(QStringLiteral("Range: 3~65535"));
    b->addWidget(m_sboxTime);
    m_btnImage = new QPushButton(LoadStringFromID(1666), this);
    m_btnImage->setMinimumSize(80, 25);
    b->addWidget(m_btnImage);
    b->addStretch();
    rows->addLayout(b);
    r1->addLayout(rows);
    r1->addStretch();
    auto *describe = new QLabel(LoadStringFromID(1669), this);
    describe->setFixedWidth(280);
    describe->setWordWrap(true);
    r1->addWidget(describe);
    v->addLayout(r1);
    auto *r2 = new QHBoxLayout;
    r2->addWidget(title(this, 1668));
    r2->addStretch();
    v->addLayout(r2);
    m_tableViewChannel = new QTableView(this);
    v->addWidget(m_tableViewChannel, 1);
    auto *r4 = new QHBoxLayout;
    r4->addWidget(title(this, 1648));
    r4->addStretch();
    v->addLayout(r4);
    m_tableViewGroup = new QTableView(this);
    v->addWidget(m_tableViewGroup, 1);
    auto *r6 = new QHBoxLayout;
    r6->addStretch();
    m_btnRefresh = new QPushButton(LoadStringFromID(1342), this);
    m_btnApply = new QPushButton(LoadStringFromID(853), this);
    for (QPushButton *p : {m_btnRefresh, m_btnApply}) {
        p->setMinimumSize(80, 25);
        r6->addWidget(p);
    }
    v->addLayout(r6);
    for (QPushButton *p : {m_btnImage, m_btnRefresh, m_btnApply})
        p->setEnabled(false);

    init();
    createConnect();
}

void bvSceneSetup::init()
{
    m_channelModel = new bvSceneChannelModel(this);
    m_groupModel = new bvSceneGroupModel(this);
    m_channelDelegate = new bvSceneChannelDelegate(this);
    m_groupDelegate = new bvSceneGroupDelegate(this);
    m_channelHeader = new sceneChannelHeaderView(Qt::Horizontal);
    m_groupHeader = new sceneGroupHeaderView(Qt::Horizontal);
    m_tableViewChannel->setModel(m_channelModel);
    m_tableViewChannel->setItemDelegate(m_channelDelegate);
    m_tableViewChannel->setHorizontalHeader(m_channelHeader);
    m_tableViewGroup->setModel(m_groupModel);
    m_tableViewGroup->setItemDelegate(m_groupDelegate);
    m_tableViewGroup->setHorizontalHeader(m_groupHeader);
    for (QTableView *t : {m_tableViewChannel, m_tableViewGroup}) {
        t->verticalHeader()->hide();
        t->setAlternatingRowColors(true);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setFocusPolicy(Qt::NoFocus);
        t->setMouseTracking(true);
        t->setShowGrid(false);
    }
    m_tableViewGroup->verticalHeader()->setDefaultSectionSize(40);
    m_pPopupWidget = new bvScenePopupWidget(nullptr);
}

void bvSceneSetup::createConnect()
{
    connect(m_chkADvertiseMode, &QCheckBox::stateChanged, this, &bvSceneSetup::configChangeSlot);
    connect(m_chkKeepAspectRatic, &QCheckBox::stateChanged, this, &bvSceneSetup::configChangeSlot);
    connect(m_sboxTime, QOverload<int>::of(&QSpinBox::valueChanged), this, &bvSceneSetup::configChangeSlot);
    connect(m_btnImage, &QPushButton::clicked, this, &bvSceneSetup::imageBtnClicked);
    connect(m_btnRefresh, &QPushButton::clicked, this, &bvSceneSetup::getParamConfig);
    connect(m_btnApply, &QPushButton::clicked, this, &bvSceneSetup::saveCCSetup);
    connect(m_channelHeader, &sceneChannelHeaderView::changeEnableStateSig, m_channelModel,
            &bvSceneChannelModel::changeEnableStateSlot);
    connect(m_groupHeader, &sceneGroupHeaderView::changeEnableStateSig, m_groupModel,
            &bvSceneGroupModel::changeEnableStateSlot);
    connect(m_groupHeader, &sceneGroupHeaderView::changeTypeSig, m_groupModel, &bvSceneGroupModel::changeTypeSlot);
    connect(m_groupDelegate, &bvSceneGroupDelegate::groupAddCamera, this, &bvSceneSetup::setPopupWidgetData);
    connect(m_groupDelegate, &bvSceneGroupDelegate::groupAlarmSetup, this, &bvSceneSetup::groupAlarmSetupSlot);
    connect(m_pPopupWidget, &bvScenePopupWidget::sendCboxReq, m_channelModel, &bvSceneChannelModel::setGroupChannel);
    connect(m_channelDelegate, &bvSceneChannelDelegate::channelCCSetupSig, this, &bvSceneSetup::channelCCSetupSlot);
    connect(m_channelDelegate, &bvSceneChannelDelegate::channelCCAlarmSig, this, &bvSceneSetup::channelCCAlarmSlot);
}

void bvSceneSetup::clearData()
{
    m_rangeMap.clear();
    m_valueMap.clear();
    m_nSeqTime = 0;
    m_bAdSwitch = false;
    m_bDisplayMode = false;
    m_channelModel->m_rangeMap.clear();
    m_channelModel->m_valueMap.clear();
    m_groupModel->m_rangeMap.clear();
    m_groupModel->m_valueMap.clear();
    m_groupModel->resetModel();
    m_channelModel->resetModel();
    m_chkADvertiseMode->setChecked(false);
    m_chkKeepAspectRatic->setChecked(false);
    m_sboxTime->setValue(0);
    for (QPushButton *p : {m_btnImage, m_btnRefresh, m_btnApply})
        p->setEnabled(false);
}

void bvSceneSetup::setCurDevice(DeviceIteminfo *device)
{
    m_pCurDevice = device;
    m_channelModel->m_pCurDevice = device;
}

void bvSceneSetup::setRegistry(BvEquipmentModel *registry) { m_registry = registry; }

void bvSceneSetup::analysisRange(QJsonObject reply)
{
    if (reply.isEmpty())
        return;
    m_rangeMap = scene_setup::readRange(reply.value(QLatin1String("data")).toObject());
}

void bvSceneSetup::analysisValue(QJsonObject reply)
{
    if (reply.isEmpty())
        return;
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    m_bAdSwitch = data.value(QLatin1String("adSwitch")).toBool();
    m_bDisplayMode = data.value(QLatin1String("ad_displayMode")).toBool();
    m_nSeqTime = data.value(QLatin1String("ad_seqTime")).toInt();
    m_valueMap = scene_setup::readValues(data);
}

void bvSceneSetup::updateInterface()
{
    m_channelModel->m_rangeMap = scene_setup::toRows(m_rangeMap.value(QStringLiteral("channel")));
    m_channelModel->m_valueMap = scene_setup::toRows(m_valueMap.value(QStringLiteral("channel")));
    m_groupModel->m_rangeMap = scene_setup::toRows(m_rangeMap.value(QStringLiteral("group")));
    m_groupModel->m_valueMap = scene_setup::toRows(m_valueMap.value(QStringLiteral("group")));
    m_groupModel->resetModel();
    m_channelModel->resetModel();
    paintEditor();
    for (QPushButton *p : {m_btnImage, m_btnApply, m_btnRefresh})
        p->setEnabled(true);
    const bool ad = m_bAdSwitch, mode = m_bDisplayMode;
    const int seq = m_nSeqTime;
    m_chkADvertiseMode->setChecked(ad);
    m_chkKeepAspectRatic->setChecked(!mode);
    m_sboxTime->setValue(seq);
    emit getImageSig(nullptr);
}

void bvSceneSetup::paintEditor()
{
    for (int r = 0; r < m_channelModel->rowCount(); ++r)
        for (int c : {1, 2})
            m_tableViewChannel->openPersistentEditor(m_channelModel->index(r, c));
    for (int r = 0; r < m_groupModel->rowCount(); ++r)
        for (int c = 2; c <= 6; ++c)
            m_tableViewGroup->openPersistentEditor(m_groupModel->index(r, c));
}

void bvSceneSetup::setPopupWidgetData(int group)
{
    QStringList offered, checked;
    const scene_setup::RowMap &channels = m_channelModel->m_valueMap;
    for (auto it = channels.cbegin(); it != channels.cend(); ++it) {
        // A channel that counts by itself belongs to no group.
        if (it.value().value(QStringLiteral("channel_switch")).toBool())
            continue;
        const int in = it.value().value(QStringLiteral("channel_group")).toInt();
        const QString shown = scene_setup::channelShown(it.key());
        if (in == -1 || in == group)
            offered << shown;
        if (in == group)
            checked << shown;
    }
    m_pPopupWidget->setItems(QString::number(group), offered, checked);
    QPoint at = m_tableViewGroup->mapToGlobal(QPoint(0, 0));
    at += QPoint(m_tableViewGroup->columnWidth(0), m_tableViewGroup->rowHeight(0));
    m_pPopupWidget->move(at);
    m_pPopupWidget->show();
}

void bvSceneSetup::configChangeSlot()
{
    if (!m_pCurDevice)
        return;
    m_bDisplayMode = !m_chkKeepAspectRatic->isChecked();
    m_bAdSwitch = m_chkADvertiseMode->isChecked();
    m_nSeqTime = m_sboxTime->value();
    emit imageConfigChange(m_bAdSwitch, m_bDisplayMode, m_nSeqTime);
}

void bvSceneSetup::imageBtnClicked()
{
    auto *manager = new bvSceneImageWidget;
    auto *dialog = new Dialog_Base(manager, LoadStringFromID(1686), nullptr, true, 0);
    connect(manager, &bvSceneImageWidget::addImage, this,
            [this](QString name, QString data, QWidget *w) { emit addImageSig(name, data, w); });
    connect(manager, &bvSceneImageWidget::deleteImage, this,
            [this](QStringList names, QWidget *w) { emit deleteImageSig(names, w); });
    dialog->show();
    emit getImageSig(manager);
    dialog->exec();
    delete dialog;
}

bool bvSceneSetup::windowBackwards(const QString &start, const QString &end)
{
    const QTime s = QTime::fromString(start, Qt::TextDate), e = QTime::fromString(end, Qt::TextDate);
    // An unparsable text counts as earlier than every valid time.
    if (!s.isValid())
        return false;
    if (!e.isValid())
        return true;
    return s > e;
}

bool bvSceneSetup::buildSetBody(QJsonObject &body) const
{
    QJsonObject channels, groups;
    const scene_setup::RowMap &c = m_channelModel->m_valueMap;
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        channels.insert(it.key(), scene_setup::keep(scene_setup::toJson(it.value()), false));
    const scene_setup::RowMap &g = m_groupModel->m_valueMap;
    for (auto it = g.cbegin(); it != g.cend(); ++it) {
        const QJsonObject entry = scene_setup::toJson(it.value());
        if (windowBackwards(entry.value(QLatin1String("start_time")).toString(),
                            entry.value(QLatin1String("end_time")).toString())) {
            Msg() << LoadStringFromID(484);
            return false;
        }
        groups.insert(it.key(), scene_setup::keep(entry, true));
    }
    body = QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("adSwitch"), m_bAdSwitch},
                                                            {QStringLiteral("ad_displayMode"), m_bDisplayMode},
                                                            {QStringLiteral("ad_seqTime"), m_nSeqTime},
                                                            {QStringLiteral("channel_info"), channels},
                                                            {QStringLiteral("group_info"), groups}}}};
    return true;
}

void bvSceneSetup::saveCCSetup()
{
    if (!m_pCurDevice)
        return;
    QJsonObject body;
    if (!buildSetBody(body))
        return;
    if (httpObj *http = m_pCurDevice->http())
        http->postAPI(QStringLiteral("/API/AI/Scenario/CC/Config/Set"), body, kSetIndex, kTimeoutSec, -1);
}

void bvSceneSetup::channelCCSetupSlot(int ch)
{
    // The rule editor reads and writes the device's rule itself; the tables are not touched.
    auto *page = new bvSceneCCountWidget(m_pCurDevice, ch, nullptr, m_registry);
    auto *dialog = new Dialog_Base(page, QStringLiteral("%1%2").arg(LoadStringFromID(1573)).arg(ch + 1), nullptr, true, 0);
    dialog->exec();
    delete dialog;
}

void bvSceneSetup::channelCCAlarmSlot(int ch) { openAlarmLinkage(m_channelModel->index(ch, 4), 1573); }

void bvSceneSetup::groupAlarmSetupSlot(int group) { openAlarmLinkage(m_groupModel->index(group, 7), 1648); }

void bvSceneSetup::openAlarmLinkage(const QModelIndex &index, int titleText)
{
    if (!index.isValid())
        return;
    auto *widget = new bvSceneAlarmWidget(nullptr);
    widget->setBuzzer(index.data(scene_setup::ValueRole).toString());
    widget->setLatchTime(index.data(scene_setup::LatchRole).toString());
    widget->setAlarmOut(QString(), index.data(scene_setup::OfferedRole).toStringList(),
                        index.data(scene_setup::OutputsRole).toStringList());
    auto *dialog = new Dialog_Base(widget, QStringLiteral("%1%2").arg(LoadStringFromID(titleText)).arg(index.row() + 1),
                                   nullptr, true, 0);
    dialog->exec();
    // However the dialog ended, the values shown are the row's now.
    auto *model = const_cast<QAbstractItemModel *>(index.model());
    model->setData(index, widget->getBuzzer(), scene_setup::ValueRole);
    model->setData(index, widget->getLatchTime(), scene_setup::LatchRole);
    model->setData(index, widget->getAlarmOut(), scene_setup::OutputsRole);
    delete dialog;
}
